#include "capture/result_outbox.h"

#include "capture/record_file_io.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/network/client_part.h"
#include "core/network/protocol_records.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/time_text.h"
#include "core/timing_records.h"
#include "core/windows1252.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace velocan {

Q_LOGGING_CATEGORY(lcResultOutbox, "velocan.capture.outbox", QtWarningMsg)

namespace {

    const QString kNoResultText = kNoResult.toString();

    // Journal lines after the file's head: "+<id>;<start number>;<request>;<Bundesland>;<what the
    // event held>;<taken>;<result text with its ';'>" puts a runner's newest value, "-<id>" lets it
    // go. The result text comes last: it ends in ';' itself.
    QString zahl(double tage) { return QString::number(tage, 'g', 17); }

    // "99:99:99,99" for a runner without result, else the value: for the questions.
    QString gezeigt(const QString& wert)
    {
        return ResultOutbox::gleicherWert(wert, kNoResultText) ? QStringLiteral("kein Ergebnis") : wert;
    }

} // namespace

// What the list knows of an entry while the program runs: its requests on their way, when it is
// sent again, and the senders that were told "no reply" and wait for a late outcome.
struct ResultOutbox::Laufend {
    int unterwegs = 0;
    bool auto_ = false; // a request of the list's own is on its way
    qint64 naechsterVersuch = 0; // ms since the epoch; 0: at once
    QList<std::shared_ptr<Hoerer>> hoerer;
};

// One sender's request and what it has been told.
struct ResultOutbox::Hoerer {
    QPointer<const QObject> asker;
    bool hadAsker = false;
    OutcomeCallback done;
    SentRequest request;
    bool erstesGemeldet = false;
    bool spaetGemeldet = false;
};

bool ResultOutbox::gleicherWert(const QString& a, const QString& b)
{
    // Run times by their value ("00:45:00,0" and "0:45:00,0"), anything else as text.
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x == y)
        return true;
    if (!x.contains(u':') || !y.contains(u':'))
        return false;
    const std::optional<Laufzeit> tx = StrToLaufzeit(x);
    const std::optional<Laufzeit> ty = StrToLaufzeit(y);
    return tx && ty && *tx == *ty;
}

bool ResultOutbox::istErgebnis(QStringView befehl)
{
    return befehl == commands::ChipErgebnis || befehl == commands::Ergebnisse || befehl == commands::Ergebnisliste
        || befehl == commands::LoeschErgebnis || befehl == commands::Restmeter;
}

QString ResultOutbox::Eintrag::wert() const { return ergebnis.endsWith(u';') ? ergebnis.chopped(1) : ergebnis; }

NetzAnfrage ResultOutbox::Eintrag::anfrage(qint32 clientId) const
{
    NetzAnfrage a;
    a.ClientID = clientId;
    a.Befehl = befehl;
    a.Startnummer = startnummer;
    a.Zusatznummer = 0;
    a.Name = ergebnis;
    a.Bundesland = bundesland;
    return a;
}

// --- The list of the session's event -------------------------------------------------------------

ResultOutbox& ResultOutbox::of(Session& session)
{
    const capturerecovery::Veranstaltung jetzt = capturerecovery::Veranstaltung::aus(session.document());
    ClientPart& client = session.client();
    ResultOutbox* gefunden = nullptr;
    for (ResultOutbox* o : client.findChildren<ResultOutbox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!o->m_abgeloest)
            gefunden = o;
    }
    if (gefunden && gefunden->m_veranstaltung.pfad == jetzt.pfad) {
        if (gefunden->m_veranstaltung.gleicheVeranstaltung(jetzt))
            return *gefunden;
        // Another event at the same path while values of the former one wait: they are kept
        // aside for that event and named, never sent as this one's.
        if (gefunden->m_eintraege.isEmpty()) {
            gefunden->m_veranstaltung = jetzt;
            return *gefunden;
        }
    }
    if (gefunden) {
        gefunden->m_abgeloest = true;
        gefunden->m_timer->stop();
        gefunden->m_bald->stop();
        gefunden->deleteLater();
    }
    return *new ResultOutbox(session, &client);
}

ResultOutbox::ResultOutbox(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_veranstaltung(capturerecovery::Veranstaltung::aus(session.document()))
    , m_timer(new QTimer(this))
    , m_bald(new QTimer(this))
    , m_sessionLink(std::make_unique<SessionResultLink>(session))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ResultOutbox::sendeWartende);
    m_bald->setSingleShot(true);
    m_bald->setInterval(0);
    connect(m_bald, &QTimer::timeout, this, &ResultOutbox::sendeWartende);
    const QString programmPfad = session.state().ProgrammPfad;
    if (!m_veranstaltung.leer() && !programmPfad.isEmpty())
        m_pfad = capturerecovery::path(programmPfad, m_veranstaltung.pfad, capturerecovery::kOutbox);
    laden();
}

ResultOutbox::~ResultOutbox() = default;

ResultLink& ResultOutbox::link()
{
    // The newest owner that still lives: a second processing of the same window while it reads a
    // file, then the window's own again.
    for (qsizetype i = m_links.size() - 1; i >= 0; --i)
        if (m_links.at(i).first)
            return *m_links.at(i).second;
    return *m_sessionLink;
}

const ResultOutbox::Veraltet* ResultOutbox::veraltetPruefung() const
{
    for (qsizetype i = m_veraltet.size() - 1; i >= 0; --i)
        if (m_veraltet.at(i).first)
            return &m_veraltet.at(i).second;
    return nullptr;
}

void ResultOutbox::setLink(const QObject* owner, ResultLink* link)
{
    m_links.removeIf([owner](const auto& l) { return !l.first || l.first == owner; });
    m_links.append({ owner, link });
}

void ResultOutbox::setVeraltetPruefung(const QObject* owner, Veraltet pruefung)
{
    m_veraltet.removeIf([owner](const auto& v) { return !v.first || v.first == owner; });
    m_veraltet.append({ owner, std::move(pruefung) });
}

double ResultOutbox::jetzt() const { return timingrecords::dateTimeToDays(QDateTime::currentDateTime()); }

qsizetype ResultOutbox::indexOf(qint32 startnummer) const
{
    for (qsizetype i = 0; i < m_eintraege.size(); ++i)
        if (m_eintraege.at(i).startnummer == startnummer)
            return i;
    return -1;
}

qsizetype ResultOutbox::indexOfId(quint64 id) const
{
    for (qsizetype i = 0; i < m_eintraege.size(); ++i)
        if (m_eintraege.at(i).id == id)
            return i;
    return -1;
}

ResultOutbox::Laufend& ResultOutbox::laufend(quint64 id)
{
    std::shared_ptr<Laufend>& l = m_laufend[id];
    if (!l)
        l = std::make_shared<Laufend>();
    return *l;
}

QList<ResultOutbox::Eintrag> ResultOutbox::eintraege() const { return m_eintraege; }

std::optional<ResultOutbox::Eintrag> ResultOutbox::eintrag(qint32 startnummer) const
{
    const qsizetype i = indexOf(startnummer);
    return i >= 0 ? std::optional<Eintrag>(m_eintraege.at(i)) : std::nullopt;
}

QString ResultOutbox::ergebnisInVeranstaltung(qint32 startnummer) const
{
    const EventDocument& d = m_session.document();
    const int index = d.participantIndex(startnummer);
    if (index < 0)
        return kNoResultText;
    const QString leistung = Teilnehmerzeile::parse(d.Wettkampfdatei().at(index)).Leistung.trimmed();
    return leistung.isEmpty() ? kNoResultText : leistung;
}

QString ResultOutbox::grundlageFuer(qint32 startnummer, const std::optional<QString>& inVeranstaltung) const
{
    // What this station last had confirmed is what the server holds, as far as it knows; a
    // workstation's copy of the event is read from the server only now and then.
    const auto it = m_bestaetigt.constFind(startnummer);
    if (it != m_bestaetigt.cend())
        return it.value();
    if (inVeranstaltung)
        return inVeranstaltung->trimmed().isEmpty() ? kNoResultText : inVeranstaltung->trimmed();
    return ergebnisInVeranstaltung(startnummer);
}

// --- The file ------------------------------------------------------------------------------------

QString ResultOutbox::eintragZeile(const Eintrag& e) const
{
    return QStringLiteral("+%1;%2;%3;%4;%5;%6;%7")
        .arg(QString::number(e.id), QString::number(e.startnummer), e.befehl, QString::number(e.bundesland),
            e.grundlage, zahl(e.erfasst), e.ergebnis);
}

namespace {

    // The entries a journal's lines leave, in the order put; `naechsteId` gets the number after
    // the highest one seen. A line that does not read (cut short, or of another form) is passed
    // over.
    QList<ResultOutbox::Eintrag> journalLesen(const QStringList& zeilen, quint64& naechsteId)
    {
        QList<ResultOutbox::Eintrag> eintraege;
        const auto nummer = [&eintraege](qint32 nr) {
            for (qsizetype k = 0; k < eintraege.size(); ++k)
                if (eintraege.at(k).startnummer == nr)
                    return k;
            return qsizetype { -1 };
        };
        for (const QString& z : zeilen) {
            bool ok = false;
            if (z.startsWith(u'-')) {
                const quint64 id = z.mid(1).toULongLong(&ok);
                if (!ok)
                    continue;
                eintraege.removeIf([id](const ResultOutbox::Eintrag& e) { return e.id == id; });
                naechsteId = std::max(naechsteId, id + 1);
                continue;
            }
            if (!z.startsWith(u'+') || !z.endsWith(u';'))
                continue;
            const QStringList f = z.mid(1).split(u';');
            if (f.size() < 7)
                continue;
            ResultOutbox::Eintrag e;
            bool idOk = false;
            bool nrOk = false;
            bool blOk = false;
            bool zeitOk = false;
            e.id = f.at(0).toULongLong(&idOk);
            e.startnummer = f.at(1).toInt(&nrOk);
            e.befehl = f.at(2);
            e.bundesland = f.at(3).toInt(&blOk);
            e.grundlage = f.at(4);
            e.erfasst = f.at(5).toDouble(&zeitOk);
            e.ergebnis = QStringList(f.mid(6)).join(u';');
            if (!idOk || !nrOk || !blOk || !zeitOk || !ResultOutbox::istErgebnis(e.befehl))
                continue;
            e.nachgeholt = true;
            naechsteId = std::max(naechsteId, e.id + 1);
            if (const qsizetype k = nummer(e.startnummer); k >= 0)
                eintraege.removeAt(k);
            eintraege.append(e);
        }
        return eintraege;
    }

    // A file the list does not take, in words: "Startnummer 123: 00:41:00,0" for each value it
    // holds (also the "<start number>;<time>" lines of an earlier version's file).
    capturerecovery::Fund lesbar(capturerecovery::Fund f)
    {
        quint64 id = 1;
        QStringList zeilen;
        for (const ResultOutbox::Eintrag& e : journalLesen(f.lines, id))
            zeilen.append(QStringLiteral("Startnummer %1: %2").arg(e.startnummer).arg(e.wert()));
        for (const QString& z : std::as_const(f.lines)) {
            const qsizetype semikolon = z.indexOf(u';');
            bool ok = false;
            const qint32 nr = semikolon > 0 ? z.left(semikolon).toInt(&ok) : 0;
            if (ok && !z.startsWith(u'+'))
                zeilen.append(QStringLiteral("Startnummer %1: %2").arg(nr).arg(z.mid(semikolon + 1)));
        }
        f.lines = zeilen;
        return f;
    }

} // namespace

void ResultOutbox::laden()
{
    if (m_pfad.isEmpty())
        return;
    // What there is to tell is told once the event loop runs, unless a window tells it itself.
    const auto spaeterMelden = qScopeGuard([this] {
        if (!m_uebernahmeText.isEmpty() || !m_konflikte.isEmpty() || !m_fundText.isEmpty())
            QTimer::singleShot(0, this, [this] {
                if (!m_uebernahmeVomFenster)
                    uebernahmeMelden();
            });
    });
    const QString programmPfad = m_session.state().ProgrammPfad;
    // Files of another event at this event's name, and this event's at another name, are named
    // and never taken over.
    QList<capturerecovery::Fund> funde
        = capturerecovery::nichtUebernommen(programmPfad, m_veranstaltung, capturerecovery::kOutbox);
    for (capturerecovery::Fund& f : funde)
        f = lesbar(f);
    m_fundText = capturerecovery::meldung(funde, QStringLiteral("Ergebnisse, die der Server nicht bestätigt hatte"));

    QByteArray bytes;
    const Status gelesen = textfile::readBytes(m_pfad, bytes);
    if (!gelesen.ok()) {
        if (gelesen.error != Status::Error::NotFound)
            m_fundText += (m_fundText.isEmpty() ? QString() : QStringLiteral("\n\r\n\r")) + gelesen.message;
        return;
    }
    // Whole lines only: a line cut short by the end of the program was never put.
    const qsizetype ende = bytes.lastIndexOf("\r\n");
    const QStringList zeilen = ende < 0 ? QStringList() : textfile::splitLines(bytes.left(ende));
    const QStringList kopf = capturerecovery::kopf(m_veranstaltung);
    if (zeilen.size() < kopf.size() || zeilen.first(kopf.size()) != kopf) {
        // Not this event's after all (nichtUebernommen moved such a file aside).
        qCWarning(lcResultOutbox).noquote() << "Ergebnisausgang passt nicht zur Veranstaltung:" << m_pfad;
        return;
    }
    m_eintraege = journalLesen(zeilen.mid(kopf.size()), m_naechsteId);
    m_dateiDa = true;
    m_journalZeilen = static_cast<int>(zeilen.size() - kopf.size());

    // Sent again only while the event holds what it held when the value was taken, or nothing;
    // a value the event holds already has arrived; for any other the user decides.
    QStringList wieder;
    QList<quint64> angekommen;
    for (const Eintrag& e : std::as_const(m_eintraege)) {
        const QString jetzt = ergebnisInVeranstaltung(e.startnummer);
        if (ResultOutbox::gleicherWert(jetzt, e.wert())) {
            angekommen.append(e.id);
        } else if (ResultOutbox::gleicherWert(jetzt, e.grundlage) || ResultOutbox::gleicherWert(jetzt, kNoResultText)) {
            wieder.append(QStringLiteral("%1 (%2)").arg(e.startnummer).arg(gezeigt(e.wert())));
        } else {
            m_gehalten.append(e.id);
            m_konflikte.append(QStringLiteral("Startnummer %1: diese Station %2, die Veranstaltung jetzt %3")
                                   .arg(QString::number(e.startnummer), gezeigt(e.wert()), gezeigt(jetzt)));
        }
    }
    for (quint64 id : std::as_const(angekommen))
        m_eintraege.removeAt(indexOfId(id));
    // Short again.
    if (m_eintraege.isEmpty()) {
        if (const Status s = capturerecovery::write(m_pfad, m_veranstaltung, {}); !s.ok())
            qCWarning(lcResultOutbox).noquote() << s.message; // the next run finds only arrived values
        m_dateiDa = false;
        m_journalZeilen = 0;
    } else if (const Status s = rewriteFile(); !s.ok()) {
        m_fehler = s.message;
    }
    if (!wieder.isEmpty()) {
        m_uebernahmeText = QStringLiteral("Der Server hatte %1 Ergebnis(se) der letzten Erfassung noch nicht "
                                          "bestätigt: Startnummern %2. Sie werden jetzt erneut gesendet.")
                               .arg(QString::number(wieder.size()), wieder.join(QStringLiteral(", ")));
        bald();
    }
    emit geaendert();
}

ResultOutbox::Uebernahmebericht ResultOutbox::uebernahmeNehmen()
{
    Uebernahmebericht b;
    for (QString* text : { &m_fundText, &m_uebernahmeText })
        if (const QString t = std::exchange(*text, {}); !t.isEmpty())
            b.hinweise.append(t);
    const QStringList konflikte = std::exchange(m_konflikte, {});
    if (!konflikte.isEmpty())
        b.frage = QStringLiteral(
            "Diese Station hat Ergebnisse der letzten Erfassung noch nicht an den Server übertragen. "
            "Die Veranstaltung hält inzwischen für diese Läufer andere Ergebnisse als damals, als die "
            "Ergebnisse hier erfasst wurden:\n\r%1\n\r\n\rSollen die Ergebnisse dieser Station gesendet "
            "werden und die der Veranstaltung ersetzen?\n\rBei „Nein“ bleiben die Ergebnisse der "
            "Veranstaltung, und die dieser Station werden nicht gesendet.")
                      .arg(konflikte.join(QStringLiteral("\n\r")));
    return b;
}

void ResultOutbox::uebernahmeEntscheiden(bool senden)
{
    const QList<quint64> gehalten = std::exchange(m_gehalten, {});
    if (!senden) {
        for (quint64 id : gehalten)
            if (const qsizetype i = indexOfId(id); i >= 0)
                entfernen(i);
        emit geaendert();
        return;
    }
    sendeWartende();
}

void ResultOutbox::uebernahmeMelden()
{
    Prompter& prompter = m_session.prompter();
    const Uebernahmebericht b = uebernahmeNehmen();
    for (const QString& text : b.hinweise)
        prompter.information(text);
    if (!b.frage.isEmpty())
        uebernahmeEntscheiden(prompter.confirm(b.frage, SafeAnswer::No));
}

void ResultOutbox::appendJournal(const QStringList& zeilen)
{
    if (m_pfad.isEmpty() || zeilen.isEmpty())
        return;
    QByteArray bytes;
    if (!m_dateiDa) {
        // A new file: its head first (what a killed write of an earlier file left is replaced).
        m_datei.close();
        QFile::remove(m_pfad);
        for (const QString& z : capturerecovery::kopf(m_veranstaltung))
            bytes += windows1252::encode(z) + "\r\n";
    }
    for (const QString& z : zeilen)
        bytes += windows1252::encode(z) + "\r\n";
    // Kept open while the file is there: one write per value, checked; a write that falls short
    // is taken back, so the file never ends in half a line of this run.
    if (!m_datei.isOpen()) {
        m_datei.setFileName(m_pfad);
        if (!m_datei.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            m_fehler = recordfileio::openFailure(m_pfad, m_datei).message;
            qCWarning(lcResultOutbox).noquote() << m_fehler;
            return;
        }
    }
    const qint64 size = m_datei.size();
    if (const QString reason = recordfileio::writeAt(m_datei, size, bytes); !reason.isEmpty()) {
        (void)m_datei.resize(size);
        // The values stay in memory and are sent; the file holds what it held.
        m_fehler = recordfileio::writeFailure(m_pfad, reason).message;
        qCWarning(lcResultOutbox).noquote() << m_fehler;
        return;
    }
    m_fehler.clear();
    m_dateiDa = true;
    m_ungesichert = true;
    m_journalZeilen += static_cast<int>(zeilen.size());
}

Status ResultOutbox::rewriteFile()
{
    // The open file is the one the rewrite replaces.
    m_datei.close();
    QStringList zeilen;
    for (const Eintrag& e : std::as_const(m_eintraege))
        zeilen.append(eintragZeile(e));
    const Status s = capturerecovery::write(m_pfad, m_veranstaltung, zeilen);
    if (s.ok()) {
        m_dateiDa = !zeilen.isEmpty();
        m_journalZeilen = static_cast<int>(zeilen.size());
        m_ungesichert = false;
    }
    return s;
}

void ResultOutbox::compactIfLong()
{
    if (m_pfad.isEmpty() || !m_dateiDa)
        return;
    if (m_eintraege.isEmpty()) {
        // Nothing waits: the file goes. Should the removal be lost, the next run finds only
        // values the event holds already.
        m_datei.close();
        if (QFile::remove(m_pfad) || !QFileInfo::exists(m_pfad)) {
            m_dateiDa = false;
            m_journalZeilen = 0;
            m_ungesichert = false;
        }
        return;
    }
    if (m_journalZeilen < 256 || m_journalZeilen < 4 * m_eintraege.size())
        return;
    if (const Status s = rewriteFile(); !s.ok())
        m_fehler = s.message;
}

Status ResultOutbox::sichern()
{
    if (!m_ungesichert || !m_dateiDa || m_pfad.isEmpty())
        return {};
    const Status s = filewriter::syncFile(m_pfad);
    if (s.ok())
        m_ungesichert = false;
    else
        m_fehler = s.message;
    return s;
}

void ResultOutbox::bald()
{
    if (!m_abgeloest && !m_bald->isActive())
        m_bald->start();
}

// --- Putting -------------------------------------------------------------------------------------

ResultOutbox::Vormerkung ResultOutbox::vormerken(
    const NetzAnfrage& anfrage, double erfasst, Sicherung sicherung, const std::optional<QString>& inVeranstaltung)
{
    Vormerkung v;
    if (!istErgebnis(anfrage.Befehl))
        return v;
    v.startnummer = anfrage.Startnummer;
    const qsizetype i = indexOf(anfrage.Startnummer);
    if (i >= 0) {
        const Eintrag& da = m_eintraege.at(i);
        if (da.befehl == anfrage.Befehl && da.ergebnis == anfrage.Name && da.bundesland == anfrage.Bundesland) {
            v.id = da.id;
            v.vorher = da;
            v.unveraendert = true;
            // Held for the user's answer at the takeover: the same value again is the user's now.
            m_gehalten.removeOne(da.id);
            return v;
        }
        v.vorher = da;
    }
    Eintrag e;
    e.id = m_naechsteId++;
    e.startnummer = anfrage.Startnummer;
    e.befehl = anfrage.Befehl;
    e.ergebnis = anfrage.Name;
    e.bundesland = anfrage.Bundesland;
    // An older value of the runner that never reached the server leaves the event as it was.
    e.grundlage = v.vorher ? v.vorher->grundlage : grundlageFuer(anfrage.Startnummer, inVeranstaltung);
    e.erfasst = erfasst > 0.0 ? erfasst : jetzt();
    v.id = e.id;
    if (i >= 0) {
        m_gehalten.removeOne(m_eintraege.at(i).id);
        m_eintraege.removeAt(i);
    }
    m_eintraege.append(e);
    appendJournal({ eintragZeile(e) });
    if (sicherung == Sicherung::Sofort)
        (void)sichern(); // a failure is kept in fehler() and shown with the list's state
    emit geaendert();
    return v;
}

void ResultOutbox::zuruecknehmen(const Vormerkung& v)
{
    if (v.id == 0 || v.unveraendert)
        return;
    const qsizetype i = indexOfId(v.id);
    if (i < 0)
        return;
    m_eintraege.removeAt(i);
    m_laufend.remove(v.id);
    if (v.vorher) {
        m_eintraege.append(*v.vorher);
        appendJournal({ QStringLiteral("-%1").arg(v.id), eintragZeile(*v.vorher) });
    } else {
        appendJournal({ QStringLiteral("-%1").arg(v.id) });
        compactIfLong();
    }
    emit geaendert();
}

void ResultOutbox::entfernen(qsizetype index)
{
    if (index < 0 || index >= m_eintraege.size())
        return;
    const quint64 id = m_eintraege.at(index).id;
    m_eintraege.removeAt(index);
    m_gehalten.removeOne(id);
    appendJournal({ QStringLiteral("-%1").arg(id) });
    compactIfLong();
}

void ResultOutbox::vomServerGehalten(qint32 startnummer)
{
    const qsizetype i = indexOf(startnummer);
    if (i < 0)
        return;
    entfernen(i);
    emit geaendert();
}

void ResultOutbox::wiederherstellen(const Eintrag& eintrag)
{
    if (eintrag.startnummer <= 0 || indexOf(eintrag.startnummer) >= 0)
        return;
    m_eintraege.append(eintrag);
    appendJournal({ eintragZeile(eintrag) });
    (void)sichern(); // a failure is kept in fehler() and shown with the list's state
    emit geaendert();
    bald();
}

// --- Sending -------------------------------------------------------------------------------------

void ResultOutbox::senden(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done)
{
    auto hoerer = std::make_shared<Hoerer>();
    hoerer->asker = asker;
    hoerer->hadAsker = asker != nullptr;
    hoerer->done = std::move(done);
    hoerer->request = request;
    if (!istErgebnis(request.anfrage.Befehl)) {
        link().sendAndAwait(std::move(request), timeoutMs, this,
            [this, hoerer](const ReplyOutcome& outcome) { melden(hoerer, outcome); });
        return;
    }
    const Vormerkung v = vormerken(request.anfrage);
    sendEntry(v.id, std::move(request), timeoutMs, hoerer);
}

void ResultOutbox::sendEntry(quint64 id, SentRequest request, int timeoutMs, std::shared_ptr<Hoerer> hoerer)
{
    Laufend& l = laufend(id);
    ++l.unterwegs;
    const bool eigener = !hoerer;
    if (eigener) {
        l.auto_ = true;
        ++m_autoUnterwegs;
    }
    link().sendAndAwait(std::move(request), timeoutMs, this, [this, id, hoerer, eigener](const ReplyOutcome& outcome) {
        if (outcome.kind != ReplyOutcome::Kind::Late) {
            if (const auto it = m_laufend.find(id); it != m_laufend.end()) {
                it.value()->unterwegs = std::max(0, it.value()->unterwegs - 1);
                if (eigener)
                    it.value()->auto_ = false;
            }
            if (eigener)
                m_autoUnterwegs = std::max(0, m_autoUnterwegs - 1);
        }
        if (hoerer) {
            melden(hoerer, outcome);
            // Told "no reply": it hears a late outcome also when the list's own resend brings it.
            const bool ohneAntwort
                = outcome.kind == ReplyOutcome::Kind::Unanswered || outcome.kind == ReplyOutcome::Kind::NotSent;
            if (ohneAntwort && indexOfId(id) >= 0)
                laufend(id).hoerer.append(hoerer);
        }
        ausgang(id, outcome);
    });
}

void ResultOutbox::melden(const std::shared_ptr<Hoerer>& h, const ReplyOutcome& outcome)
{
    const bool spaet = outcome.kind == ReplyOutcome::Kind::Late;
    if (spaet ? h->spaetGemeldet : h->erstesGemeldet)
        return;
    (spaet ? h->spaetGemeldet : h->erstesGemeldet) = true;
    if (h->done && (!h->hadAsker || h->asker)) {
        h->done(outcome);
        return;
    }
    if (outcome.kind != ReplyOutcome::Kind::Stored || !outcome.databaseError.isEmpty())
        link().handBack(outcome);
}

void ResultOutbox::ausgang(quint64 id, const ReplyOutcome& outcome)
{
    const NetzAnfrage& a = outcome.request.anfrage;
    const bool gespeichert = outcome.kind == ReplyOutcome::Kind::Stored || outcome.lateButStored();
    const bool abgelehnt = outcome.kind == ReplyOutcome::Kind::Refused
        || (outcome.kind == ReplyOutcome::Kind::Late && !outcome.lateButStored());
    if (gespeichert)
        m_bestaetigt.insert(a.Startnummer, a.Name.endsWith(u';') ? a.Name.chopped(1) : a.Name);
    const qsizetype i = indexOfId(id);
    if (!gespeichert && !abgelehnt) {
        // No reply (yet): the entry is sent again after a pause, by the list.
        if (i >= 0) {
            laufend(id).naechsterVersuch = QDateTime::currentMSecsSinceEpoch() + kWiederholungMs;
            setZustand(link().isConnected()
                    ? QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 nicht bestätigt; es wird erneut "
                                     "gesendet (%2 Ergebnis(se) offen).")
                          .arg(a.Startnummer)
                          .arg(m_eintraege.size())
                    : QStringLiteral("Keine Verbindung zum Server: %1 Ergebnis(se) warten auf das Senden.")
                          .arg(m_eintraege.size()));
        }
        spaeter();
        return;
    }
    // Stored or refused: the value this request carried has its answer. The entry leaves when it
    // still holds that value; a newer one of the runner stays and goes on its own.
    std::shared_ptr<Laufend> l = m_laufend.value(id);
    if (i < 0 && l && l->unterwegs == 0)
        m_laufend.remove(id);
    if (i >= 0) {
        m_laufend.remove(id);
        entfernen(i);
        // The senders that were told "no reply" hear it now.
        if (l) {
            for (const std::shared_ptr<Hoerer>& h : std::as_const(l->hoerer)) {
                ReplyOutcome spaet;
                spaet.kind = ReplyOutcome::Kind::Late;
                spaet.request = h->request;
                spaet.reply = outcome.reply;
                spaet.reason = outcome.reason;
                melden(h, spaet);
            }
        }
    }
    if (abgelehnt)
        setZustand(QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 abgelehnt: %2")
                       .arg(a.Startnummer)
                       .arg(outcome.reason));
    else if (m_eintraege.isEmpty())
        setZustand({});
    emit geaendert();
    // The next waiting value goes without a pause.
    bald();
}

void ResultOutbox::setZustand(const QString& text)
{
    if (text == m_zustand)
        return;
    m_zustand = text;
    if (!text.isEmpty())
        qCInfo(lcResultOutbox).noquote() << text;
    emit geaendert();
}

void ResultOutbox::spaeter()
{
    if (!m_abgeloest && !m_timer->isActive())
        m_timer->start(kWiederholungMs);
}

void ResultOutbox::sendeWartende()
{
    if (m_abgeloest || m_eintraege.isEmpty())
        return;
    ResultLink& l = link();
    if (!l.isConnected()) {
        setZustand(QStringLiteral("Keine Verbindung zum Server: %1 Ergebnis(se) warten auf das Senden.")
                       .arg(m_eintraege.size()));
        spaeter();
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool wartetNoch = false;
    QList<quint64> veraltet;
    // A copy: sending may settle entries at once.
    const QList<Eintrag> eintraege = m_eintraege;
    for (const Eintrag& e : eintraege) {
        if (m_autoUnterwegs >= kHoechstensUnterwegs) {
            wartetNoch = true;
            break;
        }
        if (m_gehalten.contains(e.id) || indexOfId(e.id) < 0)
            continue;
        const std::shared_ptr<Laufend> lauf = m_laufend.value(e.id);
        if (lauf && lauf->unterwegs > 0)
            continue;
        if (lauf && lauf->naechsterVersuch > now) {
            wartetNoch = true;
            continue;
        }
        // Older than what the station's own files hold now: never sent again.
        if (const Veraltet* pruefung = veraltetPruefung(); pruefung && (*pruefung)(e)) {
            veraltet.append(e.id);
            continue;
        }
        SentRequest r(e.anfrage(l.clientId()));
        r.task = QStringLiteral("das Ergebnis %1 der Startnummer %2").arg(e.wert()).arg(e.startnummer);
        sendEntry(e.id, r, m_antwortFristMs, nullptr);
    }
    for (quint64 id : std::as_const(veraltet)) {
        if (const qsizetype i = indexOfId(id); i >= 0) {
            setZustand(QStringLiteral("Das Ergebnis %1 der Startnummer %2 wird nicht mehr gesendet: die Zeitdatei "
                                      "dieser Station hält inzwischen ein neueres.")
                           .arg(m_eintraege.at(i).wert())
                           .arg(m_eintraege.at(i).startnummer));
            m_laufend.remove(id);
            entfernen(i);
        }
    }
    if (!veraltet.isEmpty())
        emit geaendert();
    if (wartetNoch)
        spaeter();
}

} // namespace velocan
