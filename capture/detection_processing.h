#pragma once

#include "capture/detection_view.h"
#include "capture/result_link.h"
#include "capture/result_outbox.h"
#include "capture/results_file.h"
#include "core/network/protocol_records.h"
#include "core/network/server_requests.h"
#include "core/time_text.h"
#include "core/timing_records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace velocan {

class Session;

// One course of [Wettbewerbe] as timing uses it (`TStreckenSatz`).
struct TStreckenSatz {
    QString name;
    Laufzeit start = 0; // the course's start on the timing clock, in milliseconds
    int zwischenzeiten = 0; // split count, plus 1 with net timing (`MaxZwischenZeiten` of its records)
    int erfassungsmaske = -1;
    int nettomodus = 0;
    bool netto() const { return nettomodus > 0; }
};

// Turns the detections of the timing systems into times in the results file. Producers append
// lines to the receive queue `Empfangsliste`; while reading runs, a timer takes a bounded batch of
// them on each tick (never a nested event loop) and hands each to `LaeuferAnzeigen`, which applies
// the course release, the locks and the slot rules, writes the participant's record, shows the
// runner, tells the display stations and sends a finish to the server. Detections of unregistered
// numbers go to the error file through `ErrorList`. Questions are asked between batches, never
// while a line is being processed.
class DetectionProcessing : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // What became of one detection.
    enum class Ergebnis {
        Gespeichert, // a slot of the participant's record was written
        KeinSlot, // the record was written without a slot (no released point fitted)
        NichtFreigegeben, // the course is not released: no trace
        Gesperrt, // inside a lock
        KeinFreierSlot, // every released slot of the record holds a time
        Fehlerdatei, // unregistered number, stored in the error file
        Fehldetektion, // a number above 99997: shown, not stored
        Abgewiesen, // unreadable time, time before the start, failed write: shown, not stored
        FrageOffen, // a detection within the lock interval is told and kept in the error file before the next batch
        // Neither the results file nor the error file took the write (a full disk): nothing is
        // stored. A line of the queue is kept and stored once the files take writes again.
        NichtGeschrieben,
        // A line taken over from before the program's end whose time the file holds already.
        BereitsGespeichert,
        // Nothing is released to store it in while reading runs (no course at all, or no timing
        // point for its course): told, nothing stored, and the line stays open in the log, to be
        // processed again at the next opening with what was released when reading started.
        OhneFreigabe,
    };

    static constexpr int kStandardIntervallMs = 50;
    static constexpr int kStandardStapel = 200;
    static constexpr int kStandardAntwortFristMs = 5000;
    static constexpr int kWiederholungMs = 1000; // a new try at what waits, between batches
    static constexpr qint32 kFehldetektionAb = 99998;

    // `zeitenliste` is the results file, `fehlerliste` the error file and `log` the timing log, all
    // opened by the timing window. Every line that arrives is appended to the log at once, as open;
    // it is marked done in the log once its outcome is final (stored, dropped by a rule, or
    // answered at a question), so that the next opening finds what was taken in and never
    // processed.
    DetectionProcessing(Session& session, ResultsFile& zeitenliste, ResultsFile& fehlerliste, TimingLog& log,
        ResultLink& link, DetectionView& view, Clock clock = {}, QObject* parent = nullptr);
    ~DetectionProcessing() override;

    // --- The receive queue ---------------------------------------------------------------------
    // Appends lines at the end of `Empfangsliste` and to the timing log. The server part's forced
    // lines arrive here by themselves.
    void appendLines(const QStringList& lines);
    void appendLine(const QString& line) { appendLines(QStringList { line }); }
    const QStringList& Empfangsliste() const { return m_queue; }
    qsizetype maxQueueLength() const { return m_maxQueue; }

    // Lines of the queue whose detection no file took (a full disk), oldest first: kept here,
    // shown, and stored in their order once the files take writes again (tried between batches
    // and every second, also while reading is stopped). Lines that arrive meanwhile wait behind
    // them, so that each runner's detections are stored in the order they came.
    QStringList zurueckgestellteZeilen() const;
    // Stores what waits for a file and sends what waits for the server, now.
    void wartendeSpeichern();

    // --- Taking over what an earlier run left -------------------------------------------------
    // What the timing window took in before the program ended and had not finished.
    struct Wiederaufnahme {
        QStringList zeilen; // log lines never processed, now at the front of the queue
        // Those of them whose time the results file holds already (the program ended after the
        // record was written): processing them stores nothing.
        QStringList gespeichert;
        bool leer() const { return zeilen.isEmpty(); }
    };
    // Puts the open lines of the loaded log at the front of the queue, to be processed when
    // reading starts, each as it was processed then: with the courses and timing points released
    // and the net-timing start reference the log kept for it. The reference goes on for the lines
    // that come now. A replayed line whose time the record holds already, or that came within the
    // lock interval after the runner's last time (by the device times), stores nothing: replaying
    // is idempotent. Called once, after the log was loaded. (The finishes the server had not
    // confirmed are the station's list of results: ResultOutbox takes them over itself.)
    Wiederaufnahme wiederaufnehmen();
    // The German notice for the user; empty when nothing was taken over.
    static QString wiederaufnahmeMeldung(const Wiederaufnahme& w);
    // The user's "Ja" to a file of the program folder that the log's opening asked about (the
    // event before its name or date was corrected, or at its former place): its lines come into
    // the log as lines taken in and not processed (a line processed before stores nothing
    // twice), and the file goes once they are in the log or kept in the log's own recovery file.
    // A failure (the file cannot be read, or removed) in words; empty when the lines are in.
    QString aufbewahrteZeilenUebernehmen(const capturerecovery::Fund& fund);

    // A batch of writes: the files are synced once at its end, before the lines are marked done
    // in the log and the runners shown. Every call that stores opens one of its own when none is
    // open; a caller that stores many lines in a step (the file imports) holds one around them.
    class Stapel {
    public:
        explicit Stapel(DetectionProcessing& processing);
        ~Stapel();
        Stapel(const Stapel&) = delete;
        Stapel& operator=(const Stapel&) = delete;

    private:
        DetectionProcessing& m_processing;
    };

    // --- Reading -------------------------------------------------------------------------------
    // Starts the queue timer. Refused with a German message (through the prompter) when the
    // event's slots do not fit the record: see `slotPruefung`.
    bool startReading();
    void stopReading();
    bool isReading() const;
    // The queue timer's handler: asks a pending question, sends what waits, then processes at
    // most the batch limit of lines, oldest first.
    void processQueue();
    void setBatchLimit(int lines) { m_batchLimit = qMax(1, lines); }
    void setTimerInterval(int ms);
    // An empty text when the largest split count of the event's time competitions, with its
    // finish and, when a course has net timing, its start slot, fits the record's eleven slots;
    // otherwise the German refusal.
    QString slotPruefung() const;

    // --- Settings and state of the timing window -----------------------------------------------
    // Reads "Sperre", "Endsperre" and "Sperrintervall" again.
    void SperrzeitBerechnen();
    // The first timing point "Startzeit (Nettozeitnahme)" is ticked: every line is a start detection.
    void setStartzeitNettozeitnahme(bool on) { m_startzeitNetto = on; }
    // "für Staffeln nur Endzeit" and the relay competitions it applies to.
    void setNurEndzeitFuerStaffeln(bool on) { m_nurEndzeitStaffeln = on; }
    void setStaffelstrecken(const QStringList& names) { m_staffelstrecken = names; }
    void setMapping(const TransponderMapping& mapping) { m_mapping = mapping; }
    void setAntwortFristMs(int ms)
    {
        m_antwortFristMs = ms;
        m_outbox.setAntwortFristMs(ms);
    }

    // `Streckenliste`, built from [Wettbewerbe] when processing is created; the staggered-start
    // dialog replaces it.
    const QList<TStreckenSatz>& Streckenliste() const { return m_strecken; }
    void setStreckenliste(const QList<TStreckenSatz>& strecken) { m_strecken = strecken; }
    static QList<TStreckenSatz> streckenlisteErstellen(const QStringList& wettkampfdatei);

    // `Nettostartreferenz`: the device time of the first start detection taken; none until then.
    // Only the operator's explicit action clears it, not a restart of reading nor of the program:
    // the timing log keeps it.
    std::optional<Laufzeit> Nettostartreferenz() const { return m_nettostart; }
    void resetNettostartreferenz();

    // --- Processing one detection ---------------------------------------------------------------
    // Processes one detection. `Zeit` is the device time of day ("hh:mm:ss.t"); on return it holds
    // the slot time as text ("1:02:03,4"), empty when nothing was stored. `NrZwischenZeit` is -2
    // for a start detection of net timing, -1 otherwise. `Mapping`: the transponder mapping
    // applies. `ErzwungenesEnde`: the line forces the finish.
    Ergebnis LaeuferAnzeigen(QString& Zeit, int LfdNr, qint32 StartnrBrindle, int NrZwischenZeit, bool Manuell,
        bool Mapping, bool ErzwungenesEnde = false);
    // Stores a detection of an unregistered number in the error file. With `Manuell` the slot is
    // `NrZwischenZeit`, otherwise the first free released point.
    Ergebnis ErrorList(Laufzeit BruttoZeit, qint32 StartnrBrindle, int NrZwischenZeit, bool Manuell);

    // A manual result of another station while this window is open (the server part's
    // "Ergebnisse"): stored at once as the participant's finish, with the run time as it was
    // entered (not reduced by a course start). The server writes the participant line itself, so no
    // "chipErgebnis" follows. Not for this window (idle, course not released, no participant): the
    // server stores the result as usual.
    // The store belongs to the server's batch being processed: its results-file record stays only
    // when erzwungeneAbschliessen keeps it, and its finish message for the display stations waits
    // until then.
    ErzwungeneEndzeit forceFinishTime(qint32 startnummer, Laufzeit laufzeit);
    // The server's batch decided over the finishes forceFinishTime stored since the last call:
    // `behalten` when the event file's save holds them; otherwise each record is taken back, the
    // newest first, so that the results file holds byte for byte what it held before, and their
    // finish messages are dropped.
    struct ErzwungeneRuecknahme {
        QList<qint32> zurueckgenommen; // the start numbers whose finish was taken back
        QString fehler; // German: what could not be taken back; empty when all went well
    };
    ErzwungeneRuecknahme erzwungeneAbschliessen(bool behalten);

    // A finished runner's time for the server ("chipErgebnis"), as the request carries it: put
    // into the station's list of results (ResultOutbox) before the results file is written, and
    // sent from there until the server confirms it; a newer value of the runner replaces it.
    static NetzAnfrage chipErgebnis(qint32 startnummer, const QString& zeit);
    // The station's list of results of this event.
    ResultOutbox& ausgang() { return m_outbox; }
    // Results that have not reached the server yet, oldest first.
    QList<ResultOutbox::Eintrag> offeneErgebnisse() const { return m_outbox.eintraege(); }
    // What would be lost if processing ended now, in German lines for the question before the
    // window closes; empty when nothing waits.
    QStringList wartendeBeschreibung() const;

    // Texts shared with the view.
    static QString anzeigeZeit(Laufzeit zeit, Zeitaufloesung aufloesung); // the large time label
    static QString slotZeitText(Laufzeit zeit, Zeitaufloesung aufloesung); // "1:02:03,4"
    // The slot an existing record takes for a detection at the released slots `kandidaten` (in list
    // order): the first empty one; 0 when there are none; -1 when the detection is ignored because
    // the slot of the last released point holds a time already.
    static int freierSlot(const TZwischenZeiten& record, const QList<int>& kandidaten);

private:
    // Where a line of the queue came from: its number in the timing log (0: none), and whether it
    // is taken over from before the program's end.
    struct Herkunft {
        quint64 logId = 0;
        bool nachgeholt = false;
        QString kontext; // a replayed line: how it was to be processed (kontextText)
    };
    // What processing a line depends on besides the line: the timing point of the run, the
    // courses and points released, the net-timing start reference. Kept in the timing log's marks
    // whenever it changes, so that a replayed line is processed as it was to be then.
    struct Kontext {
        bool startzeitNetto = false;
        QStringList punkte;
        QStringList strecken;
        std::optional<Laufzeit> nettostart;
    };
    static QString kontextText(const Kontext& k);
    static std::optional<Kontext> kontextLesen(const QString& text);
    Kontext aktuellerKontext() const;
    void kontextBewahren();
    struct Frage {
        Laufzeit brutto = 0;
        qint32 startnummer = 0;
        int nrZwischenZeit = -1;
        bool manuell = false;
        Herkunft herkunft;
    };
    // A detection kept until a file takes it: a line of the queue, or the error-file record the
    // user agreed to at the lock question. `erfasst` is when it was processed, which the lock
    // rules and `Uhrzeit` keep when it is stored later.
    struct Zurueckgestellt {
        QString zeile;
        int zeitpunkt = -1;
        QDateTime erfasst;
        std::optional<Frage> frage;
        Herkunft herkunft;
    };

    Ergebnis processLine(const QString& line, int zeitpunkt);
    // A queue line's parts: "<lfd. Nr.> <time> S<start number>L…", a last 'E' for a forced finish
    // and a last 'M' for a number that is not mapped.
    struct Zeilenteile {
        std::optional<int> lfdNr;
        QString zeit;
        std::optional<qint32> startnummer;
        bool erzwungen = false;
        bool ohneMapping = false;
    };
    static Zeilenteile zerlegen(const QString& line);
    // Whether the results file holds the time a replayed line would store, processed with `k`.
    bool schonInDerZeitdatei(const QString& line, const std::optional<Kontext>& k);
    // Processes a line (or a confirmed error record) as of `erfasst`.
    Ergebnis verarbeitenAm(const Zurueckgestellt& z);
    void zurueckstellen(Zurueckgestellt z);
    // The line's outcome is final: its log line is done.
    void erledigt(const Herkunft& h);
    // A replayed line for a record that holds the slot time already, or whose device time lies
    // within the lock interval after the record's last time.
    bool schonGespeichert(const TZwischenZeiten& record, Laufzeit zeit) const;
    bool innerhalbSperreNachGeraetezeit(const TZwischenZeiten& record, Laufzeit zeit, bool netto) const;
    // The end of a batch of writes: the timing log, the list of results and the record files are
    // synced, then the lines are marked done and the runners shown (what shows as stored is on
    // the disk), and the results that wait are sent.
    void stapelAbschliessen();
    // What the window shows of a stored detection, held until the batch is on the disk.
    void zeigen(std::function<void()> anzeige);
    void zurueckgestellteSpeichern();
    void meldeZurueckgestellte();
    // Steps 3 to 11 of `LaeuferAnzeigen` for a number already mapped. `brutto` is the device time;
    // for a forced finish the run time itself. `senden`: a finish goes to the server.
    Ergebnis verarbeiten(qint32 nr, Laufzeit brutto, int NrZwischenZeit, bool erzwungen, bool senden,
        const QString& zeile, const QString& geraeteText, QString& Zeit, QString* grund = nullptr);
    // The device time of a line's time text; none when it is no time of day.
    std::optional<Laufzeit> geraetezeit(const QString& text) const;
    int teilnehmerIndex(qint32 startnummer);
    const TStreckenSatz* strecke(const QString& name) const;
    bool istNetto(const QString& name) const;
    Ergebnis reject(const QString& line, const QString& reason, QString* grund = nullptr);
    // A live line with nothing released to store it in: told once, and left open in the log.
    Ergebnis ohneFreigabe(const QString& line, const QString& reason, QString* grund);
    // Shows `text` before the next batch, unless the failure `fehler` was shown already since the
    // last write to the results file that succeeded.
    void meldeSchreibfehler(const QString& fehler, const QString& text);
    Ergebnis storeError(const Frage& f);
    // Slots of the released points (k, or k+1 on a net-timing course), in list order.
    QList<int> freigegebeneSlots(bool netto) const;
    double jetzt() const;
    Zeitaufloesung aufloesung() const;
    // Shows what waits to be told (failures, a detection within the lock interval, which is kept
    // in the error file) in the window before the next batch.
    void tellPending();
    void queueDisplayMessage(const TZwischenZeiten& record, Laufzeit zeit);
    void flushDisplayMessages();
    // Sends what waits again after a while, also when no batch runs.
    void retryLater();
    void reportUnsent();
    // Whether a result of the list is older than what the results file holds for the runner now.
    bool veraltet(const ResultOutbox::Eintrag& e) const;
    // A replayed finish the record holds already: the list gets it again when the server holds no
    // result for the runner and the list none either (the value may have been lost before it
    // reached the list of an earlier version, or with a power cut).
    void nachgeholtesZielSicherstellen(const TZwischenZeiten& record);
    // The courses and points released and the start reference, for the line being processed.
    const QStringList& freigegebeneStrecken() const;
    const QStringList& freigegebenePunkte() const;
    void updateQueueStatus();
    // Whether the event this processing was made for is still the open one.
    bool veranstaltungUnveraendert() const;

    Session& m_session;
    ResultsFile& m_zeiten;
    ResultsFile& m_fehler;
    TimingLog& m_log;
    ResultLink& m_link;
    DetectionView& m_view;
    Clock m_clock;
    QString m_veranstaltung; // the event file this processing was made for
    bool m_mitVeranstaltung = false; // it had lines then (closing the event empties them)
    // Its event was closed (also to open another at the same path): its files follow no edit more.
    bool m_veranstaltungGeschlossen = false;
    QTimer* m_timer = nullptr;
    QTimer* m_retryTimer = nullptr;

    QStringList m_queue;
    QList<Herkunft> m_queueHerkunft; // one per line of m_queue
    Herkunft m_aktuell; // of the line being processed
    qsizetype m_maxQueue = 0;
    int m_batchLimit = kStandardStapel;
    bool m_inTick = false;
    QString m_currentLine;

    QList<TStreckenSatz> m_strecken;
    QStringList m_staffelstrecken;
    TransponderMapping m_mapping;
    bool m_sperre = true;
    bool m_endsperre = true;
    qint64 m_sperrintervallMs = 60000;
    bool m_startzeitNetto = false;
    bool m_nurEndzeitStaffeln = false;
    std::optional<Laufzeit> m_nettostart;
    qint32 m_fehlnummer = 0;

    // Participant lines by start number; rebuilt when lines were added or removed.
    QHash<qint32, int> m_teilnehmer;
    bool m_teilnehmerVeraltet = true;
    qsizetype m_indexierteZeilen = -1;

    std::optional<Frage> m_frage;
    QStringList m_fehlermeldungen; // shown before the next batch
    QStringList m_gemeldeteSchreibfehler; // failures shown since the last write to the results file
    std::deque<Zurueckgestellt> m_zurueckgestellt;
    QString m_schreibfehler; // why the detection being processed found no file
    QString m_zurueckgestelltGrund; // why the kept detections found no file, at the last try
    std::optional<QDateTime> m_verarbeitungszeit; // "now" while a line is processed

    std::deque<NetzAntwort> m_anzeigen; // finish messages waiting for AntwortErhalten
    // Forced finishes of the server's batch being processed, until its save is decided: what the
    // results file held before each, and their finish messages.
    struct ErzwungenerSatz {
        qint32 startnummer = 0;
        ResultsFile::Before vorher;
        std::optional<ResultOutbox::Eintrag> imAusgang; // the runner's value the list held before
    };
    std::vector<ErzwungenerSatz> m_erzwungen;
    std::deque<NetzAntwort> m_erzwungeneAnzeigen;
    bool m_anzeigenZurueckhalten = false; // a forced finish is being stored
    QDateTime m_anzeigenSeit;
    // The list of the event this processing times, held for its whole life: should the event
    // close or another open meanwhile, the list stays (retired, it keeps what it is given).
    std::shared_ptr<ResultOutbox> m_outboxHalt;
    ResultOutbox& m_outbox;
    int m_antwortFristMs = kStandardAntwortFristMs;
    QString m_unsentText;
    QString m_ausgangFehler; // told once: the list's file could not be written

    // The batch of writes under way: the log lines done in it and what it shows, both held until
    // the batch is synced.
    int m_stapelTiefe = 0;
    QList<quint64> m_erledigt;
    std::vector<std::function<void()>> m_anzeige;
    QString m_gemeldeterSyncFehler;
    std::optional<Kontext> m_kontext; // of the replayed line being processed
    QString m_letzterKontext; // as the log keeps it
};

} // namespace velocan
