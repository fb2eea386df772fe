/*
 * Reads a file of detections or of start times in steps and feeds each line into the results and
 * error files. detektionsdateiLaden and startzeitdateiLaden turn a file into an ImportFile of
 * lines, their file line numbers and load faults. BrindlelisteKonvertieren or
 * startzeitenImportieren then call begin, which refuses a second run, and start a zero-interval
 * timer. Its step handles m_batch lines at a time until finish shows the summary. Detection lines
 * go through their own DetectionProcessing, clocked by the current line's device time; start lines
 * are written directly.
 */
#include "capture/timing_file_import.h"

#include "capture/links/network_decoder_link.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/timing_records.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace velocan {

namespace {

    // Index of the status panel that shows the error status.
    constexpr int kPanelFehlerstatus = 2;
    // At most this many refused lines are listed in the summary; the rest are only counted.
    constexpr int kMaxGezeigteFehler = 15;
    // Start number of the reference line inserted for CSV start times; a start line carrying it is
    // refused.
    constexpr qint32 kReferenzNummer = 9999999;
    const QString kStatusZwzeit = QStringLiteral("Zwzeit");
    const QString kStatusFehler = QStringLiteral("Fehler");
    const QString kStatusOK = QStringLiteral("OK");

    // The parts of a queue line: running number, time and the number between "S" and "L".
    struct Zeilenteile {
        // -1 when the running number is missing or no integer.
        int lfdNr = -1;
        QString zeit;
        QString nummerText;
        std::optional<qint32> nummer;
    };

    Zeilenteile zerlegen(const QString& line)
    {
        Zeilenteile t;
        // The running number stands before the first blank, the time between the first and second
        // blank, and the number between the first 'S' after the second blank and the next 'L'.
        const qsizetype blank1 = line.indexOf(u' ');
        bool ok = false;
        // A line starting with a blank, or having none, gives no running number: ok stays false
        // and lfdNr becomes -1.
        const int lfd = blank1 > 0 ? line.left(blank1).toInt(&ok) : 0;
        t.lfdNr = ok ? lfd : -1;
        const qsizetype blank2 = blank1 >= 0 ? line.indexOf(u' ', blank1 + 1) : -1;
        if (blank1 >= 0)
            t.zeit = line.mid(blank1 + 1, blank2 >= 0 ? blank2 - blank1 - 1 : -1);
        const qsizetype s = blank2 >= 0 ? line.indexOf(u'S', blank2) : -1;
        const qsizetype l = s >= 0 ? line.indexOf(u'L', s) : -1;
        if (s >= 0)
            t.nummerText = l > s ? line.mid(s + 1, l - s - 1) : line.mid(s + 1);
        bool nrOk = false;
        const qint32 nr = t.nummerText.toInt(&nrOk);
        // A number counts only when an 'L' follows it. Text after an 'S' with no 'L' is kept in
        // nummerText for the message, but nummer stays empty.
        if (nrOk && s >= 0 && l > s)
            t.nummer = nr;
        return t;
    }

    // A time of day "h:mm:ss.t" or "hh:mm:ss,ttt" as milliseconds; the fraction's digit count
    // gives its unit. None when the text is no such time.
    std::optional<Laufzeit> tageszeitLesen(const QString& text, int hoechsteStunde)
    {
        // Hours take one or two digits, and the optional fraction follows a '.' or a ','.
        static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2}):(\d{2}):(\d{2})(?:[.,](\d{1,3}))?$)"));
        const QRegularExpressionMatch m = form.match(text.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        const qint64 h = m.captured(1).toLongLong();
        const qint64 min = m.captured(2).toLongLong();
        const qint64 s = m.captured(3).toLongLong();
        if (h > hoechsteStunde || min > 59 || s > 59)
            return std::nullopt;
        // The fraction is padded to three digits: "5" gives 500 ms, "45" gives 450 and "123" gives
        // 123.
        const qint64 bruch = m.captured(4).isEmpty() ? 0 : (m.captured(4) + QStringLiteral("00")).left(3).toLongLong();
        // For example, 08:15:30.2 gives ((8*60+15)*60+30)*1000+200 = 29730200 ms.
        return ((h * 60 + min) * 60 + s) * 1000 + bruch;
    }

    double tageVon(Laufzeit ms) { return timingrecords::millisecondsToDays(ms); }
    // A conversion that fails gives 0 ms.
    Laufzeit msVon(double tage) { return timingrecords::daysToMilliseconds(tage).value_or(0); }

    double tageVon(const QDateTime& t) { return timingrecords::dateTimeToDays(t); }

} // namespace

// Hands everything on to the window's view and keeps the refused lines for the summary.
class TimingFileImport::ProxyView : public DetectionView {
public:
    ProxyView(TimingFileImport& import, DetectionView& view)
        : m_import(import)
        , m_view(view)
    {
    }
    void recordWritten(
        const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit, bool neu) override
    {
        m_view.recordWritten(record, teilnehmerzeile, zwischenzeit, neu);
    }
    void showRunner(const LaeuferAnzeige& anzeige) override { m_view.showRunner(anzeige); }
    void errorListChanged(qsizetype count) override { m_view.errorListChanged(count); }
    void lineRejected(const QString& line, const QString& reason) override
    {
        m_view.lineRejected(line, reason);
        // A fault is recorded only while step handles a line; outside it m_aktuell is -1.
        if (m_import.m_aktuell >= 0)
            m_import.fault(m_import.m_aktuell, reason);
    }
    void unsentResultsChanged(qsizetype count, const QString& text) override
    {
        m_view.unsentResultsChanged(count, text);
    }
    void setStatusText(int panel, const QString& text) override { m_view.setStatusText(panel, text); }

private:
    TimingFileImport& m_import;
    DetectionView& m_view;
};

TimingFileImport::TimingFileImport(Session& session, ResultsFile& zeitenliste, ResultsFile& fehlerliste, TimingLog& log,
    ResultLink& link, DetectionView& view, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_zeiten(zeitenliste)
    , m_fehler(fehlerliste)
    , m_log(log)
    , m_link(link)
    , m_view(view)
    , m_proxy(std::make_unique<ProxyView>(*this, view))
    , m_timer(new QTimer(this))
    , m_sendTimer(new QTimer(this))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    // With a zero interval, each step runs as soon as the event loop is free, so the window keeps
    // working between batches.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &TimingFileImport::step);
    // Finishes read from a file reach the server after the import, as the link answers.
    m_sendTimer->setInterval(DetectionProcessing::kStandardIntervallMs);
    connect(m_sendTimer, &QTimer::timeout, this, [this] {
        // Stops itself once there is no processing or no result left to send; otherwise
        // processQueue is tried at each interval.
        if (!m_processing || m_processing->offeneErgebnisse().empty()) {
            m_sendTimer->stop();
            return;
        }
        m_processing->processQueue();
    });
}

TimingFileImport::~TimingFileImport() = default;

// At least one line per step.
void TimingFileImport::setBatchSize(int lines) { m_batch = qMax(1, lines); }

bool TimingFileImport::isRunning() const { return m_art != Art::Keine; }

void TimingFileImport::setClock(std::function<QDateTime()> clock)
{
    // An empty function restores the current system time.
    m_clock = clock ? std::move(clock) : std::function<QDateTime()>([] { return QDateTime::currentDateTime(); });
}

// --- Reading a file of detections -------------------------------------------------------------------

bool TimingFileImport::CheckTimingFormat(const QString& ersteZeile, TimingSystem zeitmesssystem)
{
    // These systems need the first line's first blank at index 6, after a six-character running
    // number, and no semicolon.
    if (zeitmesssystem == TimingSystem::BrindleSeriell || zeitmesssystem == TimingSystem::CorvaneSeriell
        || zeitmesssystem == TimingSystem::CorvaneNetzwerk)
        return ersteZeile.indexOf(u' ') == 6 && !ersteZeile.contains(u';');
    if (zeitmesssystem == TimingSystem::PacemarkNetzwerk) {
        if (!ersteZeile.contains(u';'))
            return false;
        // The third semicolon field must be ten characters with '-' at index 4, such as a
        // year-month-day date.
        const QString datum = ersteZeile.split(u';').value(2);
        return datum.size() == 10 && datum.at(4) == u'-';
    }
    return false;
}

ImportFile TimingFileImport::detektionsdateiLaden(const QString& path) const
{
    ImportFile f;
    f.path = path;
    QStringList lines;
    const textfile::Status s = textfile::readLines(path, lines);
    if (!s.ok()) {
        f.message = s.message;
        return f;
    }
    // Trailing blank lines are dropped so that the format check and the line count ignore them.
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    const TimingSystem system = m_session.state().Zeitmesssystem;
    if (lines.isEmpty() || !CheckTimingFormat(lines.constFirst(), system)) {
        f.message = QStringLiteral("Die einzulesende Datei entspricht nicht dem für diese Veranstaltung eingestellten "
                                   "Zeitmess-System<br /><br /><b><font color=red>")
            + timingSystemName(system)
            + QStringLiteral("</font></b><br /><br />Die Zeitdatei kann deshalb nicht eingelesen werden");
        return f;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // File lines count from 1, and the number is stored next to each taken line so that later
        // faults name the file's line.
        const int nummer = static_cast<int>(i) + 1;
        const QString& line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        if (system == TimingSystem::PacemarkNetzwerk) {
            // Pacemark lines are converted to the queue form. Lines that cannot be converted, or
            // that report a transponder fault, go to the faults instead of the lines.
            const std::optional<QString> q = KonvertPMK2Zordex(line);
            if (!q) {
                f.fehler.append({ nummer, line, QStringLiteral("Die Zeile ist keine Passage des Decoders.") });
                continue;
            }
            if (q->contains(QStringLiteral("Transponderfehler"))) {
                f.fehler.append({ nummer, line, QStringLiteral("Der Decoder meldet einen Transponderfehler.") });
                continue;
            }
            f.lines.append(*q);
        } else {
            f.lines.append(line);
        }
        // zeilennummern stays parallel to lines, with one entry per appended line.
        f.zeilennummern.append(nummer);
    }
    return f;
}

QString TimingFileImport::loeschFrage() const
{
    // With both files empty there is nothing to lose, so no question is asked.
    if (m_zeiten.isEmpty() && m_fehler.isEmpty())
        return {};
    return QStringLiteral("Die bisher erfassten Ergebnisse werden durch das Einlesen von<br />Daten aus einer "
                          "Textdatei gelöscht.<br /><br />Betroffen sind die Ergebnisdatei<br /><b>%1</b> (%2 Läufer) "
                          "und die Fehlerdatei<br /><b>%3</b> (%4 Einträge).<br /><br />Möchten Sie mit dem Einlesen "
                          "von neuen Daten fortfahren?")
        .arg(QFileInfo(m_zeiten.path()).fileName(), QString::number(m_zeiten.count()),
            QFileInfo(m_fehler.path()).fileName(), QString::number(m_fehler.count()));
}

bool TimingFileImport::begin(Art art, const ImportFile& datei, const Einstellungen& einstellungen)
{
    if (isRunning()) {
        m_session.prompter().error(QStringLiteral("Es wird bereits eine Datei eingelesen."));
        return false;
    }
    // A file carrying a load message is not started; the message is shown as a notice.
    if (!datei.ok()) {
        m_session.prompter().notice(datei.message);
        return false;
    }
    m_datei = datei;
    m_einstellungen = einstellungen;
    // Without given courses, they are built from the competition file.
    if (m_einstellungen.strecken.isEmpty())
        m_einstellungen.strecken = DetectionProcessing::streckenlisteErstellen(m_session.document().Wettkampfdatei());
    m_summary = ImportSummary {};
    // Faults found while loading open the summary, ahead of those found while processing.
    for (const ImportLineFault& f : datei.fehler)
        m_summary.fehler.append(f);
    m_next = 0;
    // -1 until step runs, so ProxyView records no fault before then.
    m_aktuell = -1;
    m_referenz.reset();
    m_art = art;
    return true;
}

bool TimingFileImport::BrindlelisteKonvertieren(const ImportFile& datei, const Einstellungen& einstellungen)
{
    // The file's own processing: its clock is the device time of the line being read, so that
    // the locks compare the times of the file and not the moment of the import.
    auto processing = std::make_unique<DetectionProcessing>(
        m_session, m_zeiten, m_fehler, m_log, m_link, *m_proxy, [this] { return m_geraetezeit; });
    // Lines the server part forces while timing is open belong to the window's queue only.
    QObject::disconnect(&m_session.serverSockets(), nullptr, processing.get(), nullptr);
    if (!einstellungen.strecken.isEmpty())
        processing->setStreckenliste(einstellungen.strecken);
    processing->setNurEndzeitFuerStaffeln(einstellungen.nurEndzeitFuerStaffeln);
    processing->setStaffelstrecken(einstellungen.staffelstrecken);
    // The processing's own check runs before begin, so a refusal starts nothing and clears
    // nothing.
    const QString refusal = processing->slotPruefung();
    if (!refusal.isEmpty()) {
        m_session.prompter().error(refusal);
        return false;
    }
    if (!begin(Art::Detektionen, datei, einstellungen))
        return false;

    // The results file is cleared first and the error file only when that succeeded. On failure,
    // resetting m_art ends the run begin had started.
    textfile::Status s = m_zeiten.clear();
    if (s.ok())
        s = m_fehler.clear();
    if (!s.ok()) {
        m_art = Art::Keine;
        m_session.prompter().error(
            QStringLiteral("Die bisherigen Ergebnisse konnten nicht gelöscht werden; es wurde nichts eingelesen.\r\n")
            + s.message);
        return false;
    }
    // The views show an empty error list before the first line is read.
    emit geleert();
    m_view.errorListChanged(0);
    m_view.setStatusText(kPanelFehlerstatus, QStringLiteral("  Fehlerstatus: keine Fehler"));

    if (m_session.state().MappingAktiv)
        m_mapping.load(TransponderMapping::dateiPfad(m_session.state().ProgrammPfad));
    // A send timer from an earlier import stops before its processing is replaced.
    m_sendTimer->stop();
    m_processing = std::move(processing);
    emit fortschritt(0, static_cast<int>(m_datei.lines.size()));
    m_timer->start();
    return true;
}

void TimingFileImport::processDetectionLine(int index)
{
    const QString& line = m_datei.lines.at(index);
    // Lines starting with '-' are skipped without being counted.
    if (line.startsWith(u'-'))
        return;
    const Zeilenteile t = zerlegen(line);
    if (!t.nummer) {
        fault(index, QStringLiteral("Die Startnummer „%1“ ist keine Zahl.").arg(t.nummerText));
        return;
    }
    // Detections carry times of day, so hours above 23 are refused.
    const std::optional<Laufzeit> tageszeit = tageszeitLesen(t.zeit, 23);
    if (!tageszeit) {
        fault(index, QStringLiteral("Die Zeit „%1“ ist keine gültige Uhrzeit.").arg(t.zeit));
        return;
    }
    // The device time is today's date from m_clock combined with the line's time of day; the
    // processing's clock returns this value.
    m_geraetezeit = QDateTime(m_clock().date(), QTime::fromMSecsSinceStartOfDay(static_cast<int>(*tageszeit)));
    // Counted only once both number and time could be read.
    ++m_summary.zeilen;

    // An unregistered number inside the lock of its error record would wait for a question; a
    // file is read without questions, so the detection counts as locked.
    qint32 nr = *t.nummer;
    const bool mapping = m_session.state().MappingAktiv;
    if (mapping)
        nr = m_mapping.ReadMappingList(nr).value_or(nr);
    if (nr < DetectionProcessing::kFehldetektionAb && m_session.document().participantIndex(nr) < 0) {
        const qsizetype fi = m_fehler.indexOf(nr);
        const Settings& settings = m_session.settings();
        // The lock interval is set in seconds, and a negative value is taken as 0: for example, 30
        // gives 30000 ms.
        const qint64 sperreMs = qint64 { qMax(0, settings.get(keys::Zordex::Sperrintervall)) } * 1000;
        // Locked when an error record exists, locking is on, and the device time lies before the
        // record's time plus the interval.
        if (fi >= 0 && settings.get(keys::Zordex::Sperre)
            && msVon(tageVon(m_geraetezeit)) < msVon(m_fehler.at(fi).Uhrzeit) + sperreMs) {
            ++m_summary.gesperrt;
            return;
        }
    }

    QString zeit = t.zeit;
    // The ninth character, the fraction separator, becomes a comma: "08:15:30.2" is passed as
    // "08:15:30,2".
    if (zeit.size() >= 9)
        zeit[8] = u',';
    // The number read from the line is passed, not the mapped one, together with the mapping flag.
    switch (m_processing->LaeuferAnzeigen(zeit, t.lfdNr, *t.nummer, -1, false, mapping, false)) {
    case DetectionProcessing::Ergebnis::Gespeichert:
    // KeinSlot counts as saved in the summary.
    case DetectionProcessing::Ergebnis::KeinSlot:
        ++m_summary.gespeichert;
        break;
    case DetectionProcessing::Ergebnis::Fehlerdatei:
        ++m_summary.fehlerdatei;
        break;
    case DetectionProcessing::Ergebnis::Gesperrt:
    case DetectionProcessing::Ergebnis::FrageOffen:
        ++m_summary.gesperrt;
        break;
    default:
        break;
    }
}

// --- Start times -------------------------------------------------------------------------------------

ImportFile TimingFileImport::startzeitdateiLaden(const QString& path) const
{
    ImportFile f;
    f.path = path;
    // Only .txt and .csv are taken, whatever the case of the suffix.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"txt" && suffix != u"csv") {
        f.message = QStringLiteral("Startzeiten können nur aus Dateien mit der Endung „.txt“ oder „.csv“ eingelesen "
                                   "werden.");
        return f;
    }
    QStringList lines;
    const textfile::Status s = textfile::readLines(path, lines);
    if (!s.ok()) {
        f.message = s.message;
        return f;
    }
    if (suffix == u"txt") {
        // Text lines are taken unchanged, blank ones included; processStartLine skips those.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            f.lines.append(lines.at(i));
            f.zeilennummern.append(static_cast<int>(i) + 1);
        }
        return f;
    }
    // The reference line keeps CSV times as they are.
    f.lines.append(QStringLiteral("000001 00:00:00.0 S9999999L0000027"));
    f.zeilennummern.append(0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int nummer = static_cast<int>(i) + 1;
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype semi = line.indexOf(u';');
        bool ok = false;
        // The start number is the text before the first semicolon. A line starting with ';' or
        // having none gives 0 and is refused.
        const qint32 startnummer = semi > 0 ? line.left(semi).trimmed().toInt(&ok) : 0;
        if (!ok || startnummer < 1) {
            // A heading or a stray line: reported with its number, not taken.
            f.fehler.append({ nummer, line, QStringLiteral("Die Zeile beginnt nicht mit einer Startnummer.") });
            continue;
        }
        // 9999999 is the reference number, so 9999998 is the largest start number taken.
        if (startnummer > 9999998) {
            f.fehler.append({ nummer, line, QStringLiteral("Die Startnummer %1 ist zu groß.").arg(startnummer) });
            continue;
        }
        const qsizetype semi2 = line.indexOf(u';', semi + 1);
        // The time is the second field, up to the next semicolon or the end of the line.
        const QString zeit = (semi2 >= 0 ? line.mid(semi + 1, semi2 - semi - 1) : line.mid(semi + 1)).trimmed();
        // The line counter in the timing line starts at 2 for the first line of the file.
        // The time comes from the file: one arg call, so a "%1" in it stays text.
        f.lines.append(QStringLiteral("%1 %2 S%3L0000027")
                           .arg(QStringLiteral("%1").arg(nummer + 1, 6, 10, QLatin1Char('0')), zeit,
                               QStringLiteral("%1").arg(startnummer, 7, 10, QLatin1Char('0'))));
        f.zeilennummern.append(nummer);
    }
    return f;
}

bool TimingFileImport::startzeitenImportieren(const ImportFile& datei, const Einstellungen& einstellungen)
{
    if (!begin(Art::Startzeiten, datei, einstellungen))
        return false;
    // For CSV files, no mapping is loaded and the time's separator is left as written.
    m_csv = QFileInfo(datei.path).suffix().toLower() == u"csv";
    if (!m_csv && m_session.state().MappingAktiv)
        m_mapping.load(TransponderMapping::dateiPfad(m_session.state().ProgrammPfad));
    emit fortschritt(0, static_cast<int>(m_datei.lines.size()));
    m_timer->start();
    return true;
}

void TimingFileImport::processStartLine(int index)
{
    const QString& line = m_datei.lines.at(index);
    // Blank lines and the reference line are skipped before logging. So for CSV, index 0 never
    // sets m_referenz and the times stay as read.
    if (line.trimmed().isEmpty() || line.contains(QStringLiteral(" S9999999")))
        return;
    // Every other line is logged, including lines refused later; the line signal is sent only when
    // the append succeeded.
    const FileStatus logged = m_log.append(line);
    if (logged.ok())
        emit logZeile(line);
    if (line.startsWith(u'-'))
        return;
    const Zeilenteile t = zerlegen(line);
    // The reference number is refused with the same message as a number that cannot be read.
    if (!t.nummer || *t.nummer == kReferenzNummer) {
        fault(index, QStringLiteral("Die Startnummer „%1“ ist keine Zahl.").arg(t.nummerText));
        return;
    }
    QString zeitText = t.zeit;
    if (zeitText.size() >= 9 && !m_csv)
        zeitText[8] = u',';
    // Start times allow hours up to 99.
    const std::optional<Laufzeit> zeit = tageszeitLesen(zeitText, 99);
    if (!zeit) {
        fault(index, QStringLiteral("Die Zeit „%1“ ist keine gültige Zeit.").arg(t.zeit));
        return;
    }
    // In a text file, the first line's time is the reference, and each start is its distance from
    // it. For example, a first line at 08:00:00.0 and a line at 08:02:30.5 give 150500 ms.
    if (index == 0)
        m_referenz = *zeit;
    const Laufzeit start = *zeit - m_referenz.value_or(0);
    // A time before the reference is refused.
    if (start < 0) {
        fault(index, QStringLiteral("Die Zeit %1 liegt vor der Bezugszeit der ersten Zeile.").arg(t.zeit));
        return;
    }
    ++m_summary.zeilen;

    // CSV files name start numbers; only device lines carry transponder numbers.
    qint32 nr = *t.nummer;
    // Lines ending in 'M' are not mapped.
    if (!m_csv && m_session.state().MappingAktiv && !line.endsWith(u'M')) {
        const std::optional<qint32> zugeordnet = m_mapping.ReadMappingList(nr);
        if (!zugeordnet) {
            fault(index, QStringLiteral("Die Transpondernummer %1 hat in „mapping.csv“ keine lesbare Zeile.").arg(nr));
            return;
        }
        nr = *zugeordnet;
    }
    const Zeitaufloesung aufl = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    // The record's time stamp is the moment of the import, not a time from the file.
    const double jetzt = tageVon(m_clock());

    const int zi = m_session.document().participantIndex(nr);
    if (zi < 0) {
        const qsizetype fi = m_fehler.indexOf(nr);
        // An unknown number updates its existing error record or creates a new one, with the start
        // as its first run time and one time counted.
        TZwischenZeiten rec = fi >= 0 ? m_fehler.at(fi) : ResultsFile::neuerFehlerDatensatz(nr);
        rec.LaufZeit[0] = tageVon(start);
        rec.ZwischenZeiten = 1;
        rec.Uhrzeit = jetzt;
        rec.Status = kStatusFehler;
        const FileStatus s = fi >= 0 ? m_fehler.update(fi, rec) : m_fehler.append(rec);
        if (!s.ok()) {
            fault(index, s.message);
            return;
        }
        ++m_summary.fehlerdatei;
        m_view.errorListChanged(m_fehler.count());
        m_view.setStatusText(
            kPanelFehlerstatus, QStringLiteral("  Fehlerstatus: %1 Starter nicht gefunden").arg(m_fehler.count()));
        LaeuferAnzeige a;
        a.startnummer = nr;
        a.name = QStringLiteral("Startnummer nicht gefunden");
        m_view.showRunner(a);
        return;
    }

    const QString teilnehmerzeile = m_session.document().Wettkampfdatei().at(zi);
    const Teilnehmerzeile tz = Teilnehmerzeile::parse(teilnehmerzeile);
    const TStreckenSatz* kurs = nullptr;
    // When several courses share the competition's name, the last one wins.
    for (const TStreckenSatz& s : m_einstellungen.strecken)
        if (s.name == tz.Wettbewerb)
            kurs = &s;
    // A start is taken only when the participant's competition is a known net course enabled in
    // ZeitmessStrecken. Other numbers are listed in the summary, not as faults.
    if (!kurs || !kurs->netto() || !m_session.state().ZeitmessStrecken.contains(tz.Wettbewerb)) {
        m_summary.nichtFreigegeben.append(nr);
        return;
    }

    const qsizetype vorhanden = m_zeiten.indexOf(nr);
    const bool neu = vorhanden < 0;
    // A new record starts as an intermediate record with one time; an existing one keeps
    // everything but its first run time.
    TZwischenZeiten rec;
    if (neu) {
        rec.Startnr = nr;
        rec.Disziplin = tz.Wettbewerb;
        rec.Uhrzeit = jetzt;
        rec.MaxZwischenZeiten = kurs->zwischenzeiten;
        rec.Charakter = kurs->erfassungsmaske;
        rec.ZwischenZeiten = 1;
        rec.Status = kStatusZwzeit;
    } else {
        rec = m_zeiten.at(vorhanden);
    }
    rec.LaufZeit[0] = tageVon(start);
    const FileStatus s = neu ? m_zeiten.append(rec) : m_zeiten.update(vorhanden, rec);
    if (!s.ok()) {
        fault(index, s.message);
        return;
    }
    ++m_summary.gespeichert;

    // The column shown is Endzeit for a finished record, the intermediate count minus one when
    // more than one time exists, and Startzeit otherwise.
    QString spalte = QStringLiteral("Startzeit");
    if (rec.Status == kStatusOK)
        spalte = QStringLiteral("Endzeit");
    else if (rec.ZwischenZeiten > 1)
        spalte = QString::number(rec.ZwischenZeiten - 1);
    m_view.recordWritten(rec, teilnehmerzeile, spalte, neu);
    LaeuferAnzeige a;
    a.startnummer = nr;
    a.zeit = DetectionProcessing::anzeigeZeit(start, aufl);
    a.name = tz.Name + QStringLiteral(", ") + tz.Vorname;
    a.klasse = tz.Altersklasse;
    a.status = QStringLiteral("S");
    m_view.showRunner(a);
}

// --- Steps ---------------------------------------------------------------------------------------------

void TimingFileImport::fault(int index, const QString& grund)
{
    // Falls back to index+1 when no line number is stored for the index.
    const int zeile = m_datei.zeilennummern.value(index, index + 1);
    // A line refused by the processing is counted once, with the first reason.
    if (!m_summary.fehler.isEmpty() && m_summary.fehler.constLast().zeile == zeile && zeile > 0)
        return;
    m_summary.fehler.append({ zeile, m_datei.lines.value(index), grund });
}

void TimingFileImport::step()
{
    const int gesamt = static_cast<int>(m_datei.lines.size());
    const int ende = qMin(gesamt, m_next + m_batch);
    {
        // The lines of a step are one batch: the files are synced once at its end.
        std::optional<DetectionProcessing::Stapel> stapel;
        // The batch object ends with this scope, before the sync and the progress signal.
        if (m_art == Art::Detektionen && m_processing)
            stapel.emplace(*m_processing);
        for (; m_next < ende; ++m_next) {
            m_aktuell = m_next;
            if (m_art == Art::Detektionen)
                processDetectionLine(m_next);
            else
                processStartLine(m_next);
        }
    }
    if (m_art == Art::Startzeiten) {
        // Start imports sync the log, results and error files after each step, keeping each
        // distinct failure message once.
        for (const FileStatus& s : { m_log.sync(), m_zeiten.sync(), m_fehler.sync() })
            if (!s.ok() && !m_summary.dateifehler.contains(s.message))
                m_summary.dateifehler.append(s.message);
    }
    m_aktuell = -1;
    emit fortschritt(m_next, gesamt);
    // An empty file finishes on the first step, since 0 lines already reach the total.
    if (m_next >= gesamt)
        finish();
}

void TimingFileImport::finish()
{
    m_timer->stop();
    // m_art is reset before the messages are shown, so isRunning is false while they are open.
    const Art art = std::exchange(m_art, Art::Keine);
    // When results are still unsent, the send timer starts and uses the processing that stays in
    // m_processing.
    if (art == Art::Detektionen && m_processing && !m_processing->offeneErgebnisse().empty())
        m_sendTimer->start();
    meldungenZeigen();
    emit fertig();
}

void TimingFileImport::meldungenZeigen()
{
    Prompter& p = m_session.prompter();
    if (!m_summary.fehler.isEmpty()) {
        QStringList zeilen;
        for (const ImportLineFault& f : m_summary.fehler) {
            // After 15 entries, a count of the rest replaces them: 20 faults show 15 lines and
            // "... und 5 weitere Zeilen.".
            if (zeilen.size() == kMaxGezeigteFehler) {
                zeilen.append(
                    QStringLiteral("... und %1 weitere Zeilen.").arg(m_summary.fehler.size() - zeilen.size()));
                break;
            }
            zeilen.append(QStringLiteral("Zeile %1: %2 (%3)").arg(f.zeile).arg(f.grund, f.text));
        }
        p.error(QStringLiteral("%1 Zeile(n) der Datei „%2“ konnten nicht übernommen werden; die übrigen Zeilen wurden "
                               "eingelesen. Die Datei selbst bleibt unverändert.\r\n\r\n")
                    .arg(m_summary.fehler.size())
                    .arg(QFileInfo(m_datei.path).fileName())
            + zeilen.join(QStringLiteral("\r\n")));
    }
    if (!m_summary.nichtFreigegeben.isEmpty()) {
        QStringList nummern;
        for (qint32 nr : m_summary.nichtFreigegeben)
            nummern.append(QString::number(nr));
        p.information(QStringLiteral("Die Startzeiten von %1 Teilnehmer(n) wurden nicht übernommen, da ihr Wettbewerb "
                                     "nicht für die Nettozeitnahme freigegeben ist.\r\nStartnummern: ")
                          .arg(nummern.size())
            + nummern.join(QStringLiteral(", ")));
    }
    if (m_summary.gesperrt > 0) {
        p.information(QStringLiteral("%1 Erfassung(en) lagen nach den Zeiten der Datei innerhalb des Sperrintervalls "
                                     "und wurden nicht übernommen.")
                          .arg(m_summary.gesperrt));
    }
    if (!m_summary.dateifehler.isEmpty())
        p.error(
            QStringLiteral("Die eingelesenen Zeiten konnten nicht sicher auf den Datenträger geschrieben werden:\r\n")
            + m_summary.dateifehler.join(QStringLiteral("\r\n")));
    // The message gives the error file's whole count, not only the entries added by this import.
    if (m_summary.fehlerdatei > 0 && !m_fehler.isEmpty()) {
        p.information(QStringLiteral("Es konnten insgesamt %1 Läufer, die das Ziel erreicht haben, nicht gefunden "
                                     "werden.\r\nDiese sind in der Fehlerdatei zur weiteren Bearbeitung gespeichert.")
                          .arg(m_fehler.count()));
    }
}

} // namespace velocan
