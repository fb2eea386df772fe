#pragma once

#include "capture/capture_recovery.h"
#include "capture/manual/result_transfer.h"
#include "capture/manual/stopwatch.h"
#include "capture/manual/stopwatch_sync.h"
#include "core/network/protocol_records.h"
#include "core/status.h"
#include "core/time_text.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velocan {

class Session;

// What manual result entry needs without a window: the masks and units of the result edit, the
// participant lookup in the window's event copy, the error list of numbers not found and the
// requests that carry results to the server.
namespace manualentry {

    // The modes the window is opened in.
    enum class Modus { Manuell = 1, TechnischeStoppuhr = 2, ManuelleStoppuhr = 3, Sprecher = 4 };

    inline const QString kAnnulliert = QStringLiteral("99:99:99,99");

    // The input mask of the result edit and its unit.
    struct Maske {
        QString mask; // empty: no mask
        QString unit;
    };
    // By capture mask, timing family and the whole-seconds option (ignored by the family QVX).
    Maske SetEditMask(int erfassungsmaske, TimingFamily zeitmessfamilie, bool nurGanzeSekunden);
    // Built from a stored result: distances by capture mask, a time by the layout of the result
    // (cut at its "," with the whole-seconds option).
    Maske maskFromResult(const QString& ergebnis, int erfassungsmaske, bool nurGanzeSekunden);
    // The unit shown beside a mask; empty for an unknown mask.
    QString unitOf(const QString& mask);
    // The stored result as the edit shows it with the whole-seconds option (cut at ",").
    QString shownResult(const QString& ergebnis, bool nurGanzeSekunden);

    // A participant of the event copy.
    struct Teilnehmer {
        QString startnummer;
        QString name; // family name, ", ", given name
        QString verein;
        QString altersklasse;
        QString wettbewerb;
        QString leistung; // field 8
        int erfassungsmaske = 1;
        bool hatErgebnis() const { return leistung != kAnnulliert; }
    };
    // The participant whose line's first field equals `startnummer` as text; nothing otherwise.
    std::optional<Teilnehmer> finde(const QStringList& wettkampfdatei, const QString& startnummer);
    // The event's name (the line after "[Veranstaltung]").
    QString veranstaltungsname(const QStringList& wettkampfdatei);

    // The result text of a request: the text with whole seconds ",0" appended when needed, a run
    // time in the stored form of LaufzeitFormatieren, and the closing ";".
    QString ergebnistext(const QString& text, int erfassungsmaske, bool nurGanzeSekunden,
        Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel);
    // Why a run time typed cannot be kept as typed: it has more digits than the event stores
    // (hundredths in an event of tenths) and would be cut. Empty when it can, and for a distance.
    QString stellenFehler(const QString& text, int erfassungsmaske, Zeitaufloesung aufloesung);

    // "Ergebnisse" with the result text (ending in ";") for a start number.
    NetzAnfrage ergebnisAnfrage(qint32 clientId, qint32 startnummer, const QString& ergebnistext);
    // An annulment: "LoeschErgebnis" with "99:99:99,99;". It is never taken for a finish time by
    // a timing window that is open at the server.
    NetzAnfrage annullierungsAnfrage(qint32 clientId, qint32 startnummer);
    // "Ergebnisliste" for a list transfer, and the closing "Listenende".
    NetzAnfrage ergebnislisteAnfrage(qint32 clientId, qint32 startnummer, const QString& ergebnistext);
    NetzAnfrage listenendeAnfrage(qint32 clientId);

    // One entry of the error list of numbers not found.
    struct Fehlereintrag {
        QString startnummer;
        QString zeit; // may be empty (taken without a stopwatch reading)
        bool korrigiert = false; // status "OK"; else "Fehler"
        // Taken over from the window of an earlier run, which had sent it without a confirmation:
        // sent again only while the event holds `grundlage`, what it held when the time was taken
        // (empty: not known), or no result; otherwise the user is asked first.
        bool uebernommen = false;
        QString grundlage {};
        QString line() const; // "nr;zeit;Fehler;", "nr;zeit;OK;übernommen;<grundlage>;"
        static Fehlereintrag parse(const QString& line);
        friend bool operator==(const Fehlereintrag&, const Fehlereintrag&) = default;
    };

    // "keine Einträge" or "<n> Einträge".
    QString anzahlText(qsizetype anzahl);

    // The working copy of the error-list editor.
    class Fehlerliste {
    public:
        Fehlerliste() = default;
        explicit Fehlerliste(QList<Fehlereintrag> eintraege)
            : m_eintraege(std::move(eintraege))
        {
        }
        const QList<Fehlereintrag>& eintraege() const { return m_eintraege; }
        void append(const Fehlereintrag& e) { m_eintraege.append(e); }
        bool isEmpty() const { return m_eintraege.isEmpty(); }
        qsizetype size() const { return m_eintraege.size(); }

        // Assigns the entry at `row` to a found participant; false for an entry without a time,
        // which would otherwise send an empty result.
        bool uebernehmen(qsizetype row, const QString& startnummer);
        // Removes the entry at `row` (the selected one, even when another has the same number).
        void loeschen(qsizetype row);
        bool hatUnkorrigierte() const;
        // The corrected entries, in list order: what saving sends.
        QList<Fehlereintrag> korrigierte() const;
        // A newer value of the runner goes to the server: a time an earlier run left here to be
        // sent for him is older and goes (the entries still to be given to a runner stay).
        qsizetype ersetzteEntfernen(const QString& startnummer);
        // The time typed or stopped after a number not found: it goes to the newest entry of the
        // number that has none. False when there is none.
        bool zeitNachtragen(const QString& startnummer, const QString& zeit);

    private:
        QList<Fehlereintrag> m_eintraege;
    };

    // The error list, kept in the program folder (capturerecovery) while a capture window of the
    // event is open and rewritten whenever it changes: it survives a kill, a shutdown or a window
    // closed with entries, and the next capture window of the same event takes it over. Results
    // sent and not confirmed are the station's list of results', not kept here.
    class FehlerlistenSicherung {
    public:
        FehlerlistenSicherung() = default;
        // The file of the event open in the session.
        explicit FehlerlistenSicherung(Session& session);
        // The file of `event`.
        FehlerlistenSicherung(Session& session, const capturerecovery::Veranstaltung& event);
        const QString& path() const { return m_path; }

        // Keeps the list's entries; nothing to keep removes the file.
        Status bewahren(const Fehlerliste& liste) const;
        // Adds an entry to what the file keeps (while no capture window of the event holds the list:
        // a time the user kept out with "Nein" to the list of results' question). A file that holds
        // another event is never written over.
        Status anfuegen(const Fehlereintrag& eintrag) const;
        // The event's name or date was corrected (the same event, the same path): the next
        // bewahren names it as it is now. False when nothing changed.
        bool veranstaltungGeaendert(const capturerecovery::Veranstaltung& event);

        // What an earlier window of this event kept: its entries. Results it had sent without a
        // confirmation (an earlier version kept them here too) are the station's list of results',
        // and so are corrected entries it holds or has delivered: none is taken. Other corrected
        // entries are marked taken over, so that saving the list asks before one replaces a result
        // the event holds now. Files of this event at other names are taken too (gone once the
        // window keeps their entries: `genommen`). A file of the event under its former name or
        // date, from a former place or from the path it was saved from is offered (`fragen`), as the list of
        // results does; another event's is named, never taken unasked.
        struct Uebernahme {
            QList<Fehlereintrag> eintraege;
            Status status; // the file could not be read (NotFound: there was nothing)
            QString nichtUebernommen; // the German notice about files not taken
            QList<capturerecovery::Angebot::Frage> fragen; // "Ja": angebotLesen, then genommen
            QList<capturerecovery::Fund> genommen; // taken with the entries: to go once they are kept
        };
        Uebernahme uebernehmen() const;
        // The entries of a file offered at the opening, read as uebernehmen() reads its own.
        Uebernahme angebotLesen(const capturerecovery::Fund& fund) const;
        // The German notice about what was taken over; empty when nothing was.
        static QString meldung(const Uebernahme& uebernahme);
        // The questions before the window closes with `anzahl` results unconfirmed (they stay the
        // list of results') or entries in the error list (`bewahrt`: kept for the next window).
        static QString unbestaetigtFrage(qsizetype anzahl);
        static QString fehlerlisteFrage(qsizetype anzahl, bool bewahrt);

    private:
        // The entries of a file's lines (see uebernehmen), counted in `u`.
        void eintraegeLesen(const QStringList& lines, Uebernahme& u) const;

        Session* m_session = nullptr;
        QString m_path;
        capturerecovery::Veranstaltung m_event;
    };

} // namespace manualentry

class Session;

// What manual entry and the stopwatch take in, without a window: the copy of the event the start
// numbers are looked up in, the error list (numbers not found with their times, times the server
// refused, kept in the program folder for the next window), the results sent and not confirmed yet
// (the station's list of results owns and sends them), the last result sent per start number, and
// the stopwatch with its station. The window shows it and
// forwards the keys. What the entry has to say on its own (a reply late or missing, a time not
// stored, a file that cannot be read or written) it tells through `told`, never in a box: the
// timekeeper's keys stay with the number field.
class ManualEntry : public QObject {
    Q_OBJECT
public:
    using Modus = manualentry::Modus;
    // A result sent to the server.
    struct SentResult {
        QString startnummer;
        QString ergebnis; // the stored text without its closing ";"; empty for an annulment
    };

    ManualEntry(Session& session, Modus mode, const StopwatchClock& clock, QObject* parent = nullptr);

    Modus mode() const { return m_mode; }
    Stopwatch& stopwatch() { return m_stopwatch; }
    StopwatchStation& station() { return *m_station; }
    ResultTransfer& transfer() { return *m_transfer; }
    Zeitaufloesung storedResolution() const;

    // The event copy: read when the entry is made, and again when results came in since
    // (`ErgebnisseVorhanden`), so that a time stored meanwhile is known. Always of the event the
    // entry was made for, also should another be opened meanwhile.
    const QStringList& eventLines() const { return m_eventLines; }
    void reloadIfResults();
    // Reads its event's file again now: what the server holds (on a workstation the server's file).
    // False when it cannot be read; the copy keeps what it had, and the reason is told.
    bool readEventNow();
    // The participant with this start number in the event copy (read again first when results
    // came in, and before a number counts as not found: a late entry registered meanwhile is
    // found); nothing when there is none.
    std::optional<manualentry::Teilnehmer> find(const QString& startnummer);

    // The numbers not found and the times kept out, in the order filed.
    const manualentry::Fehlerliste& errorList() const { return m_errorList; }
    // A number not found, with the time taken for it (empty: none yet). A time for a number filed
    // without one (typed or stopped after it) goes with it: true then.
    bool fileNotFound(const QString& startnummer, const QString& time);
    // The list the error-list editor handed back.
    void replaceErrorList(const manualentry::Fehlerliste& list);
    // What an earlier window of this event left in its error list, taken over when the entry was
    // made; the German notice, empty when there was nothing.
    const QString& takenOver() const { return m_takenOver; }
    // What the window tells as it opens: an event file that could not be read, and what was taken
    // over. Said before anyone could listen to `told`.
    QStringList openingNotices() const;
    // What the window asks as it opens, in its notices: files the program folder keeps for this
    // event under its former name or date, from a former place, or from the path it was saved from. "Ja"
    // takes their entries into the error list (and the file goes once they are kept).
    struct OpeningQuestion {
        QString text;
        std::function<void(bool ja)> answer;
    };
    QList<OpeningQuestion> openingQuestions();
    // Whether the error list and the unconfirmed results are kept in the program folder.
    bool keptForRestart() const { return m_keepError.isEmpty(); }

    // Sends the result (the text ends in ";") or the annulment (none) for a start number through
    // the station's list of results, which keeps it until the server has it, also without a
    // connection and over the program's end. One that waits for a server is told, never filed in
    // the error list; one the server refuses is filed there with its number.
    // `ueber`: what the server held for the runner as the window read it (and whether the user
    // chose to replace it): the list of results compares once more with what the server holds
    // right before the value leaves, and asks about a value stored meanwhile.
    void send(const QString& startnummer, const std::optional<QString>& ergebnistext,
        const std::optional<ResultTransfer::Ueber>& ueber = std::nullopt);
    // The results sent from here that wait for the server, oldest first.
    const QList<SentResult>& unconfirmed() const { return m_unconfirmed; }
    // What a time stopped for the participant would replace, read now: what the server holds for
    // him (the station's copy of the event only when the server's event cannot be read), else the
    // time this station took for him that is still on its way to the server.
    struct Known {
        QString time; // the time the question names; empty when there is none: no question
        QString gelesen; // what the server holds, as read: the value goes over it
    };
    Known knownTime(const manualentry::Teilnehmer& t);

    // The question whether a time stopped for a participant who has one replaces it: what it
    // names, and which of his times it is about.
    struct OverwriteQuestion {
        QString startnummer;
        QString reading; // the time stopped, as it waits in the error list
        QString ergebnistext; // what "Ja" sends, with its closing ";"
        QString known; // the time it would replace
        QString gelesen; // what the server held when it was asked: "Ja" sends over it
        quint64 taken = 0; // the runner's time taken when it was asked
    };
    // A time stopped for a participant who has one (`known`): it waits in the error list, to be
    // given to the right start number or sent after all (`overwrite`).
    OverwriteQuestion keepOut(
        const QString& startnummer, const QString& reading, const QString& ergebnistext, const Known& known);
    // Whether no time of the runner has been taken (sent or stopped) since `q` was asked.
    bool isNewest(const OverwriteQuestion& q) const;
    // What became of a "Ja" to an overwrite question.
    struct OverwriteOutcome {
        enum class Kind {
            Sent, // sent (or, without a connection, filed in the error list as a time to send)
            Gone, // its time is no longer in the error list: nothing sent
            Superseded, // a newer time of the runner was taken since: nothing sent
            KnownChanged, // the runner holds another time than the question named: ask again
        };
        Kind kind = Kind::Sent;
        QString known; // KnownChanged: the time he holds now (empty: none)
        QString gelesen; // KnownChanged: what the server holds now, as read
    };
    // The user's "Ja": sends the time kept out, but only while the question still names what
    // stands; an older time is never sent over a newer one.
    OverwriteOutcome overwrite(const OverwriteQuestion& q);

signals:
    // A notice for the window; `warning`: with the warning beep.
    void told(const QString& text, bool warning);
    void errorListChanged();
    // The server confirmed the result, or refused it (a time waits in the error list then).
    void confirmed(const velocan::ManualEntry::SentResult& sent);
    void notStored(const velocan::ManualEntry::SentResult& sent);
    // A result sent earlier was confirmed or refused after its waiting time, or kept out on the
    // user's "Nein" to the list of results' question; one not stored stands in the error list again
    // (`ergebnistext` with its closing ";").
    void settledLate(const QString& startnummer, const QString& ergebnistext, bool stored);
    // A time of the runner was taken: sent (`ergebnis` empty for an annulment) or stopped and
    // kept out while the window asks. A question about an earlier time of his no longer stands.
    void timeTaken(const QString& startnummer, const QString& ergebnis);

private:
    void readEvent();
    void settle(const SentResult& sent, ResultTransfer::Outcome outcome, const QString& text);
    void settleLate(const SentResult& sent, ResultTransfer::Outcome outcome, const QString& reason);
    void settleList();
    void settleLateList(const QList<ResultTransfer::ListResult>& results);
    // Takes the result out of those waiting; false when it was not among them.
    bool settled(const SentResult& sent);
    // No reply yet, or no connection: the list of results keeps it; told in the window.
    void waitsForServer(const SentResult& sent, const QString& why);
    // Refused: a time waits in the error list, to be given to the right participant.
    void fileRefused(const SentResult& sent, const QString& why);
    // Writes the error list to the program folder.
    void keep();
    // A time kept out on the user's "Nein" to the list of results' question: filed with its runner.
    bool keepNo(qint32 startnummer, const QString& wert);
    void tell(const QString& text, bool warning = true) { emit told(text, warning); }
    // Counts a time of the runner as taken (see timeTaken).
    void noteTaken(const QString& startnummer, const QString& ergebnis);

    Session& m_session;
    Modus m_mode;
    Stopwatch m_stopwatch;
    StopwatchStation* m_station = nullptr;
    ResultTransfer* m_transfer = nullptr;
    QString m_eventPath; // the event it captures for
    bool m_eventClosed = false; // its event was closed: an edit of the open one is another's
    QStringList m_eventLines;
    manualentry::Fehlerliste m_errorList;
    manualentry::FehlerlistenSicherung m_backup;
    QString m_keepError; // why the error list could not be kept; empty when it could
    QString m_readError; // why the event file could not be read when the entry was made
    QString m_takenOver;
    QList<capturerecovery::Angebot::Frage> m_keptOffered; // asked by openingQuestions()
    QList<SentResult> m_unconfirmed;
    // The times taken so far, and the last one per start number: a question asked before the
    // runner's last time was taken no longer stands.
    quint64 m_taken = 0;
    QHash<QString, quint64> m_lastTaken;
};

} // namespace velocan
