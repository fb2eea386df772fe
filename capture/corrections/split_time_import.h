#pragma once

#include "capture/results_file.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

class ResultOutbox;

class Session;

// "Import Zwischenzeiten": takes the times of one competition from the results file of another
// timing station into this event's results file, slot by slot as the user maps them. It writes
// through the timing window's own results file, record by record without pausing, so the window's
// detections and the import never write over each other.
class ZwischenzeitImport {
public:
    // `SplitTimeImportDialog.ReadVRZ`: reads the source file. A file that is not a whole number of 168-byte
    // records, or whose records do not read as time records, is refused (a lap file, an older
    // version's file, a damaged file). The German message of a failure; empty when it was read.
    QString laden(const QString& path);

    const QList<TZwischenZeiten>& quelle() const { return m_quelle; }
    // The competitions of the source records, each once, in file order.
    QStringList wettbewerbe() const;

    // The chosen competition in this event: m (split count, plus 1 with net timing) and net timing;
    // none when this event has no such time competition or its slots do not fit the record (the
    // German reason in `ablehnung`).
    struct Ziel {
        int m = 0;
        bool netto = false;
    };
    static std::optional<Ziel> ziel(const QStringList& wettkampfdatei, const QString& wettbewerb, QString* ablehnung);

    // The source slots (1 to 11) that hold a time in one of the first five records of the competition.
    QList<int> belegteSlots(const QString& wettbewerb) const;

    struct Ergebnis {
        int importiert = 0; // records written
        int gesendet = 0; // "chipErgebnis" requests sent
        QList<qint32> unbekannt; // start numbers not registered for the competition here, skipped
        int zusammengefasst = 0; // source records of a number seen before, merged into its record
        FileStatus datei; // the write that stopped the import
        QString meldung; // German refusal before anything was written
        struct Zeile {
            qint32 startnr = 0;
            QString name;
        };
        QList<Zeile> zeilen; // the imported records for the grid
    };

    // `ImportData`: `zuordnung` maps source slot (1 to 11) to target slot (1 to m+1). A runner with
    // a record gets the mapped slots; a runner without one a new record. The current slot and the
    // status follow the slots: finished when the finish slot (m+1) holds a time. A runner who
    // becomes finished, or whose finish time changed, is sent to the server with that finish time;
    // a time of 0 is never sent. Numbers not registered for the competition here are skipped and
    // reported.
    // `outbox`: the list of the event whose results file `zeiten` is (the timing window's).
    Ergebnis importieren(Session& session, ResultOutbox& outbox, ResultsFile& zeiten, const QString& wettbewerb,
        const QMap<int, int>& zuordnung, Zeitaufloesung aufloesung) const;

    // `PersonalDataLookup`: "Name, Vorname", or "Daten nicht gefunden".
    static QString personalDataLookup(const Session& session, qint32 startnr);

    // The report when the import ends.
    static QString abschlussMeldung(const Ergebnis& ergebnis);

private:
    QList<TZwischenZeiten> m_quelle;
};

} // namespace velocan
