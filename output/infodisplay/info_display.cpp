#include "output/infodisplay/info_display.h"

#include "core/class_sex.h"
#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/results/ranking.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"
#include "output/list_rows.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkInterface>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace velocan::infodisplay {

namespace {

    const QLocale& deutsch()
    {
        static const QLocale locale(QLocale::German, QLocale::Germany);
        return locale;
    }

    QString jubilaeumsTitel(int n) { return QStringLiteral("Anzeige jeder %1. Runde").arg(n); }

    int zahl(const QString& text)
    {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok ? n : 0;
    }

    // The time of day of a record in the long time format.
    QString uhrzeitText(double tage)
    {
        const std::optional<qint64> ms = timingrecords::daysToMilliseconds(tage);
        if (!ms)
            return {};
        const QDateTime basis(QDate(1899, 12, 30), QTime(0, 0));
        return basis.addMSecs(*ms).time().toString(QStringLiteral("HH:mm:ss"));
    }

    // The address this station is known by on the event network: the one its connection to the
    // server uses. The server part registers the connection's own address in any case, the text
    // only names it.
    QString eigeneAdresse(const ClientPart& client)
    {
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

// --- Anzeigeoptionen ---------------------------------------------------------------------------

Anzeigeoptionen Anzeigeoptionen::lesen(const Settings& s)
{
    namespace k = keys::Infosystem;
    Anzeigeoptionen o;
    o.FontSize1 = std::clamp(s.get(k::FontSize1), MinFontSize, MaxFontSize);
    o.FontSize2 = std::clamp(s.get(k::FontSize2), MinFontSize, MaxFontSize);
    o.clBackground = s.get(k::clBackground);
    o.clAlternate = s.get(k::clAlternate);
    o.clWindow = s.get(k::clWindow);
    o.clFont = s.get(k::clFont);
    o.Schriftart = s.get(k::Schriftart);
    if (o.Schriftart.trimmed().isEmpty())
        o.Schriftart = k::Schriftart.fallback.toString();
    o.AnzTopResult = std::clamp(s.get(k::AnzTopResult), 0, MaxTopResult);
    // A hand-edited 0 or a negative interval would divide by zero on every lap.
    o.AnzJubiRunden = std::max(1, s.get(k::AnzJubiRunden));
    o.RotationIntervall = std::max(MinRotationIntervall, s.get(k::RotationIntervall));
    return o;
}

QString Anzeigeoptionen::pruefen() const
{
    if (AnzJubiRunden < 1)
        return QStringLiteral("Der Filtermodus muss mindestens jede 1. Runde anzeigen.");
    if (AnzTopResult < 0 || AnzTopResult > MaxTopResult)
        return QStringLiteral("Im Leaderboard können 0 bis %1 Läufer angezeigt werden.").arg(MaxTopResult);
    if (RotationIntervall < MinRotationIntervall)
        return QStringLiteral("Das Rotationsintervall muss mindestens %1 Sekunden betragen.")
            .arg(MinRotationIntervall / 1000);
    if (FontSize1 < MinFontSize || FontSize1 > MaxFontSize || FontSize2 < MinFontSize || FontSize2 > MaxFontSize)
        return QStringLiteral("Die Schriftgröße muss zwischen %1 und %2 liegen.").arg(MinFontSize).arg(MaxFontSize);
    return {};
}

QString Anzeigeoptionen::speichern(Settings& s) const
{
    if (QString fehler = pruefen(); !fehler.isEmpty())
        return fehler;
    namespace k = keys::Infosystem;
    const bool ok = s.set(k::FontSize1, FontSize1) && s.set(k::FontSize2, FontSize2)
        && s.set(k::clBackground, clBackground) && s.set(k::clAlternate, clAlternate) && s.set(k::clWindow, clWindow)
        && s.set(k::clFont, clFont) && s.set(k::Schriftart, Schriftart) && s.set(k::AnzTopResult, AnzTopResult)
        && s.set(k::AnzJubiRunden, AnzJubiRunden) && s.set(k::RotationIntervall, RotationIntervall);
    return ok ? QString() : s.lastError();
}

// --- small rules ---------------------------------------------------------------------------------

namespace {
    struct Farbname {
        QStringView name;
        QRgb rgb;
    };
    constexpr Farbname kFarbnamen[]
        = { { u"clBlack", 0x000000 }, { u"clMaroon", 0x800000 }, { u"clGreen", 0x008000 }, { u"clOlive", 0x808000 },
              { u"clNavy", 0x000080 }, { u"clPurple", 0x800080 }, { u"clTeal", 0x008080 }, { u"clGray", 0x808080 },
              { u"clSilver", 0xC0C0C0 }, { u"clRed", 0xFF0000 }, { u"clLime", 0x00FF00 }, { u"clYellow", 0xFFFF00 },
              { u"clBlue", 0x0000FF }, { u"clFuchsia", 0xFF00FF }, { u"clAqua", 0x00FFFF }, { u"clWhite", 0xFFFFFF } };
}

QColor farbeAusText(const QString& text, const QColor& ersatz)
{
    const QString t = text.trimmed();
    for (const Farbname& f : kFarbnamen)
        if (t.compare(f.name, Qt::CaseInsensitive) == 0)
            return QColor(f.rgb);
    if (t.startsWith(u'$')) {
        bool ok = false;
        const uint bgr = t.mid(1).toUInt(&ok, 16);
        if (ok)
            return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    return ersatz;
}

QString farbeAlsText(const QColor& farbe)
{
    const QRgb rgb = farbe.rgb() & 0xFFFFFF;
    for (const Farbname& f : kFarbnamen)
        if (f.rgb == rgb)
            return f.name.toString();
    return QStringLiteral("$00%1%2%3")
        .arg(farbe.blue(), 2, 16, QLatin1Char('0'))
        .arg(farbe.green(), 2, 16, QLatin1Char('0'))
        .arg(farbe.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString FormatGesamtRunden(qint64 runden)
{
    QString text = QString::number(runden);
    if (text.size() > 3)
        text.insert(text.size() - 3, u'.');
    return text;
}

void AddNumber(QStringList& nummern, int startnummer)
{
    const QString text = QString::number(startnummer);
    for (int i = 0; i < nummern.size(); ++i) {
        const int n = nummern.at(i).toInt();
        if (n == startnummer)
            return;
        if (n > startnummer) {
            nummern.insert(i, text);
            return;
        }
    }
    nummern.append(text);
}

int AKPlatzierung::platz(const QString& wettbewerb, const QString& altersklasse, qint64 zeitMs)
{
    for (Zaehler& z : m_zaehler) {
        if (z.wettbewerb != wettbewerb || z.altersklasse != altersklasse)
            continue;
        const int platz = z.letzteZeit == zeitMs ? z.anzahl : z.anzahl + 1;
        z.letzteZeit = zeitMs;
        ++z.anzahl;
        return platz;
    }
    m_zaehler.append({ wettbewerb, altersklasse, 1, zeitMs });
    return 1;
}

void leaderboardAnbieten(QList<LeaderboardEintrag>& liste, const LeaderboardEintrag& eintrag, int maxEintraege)
{
    liste.removeIf([&](const LeaderboardEintrag& e) { return e.startnummer == eintrag.startnummer; });
    const auto pos = std::find_if(
        liste.begin(), liste.end(), [&](const LeaderboardEintrag& e) { return e.leistung < eintrag.leistung; });
    liste.insert(pos, eintrag);
    while (liste.size() > std::max(0, maxEintraege))
        liste.removeLast();
}

QStringList leaderboardZeile(const LeaderboardEintrag& e, int zeile)
{
    const QString leistung = e.erfassungsmaske == 4
        ? deutsch().toString(e.leistung, 'f', 3) + QStringLiteral(" km")
        : deutsch().toString(std::round(e.leistung), 'f', 0) + QStringLiteral(" m");
    return { QString::number(zeile) + QStringLiteral("  "), u' ' + e.laeufer,
        QString::number(e.runden) + QStringLiteral("   "), u' ' + leistung };
}

std::optional<Zeitmeldung> zeitmeldungLesen(const QString& zeile)
{
    const QStringList f = zeile.split(u';');
    if (f.size() < 3)
        return std::nullopt;
    bool ok = false;
    const int nr = f.at(0).trimmed().toInt(&ok);
    if (!ok || f.at(1).trimmed().isEmpty())
        return std::nullopt;
    return Zeitmeldung { nr, f.at(1).trimmed(), f.at(2) };
}

std::optional<Rundenmeldung> rundenmeldungLesen(const QString& zeile)
{
    const QStringList f = zeile.split(u';');
    if (f.size() < 6)
        return std::nullopt;
    bool ok = false;
    const int nr = f.at(0).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Rundenmeldung { nr, zahl(f.at(2)), f.at(4), f.at(5) };
}

qint64 zeittextLesen(const QString& text, Zeitaufloesung aufloesung)
{
    const qsizetype d1 = text.indexOf(u':');
    const qsizetype d2 = d1 < 0 ? -1 : text.indexOf(u':', d1 + 1);
    const qsizetype komma = text.indexOf(u',', std::max<qsizetype>(d2, 0));
    const int h = zahl(text.left(std::max<qsizetype>(d1, 0)));
    const int m = d1 < 0 ? 0 : zahl(text.mid(d1 + 1, (d2 < 0 ? text.size() : d2) - d1 - 1));
    const int s = d2 < 0 ? 0 : zahl(text.mid(d2 + 1, (komma < 0 ? text.size() : komma) - d2 - 1));
    const int f = komma < 0 ? 0 : zahl(text.mid(komma + 1));
    const int faktor = aufloesung == Zeitaufloesung::Hundertstel ? 10 : 100;
    return ((qint64(h) * 60 + m) * 60 + s) * 1000 + qint64(f) * faktor;
}

std::optional<TErgSatz> SplitErgStr(const QString& zeile)
{
    const QStringList f = zeile.split(u';');
    if (f.size() < 12)
        return std::nullopt;
    TErgSatz s;
    s.PLG = f.at(0).left(5);
    s.PLAK = f.at(3).left(4);
    s.Ergebnis = f.at(4).left(10);
    s.Stnr = f.at(5).left(5);
    s.NameGesamt = (f.at(7) + QStringLiteral(", ") + f.at(6)).left(85);
    s.Verein = f.at(8).left(40);
    s.Strecke = f.at(10).left(41);
    s.AK = f.at(11).left(40);
    return s;
}

int zeilenProSeite(int listenHoehe, int kopfzeilenHoehe, int zeilenHoehe, int fontPixel)
{
    const int h = std::max({ zeilenHoehe, 4 + std::abs(fontPixel), 1 });
    const int maxLines = std::max(0, (listenHoehe - kopfzeilenHoehe - 10) / h);
    return std::max(1, maxLines + 2);
}

// --- InfoDisplay ---------------------------------------------------------------------------------

InfoDisplay::InfoDisplay(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_tickTimer(new QTimer(this))
    , m_rotationTimer(new QTimer(this))
{
    m_optionen = Anzeigeoptionen::lesen(session.settings());
    m_tickTimer->setInterval(TickMs);
    connect(m_tickTimer, &QTimer::timeout, this, [this] { tick(); });
    connect(m_rotationTimer, &QTimer::timeout, this, &InfoDisplay::rotationTick);
    m_session.client().resetLetzteEinlaufNr();
    m_wettbewerbe = competitionblocks::names(m_session.document().Wettkampfdatei());
}

InfoDisplay::~InfoDisplay() = default;

void InfoDisplay::optionenNeuLesen() { m_optionen = Anzeigeoptionen::lesen(m_session.settings()); }

void InfoDisplay::anmelden()
{
    NetzAnfrage a;
    a.Befehl = commands::KampfrichterPlus.toString();
    a.Vorname = eigeneAdresse(m_session.client());
    m_session.client().send(a);
}

void InfoDisplay::abmelden()
{
    m_tickTimer->stop();
    m_rotationTimer->stop();
    NetzAnfrage a;
    a.Befehl = commands::KampfrichterMinus.toString();
    a.Vorname = eigeneAdresse(m_session.client());
    m_session.client().send(a);
    m_session.client().resetLetzteEinlaufNr();
}

int InfoDisplay::maske(const QString& wettbewerb) const
{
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
    m_tag = !m_masken.isEmpty() && zahl(m_masken.last()) > 2 ? 1 : 0;
    if (m_tag == 1) {
        if (m_modus == Anzeigemodus::Jubilaeumsrunden)
            m_titel = jubilaeumsTitel(m_optionen.AnzJubiRunden);
    } else {
        m_titel = QStringLiteral("Einlaufliste");
        if (m_modus == Anzeigemodus::Gesamtrunden)
            m_modus = Anzeigemodus::Einlaufliste; // the total of laps is offered for lap runs only
    }
    m_session.document().TeilnehmerLaden();
    anmelden();
    if (!m_gewaehlt.isEmpty()) {
        if (m_modus == Anzeigemodus::Einlaufliste || m_modus == Anzeigemodus::Jubilaeumsrunden) {
            m_akPlaetze.clear();
            neuAufbauen();
        } else if (m_modus == Anzeigemodus::Gesamtrunden) {
            rundenZaehlen();
        }
    }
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
    m_nummern.clear();
    m_maennlich.clear();
    m_weiblich.clear();
    m_session.document().TeilnehmerLaden();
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
        m_titel = jubilaeumsTitel(m_optionen.AnzJubiRunden);
        break;
    }
    melden();
}

bool InfoDisplay::timerAktiv() const { return m_tickTimer->isActive(); }

QStringList InfoDisplay::kopfzeilen() const
{
    if (m_tag == 1)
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
    m_tickTimer->stop();
    while (genommen < BatchSize && !client.Einlaufmeldungen().isEmpty()) {
        anwenden(client.takeEinlaufmeldung());
        ++genommen;
    }
    if (m_modus != Anzeigemodus::Rotation)
        m_tickTimer->start();
    if (genommen > 0)
        melden();
    return genommen;
}

void InfoDisplay::anwenden(const QString& zeile)
{
    if (m_modus == Anzeigemodus::Rotation)
        return; // taken from the queue and not shown
    if (m_modus == Anzeigemodus::Einlaufliste && m_session.state().TeilnehmerGeaendert) {
        m_session.document().TeilnehmerLaden();
        m_session.state().TeilnehmerGeaendert = false;
    }
    if (m_tag == 1)
        rundenmeldung(zeile);
    else if (m_modus == Anzeigemodus::Einlaufliste)
        zeitmeldung(zeile);
    // Time runs carry no lap count: the total and the jubilee display pass their messages by.
}

void InfoDisplay::zeitmeldung(const QString& zeile)
{
    const std::optional<Zeitmeldung> m = zeitmeldungLesen(zeile);
    if (!m)
        return;
    const std::optional<Teilnehmer> t = teilnehmer(m->startnummer);
    if (!t || !m_gewaehlt.contains(t->wettbewerb))
        return;
    zeitZeileFuellen(*m, *t, zeittextLesen(m->zeittext, aufloesung()), m->zeittext);
}

void InfoDisplay::zeitZeileFuellen(const Zeitmeldung& m, const Teilnehmer& t, qint64 zeitMs, const QString& zeittext)
{
    AddNumber(m_nummern, m.startnummer);
    Zeile z(8);
    QString ak = u' ' + t.altersklasse + u' ';
    if (m.ziel()) {
        const int akPlatz = m_akPlaetze.platz(t.wettbewerb, t.altersklasse, zeitMs);
        int platz = 1;
        for (const Zeile& r : std::as_const(m_zeilen))
            if (r.at(5).trimmed() == t.wettbewerb && r.at(6) == u"E  ")
                ++platz;
        z[0] = QStringLiteral("  %1  ").arg(platz);
        ak = QStringLiteral(" %1  (%2.) ").arg(t.altersklasse).arg(akPlatz);
    }
    z[1] = QStringLiteral("  %1  ").arg(m.startnummer);
    z[2] = QStringLiteral("  ") + t.name + QStringLiteral(", ") + t.vorname;
    z[3] = ak;
    z[4] = QStringLiteral("  ") + t.verein;
    z[5] = u' ' + t.wettbewerb + u' ';
    z[6] = m.split + QStringLiteral("  ");
    z[7] = u' ' + zeittext + QStringLiteral("   ");
    m_zeilen.append(z);
    m_markiert = static_cast<int>(m_zeilen.size()) - 1;
    statusSetzen();
}

float InfoDisplay::rundenlaenge()
{
    if (m_rundenlaenge > 0.0F)
        return m_rundenlaenge;
    QList<TRundenSatz> saetze;
    if (timingrecords::readFile(Zeitdateiname(m_session.document().WettkampfDateiName()), saetze).ok())
        for (const TRundenSatz& s : std::as_const(saetze))
            if (s.Rundenlaenge > 0.0F) {
                m_rundenlaenge = s.Rundenlaenge;
                break;
            }
    return m_rundenlaenge;
}

QString InfoDisplay::distanz(double meter, int erfassungsmaske) const
{
    if (erfassungsmaske == 4)
        return deutsch().toString(meter / 1000.0, 'f', 3) + QStringLiteral(" km ");
    return deutsch().toString(std::round(meter), 'f', 0) + QStringLiteral(" m ");
}

void InfoDisplay::rundenmeldung(const QString& zeile)
{
    const std::optional<Rundenmeldung> m = rundenmeldungLesen(zeile);
    if (!m || !m_gewaehlt.contains(m->wettbewerb))
        return;
    const int runde = m->runden + 1;
    const double meter = runde * double(rundenlaenge());
    const int erfassungsmaske = maske(m->wettbewerb);
    if (m_modus == Anzeigemodus::Einlaufliste) {
        std::optional<Teilnehmer> t = teilnehmer(m->startnummer);
        if (!t)
            return;
        rundenZeileOben(m->startnummer, *t, runde, meter, m->uhrzeit, erfassungsmaske);
        leaderboard(*t, m->startnummer, runde, meter, erfassungsmaske);
        statusSetzen();
        return;
    }
    ++m_rundenGesamt;
    if (m_rundenGesamt % m_optionen.AnzJubiRunden != 0)
        return;
    const std::optional<Teilnehmer> t = teilnehmer(m->startnummer);
    if (m_modus == Anzeigemodus::Gesamtrunden) {
        if (t)
            m_jubilaeum = FormatGesamtRunden(m_rundenGesamt) + QStringLiteral(". Runde   ") + t->name
                + QStringLiteral(", ") + t->vorname;
    } else if (t) {
        jubilaeumsZeile(m->startnummer, *t, runde, meter, m->uhrzeit, erfassungsmaske);
    }
}

void InfoDisplay::rundenZeileOben(
    int startnummer, const Teilnehmer& t, int runde, double meter, const QString& uhrzeit, int erfassungsmaske)
{
    const QString nr = QString::number(startnummer) + QStringLiteral("   ");
    m_zeilen.removeIf([&](const Zeile& z) { return z.at(1) == nr; });
    Zeile z { t.altersklasse, nr, t.name + QStringLiteral(", ") + t.vorname, t.verein,
        QString::number(runde) + QStringLiteral("   "), distanz(meter, erfassungsmaske),
        uhrzeit + QStringLiteral("   ") };
    m_zeilen.prepend(z);
    m_markiert = 0;
}

void InfoDisplay::jubilaeumsZeile(
    int, const Teilnehmer& t, int runden, double meter, const QString& uhrzeit, int erfassungsmaske)
{
    m_zeilen.append({ t.altersklasse, QString::number(m_rundenGesamt) + QStringLiteral("   "),
        t.name + QStringLiteral(", ") + t.vorname, t.verein, QString::number(runden), distanz(meter, erfassungsmaske),
        uhrzeit });
    m_markiert = static_cast<int>(m_zeilen.size()) - 1;
}

void InfoDisplay::leaderboard(const Teilnehmer& t, int startnummer, int runden, double meter, int erfassungsmaske)
{
    const LeaderboardEintrag e { t.wettbewerb, erfassungsmaske == 4 ? meter / 1000.0 : meter, runden, startnummer,
        t.name + QStringLiteral(", ") + t.vorname, erfassungsmaske };
    // A class the event does not place counts on the women's board, as every runner not male does.
    const bool maennlich
        = classSex(m_session.document().Wettkampfdatei(), t.wettbewerb, t.altersklasse) == ClassSex::Male;
    leaderboardAnbieten(maennlich ? m_maennlich : m_weiblich, e, m_optionen.AnzTopResult);
}

void InfoDisplay::statusSetzen()
{
    const qsizetype n = m_tag == 1 ? m_zeilen.size() : m_nummern.size();
    m_status = QStringLiteral("  %1 Teilnehmer").arg(n);
}

// --- rebuilding ----------------------------------------------------------------------------------

void InfoDisplay::neuAufbauen()
{
    m_zeilen.clear();
    m_markiert = -1;
    m_rundenGesamt = 0;
    m_akPlaetze.clear();
    const QString pfad = Zeitdateiname(m_session.document().WettkampfDateiName());
    if (m_tag == 0) {
        m_titel = QStringLiteral("Einlaufliste");
        QList<TZwischenZeiten> saetze;
        if (timingrecords::readFile(pfad, saetze).ok()) {
            std::stable_sort(saetze.begin(), saetze.end(),
                [](const TZwischenZeiten& a, const TZwischenZeiten& b) { return a.Uhrzeit < b.Uhrzeit; });
            for (const TZwischenZeiten& s : std::as_const(saetze)) {
                const std::optional<Teilnehmer> t = teilnehmer(s.Startnr);
                if (!t || !m_gewaehlt.contains(t->wettbewerb))
                    continue;
                const int slot = std::clamp(s.ZwischenZeiten, 0, TZwischenZeiten::SlotCount);
                const qint64 ms = slot > 0
                    ? timingrecords::daysToMilliseconds(s.LaufZeit.at(static_cast<std::size_t>(slot - 1))).value_or(0)
                    : 0;
                const bool ziel = s.ZwischenZeiten > s.MaxZwischenZeiten;
                const Zeitmeldung m { s.Startnr, ziel ? QStringLiteral("E") : QString::number(s.ZwischenZeiten), {} };
                zeitZeileFuellen(m, *t, ms, LaufzeitFormatieren(ms, aufloesung()));
            }
        }
        statusSetzen();
    } else {
        QList<TRundenSatz> saetze;
        if (timingrecords::readFile(pfad, saetze).ok()) {
            saetze.removeIf([](const TRundenSatz& s) { return s.Gesamtstrecke == 0.0F; });
            if (m_modus == Anzeigemodus::Einlaufliste) {
                m_maennlich.clear();
                m_weiblich.clear();
                m_titel = QStringLiteral("Top %1").arg(m_optionen.AnzTopResult);
                QList<int> gezeigt;
                for (qsizetype i = saetze.size() - 1; i >= 0; --i) {
                    const TRundenSatz& s = saetze.at(i);
                    if (gezeigt.contains(s.Startnr) || !m_gewaehlt.contains(s.Disziplin))
                        continue;
                    const std::optional<Teilnehmer> t = teilnehmer(s.Startnr);
                    if (!t)
                        continue;
                    gezeigt.append(s.Startnr);
                    if (s.Rundenlaenge > 0.0F && m_rundenlaenge <= 0.0F)
                        m_rundenlaenge = s.Rundenlaenge;
                    const double meter = s.Runden * double(s.Rundenlaenge);
                    const int em = s.Charakter > 0 ? s.Charakter : maske(s.Disziplin);
                    QString dist = distanz(meter, em);
                    if (em > 100)
                        dist = deutsch().toCurrencyString(s.Runden * zahl(t->feld15) / 100.0, QString(), 2);
                    m_zeilen.append({ t->altersklasse, QString::number(s.Startnr) + QStringLiteral("   "),
                        t->name + QStringLiteral(", ") + t->vorname, t->verein,
                        QString::number(s.Runden) + QStringLiteral("   "), dist, uhrzeitText(s.Uhrzeit) });
                    leaderboard(*t, s.Startnr, s.Runden, meter, em);
                }
                statusSetzen();
            } else {
                m_titel = jubilaeumsTitel(m_optionen.AnzJubiRunden);
                for (const TRundenSatz& s : std::as_const(saetze)) {
                    if (!m_gewaehlt.contains(s.Disziplin))
                        continue;
                    ++m_rundenGesamt;
                    if (m_rundenGesamt % m_optionen.AnzJubiRunden != 0)
                        continue;
                    if (const std::optional<Teilnehmer> t = teilnehmer(s.Startnr))
                        jubilaeumsZeile(s.Startnr, *t, s.Runden, s.Runden * double(s.Rundenlaenge),
                            uhrzeitText(s.Uhrzeit), s.Charakter > 0 ? s.Charakter : maske(s.Disziplin));
                }
            }
        }
    }
    m_tickTimer->start();
    // Everything queued so far is in the file.
    m_session.client().clearEinlaufmeldungen();
}

void InfoDisplay::rundenZaehlen()
{
    m_rundenGesamt = 0;
    m_jubilaeum.clear();
    QList<TRundenSatz> saetze;
    if (!timingrecords::readFile(Zeitdateiname(m_session.document().WettkampfDateiName()), saetze).ok())
        return;
    for (const TRundenSatz& s : std::as_const(saetze)) {
        if (s.Gesamtstrecke == 0.0F || !m_gewaehlt.contains(s.Disziplin))
            continue;
        ++m_rundenGesamt;
        if (m_rundenGesamt % m_optionen.AnzJubiRunden == 0)
            if (const std::optional<Teilnehmer> t = teilnehmer(s.Startnr))
                m_jubilaeum = FormatGesamtRunden(m_rundenGesamt) + QStringLiteral(". Runde   ") + t->name
                    + QStringLiteral(", ") + t->vorname;
    }
    m_session.client().clearEinlaufmeldungen();
}

// --- rotating display ------------------------------------------------------------------------------

int InfoDisplay::rotationIntervall() const { return m_rotationTimer->interval(); }

void InfoDisplay::rotationStarten()
{
    m_modus = Anzeigemodus::Rotation;
    m_tickTimer->stop();
    m_rotationTimer->stop();
    m_rotationTimer->setInterval(m_optionen.RotationIntervall);
    m_titel.clear();
    m_seite.clear();
    m_ergebnisseGezeigt = false;
    m_zeilen.clear();
    if (m_gewaehlt.isEmpty())
        return;
    m_aktWettbewerb = 0;
    rotationLaden();
    if (m_seiten > 0)
        seiteZeigen();
    else
        m_titel = QStringLiteral("keine Ergebnisdaten vorhanden");
    m_rotationTimer->start();
}

void InfoDisplay::rotationLaden()
{
    m_session.document().TeilnehmerLaden();
    const QStringList& datei = m_session.document().Wettkampfdatei();
    const QString wettbewerb = m_gewaehlt.at(m_aktWettbewerb);
    const int erfassungsmaske = maske(wettbewerb);
    QList<TZwischenZeiten> zeitliste;
    if (erfassungsmaske <= 2) {
        const QString pfad = Zeitdateiname(m_session.document().WettkampfDateiName());
        // Another station may be writing the file this very moment; a few reads, then what there is.
        for (int versuch = 0; versuch < 3 && QFile::exists(pfad); ++versuch)
            if (timingrecords::readFile(pfad, zeitliste).ok())
                break;
    }
    results::ResultListOptions optionen;
    optionen.erfassungsmaske = erfassungsmaske;
    optionen.aufloesung = aufloesung();
    m_ergebnisZeilen = results::ErgebnislisteErstellen(
        datei, wettbewerb, output::AKListeErstellen(datei, wettbewerb), zeitliste, optionen)
                           .texte();
    m_seiteNr = 0;
    m_seiten = static_cast<int>((m_ergebnisZeilen.size() + m_zeilenProSeite - 1) / m_zeilenProSeite);
}

void InfoDisplay::seiteZeigen()
{
    m_titel = QStringLiteral("Ergebnisliste ") + m_gewaehlt.at(m_aktWettbewerb);
    m_ergebnisseGezeigt = true;
    m_zeilen.clear();
    const int erste = m_seiteNr * m_zeilenProSeite;
    const int letzte = std::min<int>(erste + m_zeilenProSeite, static_cast<int>(m_ergebnisZeilen.size()));
    for (int i = erste; i < letzte; ++i) {
        const std::optional<TErgSatz> s = SplitErgStr(m_ergebnisZeilen.at(i));
        if (!s)
            continue;
        if (m_zeilen.isEmpty())
            m_titel = (QStringLiteral("Ergebnisliste ") + s->Strecke).left(55);
        m_zeilen.append({ s->PLG + QStringLiteral("    "), s->Stnr + QStringLiteral("    "), s->NameGesamt, s->Verein,
            s->AK, s->PLAK + QStringLiteral("    "), s->Ergebnis, QString() });
    }
    ++m_seiteNr;
    m_seite = QStringLiteral("Seite %1/%2").arg(m_seiteNr).arg(m_seiten);
    m_markiert = -1;
}

void InfoDisplay::rotationTick()
{
    if (m_gewaehlt.isEmpty())
        return;
    if (m_seiteNr < m_seiten) {
        seiteZeigen();
        melden();
        return;
    }
    m_aktWettbewerb = (m_aktWettbewerb + 1) % static_cast<int>(m_gewaehlt.size());
    rotationLaden();
    if (m_seiten > 0) {
        m_rotationTimer->setInterval(m_optionen.RotationIntervall);
        seiteZeigen();
    } else if (m_ergebnisseGezeigt) {
        m_rotationTimer->setInterval(100); // skipped at once
    } else {
        m_rotationTimer->setInterval(10000);
        m_titel = QStringLiteral("keine Ergebnisdaten vorhanden");
        m_zeilen.clear();
        m_seite.clear();
    }
    melden();
}

} // namespace velocan::infodisplay
