/*
 * Shows finishes from the event network on an information display, for the competitions the user
 * picks. streckenWaehlen keeps the chosen competitions and their capture masks in two parallel
 * lists, decides between a lap-counting and a finish-time course, loads the participants,
 * registers with the server and starts the right timer. The display mode (finish list, total laps,
 * jubilee laps, rotation) decides which rebuild runs and how queued finish lines are applied. The
 * tick timer drains the client's finish queue in batches, while rotation stops it and runs on its
 * own timer. Load and registration failures share m_ladefehler, so a repeated message is shown
 * only once.
 */
#include "output/infodisplay/info_display.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"
#include "output/infodisplay/info_display_text.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTimer>

namespace velocan::infodisplay {

namespace {

    // The address this station is known by on the event network: the one its connection to the
    // server uses. The server part registers the connection's own address in any case, the text
    // only names it.
    QString eigeneAdresse(const ClientPart& client)
    {
        // The local address of a live connection wins, and an address is guessed only when there
        // is none.
        const QString verbunden = client.localAddress();
        if (!verbunden.isEmpty())
            return verbunden;
        const QString& serverName = client.ServerName();
        const QHostAddress server(serverName);
        if (serverName == u"localhost" || server.isLoopback())
            return QStringLiteral("127.0.0.1");
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        return QStringLiteral("127.0.0.1");
    }

} // namespace

// --- InfoDisplay ---------------------------------------------------------------------------------

InfoDisplay::InfoDisplay(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_tickTimer(new QTimer(this))
    , m_rotationTimer(new QTimer(this))
{
    // Options are read once here and again only through optionenNeuLesen.
    m_optionen = Anzeigeoptionen::lesen(session.settings());
    m_tickTimer->setInterval(TickMs);
    connect(m_tickTimer, &QTimer::timeout, this, [this] { tick(); });
    connect(m_rotationTimer, &QTimer::timeout, this, &InfoDisplay::rotationTick);
    // The client's last finish number is reset here, as abmelden does again on closing.
    m_session.client().resetLetzteEinlaufNr();
    // Holds all competitions of the event in file order, and streckenWaehlen keeps this order
    // rather than the order of the caller's list.
    m_wettbewerbe = competitionblocks::names(m_session.document().Wettkampfdatei());
}

InfoDisplay::~InfoDisplay() = default;

void InfoDisplay::optionenNeuLesen() { m_optionen = Anzeigeoptionen::lesen(m_session.settings()); }

void InfoDisplay::anmelden()
{
    NetzAnfrage a;
    a.Befehl = commands::KampfrichterPlus.toString();
    // The request carries this station's address in its Vorname field.
    a.Vorname = eigeneAdresse(m_session.client());
    // Without the registration the server sends this display no finishes: say so, as a load
    // failure is said, once until it works again.
    fehlerZeigen(m_session.client().sendNotice(a)
            ? QString()
            : QStringLiteral("Das Informationssystem konnte sich nicht am Server anmelden: keine Verbindung zum "
                             "Server.\n\rEs werden keine Zieleinläufe angezeigt."));
}

bool InfoDisplay::neuLaden()
{
    const Status geladen = m_session.document().TeilnehmerLaden();
    // A successful load passes an empty message, which clears the remembered failure.
    fehlerZeigen(geladen.message);
    return geladen.ok();
}

void InfoDisplay::fehlerZeigen(const QString& fehler)
{
    // A message is shown only when it differs from the last one. For example, failure A followed
    // by failure A shows once, but failure A, then success, then failure A shows twice.
    if (!fehler.isEmpty() && fehler != m_ladefehler)
        m_session.prompter().error(fehler);
    m_ladefehler = fehler;
}

void InfoDisplay::abmelden()
{
    // The timers stop first so that no tick takes messages after the display has signed off.
    m_tickTimer->stop();
    m_rotationTimer->stop();
    NetzAnfrage a;
    a.Befehl = commands::KampfrichterMinus.toString();
    a.Vorname = eigeneAdresse(m_session.client());
    // The display closes: without a connection there is no registration left at the server.
    (void)m_session.client().sendNotice(a);
    m_session.client().resetLetzteEinlaufNr();
}

int InfoDisplay::maske(const QString& wettbewerb) const
{
    // A chosen competition's mask comes from the list cached by streckenWaehlen, and any other is
    // read from the event file.
    const qsizetype i = m_gewaehlt.indexOf(wettbewerb);
    if (i >= 0)
        return zahl(m_masken.at(i));
    return zahl(ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), wettbewerb));
}

Zeitaufloesung InfoDisplay::aufloesung() const { return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie); }

std::optional<InfoDisplay::Teilnehmer> InfoDisplay::teilnehmer(int startnummer) const
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const eventlines::Section s = eventlines::readingSection(lines, eventlines::Teilnehmer);
    // Without a participants section, no start number is found.
    if (!s.valid())
        return std::nullopt;
    for (int i = s.begin; i < s.end; ++i) {
        if (eventlines::startNumber(lines.at(i)) != startnummer)
            continue;
        const Teilnehmerzeile z = Teilnehmerzeile::parse(lines.at(i));
        return Teilnehmer { z.Vorname, z.Name, z.Verein, z.Wettbewerb, z.Altersklasse,
            eventlines::field(lines.at(i), 15) };
    }
    return std::nullopt;
}

void InfoDisplay::streckenWaehlen(const QStringList& wettbewerbe)
{
    // All state that belongs to a selection is emptied before the new one is built.
    m_gewaehlt.clear();
    m_masken.clear();
    m_nummern.clear();
    m_maennlich.clear();
    m_weiblich.clear();
    for (const QString& w : m_wettbewerbe) {
        if (!wettbewerbe.contains(w))
            continue;
        m_gewaehlt.append(w);
        m_masken.append(ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), w));
    }
    // Only the last chosen competition's mask decides, and a mask number above 2 means lap
    // counting. Masks 1 then 3 give lap counting, 3 then 1 give finish times, and no selection
    // gives finish times.
    m_courseKind = !m_masken.isEmpty() && zahl(m_masken.last()) > 2 ? CourseKind::LapCounting : CourseKind::FinishTimes;
    if (m_courseKind == CourseKind::LapCounting) {
        // On a lap course the title changes only in jubilee mode; otherwise the earlier title
        // stays.
        if (m_modus == Anzeigemodus::Jubilaeumsrunden)
            m_titel = jubilaeumsTitel(m_optionen.AnzJubiRunden);
    } else {
        m_titel = QStringLiteral("Einlaufliste");
        if (m_modus == Anzeigemodus::Gesamtrunden)
            m_modus = Anzeigemodus::Einlaufliste; // the total of laps is offered for lap runs only
    }
    // The display registers even when loading failed, so finishes still arrive, but it rebuilds
    // only after a successful load with a selection.
    const bool geladen = neuLaden();
    anmelden();
    if (geladen && !m_gewaehlt.isEmpty()) {
        if (m_modus == Anzeigemodus::Einlaufliste || m_modus == Anzeigemodus::Jubilaeumsrunden) {
            m_akPlaetze.clear();
            neuAufbauen();
        } else if (m_modus == Anzeigemodus::Gesamtrunden) {
            rundenZaehlen();
        }
    }
    // Rotation runs on its own timer with ticking stopped, and every other mode keeps draining the
    // queue.
    if (m_modus == Anzeigemodus::Rotation) {
        m_tickTimer->stop();
        rotationStarten();
    } else {
        m_tickTimer->start();
    }
    melden();
}

void InfoDisplay::setModus(Anzeigemodus modus)
{
    // The rotation timer stops on every change; only the Rotation case starts it again through
    // rotationStarten.
    m_rotationTimer->stop();
    m_modus = modus;
    m_seite.clear();
    switch (modus) {
    case Anzeigemodus::Einlaufliste:
        m_titel.clear();
        neuAufbauen();
        break;
    case Anzeigemodus::Gesamtrunden:
        rundenZaehlen();
        m_tickTimer->start();
        break;
    case Anzeigemodus::Jubilaeumsrunden:
        m_titel = jubilaeumsTitel(m_optionen.AnzJubiRunden);
        neuAufbauen();
        break;
    case Anzeigemodus::Rotation:
        m_tickTimer->stop();
        rotationStarten();
        break;
    }
    melden();
}

void InfoDisplay::aktualisieren()
{
    // After a failed load nothing is cleared, so the display keeps its rows.
    if (!neuLaden())
        return; // the display keeps what it showed
    m_nummern.clear();
    m_maennlich.clear();
    m_weiblich.clear();
    // Without a selection there is nothing to rebuild, only the change to report.
    if (m_gewaehlt.isEmpty()) {
        melden();
        return;
    }
    m_akPlaetze.clear();
    m_zeilen.clear();
    switch (m_modus) {
    case Anzeigemodus::Einlaufliste:
    case Anzeigemodus::Jubilaeumsrunden:
        neuAufbauen();
        break;
    case Anzeigemodus::Gesamtrunden:
        rundenZaehlen();
        break;
    case Anzeigemodus::Rotation:
        rotationStarten();
        break;
    }
    melden();
}

void InfoDisplay::nachOptionen()
{
    optionenNeuLesen();
    switch (m_modus) {
    case Anzeigemodus::Einlaufliste:
        neuAufbauen();
        break;
    case Anzeigemodus::Gesamtrunden:
        rundenZaehlen();
        break;
    case Anzeigemodus::Rotation:
        rotationStarten();
        break;
    case Anzeigemodus::Jubilaeumsrunden:
        // The jubilee mode gets only a new title here, and its rows are not rebuilt.
        m_titel = jubilaeumsTitel(m_optionen.AnzJubiRunden);
        break;
    }
    melden();
}

bool InfoDisplay::timerAktiv() const { return m_tickTimer->isActive(); }

// Without a selection, the title asks for a choice of courses.
QString InfoDisplay::titel() const { return m_gewaehlt.isEmpty() ? streckenauswahlTitel() : m_titel; }

QStringList InfoDisplay::kopfzeilen() const
{
    // Lap courses use one header set in every mode, with an empty first column and "Rd." in place
    // of the start number for jubilee laps.
    if (m_courseKind == CourseKind::LapCounting)
        return { QString(),
            m_modus == Anzeigemodus::Jubilaeumsrunden ? QStringLiteral("Rd.") : QStringLiteral("Startnr."),
            QStringLiteral("Läufer"), QStringLiteral("Verein "), QStringLiteral("Runden "), QStringLiteral("Leistung "),
            QStringLiteral("Uhrzeit ") };
    if (m_modus == Anzeigemodus::Rotation)
        return { QStringLiteral("Platz"), QStringLiteral("Startnr."), QStringLiteral("Name, Vorname"),
            QStringLiteral("Verein"), QStringLiteral("Altersklasse"), QStringLiteral("AK-Platz"),
            QStringLiteral("Leistung"), QString() };
    return { QStringLiteral("Platz"), QStringLiteral("Startnr."), QStringLiteral("Name, Vorname"),
        QStringLiteral("Altersklasse"), QStringLiteral("Verein"), QStringLiteral("Strecke"), QStringLiteral("Runde"),
        QStringLiteral("Leistung  ") };
}

// --- queue -----------------------------------------------------------------------------------------

int InfoDisplay::tick()
{
    ClientPart& client = m_session.client();
    int genommen = 0;
    // The timer is stopped while draining, so the next interval counts from the end of the batch.
    // At most BatchSize lines are taken per tick, and the rest wait for the next one.
    m_tickTimer->stop();
    while (genommen < BatchSize && !client.Einlaufmeldungen().isEmpty()) {
        anwenden(client.takeEinlaufmeldung());
        ++genommen;
    }
    // In rotation the tick timer stays off after this batch.
    if (m_modus != Anzeigemodus::Rotation)
        m_tickTimer->start();
    // The display reports only when a line was taken, and the count is returned to the caller.
    if (genommen > 0)
        melden();
    return genommen;
}

void InfoDisplay::anwenden(const QString& zeile)
{
    // In rotation the line has already left the queue, so it is lost to the display.
    if (m_modus == Anzeigemodus::Rotation)
        return; // taken from the queue and not shown
    // A failed load leaves the change to be fetched with the next message; this finish is still
    // shown, since it comes from the timing and not from the file.
    if (m_modus == Anzeigemodus::Einlaufliste && m_session.state().TeilnehmerGeaendert && neuLaden())
        m_session.state().TeilnehmerGeaendert = false;
    // On a lap course every message goes to rundenmeldung in any mode except rotation, while time
    // courses apply messages only in the finish list.
    if (m_courseKind == CourseKind::LapCounting)
        rundenmeldung(zeile);
    else if (m_modus == Anzeigemodus::Einlaufliste)
        zeitmeldung(zeile);
    // Time runs carry no lap count: the total and the jubilee display pass their messages by.
}

} // namespace velocan::infodisplay
