#pragma once

#include "core/event_identity.h"
#include "core/network/protocol_records.h"
#include "core/network/reply_outcome.h"
#include "core/starter_database.h"
#include "registration/import/import_grid.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <optional>

namespace velocan {

class Session;

namespace registrationimport {

    // One line "<competition>;<from>;<to>;<next>;" of "[Nummernkreise]". Missing or unreadable
    // numbers are empty.
    struct NumberRange {
        QString competition;
        std::optional<int> from;
        std::optional<int> to;
        std::optional<int> next;
        bool complete = false; // the line holds all four fields
    };
    // The range lines after the flag line, up to "[Klassen]", and the flag itself.
    QList<NumberRange> numberRanges(const QStringList& eventLines);
    bool rangesActive(const QStringList& eventLines);

    // The start numbers a number file offers, each with the competitions whose range holds it.
    // Numbers are taken from the front and removed as they are used.
    class NumberList {
    public:
        struct Entry {
            int number = 0;
            QStringList competitions;
        };

        // Checks the lines of a number file: empty when they are a strictly ascending list of
        // numbers above 0, else the notice to show. A rejected file gives an empty list.
        static QString check(const QStringList& fileLines);
        // The file's numbers (already checked), assigned to the ranges when `useRanges`, without the
        // numbers the event's participants carry.
        static NumberList fromFile(const QStringList& fileLines, const QStringList& eventLines, bool useRanges);

        int size() const { return m_left; }
        bool isEmpty() const { return m_left == 0; }
        void clear();
        QList<Entry> entries() const;

        // Without ranges: drops the numbers below `first`, then takes the first number left.
        std::optional<int> takeFrom(int first);
        // With ranges: the first number whose range belongs to `competition`.
        std::optional<int> takeFor(const QString& competition);

    private:
        void take(qsizetype index);

        QVector<Entry> m_entries;
        QVector<bool> m_used;
        qsizetype m_front = 0;
        int m_left = 0;
        QHash<QString, std::deque<qsizetype>> m_byCompetition;
    };

    // "<n> Startnummern" for status panel 1.
    QString numberCountText(const NumberList& list);

    // How a run gives start numbers.
    enum class Numbering { Consecutive, FromList };
    struct RunOptions {
        bool typedNumbers = false; // the grid has the "Startnummer" column
        bool useRanges = false;
        Numbering numbering = Numbering::Consecutive;
        QString firstNumber; // the first-number edit
        bool storeInDatabase = true;
        int currentYear = 0;
        int replyTimeoutMs = 15000;
        // Requests in flight at once: the server saves once for all that reached it together, and
        // replies come back in pieces, so a batch holds only part of the window.
        int window = 256;
    };

    // The set-up check before anything is sent: empty when the run may start, else the error to
    // show (first number missing, ranges not set up, too few free numbers).
    QString checkNumberSetUp(const ImportGrid& grid, const RunOptions& options, const QStringList& eventLines);
    // The message of algorithm 1 when the first number is not above the highest number in use;
    // empty when it is.
    QString checkFirstNumber(const QString& firstNumber, const QStringList& eventLines);

    // The registration of one row, or why the row cannot be sent.
    struct RowRequest {
        std::optional<NetzAnfrage> request;
        Starter person; // for the starter database once the server accepted it
        QString error; // shown to the user when the row cannot be sent
    };
    // Builds the "Hinzufuegen" request of a checked row; `startnummer` is the number given for it
    // (ignored with typed numbers).
    RowRequest rowRequest(const ImportGrid& grid, int row, const RunOptions& options, const QStringList& eventLines,
        qint32 clientId, qint32 startnummer);

    // What became of a run.
    struct RunSummary {
        int accepted = 0;
        QVector<ImportRow> failed; // the rows to correct and import again, in grid order
        QVector<int> acceptedRows; // grid indexes of the rows the server confirmed, in grid order
        // Grid indexes of failed rows that were sent but got no reply (the server may have saved
        // them before it went away) and of rows never sent (the connection was gone).
        QVector<int> unanswered;
        QVector<int> notSent;
        // Grid indexes of the rows the server refused, each with its reason.
        QVector<std::pair<int, QString>> refused;
        // Grid indexes of the rows not sent because the user cancelled the run.
        QVector<int> cancelled;
        // The run's event ("„Stadtlauf“ vom 14.06.2026") when another was opened while it went on.
        QString eventNoLongerOpen;
    };

    namespace runmessages {
        inline const QString ErsteNummer
            = QStringLiteral("Sie müssen die erste Startnummer für den Import der Teilnehmerdaten angeben.");
        inline const QString KreiseFalsch
            = QStringLiteral("Die für den Datenimport zu verwendenden Nummernkreise sind nicht korrekt "
                             "eingerichtet.\n\rDer Datenimport wird deshalb abgebrochen.");
        inline const QString Erfolg = QStringLiteral("Die Teilnehmerdaten wurden ordnungsgemäß importiert.");
        inline const QString Fehler
            = QStringLiteral("Es konnten nicht alle Teilnehmerdaten ordnungsgemäß importiert werden .\n\rBitte "
                             "bearbeiten Sie die fehlerhaften Teilnehmerdaten und importieren Sie diese erneut.");
        inline const QString DateiUngueltig = QStringLiteral(
            "Bei der zu öffnenden Datei handelt es sich um keine gültige Datei mit der Auflistung aller zur "
            "Verfügung stehenden Startnummern.<br /><br />Bitte wählen Sie eine andere Datei.");
        inline const QString NichtAufsteigend
            = QStringLiteral("Die Startnummern der Liste liegen nicht in aufsteigender Reihenfolge vor.<br />Die "
                             "weitere Verarbeitung wird deshalb abgebrochen.");
    } // namespace runmessages

    // The run: one "Hinzufuegen" per row through the station's own client connection, up to
    // `RunOptions::window` of them in flight, so that the server's group commit saves many rows
    // at once. Each row waits for the outcome of its own request; only "Empfangen" counts the row
    // as registered, a refusal (kept with its reason for the end message) or no reply within the
    // time-out marks it failed and the run goes on. A reply that comes after the time-out while
    // the run goes on still counts for its row. The starter database is written for the accepted
    // rows once the last reply is in. Runs on the event loop and shows nothing while rows are on
    // their way; `finished` comes after the last reply.
    class ImportRun : public QObject {
        Q_OBJECT
    public:
        ImportRun(Session& session, QObject* parent = nullptr);

        // Checks the number set-up (showing its error) and starts; false when nothing was started.
        // The grid's rows are copied: the grid may change while the run goes on. `list` is used
        // (and consumed) for numbers from a list.
        bool start(const ImportGrid& grid, const RunOptions& options, NumberList* list);
        bool running() const { return m_running; }
        // While it goes on, the question before its window closes (also for another event): its
        // event, the rows imported, on their way and not yet sent, and whether to stop it; the safe
        // answer lets it go on.
        QString stopQuestion() const;
        // The user cancelled: no further row is sent. The rows already sent keep waiting for their
        // replies and are counted; the rest fail as not sent. `finished` comes after the last
        // reply, at once when none is awaited.
        void cancel();
        const RunSummary& summary() const { return m_summary; }
        // Whether the server may still store the registration of `row`, sent in an earlier run
        // and not confirmed in time (its late reply has not come, the connection is still up).
        bool awaitsReply(const ImportRow& row) const
        {
            return row.awaitingReply && m_awaiting.contains(row.awaitingReply);
        }
        // The question before a run that would send such rows a second time.
        static QString sendAgainQuestion(int rows);
        // The text of the end message: its fixed text and the counts.
        static QString endMessage(const RunSummary& summary);

    signals:
        void rowHandled(int done, int total);
        // After the last reply, while the accepted persons go into the starter database.
        void storingStarters(int done, int total);
        void finished(const velocan::registrationimport::RunSummary& summary);
        // The late reply to a row that came back to the grid unconfirmed (ImportRow::awaitingReply):
        // `stored`, the server registered it and the row must not be imported again; otherwise it
        // refused it and the row waits to be corrected.
        void rowSettledLate(quint64 key, bool stored);

    private:
        enum class Failure { Refused, Unanswered, NotSent, Cancelled };
        void sendRows();
        void replied(int row, quint64 key, const Starter& person, const ReplyOutcome& outcome);
        void repliedLate(int row, quint64 key, const Starter& person, const ReplyOutcome& outcome);
        void storeInDatabase(const QList<Starter>& persons);
        void fail(int row, Failure why = Failure::Refused);
        void finish();
        void storeAccepted();

        Session& m_session;
        ImportGrid m_grid;
        RunOptions m_options;
        NumberList* m_list = nullptr;
        int m_running_number = 0;
        int m_next = 0;
        int m_inFlight = 0;
        int m_handled = 0;
        bool m_sending = false;
        bool m_running = false;
        RunSummary m_summary;
        QVector<int> m_failedRows;
        QList<Starter> m_accepted;
        quint64 m_lastKey = 0;
        quint64 m_firstKeyOfRun = 1; // the requests of the run going on have keys from here on
        QSet<quint64> m_awaiting; // keys of requests given up on that the server may still store
        EventBinding m_event; // the event open when the run started, into which it imports
        EventIdentity m_eventIdentity;
    };

} // namespace registrationimport
} // namespace velocan
