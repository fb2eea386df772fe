#include "capture/detection_processing.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/slot_count.h"
#include "core/teilnehmerzeile.h"
#include "platform/sound.h"

#include <QDate>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace velocan {

Q_LOGGING_CATEGORY(lcDetections, "velocan.capture.detections", QtWarningMsg)

namespace el = eventlines;

namespace {

    const QString kStatusOK = QStringLiteral("OK");
    const QString kStatusZwzeit = QStringLiteral("Zwzeit");
    const QString kStatusFehler = QStringLiteral("Fehler");
    constexpr qint64 kMsProTag = 86'400'000;
    constexpr int kAnzeigeWiederholungen = 3;

    // Panels of the timing window's status bar.
    constexpr int kPanelTeilnehmer = 1;
    constexpr int kPanelFehlerstatus = 2;
    constexpr int kPanelWarteschlange = 3;
    constexpr int kPanelSchritt = 4;

    double tageVon(Laufzeit ms) { return timingrecords::millisecondsToDays(ms); }

    Laufzeit msVon(double tage) { return timingrecords::daysToMilliseconds(tage).value_or(0); }

    double& slotWert(TZwischenZeiten& r, int slot) { return r.LaufZeit[static_cast<std::size_t>(slot - 1)]; }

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

// --- SessionResultLink ------------------------------------------------------------------------------

bool SessionResultLink::isConnected() const { return m_session.client().isConnected(); }

void SessionResultLink::sendAndAwait(const NetzAnfrage& anfrage, int timeoutMs, ReplyCallback done)
{
    ClientPart& client = m_session.client();
    if (!client.send(anfrage)) {
        done(std::nullopt);
        return;
    }
    // Only the answer to this result counts: the finish messages that the serving station sends
    // to display stations carry number 0 too and reach its own client on the same address.
    auto* waiter = new QObject(&client);
    auto callback = std::make_shared<ReplyCallback>(std::move(done));
    auto* timer = new QTimer(waiter);
    timer->setSingleShot(true);
    const qint32 startnummer = anfrage.Startnummer;
    QObject::connect(timer, &QTimer::timeout, waiter, [waiter, callback] {
        QObject::disconnect(waiter, nullptr, nullptr, nullptr);
        waiter->deleteLater();
        (*callback)(std::nullopt);
    });
    QObject::connect(&client, &ClientPart::replyHandled, waiter,
        [&client, waiter, timer, callback, startnummer](const NetzAntwort& reply) {
            if (reply.ClientID != client.ClientID() || reply.Startnummer != startnummer)
                return;
            if (reply.Antwort != replies::Einzelergebnis && !replies::isRefusal(reply.Antwort))
                return;
            timer->stop();
            QObject::disconnect(&client, nullptr, waiter, nullptr);
            waiter->deleteLater();
            (*callback)(reply);
        });
    timer->start(timeoutMs);
}

qint32 SessionResultLink::clientId() const { return m_session.client().ClientID(); }

bool SessionResultLink::hasDisplayStations() const { return !m_session.requestServer().KampfrichterListe().isEmpty(); }

bool SessionResultLink::readyForDisplayStations() const { return m_session.client().AntwortErhalten(); }

void SessionResultLink::sendToDisplayStations(const NetzAntwort& antwort)
{
    ServerSockets& sockets = m_session.serverSockets();
    for (ConnectionId id : sockets.connections(ServerPort::Requests)) {
        if (!m_session.requestServer().isKampfrichter(sockets.peerAddress(id)))
            continue;
        for (int i = 0; i < kAnzeigeWiederholungen; ++i)
            sockets.sendTo(id, antwort);
    }
}

// --- DetectionProcessing ----------------------------------------------------------------------------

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
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kStandardIntervallMs);
    connect(m_timer, &QTimer::timeout, this, &DetectionProcessing::processQueue);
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
    // The server part's forced lines: manual results and laps while timing is open.
    connect(&session.serverSockets(), &ServerSockets::timingQueueLines, this, &DetectionProcessing::appendLines);
}

DetectionProcessing::~DetectionProcessing() = default;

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
        // The raw line is on disk before anything is done with it.
        const FileStatus s = m_log.append(line);
        if (!s.ok())
            qCWarning(lcDetections) << "Zeitmessprotokoll:" << s.message << line;
        m_queue.append(line);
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
    m_timer->start();
    return true;
}

void DetectionProcessing::stopReading()
{
    m_timer->stop();
    m_view.setStatusText(kPanelSchritt, QStringLiteral("  Timer angehalten"));
}

bool DetectionProcessing::isReading() const { return m_timer->isActive(); }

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
        askPendingQuestion();
    flushDisplayMessages();
    sendNextResult();

    if (!m_queue.isEmpty()) {
        m_view.setStatusText(kPanelSchritt, QStringLiteral("  beginne Verarbeitung ..."));
        const int zeitpunkt = m_startzeitNetto ? -2 : -1;
        const bool leerlauf = m_session.state().LeerlaufZeitmessung;
        int verarbeitet = 0;
        while (!m_queue.isEmpty() && verarbeitet < m_batchLimit && !m_frage && m_fehlermeldungen.isEmpty()) {
            const QString line = m_queue.takeFirst();
            ++verarbeitet;
            if (!leerlauf)
                processLine(line, zeitpunkt);
        }
        updateQueueStatus();
    }
    m_inTick = false;
}

void DetectionProcessing::updateQueueStatus()
{
    m_view.setStatusText(kPanelWarteschlange, QStringLiteral("   Warteschlange: %1").arg(m_queue.size()));
    m_view.setStatusText(kPanelSchritt,
        m_queue.isEmpty() ? QStringLiteral("  Empfangsliste leer") : QStringLiteral("  warte auf neue Daten ..."));
}

void DetectionProcessing::askPendingQuestion()
{
    // A window of the prompter runs its own event loop: the timer must not start a batch under it.
    const bool lief = m_timer->isActive();
    m_timer->stop();
    for (const QString& text : std::exchange(m_fehlermeldungen, {}))
        m_session.prompter().error(text);
    if (m_frage) {
        const Frage f = *std::exchange(m_frage, std::nullopt);
        m_session.sound().playNotice();
        const QString text = QStringLiteral("Der Läufer mit der Startnummer %1 wurde innerhalb des festgelegten "
                                            "Sperrintervalls noch einmal gemessen.\r\nMöchten Sie die neue Laufzeit "
                                            "für diesen Läufer dennoch speichern?")
                                 .arg(f.startnummer);
        if (m_session.prompter().confirm(text))
            storeError(f);
    }
    if (lief)
        m_timer->start();
}

void DetectionProcessing::processLine(const QString& line, int zeitpunkt)
{
    if (line.startsWith(u'-'))
        return;
    m_currentLine = line;
    // A mark counts only as the line's last character and only when it is the first of its kind.
    const qsizetype letzte = line.size() - 1;
    const bool erzwungen = letzte >= 0 && line.indexOf(u'E') == letzte;
    const bool ohneMapping = letzte >= 0 && line.indexOf(u'M') == letzte;

    const qsizetype blank1 = line.indexOf(u' ');
    bool ok = false;
    const int lfdNr = blank1 > 0 ? line.left(blank1).toInt(&ok) : 0;
    const qsizetype blank2 = blank1 >= 0 ? line.indexOf(u' ', blank1 + 1) : -1;
    QString zeit = blank1 >= 0 ? line.mid(blank1 + 1, blank2 >= 0 ? blank2 - blank1 - 1 : -1) : QString();
    const qsizetype s = blank2 >= 0 ? line.indexOf(u'S', blank2) : -1;
    const qsizetype l = s >= 0 ? line.indexOf(u'L', s) : -1;
    bool nrOk = false;
    qint32 startnummer = s >= 0 && l > s ? line.mid(s + 1, l - s - 1).toInt(&nrOk) : 0;
    if (!nrOk)
        startnummer = --m_fehlnummer;
    // The server's forced lines carry start numbers already; only device numbers are mapped.
    LaeuferAnzeigen(zeit, ok ? lfdNr : -1, startnummer, zeitpunkt, false, !ohneMapping && !erzwungen, erzwungen);
    m_currentLine.clear();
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

double DetectionProcessing::jetzt() const
{
    const QDateTime now = m_clock();
    const qint64 tage = QDate(1899, 12, 30).daysTo(now.date());
    return tageVon(tage * kMsProTag + now.time().msecsSinceStartOfDay());
}

int DetectionProcessing::teilnehmerIndex(qint32 startnummer)
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    for (int versuch = 0; versuch < 2; ++versuch) {
        if (m_teilnehmerVeraltet || lines.size() != m_indexierteZeilen) {
            m_teilnehmer.clear();
            const el::Section s = el::readingSection(lines, el::Teilnehmer);
            if (s.valid()) {
                for (int i = s.begin; i < s.end; ++i) {
                    if (lines.at(i) == el::Ende)
                        break;
                    if (const std::optional<int> nr = el::startNumber(lines.at(i)); nr && !m_teilnehmer.contains(*nr))
                        m_teilnehmer.insert(*nr, i);
                }
            }
            m_teilnehmerVeraltet = false;
            m_indexierteZeilen = lines.size();
            versuch = 1; // a fresh index is not checked twice
        }
        const auto it = m_teilnehmer.constFind(startnummer);
        if (it == m_teilnehmer.cend())
            return -1;
        if (it.value() < lines.size() && el::startNumber(lines.at(it.value())) == startnummer)
            return it.value();
        m_teilnehmerVeraltet = true;
    }
    return -1;
}

const TStreckenSatz* DetectionProcessing::strecke(const QString& name) const
{
    for (const TStreckenSatz& s : m_strecken)
        if (s.name == name)
            return &s;
    return nullptr;
}

bool DetectionProcessing::istNetto(const QString& name) const
{
    const TStreckenSatz* s = strecke(name);
    return s && s->netto();
}

QList<int> DetectionProcessing::freigegebeneSlots(bool netto) const
{
    QList<int> kandidaten;
    for (const QString& punkt : m_session.state().ZeitmessPunkte) {
        bool ok = false;
        const int k = punkt.toInt(&ok);
        if (!ok || k <= 0)
            continue;
        const int slot = k + (netto ? 1 : 0);
        if (slotcount::gueltigerSlot(slot))
            kandidaten.append(slot);
    }
    return kandidaten;
}

DetectionProcessing::Ergebnis DetectionProcessing::reject(const QString& line, const QString& reason, QString* grund)
{
    qCWarning(lcDetections).noquote() << reason << "Datensatz:" << line;
    m_view.lineRejected(line, reason);
    if (grund)
        *grund = reason;
    return Ergebnis::Abgewiesen;
}

int DetectionProcessing::freierSlot(const TZwischenZeiten& record, const QList<int>& kandidaten)
{
    if (kandidaten.isEmpty())
        return 0;
    // A runner who has passed the last released point cannot pass an earlier one afterwards: a time
    // there would turn a finish back into a split.
    if (record.LaufZeit[static_cast<std::size_t>(kandidaten.constLast() - 1)] != 0.0)
        return -1;
    for (int k : kandidaten)
        if (record.LaufZeit[static_cast<std::size_t>(k - 1)] == 0.0)
            return k;
    return -1;
}

QString DetectionProcessing::slotZeitText(Laufzeit zeit, Zeitaufloesung aufloesung)
{
    QString text = LaufzeitFormatieren(zeit, aufloesung);
    if (text.size() > 1 && text.at(0) == u'0' && text.at(1) != u':')
        text.remove(0, 1);
    return text;
}

QString DetectionProcessing::anzeigeZeit(Laufzeit zeit, Zeitaufloesung aufloesung)
{
    const QString text = slotZeitText(zeit, aufloesung);
    if (zeit >= 3'600'000)
        return text + QStringLiteral(" h");
    const qint64 minuten = zeit / 60'000;
    // Minutes right-aligned in two places, as "%2.1d" writes them.
    return QStringLiteral("%1").arg(minuten, 2) + text.mid(text.indexOf(u':') + 3) + QStringLiteral(" min");
}

DetectionProcessing::Ergebnis DetectionProcessing::LaeuferAnzeigen(QString& Zeit, int LfdNr, qint32 StartnrBrindle,
    int NrZwischenZeit, bool Manuell, bool Mapping, bool ErzwungenesEnde)
{
    Q_UNUSED(LfdNr)
    Q_UNUSED(Manuell)
    const QString zeile
        = m_currentLine.isEmpty() ? QStringLiteral("%1 S%2").arg(Zeit).arg(StartnrBrindle) : m_currentLine;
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

ErzwungeneEndzeit DetectionProcessing::endzeitErzwingen(qint32 startnummer, Laufzeit laufzeit)
{
    using Art = ErzwungeneEndzeit::Art;
    if (m_session.state().LeerlaufZeitmessung || teilnehmerIndex(startnummer) < 0)
        return { Art::NichtZustaendig, {} };
    const QString zeile = QStringLiteral("S%1 %2").arg(startnummer).arg(LaufzeitFormatieren(laufzeit, aufloesung()));
    QString zeit;
    QString grund;
    switch (verarbeiten(startnummer, laufzeit, -1, true, false, zeile, zeile, zeit, &grund)) {
    case Ergebnis::Gespeichert:
        return { Art::Gespeichert, LaufzeitFormatieren(laufzeit, aufloesung()) };
    case Ergebnis::NichtFreigegeben:
        return { Art::NichtZustaendig, {} };
    default:
        return { Art::Abgewiesen,
            grund.isEmpty() ? QStringLiteral("Die Laufzeit konnte nicht gespeichert werden.") : grund };
    }
}

DetectionProcessing::Ergebnis DetectionProcessing::verarbeiten(qint32 nr, Laufzeit bruttoZeit, int NrZwischenZeit,
    bool ErzwungenesEnde, bool senden, const QString& zeile, const QString& geraeteText, QString& Zeit, QString* grund)
{
    const std::optional<Laufzeit> brutto = bruttoZeit;
    const int index = teilnehmerIndex(nr);
    if (index < 0) {
        LaeuferAnzeige a;
        a.startnummer = nr;
        if (nr >= kFehldetektionAb) {
            a.name = QStringLiteral("Fehldetektion");
            m_view.showRunner(a);
            return Ergebnis::Fehldetektion;
        }
        const Ergebnis e = ErrorList(*brutto, nr, NrZwischenZeit, false);
        a.name = QStringLiteral("Startnummer nicht gefunden");
        m_view.showRunner(a);
        m_view.setStatusText(kPanelTeilnehmer, QStringLiteral("  %1 Teilnehmer eingelesen").arg(m_zeiten.count()));
        return e;
    }

    const QString& teilnehmerzeile = m_session.document().Wettkampfdatei().at(index);
    const Teilnehmerzeile t = Teilnehmerzeile::parse(teilnehmerzeile);
    if (!m_session.state().ZeitmessStrecken.contains(t.Wettbewerb))
        return Ergebnis::NichtFreigegeben;
    const TStreckenSatz* kurs = strecke(t.Wettbewerb);
    if (!kurs || kurs->erfassungsmaske < 0 || kurs->erfassungsmaske > 2)
        return reject(zeile, QStringLiteral("Der Wettbewerb „%1“ hat keine Zeitmessung.").arg(t.Wettbewerb), grund);

    const bool startErfassung = NrZwischenZeit == -2 && !ErzwungenesEnde;
    // A start line reads every runner; only net-timing courses keep a start time.
    if (startErfassung && !kurs->netto())
        return Ergebnis::NichtFreigegeben;

    Laufzeit slotzeit = 0;
    if (startErfassung) {
        if (!m_nettostart)
            m_nettostart = *brutto;
        slotzeit = *brutto - *m_nettostart;
        if (slotzeit < 0)
            return reject(zeile,
                QStringLiteral("Die Zeit %1 liegt vor der ersten Startzeit der Nettozeitnahme.").arg(geraeteText));
    } else if (ErzwungenesEnde) {
        // A forced finish carries the run time the user entered.
        slotzeit = *brutto;
    } else {
        slotzeit = *brutto - kurs->start;
        if (slotzeit < 0)
            return reject(zeile,
                QStringLiteral("Die Zeit %1 liegt vor dem Start des Wettbewerbs „%2“.").arg(geraeteText, t.Wettbewerb),
                grund);
    }
    const Zeitaufloesung aufl = aufloesung();
    const qsizetype vorhanden = m_zeiten.indexOf(nr);
    const bool neu = vorhanden < 0;
    TZwischenZeiten rec;
    int slot = 0;

    if (!neu) {
        rec = m_zeiten.at(vorhanden);
        if (!ErzwungenesEnde) {
            const qint64 jetztMs = msVon(jetzt());
            if (rec.Status == kStatusZwzeit && m_sperre && jetztMs < msVon(rec.Uhrzeit) + m_sperrintervallMs)
                return Ergebnis::Gesperrt;
            if (rec.Status == kStatusOK && m_endsperre)
                return Ergebnis::Gesperrt;
        }
        if (ErzwungenesEnde) {
            slot = rec.MaxZwischenZeiten + 1;
        } else if (startErfassung) {
            // The runner has a start or a later time already.
            return Ergebnis::KeinFreierSlot;
        } else {
            // A finished runner is not turned back into one with a split: the server has his result.
            if (rec.ZwischenZeiten > rec.MaxZwischenZeiten)
                return Ergebnis::KeinFreierSlot;
            slot = freierSlot(rec, freigegebeneSlots(istNetto(rec.Disziplin)));
            if (slot < 0)
                return Ergebnis::KeinFreierSlot;
        }
    } else {
        rec.Startnr = nr;
        rec.Disziplin = t.Wettbewerb;
        rec.MaxZwischenZeiten = kurs->zwischenzeiten;
        rec.Charakter = kurs->erfassungsmaske;
        if (ErzwungenesEnde)
            slot = rec.MaxZwischenZeiten + 1;
        else if (startErfassung)
            slot = 1;
        else if (!kurs->netto() && m_nurEndzeitStaffeln && m_staffelstrecken.contains(t.Wettbewerb))
            slot = 2;
        else
            slot = freigegebeneSlots(kurs->netto()).value(0, 0);
    }
    if (slot != 0 && !slotcount::gueltigerSlot(slot))
        return reject(zeile,
            QStringLiteral("Die Zeit für Startnummer %1 passt nicht in den Zeitdatensatz (Platz %2).")
                .arg(nr)
                .arg(slot),
            grund);

    if (slot > 0) {
        slotWert(rec, slot) = tageVon(slotzeit);
        rec.ZwischenZeiten = slot;
        rec.Status = slot > rec.MaxZwischenZeiten ? kStatusOK : kStatusZwzeit;
    } else if (neu) {
        rec.Status = kStatusZwzeit;
    }
    rec.Uhrzeit = jetzt();
    const bool beendet = slot > 0 && slot > rec.MaxZwischenZeiten;

    const FileStatus geschrieben = neu ? m_zeiten.append(rec) : m_zeiten.update(vorhanden, rec);
    if (!geschrieben.ok()) {
        m_fehlermeldungen.append(
            QStringLiteral("Beim Einlesen der Laufzeiten ist ein Fehler aufgetreten. \r\nDatensatz: ") + zeile
            + QStringLiteral("\r\n") + geschrieben.message);
        return reject(zeile, geschrieben.message, grund);
    }
    if (slot > 0)
        Zeit = slotZeitText(slotzeit, aufl);

    // The column "Zw.-zeiten" and the status label.
    QString spalte;
    QString statusText;
    const bool netto = istNetto(rec.Disziplin);
    if (beendet) {
        spalte = QStringLiteral("Endzeit");
        statusText = QStringLiteral("E");
    } else if (slot > 0 && netto && slot == 1) {
        spalte = QStringLiteral("Startzeit");
        statusText = QStringLiteral("S");
    } else if (slot > 0) {
        spalte = QString::number(netto ? slot - 1 : slot);
        statusText = spalte;
    }
    m_view.recordWritten(rec, teilnehmerzeile, spalte, neu);

    if (slot > 0)
        queueDisplayMessage(rec, slotzeit);
    if (beendet && senden)
        queueResult(nr, LaufzeitFormatieren(slotzeit, aufl));

    LaeuferAnzeige a;
    a.startnummer = nr;
    a.zeit = slot > 0 ? anzeigeZeit(slotzeit, aufl) : QString();
    a.name = t.Name + QStringLiteral(", ") + t.Vorname;
    a.klasse = t.Altersklasse;
    a.status = statusText;
    m_view.showRunner(a);
    m_view.setStatusText(kPanelTeilnehmer, QStringLiteral("  %1 Teilnehmer eingelesen").arg(m_zeiten.count()));
    return slot > 0 ? Ergebnis::Gespeichert : Ergebnis::KeinSlot;
}

DetectionProcessing::Ergebnis DetectionProcessing::ErrorList(
    Laufzeit BruttoZeit, qint32 StartnrBrindle, int NrZwischenZeit, bool Manuell)
{
    const Frage f { BruttoZeit, StartnrBrindle, NrZwischenZeit, Manuell };
    const qsizetype index = m_fehler.indexOf(StartnrBrindle);
    if (index >= 0 && m_sperre && msVon(jetzt()) < msVon(m_fehler.at(index).Uhrzeit) + m_sperrintervallMs) {
        // Asked before the next batch, not in the middle of this one.
        m_frage = f;
        return Ergebnis::FrageOffen;
    }
    return storeError(f);
}

DetectionProcessing::Ergebnis DetectionProcessing::storeError(const Frage& f)
{
    const qsizetype index = m_fehler.indexOf(f.startnummer);
    TZwischenZeiten rec = index >= 0 ? m_fehler.at(index) : ResultsFile::neuerFehlerDatensatz(f.startnummer);
    int slot = 0;
    if (f.manuell) {
        slot = f.nrZwischenZeit;
        if (!slotcount::gueltigerSlot(slot))
            return reject(QStringLiteral("S%1").arg(f.startnummer),
                QStringLiteral("Der Platz %1 liegt außerhalb des Zeitdatensatzes.").arg(slot));
    } else {
        slot = freierSlot(rec, freigegebeneSlots(false));
        if (slot < 0)
            return Ergebnis::KeinFreierSlot;
    }
    if (slot > 0) {
        slotWert(rec, slot) = tageVon(f.brutto);
        rec.ZwischenZeiten = slot;
    }
    rec.Uhrzeit = jetzt();
    rec.Status = kStatusFehler;
    const FileStatus s = index >= 0 ? m_fehler.update(index, rec) : m_fehler.append(rec);
    if (!s.ok()) {
        m_fehlermeldungen.append(s.message);
        return reject(QStringLiteral("S%1").arg(f.startnummer), s.message);
    }
    m_view.errorListChanged(m_fehler.count());
    m_view.setStatusText(
        kPanelFehlerstatus, QStringLiteral("  Fehlerstatus: %1 Starter nicht gefunden").arg(m_fehler.count()));
    return Ergebnis::Fehlerdatei;
}

// --- Display stations and the server ----------------------------------------------------------------

void DetectionProcessing::queueDisplayMessage(const TZwischenZeiten& record, Laufzeit zeit)
{
    if (!m_link.hasDisplayStations())
        return;
    NetzAntwort a;
    a.Antwort = replies::Zieleinlauf.toString() + LaufzeitFormatieren(zeit, aufloesung());
    a.ClientID = 0;
    a.Startnummer = record.Startnr;
    a.Nummer2 = record.MaxZwischenZeiten;
    a.Anzahl = record.ZwischenZeiten;
    if (m_anzeigen.empty())
        m_anzeigenSeit = QDateTime::currentDateTimeUtc();
    m_anzeigen.push_back(a);
    flushDisplayMessages();
}

void DetectionProcessing::flushDisplayMessages()
{
    while (!m_anzeigen.empty()) {
        // The client part handles a reply only within one event; should it still be busy after
        // the reply time-out, the messages go anyway rather than waiting for ever.
        if (!m_link.readyForDisplayStations()
            && m_anzeigenSeit.msecsTo(QDateTime::currentDateTimeUtc()) < m_antwortFristMs)
            return;
        m_link.sendToDisplayStations(m_anzeigen.front());
        m_anzeigen.pop_front();
        m_anzeigenSeit = QDateTime::currentDateTimeUtc();
    }
}

void DetectionProcessing::queueResult(qint32 startnummer, const QString& zeit)
{
    // A newer finish of a runner whose result still waits replaces it (not the one on its way).
    const auto erstes = m_outbox.begin() + (m_ergebnisUnterwegs ? 1 : 0);
    for (auto it = erstes; it < m_outbox.end(); ++it) {
        if (it->startnummer == startnummer) {
            it->zeit = zeit;
            sendNextResult();
            return;
        }
    }
    m_outbox.push_back({ startnummer, zeit });
    sendNextResult();
}

void DetectionProcessing::reportUnsent(const QString& text)
{
    if (text == m_unsentText)
        return;
    m_unsentText = text;
    if (!text.isEmpty())
        qCWarning(lcDetections).noquote() << text;
    m_view.unsentResultsChanged(static_cast<qsizetype>(m_outbox.size()), text);
}

void DetectionProcessing::sendNextResult()
{
    if (m_ergebnisUnterwegs || m_outbox.empty())
        return;
    if (!m_link.isConnected()) {
        reportUnsent(
            QStringLiteral("Keine Verbindung zum Server: %1 Ergebnis(se) warten auf das Senden.").arg(m_outbox.size()));
        return;
    }
    const OffenesErgebnis e = m_outbox.front();
    NetzAnfrage a;
    a.ClientID = m_link.clientId();
    a.Befehl = commands::ChipErgebnis.toString();
    a.Startnummer = e.startnummer;
    a.Zusatznummer = 0;
    a.Name = e.zeit + u';';
    m_ergebnisUnterwegs = true;
    QPointer<DetectionProcessing> self(this);
    m_link.sendAndAwait(a, m_antwortFristMs, [self, e](std::optional<NetzAntwort> reply) {
        if (!self)
            return;
        self->m_ergebnisUnterwegs = false;
        if (!reply || reply->Startnummer != e.startnummer
            || (reply->Antwort != replies::Einzelergebnis && !replies::isRefusal(reply->Antwort))) {
            // Sent again at the next tick; storing a result twice changes nothing.
            self->reportUnsent(QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 nicht bestätigt; es "
                                              "wird erneut gesendet (%2 Ergebnis(se) offen).")
                                   .arg(e.startnummer)
                                   .arg(self->m_outbox.size()));
            return;
        }
        self->m_outbox.pop_front();
        if (replies::isRefusal(reply->Antwort)) {
            self->reportUnsent(QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 abgelehnt: %2")
                                   .arg(e.startnummer)
                                   .arg(replies::refusalMessage(reply->Antwort)));
        } else if (self->m_outbox.empty()) {
            self->reportUnsent({});
        }
        self->sendNextResult();
    });
}

} // namespace velocan
