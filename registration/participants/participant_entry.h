#pragma once

#include "core/event_document.h"
#include "core/network/protocol_records.h"
#include "registration/participants/registration_requests.h"
#include "registration/participants/registration_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace velocan {

class Session;
struct StarterRow;

// Small readers of the registration window that need no state.
namespace participantentry {

    // The first item of the competition list when it holds more than one competition.
    inline const QString kBitteWaehlen = QStringLiteral(" -- bitte wählen -- ");

    // The performance as the window's label shows it: empty for "no result"; distances (capture
    // mask above 2) without leading zeros and with " m" (mask 3) or " km" (mask 4); times without
    // leading zeros and colons, with " sec", " min" or " h" by the colons that remain.
    QString performanceText(const QString& leistung, int erfassungsmaske);
    // The year box for a stored year field: a four-character year as registrationrules::
    // yearBoxText shows it (its last two digits unless they read back as another year), anything
    // else as stored.
    QString yearBoxText(const QString& geburtsjahr, int currentYear);

    // A competition of "[Wettbewerbe]" with its relay size (0 for single runners).
    struct Competition {
        QString name;
        int relaySize = 0;
    };
    QList<Competition> competitions(const QStringList& lines);
    // The items of the competition list for single or relay entries, with " -- bitte wählen -- "
    // in front when more than one competition is listed.
    QStringList competitionItems(const QStringList& lines, bool relay);
    bool hasRelayCompetition(const QStringList& lines);

} // namespace participantentry

// What the controls of the registration window hold when the operator sends a registration.
struct EntryForm {
    bool operator==(const EntryForm&) const = default;

    QString startnummer;
    QString name; // "Staffelmeldung" for a relay team
    QString vorname;
    QString jahr; // two digits
    int sex = -1; // 0 female, 1 male, -1 none
    QString altersklasse;
    QString wettbewerb;
    QString verein;
    bool relay = false; // the relay box not unchecked
    bool urkunde = false;
    QString feeBox;
    bool paid = false;
    bool startpass = false;
    QList<int> checkedScorings; // ids of the checked special-scoring boxes, box order, no "all"
    QString lkz;
    int bundesland = -1;
    QString plz;
    QString ort;
    QString strasse;
    QString handynummer;
};

// One participant line as the registration window shows it.
struct ShownParticipant {
    QString startnummer;
    QString vorname;
    QString name; // "Staffelmeldung" for a relay team
    bool relay = false;
    QString verein;
    QString jahr; // the year box text
    QString wettbewerb;
    QString altersklasse;
    QList<int> scorings; // marked special scorings of the event
    QString lkz;
    int bundesland = -1;
    QString plz;
    QString ort;
    QString strasse;
    bool hasTail = false; // the line goes on after Strasse
    QString handynummer;
    bool startpass = false;
    int status = 0;
    // Steps that need the competition: only when the competition field is not empty.
    bool hasCompetition = false;
    int sex = -1; // -1: not derivable (the showing stops after the fields above)
    QString leistung; // the label text
    bool urkunde = false;
    QString feeBox;
    bool paid = false;
    QString statusText;
    quint32 statusRgb = 0;
    QVector<TStaffelTN> runners; // of a relay team
};

// Which moving buttons are enabled.
struct BrowseButtons {
    bool first = false;
    bool previous = false;
    bool next = false;
    bool last = false;
    bool operator==(const BrowseButtons&) const = default;
};

// The state and the checks of the registration window, without widgets: the typed year, the
// class and fee presets, relay runners, the special scorings, the browse positions over the
// participant lines and the request "Hinzufuegen" / "Loeschen". It reads the session's event
// document as it was last (re)loaded.
class ParticipantEntry {
public:
    // `currentYear` 0: this year.
    explicit ParticipantEntry(Session& session, int currentYear = 0);

    int currentYear() const { return m_currentYear; }
    const QStringList& lines() const;
    // Reloads the event file; reports a failure through the prompter.
    bool reload();

    // --- Opening ------------------------------------------------------------------------
    // Reads the header's automatic numbering and the special scorings (`Sonderwertungsliste`).
    void open();
    bool AutoStartnummer() const { return m_autoStartnummer; }
    void setAutoStartnummer(bool on) { m_autoStartnummer = on; }
    const QList<registrationrules::SpecialScoringChoice>& Sonderwertungsliste() const { return m_scorings; }
    // Header line 9 "1": certificates; header line 10 "1": fee administration.
    bool certificatesOffered() const;
    bool feesOffered() const;
    QString eventName() const;
    int participantCount() const;

    // --- Year, sex and class ------------------------------------------------------------
    // `Jahrgang4`: four-digit year of birth, -1 none.
    int Jahrgang4() const { return m_jahrgang4; }
    void setJahrgang4(int year) { m_jahrgang4 = year; }
    // The year box was left: the typed two digits as four (current-year pivot). A box that still
    // shows what a take-over put there keeps the stored four-digit year.
    void yearLeft(const QString& text);
    // Forgets a take-over (a new entry).
    void resetYear();

    struct ClassResult {
        // InvalidYear: the box holds no year it can mean (registrationrules::isYearText).
        enum class Kind { NoSex, InvalidYear, NoYear, NoClass, Found } kind = Kind::NoSex;
        QString unmapped; // the class of [Klassen]
        QString shown; // as the competition names it
        std::optional<QString> fee; // preset fee (none: the fee box keeps its text)
        QList<bool> openScorings; // per Sonderwertungsliste entry; empty without a competition
    };
    // The class computation on leaving the year or sex box. `competition` empty: none chosen.
    ClassResult classForTyped(const QString& yearText, int sex, const QString& competition);
    // Which special scorings are open for the competition and class.
    QList<bool> openScorings(const QString& competition, const QString& ageClass) const;
    // Preset fee of `ageClass` in `competition`; none when the event has no fee groups.
    std::optional<QString> presetFee(const QString& ageClass, const QString& competition) const;
    // The hand-chosen class against the typed year (current-year pivot of the year box).
    registrationrules::HandClassCheck checkHandClass(const QString& ageClass, const QString& yearText) const;

    // --- Take-over from the starter database -------------------------------------------
    struct TakeOver {
        QString name;
        QString vorname;
        QString jahr; // year box text
        QString verein;
        bool hasYear = false;
        std::optional<QString> klasse; // none: no class fits (or no sex stored)
        std::optional<QString> fee;
        int sex = -1; // -1 when the row holds no sex
        int bundesland = -1;
        QString lkz;
        QString plz;
        QString ort;
        QString strasse;
        QString handynummer;
    };
    // Sets `Jahrgang4` to the stored four-digit year.
    TakeOver takeOver(const StarterRow& row, const QString& competition);

    // --- Relay runners ------------------------------------------------------------------
    int StaffelLaeuferAnzahl() const { return m_staffelLaeuferAnzahl; }
    void setStaffelLaeuferAnzahl(int n) { m_staffelLaeuferAnzahl = n; }
    const QVector<TStaffelTN>& StaffelTN() const { return m_staffelTN; }
    void setStaffelTN(QVector<TStaffelTN> runners) { m_staffelTN = std::move(runners); }
    // The lines of the runner list: "FamName, Vorname".
    QStringList runnerListLines() const;

    // --- "&Hinzufügen" -------------------------------------------------------------------
    // The field that holds what a check refused: the window puts the focus there, so that what the
    // user types next mends it.
    enum class Focus {
        None,
        Startnummer,
        Name,
        Vorname,
        Geburtsjahr,
        Altersklasse,
        Competition,
        Verein,
        Startgeld,
        Land,
        PLZ,
        Wohnort,
        Strasse,
        Handynummer,
        Staffellaeufer,
    };
    struct AddCheck {
        bool ok = false;
        Focus focus = Focus::None;
        registrationrequests::ParticipantEntry entry; // the request's values when ok
    };
    // The checks of "&Hinzufügen" in order, each failure with a beep and its message, the range
    // question asked; every typed text is checked for what a participant line cannot hold before
    // the event file is reloaded. `entry` holds the request's values when all passed.
    AddCheck checkAdd(const EntryForm& form);
    NetzAnfrage Hinzufuegen(const registrationrequests::ParticipantEntry& entry) const;
    NetzAnfrage Loeschen(const EntryForm& form) const;

    // --- Showing and browsing -----------------------------------------------------------
    ShownParticipant show(const QString& line) const;
    // Index of the first participant line whose first field equals `startnummer`; -1 when none.
    int lineOf(const QString& startnummer) const;
    // The index of "[Teilnehmer]" (-1 when missing) and of "[Ende]" (the end of the lines when
    // missing): the participant lines lie between them.
    int teilnehmerHeader() const;
    int endIndex() const;

    int BlaetterIndex() const { return m_blaetterIndex; }
    void setBlaetterIndex(int index) { m_blaetterIndex = index; }
    int TeilnehmerStart() const { return m_start; }
    int TeilnehmerEnde() const { return m_ende; }
    int TeilnehmerPosition() const { return m_position; }
    void setTeilnehmerPosition(int p) { m_position = p; }

    // The moving operations: the line index to show (-1 when there is no participant) and the
    // buttons; they set the positions.
    struct Move {
        int index = -1;
        BrowseButtons buttons;
        int position = 0;
    };
    Move first();
    Move last();
    Move previous();
    Move next();
    // `AktuellePosition`: none when the bib is not found (nothing changes).
    std::optional<BrowseButtons> AktuellePosition(const QString& startnummer);
    QString countText() const;
    static QString countText(int position, int count);

    // Messages of the window.
    static const QString kKeineStartnummer;
    static const QString kKeinName;
    static const QString kKeineDisziplin;
    static const QString kAusserhalbNummernkreis;
    static const QString kStartnummerVergeben;
    static const QString kGeschlechtFehlt;
    static const QString kKeinGeburtsjahr;
    static const QString kKeineKlasse;
    static const QString kKeineGueltigeKlasse;
    static const QString kKlasseUnzulaessig;
    static const QString kGeschlechtUnbekannt;
    static const QString kStaffelUebernahme;
    static const QString kNichtStartberechtigt;
    static const QString kStartnummerImWettbewerb;
    static const QString kVereinZuLang;
    static const QString kLoeschenFrage;
    static const QString kLoeschenNichtDatenbank;
    static const QString kKeineLaufstrecke;
    static const QString kStreckeUnbekannt;
    static const QString kNichtBestaetigt;
    static const QString kNichtGesendet;
    // "&Hinzufügen" pressed while the registration before still waits for the server's reply:
    // the person shown (start number as typed, may be empty) is not sent.
    static QString notSentWhileWaiting(const QString& startnummer, const QString& name);
    // "&Hinzufügen" pressed for the entry whose registration the server has not confirmed in time
    // and may still store: asked before it goes a second time (the safe answer sends nothing).
    static QString sendAgainQuestion(const QString& person);
    // A refusal of the server for the registration of `person` (start number as sent, none for an
    // automatic number) while the window shows another entry: it says whom it concerns.
    static QString refusedFor(const QString& person, std::optional<qint32> startnummer, const QString& reason);

private:
    // A refused registration: beeps, tells `message` and names the control to return to.
    AddCheck refuse(const QString& message, Focus focus);
    // The four-digit year of the year box's text; the stored year while the box still shows the
    // text a take-over put there.
    int yearOf(const QString& text) const;
    // Takes the bounds of the participant lines as the browsed range; false when there is none.
    bool takeBounds();
    // The line `delta` lines away from the one shown, held to the participant lines.
    Move step(int delta);
    // The first or the last participant line.
    enum class End { First, Last };
    Move jump(End end);

    Session& m_session;
    int m_currentYear = 0;
    bool m_autoStartnummer = false;
    QList<registrationrules::SpecialScoringChoice> m_scorings;
    int m_jahrgang4 = -1;
    QString m_takenOverYearText; // the year box text a take-over set, with its stored year
    int m_takenOverYear = -1;
    int m_staffelLaeuferAnzahl = 0;
    QVector<TStaffelTN> m_staffelTN;
    int m_blaetterIndex = 0;
    int m_start = 0;
    int m_ende = 0;
    int m_position = 0;
};

} // namespace velocan
