#pragma once

#include "capture/detection_processing.h"
#include "capture/results_file.h"
#include "core/time_text.h"
#include "core/timing_system.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velocan {

class Session;

// One line of an import file that could not be taken, with its number in the file (from 1).
struct ImportLineFault {
    int zeile = 0;
    QString text;
    QString grund; // German reason
};

// A chosen import file, loaded and checked before anything changes.
struct ImportFile {
    QString path;
    QStringList lines; // queue-format lines (Empfangszeile)
    QList<int> zeilennummern; // the file line of each entry of `lines` (from 1)
    QList<ImportLineFault> fehler; // lines that already failed while loading
    QString message; // German refusal of the whole file; empty when it can be read
    bool ok() const { return message.isEmpty(); }
};

// What the last import did; shown by the import itself through the prompter when it ends.
struct ImportSummary {
    int zeilen = 0; // lines processed
    int gespeichert = 0; // lines that wrote a record of the results file
    int fehlerdatei = 0; // lines that went to the error file
    int gesperrt = 0; // detections inside a lock (compared by the device times of the file)
    QList<qint32> nichtFreigegeben; // start-time import: participants of courses not released for net timing
    QList<ImportLineFault> fehler; // lines refused, with their line number
    QStringList dateifehler; // the files could not be synced
};

// The two file imports of the timing window: reading a whole file of detections ("aus
// Textdatei") and importing start times of net timing from a text or CSV file. Both work on the
// timing window's results file, error file and timing log, apply the participant look-up and the
// record rules of detection processing, and run in steps on a timer (never a sleep or a nested
// event loop), reporting progress by signal. Bad lines are reported with their line number; the
// lines around them are taken.
class TimingFileImport : public QObject {
    Q_OBJECT
public:
    // How the window's processing is set at the time of the import.
    struct Einstellungen {
        QList<TStreckenSatz> strecken; // `Streckenliste` (the staggered starts may have changed it)
        bool nurEndzeitFuerStaffeln = false; // "für Staffeln nur Endzeit"
        QStringList staffelstrecken;
    };

    TimingFileImport(Session& session, ResultsFile& zeitenliste, ResultsFile& fehlerliste, TimingLog& log,
        ResultLink& link, DetectionView& view, QObject* parent = nullptr);
    ~TimingFileImport() override;

    // Lines processed per step of the timer.
    void setBatchSize(int lines);
    bool isRunning() const;

    // --- Reading a file of detections -----------------------------------------------------------
    // The order is: choose the file, detektionsdateiLaden (refuses a file of the wrong kind with
    // the German notice before anything changes), loeschFrage (asked once when results or errors
    // exist), then BrindlelisteKonvertieren, which empties the results and the error file and
    // reads the lines.

    // `CheckTimingFormat`: whether the first line suits the event's timing system: for systems 0 to
    // 2 the first blank at position 7 (counted from 1) and no ";", for system 3 a ";" and a third
    // field of 10 characters with "-" at position 5 (a date yyyy-mm-dd).
    static bool CheckTimingFormat(const QString& ersteZeile, TimingSystem zeitmesssystem);
    // Loads the file, checks its kind and converts decoder lines. A file of the wrong kind gives the
    // notice naming the event's timing system.
    ImportFile detektionsdateiLaden(const QString& path) const;
    // The question before the results are cleared, naming the results and the error file; empty
    // when both are empty (nothing is asked).
    QString loeschFrage() const;
    // Empties the results and the error file and starts reading the lines; false (with a German
    // message through the prompter) when they could not be emptied or the event's slots do not fit.
    // Emits fortschritt per step and fertig at the end.
    bool BrindlelisteKonvertieren(const ImportFile& datei, const Einstellungen& einstellungen);

    // --- Start times ----------------------------------------------------------------------------
    // Loads a ".txt" (queue-format lines) or ".csv" file ("start number;h:mm:ss,t[;...]") of start
    // times. CSV lines become queue lines counted from 000002 behind the reference line
    // "000001 00:00:00.0 S9999999L0000027"; a CSV line whose first field is no start number of 1 or
    // more is reported, not taken. Another extension is refused.
    ImportFile startzeitdateiLaden(const QString& path) const;
    // "Import Startzeiten aus Textdatei oder CSV": writes the start times (slot 1) of participants of released
    // net-timing courses; other participants are reported, unregistered numbers go to the error file. Device lines of a
    // ".txt" file are mapped through "mapping.csv" when the mapping is on; CSV start numbers never are. False when the
    // import cannot start.
    bool startzeitenImportieren(const ImportFile& datei, const Einstellungen& einstellungen);

    // The summary of the last import.
    const ImportSummary& zusammenfassung() const { return m_summary; }

    // Time-of-day source of the start-time import's records (`Uhrzeit`); the current time unless set.
    void setClock(std::function<QDateTime()> clock);

signals:
    void fortschritt(int erledigt, int gesamt);
    // A line taken into the timing log (the start-time import logs each line it reads).
    void logZeile(const QString& zeile);
    // The results and the error file were emptied for a detection file: the grid and the runner
    // labels are emptied too.
    void geleert();
    // The import has ended and its messages were shown.
    void fertig();

private:
    class ProxyView;
    enum class Art { Keine, Detektionen, Startzeiten };
    void step();
    void finish();
    void processDetectionLine(int index);
    void processStartLine(int index);
    void fault(int index, const QString& grund);
    bool begin(Art art, const ImportFile& datei, const Einstellungen& einstellungen);
    void meldungenZeigen();

    Session& m_session;
    ResultsFile& m_zeiten;
    ResultsFile& m_fehler;
    TimingLog& m_log;
    ResultLink& m_link;
    DetectionView& m_view;
    std::unique_ptr<ProxyView> m_proxy;
    std::unique_ptr<DetectionProcessing> m_processing; // the file reading's own processing, clocked by the file
    QTimer* m_timer = nullptr;
    QTimer* m_sendTimer = nullptr;
    std::function<QDateTime()> m_clock;

    Art m_art = Art::Keine;
    int m_aktuell = -1; // the index of the line being read
    ImportFile m_datei;
    Einstellungen m_einstellungen;
    int m_next = 0;
    int m_batch = 200;
    bool m_csv = false;
    std::optional<Laufzeit> m_referenz;
    QDateTime m_geraetezeit; // the device time of the line being read
    TransponderMapping m_mapping;
    ImportSummary m_summary;
};

} // namespace velocan
