#include "capture/manual/manual_entry.h"

#include "capture/capture_recovery.h"
#include "capture/result_outbox.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"

namespace velocan::manualentry {

Maske SetEditMask(int erfassungsmaske, TimingFamily zeitmessfamilie, bool nurGanzeSekunden)
{
    const bool qvx = zeitmessfamilie == TimingFamily::QVX;
    switch (erfassungsmaske) {
    case 0:
        if (qvx)
            return { QStringLiteral("!00:00,00;1;_"), QStringLiteral("min") };
        return { nurGanzeSekunden ? QStringLiteral("!0:00:00;1;_") : QStringLiteral("!0:00:00,0;1;_"),
            QStringLiteral("h") };
    case 1:
        if (qvx)
            return { QStringLiteral("!0:00:00,00;1;_"), QStringLiteral("h") };
        return { nurGanzeSekunden ? QStringLiteral("!0:00:00;1;_") : QStringLiteral("!0:00:00,0;1;_"),
            QStringLiteral("h") };
    case 2:
        if (qvx)
            return { QStringLiteral("!00:00:00,00;1;_"), QStringLiteral("h") };
        return { nurGanzeSekunden ? QStringLiteral("!00:00:00;1;_") : QStringLiteral("!00:00:00,0;1;_"),
            QStringLiteral("h") };
    case 3:
        return { QStringLiteral("!00.000;1;_"), QStringLiteral("m") };
    case 4:
        return { QStringLiteral("!000,000;1;_"), QStringLiteral("km") };
    default:
        return {};
    }
}

QString shownResult(const QString& ergebnis, bool nurGanzeSekunden)
{
    if (!nurGanzeSekunden)
        return ergebnis;
    const qsizetype komma = ergebnis.indexOf(u',');
    return komma >= 0 ? ergebnis.left(komma) : ergebnis;
}

QString unitOf(const QString& mask)
{
    static const QStringList minuten { "!00:00,00;1;_", "!00:00,0;1;_", "!00:00;1;_" };
    static const QStringList stunden { "!0:00:00,00;1;_", "!0:00:00,0;1;_", "!0:00:00;1;_", "!00:00:00,00;1;_",
        "!00:00:00,0;1;_", "!00:00:00;1;_" };
    if (minuten.contains(mask))
        return QStringLiteral("min");
    if (stunden.contains(mask))
        return QStringLiteral("h");
    if (mask == u"!00.000;1;_")
        return QStringLiteral("m");
    if (mask == u"!000,000;1;_")
        return QStringLiteral("km");
    return {};
}

Maske maskFromResult(const QString& ergebnis, int erfassungsmaske, bool nurGanzeSekunden)
{
    if (erfassungsmaske == 3 || erfassungsmaske == 4)
        return SetEditMask(erfassungsmaske, TimingFamily::Keine, false);
    QString kopie = shownResult(ergebnis, nurGanzeSekunden);
    for (QChar& c : kopie)
        if (c != u':' && c != u',')
            c = u'0';
    const QString mask = u'!' + kopie + QStringLiteral(";1;_");
    return { mask, unitOf(mask) };
}

std::optional<Teilnehmer> finde(const QStringList& wettkampfdatei, const QString& startnummer)
{
    if (startnummer.isEmpty())
        return std::nullopt;
    const eventlines::Section s = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
    if (!s.valid())
        return std::nullopt;
    for (int i = s.begin; i < s.end; ++i) {
        const QString& line = wettkampfdatei.at(i);
        if (line == eventlines::Ende)
            break;
        if (eventlines::field(line, 1) != startnummer)
            continue;
        const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
        Teilnehmer t;
        t.startnummer = z.Startnummer;
        t.name = z.Name + QStringLiteral(", ") + z.Vorname;
        t.verein = z.Verein;
        t.altersklasse = z.Altersklasse;
        t.wettbewerb = z.Wettbewerb;
        t.leistung = z.Leistung;
        bool ok = false;
        const int maske = ErfassungsmaskeLesen(wettkampfdatei, z.Wettbewerb).toInt(&ok);
        t.erfassungsmaske = ok ? maske : 1;
        return t;
    }
    return std::nullopt;
}

QString veranstaltungsname(const QStringList& wettkampfdatei)
{
    const int i = eventlines::findLine(wettkampfdatei, eventlines::Veranstaltung, 0);
    return i >= 0 && i + 1 < wettkampfdatei.size() ? wettkampfdatei.at(i + 1) : QString();
}

QString ergebnistext(const QString& text, int erfassungsmaske, bool nurGanzeSekunden, Zeitaufloesung aufloesung)
{
    QString t = text;
    if (erfassungsmaske < 3 && nurGanzeSekunden && !t.contains(u','))
        t += QStringLiteral(",0");
    // A run time is stored in the one form every stored run time has.
    if (erfassungsmaske < 3 && t.contains(u':'))
        if (const std::optional<Laufzeit> zeit = StrToLaufzeit(t))
            t = LaufzeitFormatieren(*zeit, aufloesung);
    return t + u';';
}

namespace {
    NetzAnfrage anfrage(QStringView befehl, qint32 clientId, qint32 startnummer, const QString& name)
    {
        NetzAnfrage a;
        a.ClientID = clientId;
        a.Befehl = befehl.toString();
        a.Startnummer = startnummer;
        a.Name = name;
        return a;
    }
}

NetzAnfrage ergebnisAnfrage(qint32 clientId, qint32 startnummer, const QString& ergebnistext)
{
    return anfrage(commands::Ergebnisse, clientId, startnummer, ergebnistext);
}

NetzAnfrage annullierungsAnfrage(qint32 clientId, qint32 startnummer)
{
    return anfrage(commands::LoeschErgebnis, clientId, startnummer, kAnnulliert + u';');
}

NetzAnfrage ergebnislisteAnfrage(qint32 clientId, qint32 startnummer, const QString& ergebnistext)
{
    return anfrage(commands::Ergebnisliste, clientId, startnummer, ergebnistext);
}

NetzAnfrage listenendeAnfrage(qint32 clientId) { return anfrage(commands::Listenende, clientId, 0, QString()); }

namespace {
    // The fourth field of a kept result that the server had not confirmed, and of an entry taken
    // over from an earlier run (then the fifth: what the event held when it was taken).
    const QString kUnbestaetigt = QStringLiteral("unbest\u00E4tigt");
    const QString kUebernommen = QStringLiteral("\u00FCbernommen");
} // namespace

QString Fehlereintrag::line() const
{
    QString l
        = startnummer + u';' + zeit + u';' + (korrigiert ? QStringLiteral("OK") : QStringLiteral("Fehler")) + u';';
    if (uebernommen && korrigiert)
        l += kUebernommen + u';' + grundlage + u';';
    return l;
}

Fehlereintrag Fehlereintrag::parse(const QString& line)
{
    Fehlereintrag e;
    e.startnummer = eventlines::field(line, 1);
    e.zeit = eventlines::field(line, 2);
    e.korrigiert = eventlines::field(line, 3) == u"OK";
    if (e.korrigiert && eventlines::field(line, 4) == kUebernommen) {
        e.uebernommen = true;
        e.grundlage = eventlines::field(line, 5);
    }
    return e;
}

QString anzahlText(qsizetype anzahl)
{
    return anzahl == 0 ? QStringLiteral("keine Eintr\u00E4ge")
                       : QString::number(anzahl) + QStringLiteral(" Eintr\u00E4ge");
}

bool Fehlerliste::uebernehmen(qsizetype row, const QString& startnummer)
{
    if (row < 0 || row >= m_eintraege.size() || startnummer.isEmpty())
        return false;
    Fehlereintrag& e = m_eintraege[row];
    if (e.zeit.trimmed().isEmpty())
        return false;
    e.startnummer = startnummer;
    e.korrigiert = true;
    // Given to the runner by the user now: what it replaces is the user's decision.
    e.uebernommen = false;
    e.grundlage.clear();
    return true;
}

void Fehlerliste::loeschen(qsizetype row)
{
    if (row >= 0 && row < m_eintraege.size())
        m_eintraege.removeAt(row);
}

bool Fehlerliste::hatUnkorrigierte() const
{
    return std::any_of(m_eintraege.begin(), m_eintraege.end(), [](const Fehlereintrag& e) { return !e.korrigiert; });
}

QList<Fehlereintrag> Fehlerliste::korrigierte() const
{
    QList<Fehlereintrag> out;
    for (const Fehlereintrag& e : m_eintraege)
        if (e.korrigiert)
            out.append(e);
    return out;
}

void Fehlerliste::loescheGespeicherte(const QString& startnummer, const QString& zeit)
{
    m_eintraege.removeIf(
        [&](const Fehlereintrag& e) { return e.korrigiert && e.startnummer == startnummer && e.zeit == zeit; });
}

void Fehlerliste::entferneBestaetigte(const QList<Fehlereintrag>& bestaetigt)
{
    QList<Fehlereintrag> rest;
    QList<Fehlereintrag> offen = bestaetigt;
    for (const Fehlereintrag& e : std::as_const(m_eintraege)) {
        if (!e.korrigiert)
            continue;
        const qsizetype i = offen.indexOf(e);
        if (i >= 0) {
            offen.removeAt(i);
            continue;
        }
        rest.append(e);
    }
    m_eintraege = rest;
}

namespace {
    // Whether the entry, sent from the list, gives this request's result text.
    bool haeltErgebnis(
        const Fehlereintrag& e, const QString& startnummer, const QString& text, Zeitaufloesung aufloesung)
    {
        return e.korrigiert && e.startnummer == startnummer && ergebnistext(e.zeit, 0, false, aufloesung) == text;
    }

} // namespace

QList<Fehlerliste::Strittig> Fehlerliste::strittigeUebernahmen(const QStringList& wettkampfdatei) const
{
    QList<Strittig> strittig;
    for (qsizetype row = 0; row < m_eintraege.size(); ++row) {
        const Fehlereintrag& e = m_eintraege.at(row);
        if (!e.korrigiert || !e.uebernommen)
            continue;
        const std::optional<Teilnehmer> t = finde(wettkampfdatei, e.startnummer);
        if (!t || !t->hatErgebnis() || ResultOutbox::gleicherWert(t->leistung, e.zeit)
            || (!e.grundlage.isEmpty() && ResultOutbox::gleicherWert(t->leistung, e.grundlage)))
            continue;
        strittig.append({ row, t->leistung });
    }
    return strittig;
}

void Fehlerliste::zurueckstellen(qsizetype row)
{
    if (row < 0 || row >= m_eintraege.size())
        return;
    Fehlereintrag& e = m_eintraege[row];
    e.korrigiert = false;
    e.uebernommen = false;
    e.grundlage.clear();
}

qsizetype Fehlerliste::vomServerGespeichert(const QString& startnummer, const QString& text, Zeitaufloesung aufloesung)
{
    return m_eintraege.removeIf(
        [&](const Fehlereintrag& e) { return haeltErgebnis(e, startnummer, text, aufloesung); });
}

qsizetype Fehlerliste::vomServerAbgelehnt(const QString& startnummer, const QString& text, Zeitaufloesung aufloesung)
{
    qsizetype n = 0;
    for (Fehlereintrag& e : m_eintraege) {
        if (!haeltErgebnis(e, startnummer, text, aufloesung))
            continue;
        e.korrigiert = false;
        ++n;
    }
    return n;
}

FehlerlistenSicherung::FehlerlistenSicherung(Session& session)
    : m_session(&session)
    , m_event(capturerecovery::Veranstaltung::aus(session.document()))
{
    if (!m_event.leer() && !session.state().ProgrammPfad.isEmpty())
        m_path = capturerecovery::path(session.state().ProgrammPfad, m_event.pfad, capturerecovery::kManualErrorList);
}

Status FehlerlistenSicherung::bewahren(const Fehlerliste& liste, const QList<Fehlereintrag>& unbestaetigt) const
{
    if (m_path.isEmpty())
        return {};
    QStringList zeilen;
    for (const Fehlereintrag& e : liste.eintraege())
        zeilen.append(e.line());
    for (const Fehlereintrag& e : unbestaetigt)
        zeilen.append(Fehlereintrag { e.startnummer, e.zeit, true, false, {} }.line() + kUnbestaetigt + u';');
    return capturerecovery::write(m_path, m_event, zeilen);
}

FehlerlistenSicherung::Uebernahme FehlerlistenSicherung::uebernehmen() const
{
    Uebernahme u;
    if (m_path.isEmpty() || !m_session) {
        u.status = { Status::Error::NotFound, {} };
        return u;
    }
    u.nichtUebernommen = capturerecovery::meldung(
        capturerecovery::nichtUebernommen(m_session->state().ProgrammPfad, m_event, capturerecovery::kManualErrorList),
        QStringLiteral("die Fehlerliste der Zieleinlauferfassung"));
    const capturerecovery::Inhalt inhalt = capturerecovery::read(m_path, m_event);
    u.status = inhalt.status;
    if (inhalt.herkunft != capturerecovery::Herkunft::Eigen) {
        if (u.status.ok())
            u.status = { Status::Error::NotFound, {} };
        return u;
    }
    const ResultOutbox& ausgang = ResultOutbox::of(*m_session);
    const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session->state().Zeitmessfamilie);
    for (const QString& zeile : inhalt.lines) {
        Fehlereintrag e = Fehlereintrag::parse(zeile);
        if (e.startnummer.isEmpty() && e.zeit.isEmpty())
            continue;
        const bool unbestaetigt = eventlines::field(zeile, 4) == kUnbestaetigt;
        if (unbestaetigt)
            e.korrigiert = true;
        if (e.korrigiert) {
            // The station's list of results owns a result it holds: it sends it again or asks.
            bool ok = false;
            const std::optional<ResultOutbox::Eintrag> imAusgang = ausgang.eintrag(e.startnummer.toInt(&ok));
            if (ok && imAusgang && imAusgang->wert() == ergebnistext(e.zeit, 0, false, aufloesung).chopped(1))
                continue;
            // From an earlier run: saving the list asks before it replaces another result the
            // event holds now (what the event held when it was taken is not known here).
            e.uebernommen = true;
        }
        if (unbestaetigt)
            ++u.unbestaetigt;
        u.eintraege.append(e);
    }
    return u;
}

QString FehlerlistenSicherung::meldung(const Uebernahme& u)
{
    if (u.eintraege.isEmpty())
        return u.nichtUebernommen;
    const qsizetype n = u.eintraege.size();
    QString text = (n == 1 ? QStringLiteral("Aus der letzten Erfassung dieser Veranstaltung wurde 1 Eintrag in die "
                                            "Fehlerliste \u00FCbernommen")
                           : QStringLiteral("Aus der letzten Erfassung dieser Veranstaltung wurden %1 Eintr\u00E4ge in "
                                            "die Fehlerliste \u00FCbernommen")
                                 .arg(n));
    if (u.unbestaetigt > 0)
        text += QStringLiteral(", darunter %1 gesendete Ergebnisse, deren Speicherung der Server nicht best\u00E4tigt "
                               "hatte; sie sind zum erneuten Senden markiert")
                    .arg(u.unbestaetigt);
    QStringList zeilen;
    for (const Fehlereintrag& e : u.eintraege)
        zeilen.append(QStringLiteral("%1  %2").arg(e.startnummer, e.zeit));
    text += QStringLiteral(". \u00DCber \"Fehlerliste bearbeiten\" k\u00F6nnen Sie sie zuordnen und senden.\n\r\n\r")
        + zeilen.join(QStringLiteral("\n\r"));
    return u.nichtUebernommen.isEmpty() ? text : text + QStringLiteral("\n\r\n\r") + u.nichtUebernommen;
}

QString FehlerlistenSicherung::unbestaetigtFrage(qsizetype anzahl, bool bewahrt)
{
    return QStringLiteral("Der Server hat %1 gesendete Ergebnisse noch nicht best\u00E4tigt. ").arg(anzahl)
        + (bewahrt ? QStringLiteral("Sie bleiben gesichert und werden beim n\u00E4chsten \u00D6ffnen der Erfassung "
                                    "dieser Veranstaltung zum erneuten Senden in die Fehlerliste \u00FCbernommen.")
                   : QStringLiteral("Nach dem Schlie\u00DFen erfahren Sie nicht mehr, ob sie gespeichert wurden."))
        + QStringLiteral("\n\r\n\rM\u00F6chten Sie die Maske trotzdem schlie\u00DFen?");
}

QString FehlerlistenSicherung::fehlerlisteFrage(qsizetype anzahl, bool bewahrt)
{
    const QString liste = anzahl == 1
        ? QStringLiteral("Die Fehlerliste enth\u00E4lt noch 1 nicht gesendeten Eintrag, ")
            + (bewahrt ? QStringLiteral("der gesichert bleibt und beim n\u00E4chsten \u00D6ffnen der Erfassung dieser "
                                        "Veranstaltung wieder in der Fehlerliste steht.")
                       : QStringLiteral("der beim Schlie\u00DFen verloren geht."))
        : QStringLiteral("Die Fehlerliste enth\u00E4lt noch %1 nicht gesendete Eintr\u00E4ge, ").arg(anzahl)
            + (bewahrt ? QStringLiteral("die gesichert bleiben und beim n\u00E4chsten \u00D6ffnen der Erfassung dieser "
                                        "Veranstaltung wieder in der Fehlerliste stehen.")
                       : QStringLiteral("die beim Schlie\u00DFen verloren gehen."));
    return liste + QStringLiteral("\n\r\n\rM\u00F6chten Sie die Maske trotzdem schlie\u00DFen?");
}

} // namespace velocan::manualentry
