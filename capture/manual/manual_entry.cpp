#include "capture/manual/manual_entry.h"

#include "capture/capture_recovery.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/event_document.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"

#include <QSignalBlocker>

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

QString stellenFehler(const QString& text, int erfassungsmaske, Zeitaufloesung aufloesung)
{
    if (erfassungsmaske >= 3 || !text.contains(u':'))
        return {};
    const std::optional<Laufzeit> zeit = StrToLaufzeit(text);
    const bool hundertstel = aufloesung == Zeitaufloesung::Hundertstel;
    if (!zeit || *zeit % (hundertstel ? 10 : 100) == 0)
        return {};
    const QString einheit = hundertstel ? QStringLiteral("Hundertstelsekunden") : QStringLiteral("Zehntelsekunden");
    return QStringLiteral("Die Laufzeit %1 hat mehr Nachkommastellen, als diese Veranstaltung speichert: sie "
                          "speichert Laufzeiten in %2, gespeichert w\u00FCrde %3. Bitte geben Sie die Laufzeit in %2 "
                          "ein.")
        .arg(text.trimmed(), einheit, LaufzeitFormatieren(*zeit, aufloesung));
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
    // Given to the runner by the user now: what the runner held when the time was taken is not
    // known, so saving asks before it replaces any other result the server holds for him.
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

qsizetype Fehlerliste::ersetzteEntfernen(const QString& startnummer)
{
    return m_eintraege.removeIf([&](const Fehlereintrag& e) { return e.korrigiert && e.startnummer == startnummer; });
}

bool Fehlerliste::zeitNachtragen(const QString& startnummer, const QString& zeit)
{
    for (qsizetype i = m_eintraege.size() - 1; i >= 0; --i) {
        Fehlereintrag& e = m_eintraege[i];
        if (e.startnummer == startnummer && !e.korrigiert && e.zeit.isEmpty()) {
            e.zeit = zeit;
            return true;
        }
    }
    return false;
}

FehlerlistenSicherung::FehlerlistenSicherung(Session& session)
    : m_session(&session)
    , m_event(capturerecovery::Veranstaltung::aus(session))
{
    if (!m_event.leer() && !session.state().ProgrammPfad.isEmpty())
        m_path = capturerecovery::path(session.state().ProgrammPfad, m_event.pfad, capturerecovery::kManualErrorList);
}

FehlerlistenSicherung::FehlerlistenSicherung(Session& session, const capturerecovery::Veranstaltung& event)
    : m_session(&session)
    , m_event(event)
{
    if (!m_event.leer() && !session.state().ProgrammPfad.isEmpty())
        m_path = capturerecovery::path(session.state().ProgrammPfad, m_event.pfad, capturerecovery::kManualErrorList);
}

Status FehlerlistenSicherung::anfuegen(const Fehlereintrag& eintrag) const
{
    if (m_path.isEmpty())
        return { Status::Error::NotFound,
            QStringLiteral("Es ist kein Programmordner oder keine Veranstaltung bekannt, in dem die Fehlerliste "
                           "gesichert werden kann.") };
    const capturerecovery::Inhalt inhalt = capturerecovery::read(m_path, m_event);
    QStringList zeilen;
    if (inhalt.herkunft == capturerecovery::Herkunft::Eigen)
        zeilen = inhalt.lines;
    else if (inhalt.herkunft != capturerecovery::Herkunft::Fehlt)
        return { Status::Error::OtherEvent,
            QStringLiteral("Die Datei \u201E%1\u201C h\u00E4lt die Fehlerliste einer anderen Veranstaltung.")
                .arg(m_path) };
    else if (!inhalt.status.ok() && inhalt.status.error != Status::Error::NotFound)
        return inhalt.status;
    zeilen.append(eintrag.line());
    return capturerecovery::write(m_path, m_event, zeilen);
}

Status FehlerlistenSicherung::bewahren(const Fehlerliste& liste) const
{
    if (m_path.isEmpty())
        return {};
    QStringList zeilen;
    for (const Fehlereintrag& e : liste.eintraege())
        zeilen.append(e.line());
    return capturerecovery::write(m_path, m_event, zeilen);
}

bool FehlerlistenSicherung::veranstaltungGeaendert(const capturerecovery::Veranstaltung& event)
{
    if (m_path.isEmpty() || event.pfad != m_event.pfad || m_event.gleicheVeranstaltung(event))
        return false;
    m_event = event;
    return true;
}

namespace {

    // The error list's file in words, one entry per line ("Startnummer 12: 0:05:03,4").
    QStringList fehlerlisteInWorten(const QStringList& lines)
    {
        QStringList worte;
        for (const QString& zeile : lines) {
            const Fehlereintrag e = Fehlereintrag::parse(zeile);
            if (!e.startnummer.isEmpty() || !e.zeit.isEmpty())
                worte.append(QStringLiteral("Startnummer %1: %2").arg(e.startnummer, e.zeit));
        }
        return worte;
    }

    const capturerecovery::Sorte& fehlerlistenSorte()
    {
        static const capturerecovery::Sorte s { capturerecovery::kManualErrorList,
            QStringLiteral("die Fehlerliste der Zieleinlauferfassung"), QStringLiteral("übernommen"),
            fehlerlisteInWorten };
        return s;
    }

} // namespace

FehlerlistenSicherung::Uebernahme FehlerlistenSicherung::uebernehmen() const
{
    Uebernahme u;
    if (m_path.isEmpty() || !m_session) {
        u.status = { Status::Error::NotFound, {} };
        return u;
    }
    const capturerecovery::Angebot angebot
        = capturerecovery::anbieten(m_session->state().ProgrammPfad, m_event, fehlerlistenSorte(), m_path);
    u.nichtUebernommen = angebot.hinweis;
    u.fragen = angebot.fragen;
    const capturerecovery::Inhalt inhalt = capturerecovery::read(m_path, m_event);
    u.status = inhalt.status;
    if (inhalt.herkunft == capturerecovery::Herkunft::Eigen)
        eintraegeLesen(inhalt.lines, u);
    else if (u.status.ok())
        u.status = { Status::Error::NotFound, {} };
    // This event's files at other names join the list.
    for (const capturerecovery::Fund& f : angebot.eigene) {
        const capturerecovery::Inhalt dort = capturerecovery::read(f.pfad, m_event);
        if (dort.herkunft != capturerecovery::Herkunft::Eigen)
            continue;
        eintraegeLesen(dort.lines, u);
        u.genommen.append(f);
        if (u.status.error == Status::Error::NotFound)
            u.status = {};
    }
    return u;
}

FehlerlistenSicherung::Uebernahme FehlerlistenSicherung::angebotLesen(const capturerecovery::Fund& fund) const
{
    Uebernahme u;
    const capturerecovery::Inhalt inhalt = capturerecovery::read(fund.pfad, {});
    u.status = inhalt.status;
    if (u.status.ok())
        eintraegeLesen(inhalt.lines, u);
    return u;
}

void FehlerlistenSicherung::eintraegeLesen(const QStringList& lines, Uebernahme& u) const
{
    const ResultOutbox& ausgang = ResultOutbox::of(*m_session);
    const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session->state().Zeitmessfamilie);
    for (const QString& zeile : lines) {
        Fehlereintrag e = Fehlereintrag::parse(zeile);
        if (e.startnummer.isEmpty() && e.zeit.isEmpty())
            continue;
        // A result sent and not confirmed (an earlier version kept it here too) is the station's
        // list of results', which had it before it was sent: it sends it again or asks.
        const bool unbestaetigt = eventlines::field(zeile, 4) == kUnbestaetigt;
        if (unbestaetigt)
            continue;
        if (e.korrigiert) {
            // So is a result it holds or has delivered: never offered a second time.
            bool ok = false;
            const qint32 nr = e.startnummer.toInt(&ok);
            const QString wert = ergebnistext(e.zeit, 0, false, aufloesung).chopped(1);
            const std::optional<ResultOutbox::Eintrag> imAusgang = ausgang.eintrag(nr);
            if (ok && ((imAusgang && imAusgang->wert() == wert) || ausgang.zugestellt(nr, wert)))
                continue;
            // From an earlier run: saving the list asks before it replaces another result the
            // event holds now (what the event held when it was taken is not known here).
            e.uebernommen = true;
        }
        u.eintraege.append(e);
    }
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
    QStringList zeilen;
    for (const Fehlereintrag& e : u.eintraege)
        zeilen.append(QStringLiteral("%1  %2").arg(e.startnummer, e.zeit));
    text += QStringLiteral(". \u00DCber \"Fehlerliste bearbeiten\" k\u00F6nnen Sie sie zuordnen und senden.\n\r\n\r")
        + zeilen.join(QStringLiteral("\n\r"));
    return u.nichtUebernommen.isEmpty() ? text : text + QStringLiteral("\n\r\n\r") + u.nichtUebernommen;
}

QString FehlerlistenSicherung::unbestaetigtFrage(qsizetype anzahl)
{
    const bool eines = anzahl == 1;
    return (eines ? QStringLiteral("Der Server hat 1 gesendetes Ergebnis noch nicht best\u00E4tigt. Es bleibt")
                  : QStringLiteral("Der Server hat %1 gesendete Ergebnisse noch nicht best\u00E4tigt. Sie bleiben")
                        .arg(anzahl))
        + QStringLiteral(" in der Liste der Ergebnisse, die noch zum Server m\u00FCssen, und ")
        + (eines ? QStringLiteral("wird") : QStringLiteral("werden"))
        + QStringLiteral(" von ihr gesendet, bis der Server antwortet; nach dem Schlie\u00DFen erfahren Sie das "
                         "Ergebnis im Hauptfenster.\n\r\n\rM\u00F6chten Sie die Maske trotzdem schlie\u00DFen?");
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

namespace velocan {

using namespace manualentry;

ManualEntry::ManualEntry(Session& session, Modus mode, const StopwatchClock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_mode(mode)
    , m_stopwatch(clock)
    , m_eventPath(session.document().WettkampfDateiName())
{
    m_station = new StopwatchStation(
        m_stopwatch, session.networkPorts().stopwatch, session.networkPorts().listenAddress, this);
    m_station->setHost(session.state().StoppuhrServer);
    m_station->setBackupFolder(session.state().ProgrammPfad);
    m_transfer = new ResultTransfer(session, kErgebnisAntwortfristMs, this);
    connect(m_transfer, &ResultTransfer::listFinished, this, &ManualEntry::settleList);
    connect(m_transfer, &ResultTransfer::lateResults, this, &ManualEntry::settleLateList);
    // A time the user keeps out with "Nein" to the list of results' question waits in this error list.
    if (m_mode != Modus::Sprecher)
        m_transfer->outbox().setFehlerliste(
            this, [this](qint32 startnummer, const QString& wert) { return keepNo(startnummer, wert); });
    QSignalBlocker unheard(this); // nobody listens yet: the window asks for openingNotices()
    readEvent();
    // Its event edited (a name or date corrected) is still its event: the error list's file
    // follows; once the event is closed, nothing more does.
    const EventDocument& document = session.document();
    connect(&document, &EventDocument::eventClosed, this, [this] { m_eventClosed = true; });
    connect(&document, &EventDocument::edited, this, [this, &document] {
        if (!m_eventClosed && document.eventOpen()
            && m_backup.veranstaltungGeaendert(capturerecovery::Veranstaltung::aus(m_session)))
            keep();
    });
    // What an earlier window of this event left in its error list comes back into this one's list;
    // what it sent without a confirmation is the station's list of results', which sends it.
    if (m_mode != Modus::Sprecher) {
        m_backup = FehlerlistenSicherung(session);
        FehlerlistenSicherung::Uebernahme alt = m_backup.uebernehmen();
        // A result the event holds already has arrived: it is not offered again.
        alt.eintraege.removeIf([this](const Fehlereintrag& e) {
            const std::optional<Teilnehmer> t = e.korrigiert ? finde(m_eventLines, e.startnummer) : std::nullopt;
            return t && ResultOutbox::gleicherWert(t->leistung, e.zeit);
        });
        for (const Fehlereintrag& e : alt.eintraege)
            m_errorList.append(e);
        m_takenOver = alt.status.ok() || alt.status.error == Status::Error::NotFound
            ? FehlerlistenSicherung::meldung(alt)
            : alt.status.message;
        m_keptOffered = alt.fragen;
        // Files of this event at other names, taken in: kept in its own file, they go.
        if (!alt.genommen.isEmpty()) {
            keep();
            if (!m_keepError.isEmpty())
                m_takenOver += QStringLiteral("\n\r") + m_keepError;
            else
                for (const capturerecovery::Fund& f : alt.genommen)
                    if (const Status s = capturerecovery::genommen(f); !s.ok())
                        m_takenOver += QStringLiteral("\n\r") + s.message;
        }
    }
}

QList<ManualEntry::OpeningQuestion> ManualEntry::openingQuestions()
{
    QList<OpeningQuestion> fragen;
    for (const capturerecovery::Angebot::Frage& f : std::exchange(m_keptOffered, {})) {
        const capturerecovery::Fund fund = f.fund;
        fragen.append({ f.text, [this, fund](bool ja) {
                           if (!ja)
                               return;
                           const FehlerlistenSicherung::Uebernahme u = m_backup.angebotLesen(fund);
                           if (!u.status.ok()) {
                               tell(u.status.message);
                               return;
                           }
                           for (const Fehlereintrag& e : u.eintraege)
                               m_errorList.append(e);
                           keep();
                           // Gone once this window's own file keeps its entries.
                           if (m_keepError.isEmpty())
                               if (const Status s = capturerecovery::genommen(fund); !s.ok())
                                   tell(s.message);
                           tell(FehlerlistenSicherung::meldung(u), false);
                       } });
    }
    return fragen;
}

Zeitaufloesung ManualEntry::storedResolution() const
{
    return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
}

void ManualEntry::readEvent()
{
    QStringList event;
    QStringList relay;
    // The window's copy is its own event's: a file of another event at the path is not read as it.
    // While its event is open, the document knows which that is (also under a name or date the
    // editor corrected); afterwards the copy does.
    const EventDocument& document = m_session.document();
    const QStringList& known = !m_eventClosed && document.eventOpen() && document.WettkampfDateiName() == m_eventPath
        ? document.Wettkampfdatei()
        : m_eventLines;
    const textfile::Status status = known.isEmpty()
        ? EventDocument::readFiles(m_eventPath, event, relay)
        : EventDocument::readFilesOf(EventIdentity::of(known), m_eventPath, event, relay);
    if (!status.ok()) {
        // The copy keeps what it had; lookups go on on it.
        if (m_eventLines.isEmpty() && m_session.document().WettkampfDateiName() == m_eventPath)
            m_eventLines = m_session.document().Wettkampfdatei();
        // Told once while the same reason stands; the next number looked up tries again.
        if (status.message != m_readError)
            tell(status.message);
        m_readError = status.message;
        return;
    }
    m_readError.clear();
    m_eventLines = event;
}

QStringList ManualEntry::openingNotices() const
{
    QStringList notices;
    for (const QString& text : { m_readError, m_takenOver })
        if (!text.isEmpty())
            notices.append(text);
    return notices;
}

void ManualEntry::reloadIfResults()
{
    if (!m_session.state().ErgebnisseVorhanden)
        return;
    readEvent();
    m_session.state().ErgebnisseVorhanden = false;
}

bool ManualEntry::readEventNow()
{
    m_session.state().ErgebnisseVorhanden = false;
    readEvent();
    return m_readError.isEmpty();
}

std::optional<Teilnehmer> ManualEntry::find(const QString& startnummer)
{
    reloadIfResults();
    if (std::optional<Teilnehmer> t = finde(m_eventLines, startnummer))
        return t;
    // A late entry registered at another station since the copy was read is found in the event
    // as it is now: the copy is read again before a number counts as not found.
    readEvent();
    return finde(m_eventLines, startnummer);
}

bool ManualEntry::fileNotFound(const QString& startnummer, const QString& time)
{
    // A time for a number filed without one (the time typed or stopped after it) goes with it.
    const bool nachgetragen = !time.isEmpty() && m_errorList.zeitNachtragen(startnummer, time);
    // The same number looked up again before its time came is filed once.
    const Fehlereintrag ohneZeit { startnummer, QString(), false };
    const bool schonDa = time.isEmpty() && !m_errorList.isEmpty() && m_errorList.eintraege().last() == ohneZeit;
    if (!nachgetragen && !schonDa)
        m_errorList.append({ startnummer, time, false });
    keep();
    return nachgetragen;
}

void ManualEntry::replaceErrorList(const Fehlerliste& list)
{
    m_errorList = list;
    keep();
}

void ManualEntry::keep()
{
    emit errorListChanged();
    if (m_mode == Modus::Sprecher)
        return;
    const Status s = m_backup.bewahren(m_errorList);
    // Told once for each failure; the entries stay with the entry meanwhile.
    if (!s.ok() && s.message != m_keepError)
        tell(QStringLiteral("Die Fehlerliste konnte nicht im Programmordner gesichert werden:\n\r") + s.message
            + QStringLiteral("\n\rSie bleibt in diesem Fenster, geht aber verloren, wenn das Programm endet."));
    m_keepError = s.ok() ? QString() : s.message;
}

ManualEntry::Known ManualEntry::knownTime(const Teilnehmer& t)
{
    // Compared with what the server holds at this moment, never with the copy read at the log-on
    // nor with what this station sent earlier: another station may have stored a time since.
    ResultOutbox& outbox = m_transfer->outbox();
    const qint32 nr = t.startnummer.toInt();
    QString fehler;
    const std::optional<QString> amServer = outbox.amServer(nr, fehler);
    Known k;
    k.gelesen = amServer ? *amServer : t.leistung;
    if (k.gelesen.trimmed().isEmpty())
        k.gelesen = kAnnulliert;
    if (k.gelesen != kAnnulliert) {
        k.time = k.gelesen;
        return k;
    }
    // The server holds none: a time of this station still on its way to it counts.
    if (const std::optional<ResultOutbox::Eintrag> e = outbox.eintrag(nr);
        e && e->befehl != commands::LoeschErgebnis && e->wert() != kAnnulliert)
        k.time = e->wert();
    return k;
}

ManualEntry::OverwriteQuestion ManualEntry::keepOut(
    const QString& startnummer, const QString& reading, const QString& ergebnistext, const Known& known)
{
    m_errorList.append({ startnummer, reading, false });
    keep();
    noteTaken(startnummer, ergebnistext.chopped(ergebnistext.endsWith(u';') ? 1 : 0));
    return { startnummer, reading, ergebnistext, known.time, known.gelesen, m_lastTaken.value(startnummer) };
}

bool ManualEntry::isNewest(const OverwriteQuestion& q) const { return m_lastTaken.value(q.startnummer) == q.taken; }

ManualEntry::OverwriteOutcome ManualEntry::overwrite(const OverwriteQuestion& q)
{
    using Kind = OverwriteOutcome::Kind;
    const qsizetype row = m_errorList.eintraege().indexOf(Fehlereintrag { q.startnummer, q.reading, false });
    if (row < 0)
        return { Kind::Gone, {}, {} };
    if (!isNewest(q))
        return { Kind::Superseded, {}, {} };
    // What the server holds for the runner now: a time stored meanwhile (also while the question
    // stood) is asked about again, never replaced unasked.
    const std::optional<Teilnehmer> t = find(q.startnummer);
    const Known known = t ? knownTime(*t) : Known {};
    if (known.time != q.known || known.gelesen != q.gelesen)
        return { Kind::KnownChanged, known.time, known.gelesen };
    m_errorList.loeschen(row);
    keep();
    // Over what the user chose to replace: the list of results compares once more right before
    // it leaves.
    send(q.startnummer, q.ergebnistext, ResultTransfer::Ueber { q.gelesen, true });
    return { Kind::Sent, {}, {} };
}

void ManualEntry::noteTaken(const QString& startnummer, const QString& ergebnis)
{
    m_lastTaken.insert(startnummer, ++m_taken);
    emit timeTaken(startnummer, ergebnis);
}

void ManualEntry::send(
    const QString& startnummer, const std::optional<QString>& text, const std::optional<ResultTransfer::Ueber>& ueber)
{
    const qint32 nr = startnummer.toInt();
    const qint32 id = m_session.client().ClientID();
    const NetzAnfrage a = text ? ergebnisAnfrage(id, nr, *text) : annullierungsAnfrage(id, nr);
    const SentResult sent { startnummer, text ? text->chopped(text->endsWith(u';') ? 1 : 0) : QString() };
    // The station's list of results takes it first, connection or not: it is the one owner of the
    // value until the server has it, sends it again without a reply and keeps it over the
    // program's end. Nothing of it stays in the error list.
    m_transfer->sendSingle(
        a, [this, sent](ResultTransfer::Outcome outcome, const QString& antwort) { settle(sent, outcome, antwort); },
        ueber);
    m_session.state().ErgebnisseVorhanden = false;
    // Nothing older than this value is sent for the runner afterwards, also not a time an earlier
    // run left in the error list to be sent.
    m_errorList.ersetzteEntfernen(startnummer);
    noteTaken(startnummer, sent.ergebnis);
    m_unconfirmed.append(sent);
    keep();
}

bool ManualEntry::settled(const SentResult& sent)
{
    for (qsizetype i = 0; i < m_unconfirmed.size(); ++i) {
        const SentResult& u = m_unconfirmed.at(i);
        if (u.startnummer == sent.startnummer && u.ergebnis == sent.ergebnis) {
            m_unconfirmed.removeAt(i);
            return true;
        }
    }
    return false;
}

namespace {
    QString wasGesendet(const ManualEntry::SentResult& sent)
    {
        return sent.ergebnis.isEmpty()
            ? QStringLiteral("Die Annullierung der Leistung der Startnummer %1").arg(sent.startnummer)
            : QStringLiteral("Das Ergebnis %1 der Startnummer %2").arg(sent.ergebnis, sent.startnummer);
    }
} // namespace

void ManualEntry::settle(const SentResult& sent, ResultTransfer::Outcome outcome, const QString& text)
{
    switch (outcome) {
    case ResultTransfer::Outcome::Confirmed:
        settled(sent);
        emit confirmed(sent);
        return;
    case ResultTransfer::Outcome::Refused:
        settled(sent);
        fileRefused(sent,
            text.isEmpty() ? QStringLiteral("wurde vom Server nicht gespeichert.")
                           : QStringLiteral("wurde vom Server nicht gespeichert:\n") + text);
        return;
    case ResultTransfer::Outcome::Unanswered:
        waitsForServer(sent,
            m_session.client().isConnected()
                ? QStringLiteral("wurde vom Server nicht innerhalb von %1 Sekunden best\u00E4tigt.")
                      .arg((m_transfer->timeoutMs() + 999) / 1000)
                : QStringLiteral("wurde vom Server nicht best\u00E4tigt: die Verbindung zum Server ist unterbrochen."));
        return;
    case ResultTransfer::Outcome::NotSent:
        waitsForServer(sent, QStringLiteral("wurde nicht gesendet: ") + text);
        return;
    case ResultTransfer::Outcome::LateConfirmed:
    case ResultTransfer::Outcome::LateRefused:
    case ResultTransfer::Outcome::NotSentAnyMore:
    case ResultTransfer::Outcome::Superseded:
        settleLate(sent, outcome, text);
        return;
    }
}

void ManualEntry::waitsForServer(const SentResult& sent, const QString& why)
{
    // It stays the list of results' to send: the window names it and stays as it is (the number
    // selected for the next runner), it waits in no other list, and its outcome comes late.
    const bool abgeloest = m_transfer->listRetired();
    tell(wasGesendet(sent) + u' ' + why
        + (abgeloest ? QString()
                     : QStringLiteral("\n\rEs bleibt gesichert in der Liste der Ergebnisse, die noch zum Server "
                                      "m\u00FCssen, und wird von ihr gesendet, bis der Server es best\u00E4tigt.")));
}

void ManualEntry::settleLate(const SentResult& sent, ResultTransfer::Outcome outcome, const QString& reason)
{
    settled(sent);
    const bool stored = outcome == ResultTransfer::Outcome::LateConfirmed;
    // Without a reply nothing came late: the station's list does not send the value again.
    const bool answered
        = outcome != ResultTransfer::Outcome::NotSentAnyMore && outcome != ResultTransfer::Outcome::Superseded;
    const QString spaet
        = answered ? QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\n") : QString();
    if (sent.ergebnis.isEmpty()) {
        tell(spaet
                + (stored ? QStringLiteral("Der Server hat die Leistung der Startnummer %1 annulliert.")
                                .arg(sent.startnummer)
                        : answered ? QStringLiteral(
                              "Der Server hat die Annullierung der Leistung der Startnummer %1 abgelehnt:\n%2")
                                         .arg(sent.startnummer, reason)
                                   : QStringLiteral(
                                       "Die Annullierung der Leistung der Startnummer %1 wird nicht mehr gesendet:\n%2")
                                         .arg(sent.startnummer, reason)),
            false);
        return;
    }
    if (outcome == ResultTransfer::Outcome::Superseded) {
        // A newer value of the runner goes in its place (taken here, or the server's kept on the
        // user's word): this one is no longer his.
        tell(QStringLiteral("Das Ergebnis %1 der Startnummer %2 wird nicht mehr gesendet:\n%3")
                 .arg(sent.ergebnis, sent.startnummer, reason),
            false);
        return;
    }
    if (stored) {
        emit settledLate(sent.startnummer, sent.ergebnis + u';', true);
        tell(spaet
                + QStringLiteral("Der Server hat das Ergebnis %1 der Startnummer %2 gespeichert.")
                      .arg(sent.ergebnis, sent.startnummer),
            false);
        return;
    }
    if (!answered) {
        // Not sent any more on the user's "Nein" to the list of results' question: the list has put
        // the time into the error list already (keepNo), and its reason says so.
        tell(QStringLiteral("Das Ergebnis %1 der Startnummer %2 wird nicht mehr gesendet:\n%3")
                 .arg(sent.ergebnis, sent.startnummer, reason),
            false);
        return;
    }
    // Refused after all: the time needs the user now, and waits for him in the error list, to be
    // given to the right participant.
    m_errorList.append({ sent.startnummer, sent.ergebnis, false });
    keep();
    emit settledLate(sent.startnummer, sent.ergebnis + u';', false);
    tell(spaet
        + QStringLiteral("Das Ergebnis %1 der Startnummer %2 wurde vom Server nicht gespeichert:\n%3")
              .arg(sent.ergebnis, sent.startnummer, reason)
        + QStringLiteral("\n\rEs steht in der Fehlerliste, wo Sie es dem richtigen Teilnehmer zuordnen k\u00F6nnen."));
}

bool ManualEntry::keepNo(qint32 startnummer, const QString& wert)
{
    // The user kept the server's value on the list of results' question: the time waits here
    // with its runner, to be given to the right one or sent again from the error list.
    const QString nr = QString::number(startnummer);
    m_errorList.append({ nr, wert, false });
    keep();
    emit settledLate(nr, wert + u';', false);
    return true;
}

void ManualEntry::settleList()
{
    // The error list's window handed the list over when it sent it; whatever way it closes, a
    // result the server refused comes back as an error, to be given to the right participant,
    // and one without a reply stays the list of results' to send.
    for (const ResultTransfer::ListResult& r : m_transfer->lastList()) {
        const QString nr = QString::number(r.startnummer);
        const QString zeit = r.ergebnistext.chopped(r.ergebnistext.endsWith(u';') ? 1 : 0);
        // The newest time of the runner: a question about an earlier one no longer stands.
        noteTaken(nr, zeit);
        if (r.outcome == ResultTransfer::Outcome::Refused)
            m_errorList.append({ nr, zeit, false });
    }
    keep();
}

void ManualEntry::settleLateList(const QList<ResultTransfer::ListResult>& results)
{
    // Results sent from the error list that the server confirmed or refused after their waiting
    // time: a refused one needs the user again.
    QList<ReplyOutcome> spaete;
    for (const ResultTransfer::ListResult& r : results) {
        spaete.append(r.reply);
        // Not sent any more (the user's "Nein" to the list of results' question, which put the time
        // into the error list itself; a newer value of the runner): told, not filed again.
        if (r.outcome != ResultTransfer::Outcome::LateConfirmed && r.outcome != ResultTransfer::Outcome::LateRefused)
            continue;
        const QString nr = QString::number(r.startnummer);
        const bool stored = r.outcome == ResultTransfer::Outcome::LateConfirmed;
        if (!stored)
            m_errorList.append({ nr, r.ergebnistext.chopped(r.ergebnistext.endsWith(u';') ? 1 : 0), false });
        emit settledLate(nr, r.ergebnistext, stored);
    }
    keep();
    tell(spaeteAntwortenMeldung(spaete)
            + QStringLiteral("\nDie Fehlerliste enth\u00E4lt jetzt %1.").arg(anzahlText(m_errorList.size())),
        false);
}

void ManualEntry::fileRefused(const SentResult& sent, const QString& why)
{
    if (sent.ergebnis.isEmpty()) {
        // An annulment carries no time to keep; the participant's result is as the server has it.
        tell(wasGesendet(sent) + u' ' + why
            + QStringLiteral("\n\rBitte pr\u00FCfen Sie die Leistung und annullieren Sie sie gegebenenfalls erneut."));
        emit notStored(sent);
        return;
    }
    // It needs the user: it waits in the error list to be given to the right participant.
    m_errorList.append({ sent.startnummer, sent.ergebnis, false });
    keep();
    emit notStored(sent);
    tell(wasGesendet(sent) + u' ' + why
        + QStringLiteral("\n\rEs wurde in die Fehlerliste eingetragen; \u00FCber \"Fehlerliste bearbeiten\" "
                         "k\u00F6nnen Sie es dem richtigen Teilnehmer zuordnen."));
}

} // namespace velocan
