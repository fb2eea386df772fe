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

class Prompter;
struct Teilnehmerzeile;

// The window a correction is opened from: it decides which fields the correction may change.
enum class CorrectionOpener { RegistrationWindow, CertificateWindow };

// What the window that opens a correction shows of the participant. The correction window copies
// these values and never reads the opener's controls, so either opener can fill it.
struct CorrectionOpening {
    CorrectionOpener opener = CorrectionOpener::RegistrationWindow;
    QString startnummer;
    bool relay = false; // a relay team (the registration window's relay box, or a name label
                        // beginning with "Staffelmeldung")
    QString name; // family name; "Staffelmeldung" for a relay team
    QString vorname;
    QString jahr; // the year box's two digits (registration window only)
    int sex = -1; // 0 female, 1 male, -1 none (registration window only)
    QString altersklasse;
    QString verein;
    QStringList vereine; // the club box's list (registration window only)
    bool urkunde = false; // registration window only, like the three below
    bool bezahlt = false;
    QString startgeld; // the fee box's text, e.g. "20,00"
    int status = -1; // -1: the participant line's status
    QString leistung; // the performance shown; empty when none
    QList<int> sonderwertungen; // ids of the checked special-scoring boxes (registration window)
    QStringList runnerList; // "FamName, Vorname" per runner of a relay team (registration window)

    // The certificate window's view of a participant: its name label reads "Family, First" (split
    // at the first ", ") or begins with "Staffelmeldung" for a relay team.
    static CorrectionOpening fromCertificate(const QString& startnummer, const QString& nameLabel,
        const QString& altersklasse, const QString& verein, const QString& leistung);
    // The same view of the participant with that start number in the event's lines; the number
    // alone when no line has it.
    static CorrectionOpening fromCertificate(const QStringList& wettkampfdatei, const QString& startnummer);
};

// What the correction window shows and the operator changes.
struct CorrectionValues {
    QString startnummer;
    QString name;
    QString vorname;
    QString jahr; // two digits
    int sex = -1;
    QString altersklasse;
    QString verein;
    QString wettbewerb; // Korr_Dist_CB
    bool urkunde = false;
    bool bezahlt = false;
    QString startgeld;
    int status = 0; // 0..5
    QList<int> sonderwertungen; // checked special-scoring ids in box order, without the "all" box
    QString lkz;
    int bundesland = -1; // -1 none
    QString plz;
    QString ort;
    QString strasse;
    QString handynummer;
    bool startpassinhaber = false;
    QString leistung; // ErgLabel; empty when the participant has no performance
    QVector<TStaffelTN> runners; // the relay team's runners
    bool operator==(const CorrectionValues&) const = default;
};

// The event's options the correction follows.
struct CorrectionSettings {
    bool autoStartnummer = false;
    bool nummernkreiseAktiv = false;
    bool dlvStartpass = false;
    int currentYear = 2000;
};

// The control a failed check or a question sends the operator back to.
enum class CorrectionField {
    None,
    Startnummer,
    Name,
    Vorname,
    Jahr,
    Sex,
    Altersklasse,
    Verein,
    Wettbewerb,
    Status,
    Startgeld,
    Address,
};

inline const QString kChooseCompetition = QStringLiteral(" -- bitte wählen -- ");
inline const QString kRelayTeamName = QStringLiteral("Staffelmeldung");

// The correction of one registered participant: what the window shows when it opens, the rules
// while the operator types, and the checks and request when the correction is sent. No widgets.
class ParticipantCorrection {
public:
    // `lines`: the event file as just read; `teamRunners`: the relay team's runners from the relay
    // file (used when the opener lists none). Fails (ok() false) when the number has no line.
    ParticipantCorrection(const CorrectionOpening& opening, const QStringList& lines,
        const QVector<TStaffelTN>& teamRunners, const CorrectionSettings& settings);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    CorrectionOpener opener() const { return m_opener; }
    bool StaffelKorrektur() const { return m_relay; }
    const QString& AlteStartnummer() const { return m_alteStartnummer; }
    // The year the participant had when the window opened (current-year pivot), -1 none.
    int AlterJahrgang4() const { return m_alterJahrgang4; }
    // The year as last sent (current-year pivot), -1 none; AlterJahrgang4 until then.
    int KorrekturJahrgang4() const { return m_korrekturJahrgang4; }

    // What the window shows when it opens.
    const CorrectionValues& opened() const { return m_opened; }
    // Korr_Dist_CB's items: relay competitions for a relay team, the others otherwise, with
    // " -- bitte wählen -- " in front when more than one.
    const QStringList& competitionItems() const { return m_competitions; }
    // The club box's list.
    const QStringList& clubs() const { return m_clubs; }
    // The special-scoring boxes, in order ("all" entry in front when there are two or more).
    const QList<registrationrules::SpecialScoringChoice>& scorings() const { return m_scorings; }

    bool urkundeEnabled() const { return m_urkundeEnabled; } // header line 9 "1"
    bool bezahltEnabled() const { return m_bezahltEnabled; } // header line 10 "1"
    bool startpassEnabled() const { return m_startpassEnabled; }
    bool statusEnabled() const { return m_statusEnabled; } // the participant has a result
    bool startnummerEnabled() const; // registration window, no performance, no automatic numbers
    // The certificate window locks the competition and the fee group.
    bool competitionEnabled() const { return m_opener == CorrectionOpener::RegistrationWindow; }
    bool feeEnabled() const { return m_opener == CorrectionOpener::RegistrationWindow; }

    // CheckSonderWertung: one flag per entry of scorings(), open to competition and class.
    QList<bool> openScorings(const QString& competition, const QString& ageClass) const;

    // The class from year and sex (on leaving the year or the sex): the class to show (mapped for the
    // competition when one is chosen), or empty with a notice and the control to focus.
    struct ClassOutcome {
        std::optional<QString> altersklasse; // set: the class box takes it
        QString notice; // non-empty: tell the operator
        CorrectionField focus = CorrectionField::None;
    };
    enum class ClassTrigger { YearLeft, SexLeft };
    ClassOutcome classFromYearAndSex(const CorrectionValues& values, ClassTrigger trigger) const;

    // The check of a class chosen by hand (on leaving the class box): empty when fine; asks through the
    // prompter when the class does not fit the year; returns the control to focus.
    CorrectionField checkHandChosenClass(const CorrectionValues& values, Prompter& prompter) const;

    // The classes the competition admits; the class as the competition's mapping names it; the
    // competition's relay size (0 for a single competition).
    QStringList admittedClasses(const QString& competition) const;
    QString mappedClass(const QString& competition, const QString& ageClass) const;
    int relaySize(const QString& competition) const;

    // The fee the event's rates give for class and competition; none when the event has no rates.
    std::optional<QString> feeFor(const QString& ageClass, const QString& competition) const;

    // The runner lines the relay dialog is prefilled with ("FamName, Vorname").
    QStringList runnerList() const;
    // StaffelTN rebuilt from the dialog's rows: start number = `startnummer` (-1 none).
    static QVector<TStaffelTN> runnersFromRows(
        const QString& startnummer, const QList<std::pair<QString, QString>>& rows);

    // The outcome of "Ü&bernehmen": the request to send, or the control to return to.
    struct SendOutcome {
        std::optional<NetzAnfrage> request;
        CorrectionField focus = CorrectionField::None;
        bool startnummerReset = false; // the start number goes back to AlteStartnummer
    };
    // The checks of sending, in order, against `freshLines` (the event file read again just now);
    // each failure is told through the prompter. On success KorrekturJahrgang4 takes the year.
    // The request carries what the operator changed on top of the participant as `freshLines`
    // hold it: a field left as the window showed it is sent as it stands there now.
    SendOutcome checkSend(
        const CorrectionValues& values, const QStringList& freshLines, qint32 clientId, Prompter& prompter);

private:
    // `values` with each field the operator did not change taken from the line `now`.
    CorrectionValues onTopOf(
        const CorrectionValues& values, const Teilnehmerzeile& now, const QStringList& lines) const;

    CorrectionOpener m_opener = CorrectionOpener::RegistrationWindow;
    bool m_relay = false;
    QString m_alteStartnummer;
    int m_alterJahrgang4 = -1;
    int m_korrekturJahrgang4 = -1;
    CorrectionValues m_opened;
    QStringList m_competitions;
    QStringList m_clubs;
    QList<registrationrules::SpecialScoringChoice> m_scorings;
    bool m_urkundeEnabled = false;
    bool m_bezahltEnabled = false;
    bool m_startpassEnabled = false;
    bool m_statusEnabled = false;
    bool m_hasPerformance = false;
    QStringList m_lines;
    CorrectionSettings m_settings;
    QString m_openedFeeBox;
    bool m_openedPaid = false;
    QStringList m_openerRunnerList;
    QString m_error;
};

// The club box's completion: `KorrekturVerein` is what was typed, in lower case;
// `VereinEingabepuffer` the same in the case typed.
struct ClubCompletion {
    QString KorrekturVerein;
    QString VereinEingabepuffer;
    QString shown; // the box's text
    int caret = 0; // the caret stays after the typed part
    QString notice; // "Der Vereinsname ist auf 40 Zeichen beschränkt !" when cut
};
namespace clubcompletion {
    // Entering the box: both buffers take its text, the caret goes to the end.
    ClubCompletion enter(const QString& text);
    // One typed character (`backspace` removes the last one). `wholeSelected`: the box's whole
    // text of at least two characters is selected, so the character starts a new text.
    ClubCompletion type(
        const ClubCompletion& state, const QStringList& clubs, QChar typed, bool backspace, bool wholeSelected);
    // The right arrow: the whole text shown becomes the typed text, the caret goes to the end.
    ClubCompletion acceptShown(const ClubCompletion& state);
    // Leaving the box: blanks trimmed, first character upper-cased.
    QString leave(const QString& text);
} // namespace clubcompletion

} // namespace velocan
