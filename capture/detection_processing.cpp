#include "capture/detection_processing.h"

#include "capture/detection_processing_internal.h"
#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/slot_count.h"
#include "core/teilnehmerzeile.h"
#include "platform/sound.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

namespace velocan {

Q_LOGGING_CATEGORY(lcDetections, "velocan.capture.detections", QtWarningMsg)

namespace el = eventlines;

using namespace detectionprocessing;

namespace {

    // The first field of a competition's third line: the course start on the timing clock.
    Laufzeit kursStart(const QStringList& lines, const CompetitionBlock& c)
    {
        const int zeile = c.block.first + 2;
        if (zeile >= c.block.last && lines.value(c.block.last) == el::WettbewerbEnde)
            return 0;
        if (zeile >= lines.size())
            return 0;
        return StrToLaufzeit(el::field(lines.at(zeile), 1)).value_or(0);
    }

} // namespace

// --- Set-up -----------------------------------------------------------------------------------------

DetectionProcessing::DetectionProcessing(Session& session, ResultsFile& zeitenliste, ResultsFile& fehlerliste,
    TimingLog& log, ResultLink& link, DetectionView& view, Clock clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_zeiten(zeitenliste)
    , m_fehler(fehlerliste)
    , m_log(log)
    , m_link(link)
    , m_view(view)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_veranstaltung(session.document().WettkampfDateiName())
    , m_mitVeranstaltung(!session.document().Wettkampfdatei().isEmpty())
    , m_timer(new QTimer(this))
    , m_retryTimer(new QTimer(this))
    , m_outboxHalt(ResultOutbox::halten(session))
    , m_outbox(*m_outboxHalt)
{
    // The list sends through this processing's link, and never sends a value older than what the
    // results file holds now; a second processing of the same window (a file being read) leaves
    // both to the first.
    m_outbox.setLink(this, &link);
    m_outbox.setVeraltetPruefung(this, [this](const ResultOutbox::Eintrag& e) { return veraltet(e); });
    connect(&m_outbox, &ResultOutbox::geaendert, this, &DetectionProcessing::reportUnsent);
    m_timer->setInterval(kStandardIntervallMs);
    connect(m_timer, &QTimer::timeout, this, &DetectionProcessing::processQueue);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kWiederholungMs);
    connect(m_retryTimer, &QTimer::timeout, this, &DetectionProcessing::wartendeSpeichern);
    m_strecken = streckenlisteErstellen(session.document().Wettkampfdatei());
    SperrzeitBerechnen();
    if (session.state().MappingAktiv) {
        const TransponderMapping::LoadResult r
            = m_mapping.load(TransponderMapping::dateiPfad(session.state().ProgrammPfad));
        if (!r.ok())
            qCWarning(lcDetections) << "mapping.csv:" << r.file.message << r.messages;
    }

    connect(&session.document(), &EventDocument::changed, this, [this](DocumentChange what, int startnummer) {
        if (what == DocumentChange::RelayRunners)
            return;
        // A line replaced in place keeps the index right; anything else is indexed again at the
        // next look-up.
        const QStringList& lines = m_session.document().Wettkampfdatei();
        if (what == DocumentChange::Participant && !m_teilnehmerVeraltet && lines.size() == m_indexierteZeilen) {
            const auto it = m_teilnehmer.constFind(startnummer);
            if (it != m_teilnehmer.cend() && it.value() < lines.size()
                && el::startNumber(lines.at(it.value())) == startnummer)
                return;
        }
        m_teilnehmerVeraltet = true;
    });
    // Its event edited at this station (only that changes its name or date): what the log keeps in
    // the program folder names it as it is now.
    connect(&session.document(), &EventDocument::edited, this, [this] {
        if (!m_veranstaltungGeschlossen && veranstaltungUnveraendert())
            m_log.veranstaltungGeaendert(capturerecovery::Veranstaltung::aus(m_session));
    });
    connect(&session.document(), &EventDocument::eventClosed, this, [this] { m_veranstaltungGeschlossen = true; });
    // The server part's forced lines: manual results and laps while timing is open.
    connect(&session.serverSockets(), &ServerSockets::timingQueueLines, this, &DetectionProcessing::appendLines);
}

DetectionProcessing::~DetectionProcessing() = default;

DetectionProcessing::Stapel::Stapel(DetectionProcessing& processing)
    : m_processing(processing)
{
    ++m_processing.m_stapelTiefe;
}

DetectionProcessing::Stapel::~Stapel()
{
    if (--m_processing.m_stapelTiefe == 0)
        m_processing.stapelAbschliessen();
}

void DetectionProcessing::zeigen(std::function<void()> anzeige)
{
    if (m_stapelTiefe > 0)
        m_anzeige.push_back(std::move(anzeige));
    else
        anzeige();
}

void DetectionProcessing::stapelAbschliessen()
{
    // The lines logged, the list of results and the records: on the disk before the lines count
    // as done and the runners show as stored. A file whose sync fails keeps its lines open in the
    // log, so that the next opening processes them again (which stores nothing twice).
    QStringList fehler;
    for (const FileStatus& s : { m_log.sync(), m_outbox.sichern(), m_zeiten.sync(), m_fehler.sync() })
        if (!s.ok())
            fehler.append(s.message);
    const QList<quint64> erledigt = std::exchange(m_erledigt, {});
    if (fehler.isEmpty()) {
        m_gemeldeterSyncFehler.clear();
        m_log.erledigt(erledigt);
    } else if (fehler.join(u'\n') != m_gemeldeterSyncFehler) {
        m_gemeldeterSyncFehler = fehler.join(u'\n');
        m_fehlermeldungen.append(QStringLiteral("Die gespeicherten Detektionen konnten nicht sicher auf den "
                                                "Datenträger geschrieben werden:\r\n%1\r\nSie stehen in den "
                                                "Dateien, können aber bei einem Stromausfall verloren gehen; beim "
                                                "nächsten Öffnen der Zeitmessung werden sie noch einmal verarbeitet.")
                                     .arg(m_gemeldeterSyncFehler));
        qCWarning(lcDetections).noquote() << m_gemeldeterSyncFehler;
    }
    for (const std::function<void()>& anzeige : std::exchange(m_anzeige, {}))
        anzeige();
    m_outbox.sendeWartende();
}

NetzAnfrage DetectionProcessing::chipErgebnis(qint32 startnummer, const QString& zeit)
{
    NetzAnfrage a;
    a.Befehl = commands::ChipErgebnis.toString();
    a.Startnummer = startnummer;
    a.Zusatznummer = 0;
    a.Name = zeit + u';';
    return a;
}

QList<TStreckenSatz> DetectionProcessing::streckenlisteErstellen(const QStringList& wettkampfdatei)
{
    QList<TStreckenSatz> strecken;
    for (const el::Block& b : competitionblocks::list(wettkampfdatei)) {
        const CompetitionBlock c = competitionblocks::read(wettkampfdatei, b);
        TStreckenSatz s;
        s.name = c.name;
        s.start = kursStart(wettkampfdatei, c);
        s.nettomodus = c.netMode;
        s.zwischenzeiten = c.splitCount.value_or(0) + (s.netto() ? 1 : 0);
        s.erfassungsmaske = c.captureMask.value_or(-1);
        strecken.append(s);
    }
    return strecken;
}

void DetectionProcessing::SperrzeitBerechnen()
{
    const Settings& s = m_session.settings();
    m_sperre = s.get(keys::Zordex::Sperre);
    m_endsperre = s.get(keys::Zordex::Endsperre);
    m_sperrintervallMs = qint64 { qMax(0, s.get(keys::Zordex::Sperrintervall)) } * 1000;
}

// --- The queue --------------------------------------------------------------------------------------

void DetectionProcessing::appendLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        // The raw line is on disk before anything is done with it; one the disk does not take
        // stays in the log's list (and in its recovery file) and is written with the next line or
        // try. It stays open in the log until its outcome is final.
        const FileStatus s = m_log.append(line, TimingLog::Verarbeitung::Offen);
        if (!s.ok()) {
            qCWarning(lcDetections) << "Zeitmessprotokoll:" << s.message << line;
            retryLater();
        }
        m_queue.append(line);
        m_queueHerkunft.append({ m_log.lastId(), false, {} });
    }
    m_maxQueue = qMax(m_maxQueue, m_queue.size());
    m_view.setStatusText(kPanelWarteschlange, QStringLiteral("   Warteschlange: %1").arg(m_queue.size()));
}

bool DetectionProcessing::startReading()
{
    const QString refusal = slotPruefung();
    if (!refusal.isEmpty()) {
        m_session.prompter().error(refusal);
        return false;
    }
    // The courses and points stay as they are while reading runs: the log keeps them for a line
    // the program may not get to process.
    kontextBewahren();
    m_timer->start();
    return true;
}

void DetectionProcessing::stopReading()
{
    m_timer->stop();
    m_view.setStatusText(kPanelSchritt, QStringLiteral("  Timer angehalten"));
}

bool DetectionProcessing::isReading() const { return m_timer->isActive(); }

bool DetectionProcessing::veranstaltungUnveraendert() const
{
    const EventDocument& d = m_session.document();
    return d.WettkampfDateiName() == m_veranstaltung && (!m_mitVeranstaltung || !d.Wettkampfdatei().isEmpty());
}

void DetectionProcessing::setTimerInterval(int ms) { m_timer->setInterval(qMax(1, ms)); }

QString DetectionProcessing::slotPruefung() const
{
    int groessteAnzahl = 0;
    bool netto = false;
    for (const TStreckenSatz& s : m_strecken) {
        if (s.erfassungsmaske < 0 || s.erfassungsmaske > 2)
            continue;
        groessteAnzahl = qMax(groessteAnzahl, s.zwischenzeiten - (s.netto() ? 1 : 0));
        netto = netto || s.netto();
    }
    // The finish point is numbered after the largest split count; a net-timing course puts its
    // start before it.
    if (slotcount::passt(groessteAnzahl, netto))
        return {};
    const int erlaubt = slotcount::hoechsteZwischenzeiten(netto);
    return QStringLiteral("In dieser Veranstaltung hat ein Wettbewerb %1 Zwischenzeiten. Ein Zeitdatensatz fasst "
                          "höchstens %2 Zwischenzeiten%3. Die Zeitmessung kann deshalb nicht gestartet werden. Bitte "
                          "verringern Sie die Zahl der Zwischenzeiten.")
        .arg(groessteAnzahl)
        .arg(erlaubt)
        .arg(netto ? QStringLiteral(" bei Nettozeitnahme") : QString());
}

void DetectionProcessing::processQueue()
{
    if (m_inTick)
        return;
    m_inTick = true;
    if (m_frage || !m_fehlermeldungen.isEmpty())
        tellPending();
    const Stapel stapel(*this);
    // The event was closed meanwhile (the program ends while a question was open): nothing is
    // processed against another event; the lines stay open in the log for the next opening.
    if (!veranstaltungUnveraendert()) {
        m_timer->stop();
        m_inTick = false;
        return;
    }
    flushDisplayMessages();
    // What waits for a file is tried again at most once per retry interval, not at every tick.
    if ((!m_zurueckgestellt.empty() || m_log.unwrittenCount() > 0) && !m_retryTimer->isActive())
        zurueckgestellteSpeichern();

    if (!m_queue.isEmpty()) {
        m_view.setStatusText(kPanelSchritt, QStringLiteral("  beginne Verarbeitung ..."));
        const int zeitpunkt = m_startzeitNetto ? -2 : -1;
        const bool leerlauf = m_session.state().LeerlaufZeitmessung;
        int verarbeitet = 0;
        while (!m_queue.isEmpty() && verarbeitet < m_batchLimit && !m_frage && m_fehlermeldungen.isEmpty()) {
            const QString line = m_queue.takeFirst();
            const Herkunft herkunft = m_queueHerkunft.isEmpty() ? Herkunft {} : m_queueHerkunft.takeFirst();
            ++verarbeitet;
            if (leerlauf) {
                erledigt(herkunft);
                continue;
            }
            const Zurueckgestellt z { line, zeitpunkt, m_clock(), std::nullopt, herkunft };
            // Behind detections that wait for a file, a line waits too: a runner's split must be
            // stored before his finish.
            if (!m_zurueckgestellt.empty()) {
                zurueckstellen(z);
                continue;
            }
            const Ergebnis e = verarbeitenAm(z);
            if (e == Ergebnis::NichtGeschrieben)
                zurueckstellen(z);
            else if (e != Ergebnis::FrageOffen && e != Ergebnis::OhneFreigabe)
                erledigt(herkunft);
        }
        updateQueueStatus();
    }
    m_inTick = false;
}

DetectionProcessing::Ergebnis DetectionProcessing::verarbeitenAm(const Zurueckgestellt& z)
{
    m_verarbeitungszeit = z.erfasst;
    m_aktuell = z.herkunft;
    // A replayed line is processed as it was to be processed then.
    m_kontext = z.herkunft.nachgeholt ? kontextLesen(z.herkunft.kontext) : std::nullopt;
    const int zeitpunkt = m_kontext ? (m_kontext->startzeitNetto ? -2 : -1) : z.zeitpunkt;
    const Ergebnis e = z.frage ? storeError(*z.frage) : processLine(z.zeile, zeitpunkt);
    m_kontext.reset();
    m_aktuell = {};
    m_verarbeitungszeit.reset();
    return e;
}

void DetectionProcessing::erledigt(const Herkunft& h)
{
    // Marked once the batch is on the disk.
    if (h.logId == 0)
        return;
    if (m_stapelTiefe > 0)
        m_erledigt.append(h.logId);
    else
        m_log.erledigt(h.logId);
}

void DetectionProcessing::zurueckstellen(Zurueckgestellt z)
{
    if (m_zurueckgestellt.empty())
        m_fehlermeldungen.append(
            QStringLiteral("Die Detektion „%1“ konnte weder in die Zeitdatei noch in die Fehlerliste geschrieben "
                           "werden:\r\n%2\r\nSie bleibt im Fenster vorgemerkt, ebenso jede weitere Detektion, und "
                           "wird gespeichert, sobald die Dateien wieder beschrieben werden können (ist der Datenträger "
                           "voll?). Bitte schließen Sie das Fenster erst, wenn alle Detektionen gespeichert sind.")
                .arg(z.frage ? QStringLiteral("S%1").arg(z.frage->startnummer) : z.zeile, m_schreibfehler));
    if (m_zurueckgestellt.empty() || !m_schreibfehler.isEmpty())
        m_zurueckgestelltGrund = m_schreibfehler;
    m_zurueckgestellt.push_back(std::move(z));
    meldeZurueckgestellte();
    retryLater();
}

void DetectionProcessing::zurueckgestellteSpeichern()
{
    if (m_log.unwrittenCount() > 0) {
        if (const FileStatus s = m_log.writeUnwritten(); !s.ok())
            qCWarning(lcDetections) << "Zeitmessprotokoll:" << s.message;
    }
    const std::size_t vorher = m_zurueckgestellt.size();
    // In order, until one still finds no file; a lock question ends the run as it ends a batch.
    while (!m_zurueckgestellt.empty() && !m_frage) {
        const Ergebnis e = verarbeitenAm(m_zurueckgestellt.front());
        if (e == Ergebnis::NichtGeschrieben) {
            m_zurueckgestelltGrund = m_schreibfehler;
            break;
        }
        const Herkunft herkunft = m_zurueckgestellt.front().herkunft;
        m_zurueckgestellt.pop_front();
        if (e != Ergebnis::FrageOffen && e != Ergebnis::OhneFreigabe)
            erledigt(herkunft);
    }
    if (m_zurueckgestellt.size() != vorher)
        meldeZurueckgestellte();
    if (!m_zurueckgestellt.empty() || m_log.unwrittenCount() > 0)
        retryLater();
}

void DetectionProcessing::wartendeSpeichern()
{
    // Not inside a batch (a message of it may be open): a little later. Nothing after the event
    // was closed.
    if (!veranstaltungUnveraendert())
        return;
    if (m_inTick) {
        retryLater();
        return;
    }
    m_inTick = true;
    {
        const Stapel stapel(*this);
        zurueckgestellteSpeichern();
    }
    m_inTick = false;
}

QStringList DetectionProcessing::zurueckgestellteZeilen() const
{
    QStringList zeilen;
    for (const Zurueckgestellt& z : m_zurueckgestellt)
        zeilen.append(z.frage ? QStringLiteral("S%1 (Fehlerliste)").arg(z.frage->startnummer) : z.zeile);
    return zeilen;
}

void DetectionProcessing::meldeZurueckgestellte()
{
    m_view.unstoredDetectionsChanged(
        zurueckgestellteZeilen(), m_zurueckgestellt.empty() ? QString() : m_zurueckgestelltGrund);
}

void DetectionProcessing::updateQueueStatus()
{
    m_view.setStatusText(kPanelWarteschlange, QStringLiteral("   Warteschlange: %1").arg(m_queue.size()));
    m_view.setStatusText(kPanelSchritt,
        m_queue.isEmpty() ? QStringLiteral("  Empfangsliste leer") : QStringLiteral("  warte auf neue Daten ..."));
}

void DetectionProcessing::tellPending()
{
    // Told in the window, never in a box: a box would take the timekeeper's keys and hold the
    // queue while detections come in.
    for (const QString& text : std::exchange(m_fehlermeldungen, {})) {
        m_session.sound().warningBeep();
        m_view.notice(text);
    }
    if (m_frage) {
        const Stapel stapel(*this);
        const Frage f = *std::exchange(m_frage, std::nullopt);
        m_session.sound().playNotice();
        // The detection is kept in the error list for review (what "Ja" to the question of
        // earlier versions did); it overwrites no result, and "Fehlerliste bearbeiten" deletes
        // it. When the error file takes no write, the detection waits for it.
        m_view.notice(QStringLiteral("Der Läufer mit der Startnummer %1 wurde innerhalb des festgelegten "
                                     "Sperrintervalls noch einmal gemessen.\r\nDie neue Laufzeit steht in der "
                                     "Fehlerliste.")
                          .arg(f.startnummer));
        m_schreibfehler.clear();
        if (storeError(f) == Ergebnis::NichtGeschrieben)
            zurueckstellen({ {}, -1, m_clock(), f, f.herkunft });
        else
            erledigt(f.herkunft);
    }
}

DetectionProcessing::Zeilenteile DetectionProcessing::zerlegen(const QString& line)
{
    Zeilenteile z;
    // A mark counts only as the line's last character and only when it is the first of its kind.
    const qsizetype letzte = line.size() - 1;
    z.erzwungen = letzte >= 0 && line.indexOf(u'E') == letzte;
    z.ohneMapping = letzte >= 0 && line.indexOf(u'M') == letzte;
    const qsizetype blank1 = line.indexOf(u' ');
    bool ok = false;
    const int lfdNr = blank1 > 0 ? line.left(blank1).toInt(&ok) : 0;
    if (ok)
        z.lfdNr = lfdNr;
    const qsizetype blank2 = blank1 >= 0 ? line.indexOf(u' ', blank1 + 1) : -1;
    z.zeit = blank1 >= 0 ? line.mid(blank1 + 1, blank2 >= 0 ? blank2 - blank1 - 1 : -1) : QString();
    const qsizetype s = blank2 >= 0 ? line.indexOf(u'S', blank2) : -1;
    const qsizetype l = s >= 0 ? line.indexOf(u'L', s) : -1;
    bool nrOk = false;
    const qint32 startnummer = s >= 0 && l > s ? line.mid(s + 1, l - s - 1).toInt(&nrOk) : 0;
    if (nrOk)
        z.startnummer = startnummer;
    return z;
}

DetectionProcessing::Ergebnis DetectionProcessing::processLine(const QString& line, int zeitpunkt)
{
    if (line.startsWith(u'-'))
        return Ergebnis::NichtFreigegeben;
    m_currentLine = line;
    Zeilenteile z = zerlegen(line);
    const qint32 startnummer = z.startnummer ? *z.startnummer : --m_fehlnummer;
    // The server's forced lines carry start numbers already; only device numbers are mapped.
    const Ergebnis e = LaeuferAnzeigen(
        z.zeit, z.lfdNr.value_or(-1), startnummer, zeitpunkt, false, !z.ohneMapping && !z.erzwungen, z.erzwungen);
    m_currentLine.clear();
    return e;
}

bool DetectionProcessing::schonInDerZeitdatei(const QString& line, const std::optional<Kontext>& k)
{
    // As verarbeiten() measures the line, without storing anything.
    const Zeilenteile z = zerlegen(line);
    if (line.startsWith(u'-') || !z.startnummer)
        return false;
    qint32 nr = *z.startnummer;
    if (!z.ohneMapping && !z.erzwungen && m_session.state().MappingAktiv) {
        const std::optional<qint32> zugeordnet = m_mapping.ReadMappingList(nr);
        if (!zugeordnet)
            return false;
        nr = *zugeordnet;
    }
    const std::optional<Laufzeit> brutto = geraetezeit(z.zeit);
    const TZwischenZeiten* rec = m_zeiten.find(nr);
    const int index = teilnehmerIndex(nr);
    if (!brutto || !rec || index < 0)
        return false;
    const TStreckenSatz* kurs
        = strecke(Teilnehmerzeile::parse(m_session.document().Wettkampfdatei().at(index)).Wettbewerb);
    if (!kurs)
        return false;
    Laufzeit slotzeit = *brutto - kurs->start;
    if (z.erzwungen) {
        slotzeit = *brutto;
    } else if (k && k->startzeitNetto) {
        const std::optional<Laufzeit> referenz = k->nettostart ? k->nettostart : m_nettostart;
        if (!kurs->netto() || !referenz)
            return false;
        slotzeit = *brutto - *referenz;
    }
    return slotzeit >= 0 && schonGespeichert(*rec, slotzeit);
}

std::optional<Laufzeit> DetectionProcessing::geraetezeit(const QString& text) const
{
    // Hours, minutes and seconds by their separators, the fraction after '.' or ',' by its digit count.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2}):(\d{2}):(\d{2})(?:[.,](\d{1,3}))?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch() || m.captured(1).toInt() > 23)
        return std::nullopt;
    QString normiert = m.captured(1) + u':' + m.captured(2) + u':' + m.captured(3);
    if (m.hasCaptured(4))
        normiert += u',' + m.captured(4);
    std::optional<Laufzeit> zeit = StrToLaufzeit(normiert);
    // Families with tenths keep tenths, as their devices measure them.
    if (zeit && aufloesung() == Zeitaufloesung::Zehntel)
        *zeit -= *zeit % 100;
    return zeit;
}

Zeitaufloesung DetectionProcessing::aufloesung() const
{
    return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
}

DetectionProcessing::Ergebnis DetectionProcessing::LaeuferAnzeigen(QString& Zeit, int LfdNr, qint32 StartnrBrindle,
    int NrZwischenZeit, bool Manuell, bool Mapping, bool ErzwungenesEnde)
{
    Q_UNUSED(LfdNr)
    Q_UNUSED(Manuell)
    const Stapel stapel(*this);
    const QString zeile
        = m_currentLine.isEmpty() ? QStringLiteral("%1 S%2").arg(Zeit, QString::number(StartnrBrindle)) : m_currentLine;
    const QString geraeteText = Zeit;
    Zeit.clear();

    qint32 nr = StartnrBrindle;
    if (Mapping && m_session.state().MappingAktiv) {
        const std::optional<qint32> zugeordnet = m_mapping.ReadMappingList(nr);
        if (!zugeordnet)
            return reject(
                zeile, QStringLiteral("Die Transpondernummer %1 hat in „mapping.csv“ keine lesbare Zeile.").arg(nr));
        nr = *zugeordnet;
    }

    const std::optional<Laufzeit> brutto = geraetezeit(geraeteText);
    if (!brutto)
        return reject(zeile, QStringLiteral("Die Zeit „%1“ ist keine gültige Uhrzeit.").arg(geraeteText));
    return verarbeiten(nr, *brutto, NrZwischenZeit, ErzwungenesEnde, true, zeile, geraeteText, Zeit);
}

ErzwungeneEndzeit DetectionProcessing::forceFinishTime(qint32 startnummer, Laufzeit laufzeit)
{
    using Art = ErzwungeneEndzeit::Art;
    if (m_session.state().LeerlaufZeitmessung || teilnehmerIndex(startnummer) < 0)
        return { Art::NichtZustaendig, {} };
    const Stapel stapel(*this);
    // Detections that wait for a file came first: a runner's split before the finish sent for him.
    if (!m_zurueckgestellt.empty())
        zurueckgestellteSpeichern();
    const QString zeile = QStringLiteral("S%1 %2").arg(startnummer).arg(LaufzeitFormatieren(laufzeit, aufloesung()));
    // What the record holds now, to be put back should the server not save the result.
    ResultsFile::Before vorher;
    if (const FileStatus s = m_zeiten.noteBefore(m_zeiten.indexOf(startnummer), vorher); !s)
        return { Art::Abgewiesen, s.message };
    // The forced finish lets the runner's older value in the station's list go; it comes back
    // when the finish is not stored or the server takes it back.
    const std::optional<ResultOutbox::Eintrag> imAusgang = m_outbox.eintrag(startnummer);
    QString zeit;
    QString grund;
    m_anzeigenZurueckhalten = true;
    const Ergebnis ergebnis = verarbeiten(startnummer, laufzeit, -1, true, false, zeile, zeile, zeit, &grund);
    m_anzeigenZurueckhalten = false;
    if (ergebnis != Ergebnis::Gespeichert && imAusgang)
        m_outbox.wiederherstellen(*imAusgang);
    switch (ergebnis) {
    case Ergebnis::Gespeichert:
        m_erzwungen.push_back({ startnummer, vorher, imAusgang });
        return { Art::Gespeichert, LaufzeitFormatieren(laufzeit, aufloesung()) };
    case Ergebnis::NichtFreigegeben:
        return { Art::NichtZustaendig, {} };
    default:
        return { Art::Abgewiesen,
            grund.isEmpty() ? QStringLiteral("Die Laufzeit konnte nicht gespeichert werden.") : grund };
    }
}

DetectionProcessing::ErzwungeneRuecknahme DetectionProcessing::erzwungeneAbschliessen(bool behalten)
{
    const std::vector<ErzwungenerSatz> erzwungen = std::exchange(m_erzwungen, {});
    std::deque<NetzAntwort> anzeigen = std::exchange(m_erzwungeneAnzeigen, {});
    ErzwungeneRuecknahme r;
    if (behalten) {
        for (NetzAntwort& a : anzeigen) {
            if (m_anzeigen.empty())
                m_anzeigenSeit = QDateTime::currentDateTimeUtc();
            m_anzeigen.push_back(std::move(a));
        }
        flushDisplayMessages();
        return r;
    }
    QStringList fehler;
    for (auto it = erzwungen.rbegin(); it != erzwungen.rend(); ++it) {
        const FileStatus s = m_zeiten.takeBack(it->vorher);
        if (it->imAusgang)
            m_outbox.wiederherstellen(*it->imAusgang);
        if (s.ok())
            r.zurueckgenommen.prepend(it->startnummer);
        else
            fehler.append(QStringLiteral("Startnummer %1: %2").arg(it->startnummer).arg(s.message));
    }
    if (!fehler.isEmpty())
        r.fehler = QStringLiteral("Der Server konnte die Veranstaltungsdatei nicht speichern; die Endzeiten, die die "
                                  "Zeitmessung dafür schon in die Zeitdatei geschrieben hatte, konnten nicht alle "
                                  "zurückgenommen werden. Bitte prüfen Sie die Zeitdatei.\r\n")
            + fehler.join(QStringLiteral("\r\n"));
    return r;
}

} // namespace velocan
