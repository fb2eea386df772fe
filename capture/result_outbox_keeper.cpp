// The life of the station's lists of results: one per event, from its opening to its closing.
#include "capture/result_outbox.h"

#include "capture/result_outbox_internal.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/program_notices.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace velocan {

namespace {

    const QString kKeeperName = QStringLiteral("ResultOutboxKeeper");

    ResultOutboxKeeper& keeper(Session& session)
    {
        ClientPart& client = session.client();
        if (auto* k = client.findChild<ResultOutboxKeeper*>(kKeeperName, Qt::FindDirectChildrenOnly))
            return *k;
        return *new ResultOutboxKeeper(session);
    }

} // namespace

void ResultOutbox::einrichten(Session& session) { (void)keeper(session); }

ResultOutbox& ResultOutbox::of(Session& session) { return *keeper(session).aktuell(); }

std::shared_ptr<ResultOutbox> ResultOutbox::halten(Session& session) { return keeper(session).aktuell(); }

ResultOutboxKeeper::ResultOutboxKeeper(Session& session)
    : QObject(&session.client())
    , m_session(session)
{
    setObjectName(kKeeperName);
    EventDocument& document = session.document();
    connect(&document, &EventDocument::eventOpened, this, &ResultOutboxKeeper::geoeffnet);
    connect(&document, &EventDocument::eventClosed, this, &ResultOutboxKeeper::geschlossen);
    // Only this station's own edit of the open event changes its name or date: a file of another
    // event at its path is never read as the open one (EventDocument::TeilnehmerLaden), it is
    // another event opened, and the list of the open one is retired with its own event.
    connect(&document, &EventDocument::edited, this, &ResultOutboxKeeper::geaendert);
    // A lost connection names what the list of the open event keeps as kept, not as lost (the
    // client part outlives its children: the keeper may be gone when it asks).
    session.client().setKeptRequests([](const NetzAnfrage& a) { return ResultOutbox::istErgebnis(a.Befehl); },
        [keeper = QPointer<ResultOutboxKeeper>(this)] {
            QStringList worte;
            if (!keeper || !keeper->m_aktuell)
                return worte;
            for (const ResultOutbox::Eintrag& e : keeper->m_aktuell->eintraege())
                worte.append(ResultOutbox::gleicherWert(e.wert(), resultoutbox::kNoResultText)
                        ? QStringLiteral("die Löschung des Ergebnisses der Startnummer %1").arg(e.startnummer)
                        : QStringLiteral("das Ergebnis %1 der Startnummer %2").arg(e.wert()).arg(e.startnummer));
            return worte;
        });
    // An event is all its files: when the program sets them beside (another event came to their
    // path), what it keeps for the event goes with them, so that it is the event's wherever it
    // opens next.
    connect(&document, &EventDocument::filesMoved, this, &ResultOutboxKeeper::verlegt);
    // Set up while an event is open already (a program part that asked first): its list now.
    if (document.eventOpen())
        geoeffnet();
}

ResultOutboxKeeper::~ResultOutboxKeeper() { geschlossen(); }

std::shared_ptr<ResultOutbox> ResultOutboxKeeper::machen(const capturerecovery::Veranstaltung& veranstaltung)
{
    // Deleted from the event loop: a holder may let it go inside one of its own calls.
    return std::shared_ptr<ResultOutbox>(new ResultOutbox(m_session, veranstaltung), [](ResultOutbox* o) {
        o->loslassen();
        if (QCoreApplication::instance())
            o->deleteLater();
        else
            delete o;
    });
}

std::shared_ptr<ResultOutbox> ResultOutboxKeeper::aktuell()
{
    // No event is open: a list that keeps nothing on disk, for a caller that asks all the same.
    if (!m_aktuell)
        m_aktuell = machen({});
    return m_aktuell;
}

void ResultOutboxKeeper::geoeffnet()
{
    const capturerecovery::Veranstaltung v = capturerecovery::Veranstaltung::aus(m_session);
    if (m_aktuell)
        geschlossen();
    // The same event open again while its list is still held (a timing window of it still
    // reads): that list goes on. Another event at the same path takes the file over.
    m_abgeloeste.removeIf([](const std::weak_ptr<ResultOutbox>& w) { return w.expired(); });
    for (qsizetype i = 0; i < m_abgeloeste.size(); ++i) {
        const std::shared_ptr<ResultOutbox> alt = m_abgeloeste.at(i).lock();
        if (!alt || alt->veranstaltung().leer() || alt->veranstaltung().pfad != v.pfad)
            continue;
        if (alt->veranstaltung().gleicheVeranstaltung(v)) {
            m_abgeloeste.removeAt(i);
            m_aktuell = alt;
            alt->wiederaufnehmen();
            return;
        }
        alt->dateiAbgeben();
    }
    // What it takes over goes from the event loop, after the opening has taken its report.
    m_aktuell = machen(v);
    m_aktuell->uebernehmen();
}

void ResultOutboxKeeper::geschlossen()
{
    const std::shared_ptr<ResultOutbox> alt = std::exchange(m_aktuell, {});
    if (!alt)
        return;
    alt->abloesen();
    if (!alt->veranstaltung().leer())
        m_abgeloeste.append(alt);
}

void ResultOutboxKeeper::geaendert()
{
    // The open event edited at this station: the same event, perhaps with another name or date.
    const EventDocument& document = m_session.document();
    if (!m_aktuell || !document.eventOpen())
        return;
    const capturerecovery::Veranstaltung alt = m_aktuell->veranstaltung();
    const capturerecovery::Veranstaltung neu = capturerecovery::Veranstaltung::aus(m_session);
    m_aktuell->veranstaltungGeaendert(neu);
    // What the capture windows keep for the event follows too, also once their windows are closed
    // (an open window rewrites its own file after this, from what it holds).
    for (const QString& kind : { capturerecovery::kTimingLog, capturerecovery::kManualErrorList })
        if (const Status s = capturerecovery::nachziehen(m_session.state().ProgrammPfad, alt, neu, kind); !s.ok())
            m_session.programNotices().tell(s.message, MsgType::Warning);
}

void ResultOutboxKeeper::verlegt(const QString& von, const QString& nach, const QStringList& kopf)
{
    const capturerecovery::Veranstaltung alt = capturerecovery::Veranstaltung::aus(von, kopf);
    const capturerecovery::Veranstaltung neu = capturerecovery::Veranstaltung::aus(nach, kopf);
    const QString& programmPfad = m_session.state().ProgrammPfad;
    if (programmPfad.isEmpty() || alt.leer() || neu.leer() || alt.pfad == neu.pfad)
        return;
    // The open event's list lets its file go first (it keeps its values in memory until it is
    // retired): the file is the event's, wherever its files lie now.
    if (m_aktuell && m_aktuell->veranstaltung().pfad == alt.pfad
        && m_aktuell->veranstaltung().gleicheVeranstaltung(alt))
        m_aktuell->dateiAbgeben();
    for (const QString& kind :
        { capturerecovery::kOutbox, capturerecovery::kTimingLog, capturerecovery::kManualErrorList }) {
        const QString quelle = capturerecovery::path(programmPfad, alt.pfad, kind);
        const QString ziel = capturerecovery::path(programmPfad, neu.pfad, kind);
        // A file another station holds, or one at the new name already, stays where it is: the
        // event's next opening offers it from there.
        if (!QFileInfo::exists(quelle) || QFileInfo::exists(ziel) || capturerecovery::gehalten(quelle))
            continue;
        const capturerecovery::Inhalt inhalt = capturerecovery::read(quelle, alt);
        if (inhalt.herkunft != capturerecovery::Herkunft::Eigen || inhalt.leer || inhalt.lines.isEmpty())
            continue;
        if (const Status s = capturerecovery::write(ziel, neu, inhalt.lines); !s.ok()) {
            m_session.programNotices().tell(s.message, MsgType::Warning);
            continue;
        }
        QFile::remove(quelle);
    }
}

} // namespace velocan
