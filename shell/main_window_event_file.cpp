// The main window's event-file commands: loading, opening, saving as, a new event, closing the
// event, and the event editor.
#include "shell/main_window.h"

#include "capture/result_outbox.h"
#include "core/admin/ftp_hand_off.h"
#include "core/event_document.h"
#include "core/event_files.h"
#include "core/event_header.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/event_upgrade.h"
#include "core/file_writer.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/program_notices.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "core/ui/admin/admin_commands.h"
#include "core/ui/escape_key.h"
#include "core/ui/event_windows.h"
#include "core/windows1252.h"
#include "platform/sound.h"
#include "registration/ui/event_editor/event_editor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTextDocumentFragment>
#include <QTimer>

namespace velocan {

namespace {
    const QString kEventFilter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
} // namespace

MainWindow::TransfersHeld::TransfersHeld(AdminCommands* admin)
    : m_admin(admin)
{
    if (m_admin)
        m_admin->ftp().holdTransfers(true);
}

MainWindow::TransfersHeld::~TransfersHeld()
{
    if (m_admin)
        m_admin->ftp().holdTransfers(false);
}

bool MainWindow::LoadEvent(const QString& path) { return openEvent(path) == Opening::Opened; }

MainWindow::Opening MainWindow::openEvent(const QString& path, OpenEventFiles openFiles)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // What a program killed while events changed left in the folder is put right first: a move of
    // an event's files is finished, an event kept before a download goes back to its place.
    QStringList notices = eventfiles::recover(path);
    // The file is read, upgraded and checked first: the event shown so far stays when this one is
    // refused.
    eventupgrade::EventLoad load = eventupgrade::LoadEvent(path, state().Zeitmessfamilie);
    QApplication::restoreOverrideCursor();
    if (!load.ok) {
        // The server answers what it has, no event, before a notice waits for a click.
        m_session.serverSockets().holdRequests(false);
        for (const QString& text : std::as_const(notices) + load.notices)
            notice(text);
        notice(load.failure);
        return Opening::Refused;
    }

    // Every window works on the event it was opened for: the windows of the open event are asked
    // and go before another opens. No download replaces a file meanwhile.
    const TransfersHeld held(m_admin);
    const QString reason = document().eventOpen() && document().WettkampfDateiName() != path
        ? QStringLiteral("Die Veranstaltung %1 soll geöffnet werden.").arg(EventIdentity::of(load.lines).text())
        : QString();
    if (!closeWindowsOfEvent(reason)) {
        m_session.serverSockets().holdRequests(false);
        return Opening::WindowsStayed;
    }
    // The open event is whole on disk before another opens; where it cannot be, nothing opens.
    if (openFiles == OpenEventFiles::Check) {
        QString kept;
        if (const QString failed = keepOpenEventOnDisk(&kept); !failed.isEmpty()) {
            m_session.serverSockets().holdRequests(false);
            notice(failed);
            return Opening::Refused;
        }
        if (!kept.isEmpty())
            notices.append(kept);
    }
    document().adopt(path, std::move(load.lines), std::move(load.relay));
    // What the station kept unsent for this event is taken over with the opening and said with
    // it, after the opening's own notices.
    ResultOutbox::Uebernahmebericht takeover = ResultOutbox::of(m_session).uebernahmeNehmen();
    notices.append(load.notices);
    if (const QString failed = storeLastEventFileName(path); !failed.isEmpty())
        notices.append(failed);
    load.state.apply(state());
    showEventLoaded(load.view);
    // Requests held while the last event was being opened are served now: no notice (the timing
    // system the event is set for, a configuration file that cannot take the event's name) holds
    // back the server's replies.
    m_session.serverSockets().holdRequests(false);

    if (!notices.isEmpty())
        QCoreApplication::processEvents();
    for (const QString& text : std::as_const(notices))
        notice(text);
    ResultOutbox::of(m_session).uebernahmeMelden(std::move(takeover));
    return Opening::Opened;
}

QString MainWindow::keepOpenEventOnDisk(QString* kept)
{
    EventDocument& doc = document();
    // A workstation's event file is the server's, which only the server writes.
    if (!doc.eventOpen() || m_context.workstation)
        return {};
    const QString path = doc.WettkampfDateiName();
    const EventIdentity open = EventIdentity::of(doc.Wettkampfdatei());
    const eventfiles::Holding there = eventfiles::holding(path);
    const QString shownOpen = open.text().toHtmlEscaped();
    switch (there.what) {
    case eventfiles::Holding::What::Event:
        if (sameEvent(there.event, open))
            return {};
        break;
    case eventfiles::Holding::What::Unreadable:
        return QStringLiteral("Die Veranstaltung %1 ist nicht sicher auf dem Datenträger: %2<br />Es wurde keine "
                              "andere Veranstaltung geöffnet.")
            .arg(shownOpen, there.error.toHtmlEscaped());
    case eventfiles::Holding::What::Absent:
        // Its file is gone (deleted): the event is written back to its path, with its files there.
        if (const Status written = eventfiles::writeChecked(path, doc.Wettkampfdatei(), doc.Staffelliste()); !written)
            return QStringLiteral("Die Datei der Veranstaltung %1 fehlt und konnte nicht wieder geschrieben werden:"
                                  "<br />%2<br />Es wurde keine andere Veranstaltung geöffnet.")
                .arg(shownOpen, written.message.toHtmlEscaped());
        return {};
    case eventfiles::Holding::What::NoEvent:
        break;
    }
    // Another event (or none) lies at its path now: the open event goes beside with its files.
    QString keptAt;
    if (const QString failed = putOpenEventBeside(path, keptAt); !failed.isEmpty())
        return failed;
    if (const Status moved = eventfiles::carryOut(path); !moved)
        return QStringLiteral("Die Dateien der Veranstaltung %1 konnten nicht alle nach \"%2\" gelegt werden:<br />%3"
                              "<br />Es wurde keine andere Veranstaltung geöffnet.")
            .arg(shownOpen, QDir::toNativeSeparators(keptAt).toHtmlEscaped(), moved.message.toHtmlEscaped());
    emit doc.filesMoved(path, keptAt, doc.Wettkampfdatei());
    if (kept)
        *kept = QStringLiteral("Die Veranstaltung %1, deren Datei \"%2\" inzwischen keine oder eine andere "
                               "Veranstaltung enthält, liegt mit ihren Dateien unter \"%3\".")
                    .arg(shownOpen, QDir::toNativeSeparators(path).toHtmlEscaped(),
                        QDir::toNativeSeparators(keptAt).toHtmlEscaped());
    return {};
}

QString MainWindow::putOpenEventBeside(const QString& path, QString& keptAt, bool* relayWithIt)
{
    EventDocument& doc = document();
    const EventIdentity open = EventIdentity::of(doc.Wettkampfdatei());
    const QStringList& relay = doc.Staffelliste();
    // The relay file at the path is the open event's when it holds the runners the event holds;
    // one with other runners came with the other event's file and stays with it.
    QStringList relayThere;
    const QString relayPath = eventfiles::pathOf(path, eventfiles::Kind::Relay);
    const bool relayIsOpenEvents
        = !QFileInfo::exists(relayPath) || (textfile::readLines(relayPath, relayThere).ok() && relayThere == relay);
    if (relayWithIt)
        *relayWithIt = relayIsOpenEvents;
    keptAt = eventfiles::freePath(path, eventfiles::baseName(open));
    // Noted before anything is written: a program killed from here on leaves the open event whole
    // beside and the other at the path with only its own files (the next opening finishes the move).
    const Status planned = eventfiles::plan(path, eventfiles::companionMoves(path, keptAt, relayIsOpenEvents));
    const Status written = planned ? eventfiles::writeChecked(keptAt, doc.Wettkampfdatei(), relay) : planned;
    if (written)
        return {};
    eventfiles::dropPlan(path);
    return QStringLiteral("Die Veranstaltung %1 konnte nicht unter \"%2\" gesichert werden:<br />%3<br />Es wurde "
                          "keine andere Veranstaltung geöffnet; geöffnet bleibt die Veranstaltung %1.")
        .arg(open.text().toHtmlEscaped(), QDir::toNativeSeparators(keptAt).toHtmlEscaped(),
            written.message.toHtmlEscaped());
}

void MainWindow::openEventReplacedAtItsPath()
{
    if (m_replacedEventAsked)
        return;
    EventDocument& doc = document();
    const QString path = doc.WettkampfDateiName();
    QStringList lines;
    QStringList relay;
    if (!doc.eventOpen() || !EventDocument::readFiles(path, lines, relay).ok())
        return;
    const bool noEvent = !eventfiles::wholeEvent(lines);
    const EventIdentity open = EventIdentity::of(doc.Wettkampfdatei());
    const EventIdentity found = noEvent ? EventIdentity {} : EventIdentity::of(lines);
    // Declined at a workstation (or not to be set aside): not asked again about the same file.
    if (!noEvent && m_declinedAtPath && m_declinedAtPath->first == path && sameEvent(m_declinedAtPath->second, found))
        return;
    m_declinedAtPath.reset();
    const std::optional<std::pair<QString, EventIdentity>> waited = std::exchange(m_replacedBy, std::nullopt);
    if (!noEvent && sameEvent(open, found)) {
        // The file holds the open event again while the opening waited for a box (it was put back
        // by hand): the other event is not there any more, and the user learns that it was not opened.
        if (const EventIdentity* was = waited && waited->first == path ? &waited->second : nullptr)
            noticeOfThePath(
                QStringLiteral("Die Veranstaltungsdatei \"%1\" enthielt die Veranstaltung %2; inzwischen enthält "
                               "sie wieder die geöffnete Veranstaltung %3. Die Veranstaltung %2 wurde nicht "
                               "geöffnet.")
                    .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), was->text().toHtmlEscaped(),
                        open.text().toHtmlEscaped()));
        return;
    }
    // A workstation's server writes its own file again.
    if (noEvent && m_context.workstation)
        return;
    // Not from inside a box or a dialog that waits for the user (its window may be one of those
    // asked and closed): once it is answered.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        m_replacedBy = std::make_pair(path, found);
        m_replacedEventRetry->start();
        return;
    }
    const QScopedValueRollback<bool> asked(m_replacedEventAsked, true);
    // Nothing of the open event is written over the file while its windows are asked (and a save
    // would refuse to: EventDocument::save).
    m_session.serverSockets().holdRequests(true);
    // No download replaces the file either.
    const TransfersHeld held(m_admin);
    QString said;
    if (m_context.workstation) {
        const Opening opening = openServersEventAgain(path);
        if (opening == Opening::WindowsStayed)
            said = keepOpenEventAtItsPath(path, open, found);
    } else if (noEvent) {
        said = keepOpenEventOverNoEvent(path, open);
    } else {
        said = openOtherEventAtPath(path, open, found, lines, relay);
    }
    // The server answers again before anything more is said.
    m_session.serverSockets().holdRequests(false);
    if (!said.isEmpty())
        noticeOfThePath(said);
}

void MainWindow::noticeOfThePath(const QString& html)
{
    ProgramNotices& notices = m_session.programNotices();
    if (notices.claimed())
        notices.notice(QTextDocumentFragment::fromHtml(html).toPlainText());
    else
        notice(html);
}

QString MainWindow::keepOpenEventOverNoEvent(const QString& path, const EventIdentity& open)
{
    EventDocument& doc = document();
    const QString shownPath = QDir::toNativeSeparators(path).toHtmlEscaped();
    QByteArray came;
    (void)textfile::readBytes(path, came);
    // What came is kept beside under a name that says so; the same bytes once.
    const QString aside = eventfiles::freePath(
        path, QFileInfo(path).completeBaseName() + QStringLiteral(" (keine Veranstaltung)"), &came);
    if (const Status moved = eventfiles::moveTogether(path, { { path, aside } }); !moved) {
        m_declinedAtPath.reset();
        return QStringLiteral(
            "Die Datei \"%1\" enthält keine vollständige Veranstaltung und konnte nicht beiseitegelegt "
            "werden:<br />%2<br />Geöffnet bleibt die Veranstaltung %3; ihre Datei wurde nicht "
            "geschrieben.")
            .arg(shownPath, moved.message.toHtmlEscaped(), open.text().toHtmlEscaped());
    }
    const Status written = eventfiles::writeChecked(path, doc.Wettkampfdatei(), doc.Staffelliste());
    if (written)
        eventfiles::downloadSettled(path);
    return QStringLiteral("Die Datei \"%1\" enthielt keine vollständige Veranstaltung (leer, abgeschnitten oder eine "
                          "andere Datei); sie liegt jetzt unter \"%2\".<br />Geöffnet bleibt die Veranstaltung %3; %4")
        .arg(shownPath, QDir::toNativeSeparators(aside).toHtmlEscaped(), open.text().toHtmlEscaped(),
            written ? QStringLiteral("ihre Datei wurde wieder mit ihr geschrieben.")
                    : QStringLiteral("ihre Datei konnte nicht wieder geschrieben werden:<br />")
                    + written.message.toHtmlEscaped());
}

QString MainWindow::openOtherEventAtPath(const QString& path, const EventIdentity& open, const EventIdentity& found,
    const QStringList& foundLines, const QStringList& foundRelay)
{
    EventDocument& doc = document();
    const QString shownPath = QDir::toNativeSeparators(path).toHtmlEscaped();
    // The open event, as it is open, goes on disk beside its path before anything else: nothing
    // of it is then only in memory.
    QString keptAt;
    bool relayIsOpenEvents = true;
    if (const QString failed = putOpenEventBeside(path, keptAt, &relayIsOpenEvents); !failed.isEmpty()) {
        // Not asked again about this file: the next "Öffnen" tries again to keep the event.
        m_declinedAtPath = std::make_pair(path, found);
        return QStringLiteral("Die Veranstaltungsdatei \"%1\" enthält jetzt die Veranstaltung %2.<br />")
                   .arg(shownPath, found.text().toHtmlEscaped())
            + failed;
    }
    // The event kept before a download is on disk now, beside.
    eventfiles::downloadSettled(path);
    const QString shownKept = QDir::toNativeSeparators(keptAt).toHtmlEscaped();

    const QString reason
        = QStringLiteral("Die Datei der geöffneten Veranstaltung %1 enthält jetzt die Veranstaltung %2, "
                         "die dafür geöffnet werden soll.")
              .arg(open.text(), found.text());
    // A timekeeper types in a capture window of the open event (it takes the program's notices): no
    // question takes his next keys. The open event stays with its windows and the other event goes
    // beside, as "Nein" keeps them, and the window says so among its notices.
    const bool windowsClosed = !m_session.programNotices().claimed() && closeWindowsOfEvent(reason);
    // The answers act only on the file they were asked about: one that changed meanwhile (put back,
    // replaced again) is looked at anew. The open event's copy beside goes only where its path
    // holds it again as it is open; otherwise it stays on disk until the next look has kept it anew.
    QStringList now;
    QStringList nowRelay;
    if (!EventDocument::readFiles(path, now, nowRelay).ok() || now != foundLines) {
        eventfiles::dropPlan(path);
        const bool putBack = now == doc.Wettkampfdatei() && nowRelay == doc.Staffelliste();
        QByteArray kept;
        if (putBack && textfile::readBytes(keptAt, kept).ok() && kept == eventfiles::eventBytes(doc.Wettkampfdatei())) {
            QFile::remove(keptAt);
            QFile::remove(eventfiles::pathOf(keptAt, eventfiles::Kind::Relay));
        }
        QTimer::singleShot(0, this, &MainWindow::openEventReplacedAtItsPath);
        return QStringLiteral("Die Datei \"%1\" hat sich geändert, während gefragt wurde; es wurde nichts geöffnet.")
                   .arg(shownPath)
            + (putBack ? QString()
                       : QStringLiteral("<br />Die Veranstaltung %1 liegt unter \"%2\".")
                             .arg(open.text().toHtmlEscaped(), shownKept));
    }
    if (!windowsClosed) {
        // "Nein": the open event stays at its path with its windows; the other event's files (its
        // event file and the relay file that came with it) go beside under its own name.
        const QString relayPath = eventfiles::pathOf(path, eventfiles::Kind::Relay);
        const QStringList& openRelay = doc.Staffelliste();
        const bool relayCameWithOther = !relayIsOpenEvents && QFileInfo::exists(relayPath);
        const QByteArray foundBytes = eventfiles::eventBytes(foundLines);
        const QByteArray foundRelayBytes = relayCameWithOther ? textfile::joinLines(foundRelay) : QByteArray();
        const QString otherAt = eventfiles::freePath(path, eventfiles::baseName(found), &foundBytes, &foundRelayBytes);
        QList<eventfiles::Move> moves;
        if (relayCameWithOther)
            moves.append({ relayPath, eventfiles::pathOf(otherAt, eventfiles::Kind::Relay) });
        moves.append({ path, otherAt });
        if (!openRelay.isEmpty())
            moves.append({ eventfiles::pathOf(keptAt, eventfiles::Kind::Relay), relayPath });
        moves.append({ keptAt, path });
        if (const Status moved = eventfiles::moveTogether(path, moves); !moved) {
            m_declinedAtPath = std::make_pair(path, found);
            return QStringLiteral("Die Veranstaltungsdatei \"%1\" enthält jetzt die Veranstaltung %2; sie konnte nicht "
                                  "unter \"%3\" beiseitegelegt werden:<br />%4<br />Geöffnet bleibt die Veranstaltung "
                                  "%5 mit ihren Fenstern; sie liegt unter \"%6\".")
                .arg(shownPath, found.text().toHtmlEscaped(), QDir::toNativeSeparators(otherAt).toHtmlEscaped(),
                    moved.message.toHtmlEscaped(), open.text().toHtmlEscaped(), shownKept);
        }
        emit doc.filesMoved(path, otherAt, foundLines);
        return QStringLiteral(
            "Die Veranstaltungsdatei \"%1\" enthielt die Veranstaltung %2; sie liegt jetzt mit den "
            "Dateien, die mit ihr kamen, unter \"%3\" und kann über „Öffnen“ geöffnet werden.<br />"
            "Geöffnet bleibt die Veranstaltung %4 mit ihren Fenstern; ihre Datei wurde wieder mit ihr "
            "geschrieben.")
            .arg(shownPath, found.text().toHtmlEscaped(), QDir::toNativeSeparators(otherAt).toHtmlEscaped(),
                open.text().toHtmlEscaped());
    }
    // "Ja" (or nothing to ask): the open event's files go beside with it, then the other opens.
    if (const Status moved = eventfiles::carryOut(path); !moved)
        return QStringLiteral("Die Dateien der Veranstaltung %1 konnten nicht alle nach \"%2\" gelegt werden:<br />%3"
                              "<br />Die Veranstaltung %4 wurde nicht geöffnet.")
            .arg(open.text().toHtmlEscaped(), shownKept, moved.message.toHtmlEscaped(), found.text().toHtmlEscaped());
    const QStringList openLines = doc.Wettkampfdatei();
    emit doc.filesMoved(path, keptAt, openLines);
    if (openEvent(path, OpenEventFiles::Kept) == Opening::Opened)
        return QStringLiteral(
            "Geöffnet ist jetzt die Veranstaltung %1, deren Datei an die Stelle von \"%2\" getreten "
            "ist. Die Veranstaltung %3, wie sie bis dahin geöffnet war, liegt mit ihren Dateien unter "
            "\"%4\".")
            .arg(found.text().toHtmlEscaped(), shownPath, open.text().toHtmlEscaped(), shownKept);
    // The other cannot be opened (its notice was shown): the open event goes on from where its
    // files lie now.
    (void)openEvent(keptAt, OpenEventFiles::Kept);
    return QStringLiteral("Die Veranstaltung %1 liegt mit ihren Dateien unter \"%2\" und ist von dort geöffnet.")
        .arg(open.text().toHtmlEscaped(), shownKept);
}

QString MainWindow::keepOpenEventAtItsPath(const QString& path, const EventIdentity& open, const EventIdentity& found)
{
    // A workstation writes no file of the server: it goes on showing its event until its windows
    // are closed and it logs on again, and is not asked again about this one.
    m_declinedAtPath = std::make_pair(path, found);
    return QStringLiteral("Die Veranstaltungsdatei \"%1\" des Servers enthält jetzt die Veranstaltung %2.<br />"
                          "Diese Workstation zeigt weiter die Veranstaltung %3; was an ihr gesendet wird, "
                          "erreicht den Server mit seiner Veranstaltung. Bitte schließen Sie die Fenster und "
                          "melden Sie sich erneut am Server an.")
        .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), found.text().toHtmlEscaped(), open.text().toHtmlEscaped());
}

MainWindow::Opening MainWindow::openServersEventAgain(const QString& path)
{
    // A workstation reads the server's file as the server wrote it: no upgrade, no last event.
    QStringList lines;
    QStringList relay;
    if (const textfile::Status read = EventDocument::readFiles(path, lines, relay); !read) {
        notice(read.message.toHtmlEscaped());
        return Opening::Refused;
    }
    if (!closeWindowsOfEvent())
        return Opening::WindowsStayed;
    document().adopt(path, std::move(lines), std::move(relay));
    ResultOutbox::Uebernahmebericht takeover = ResultOutbox::of(m_session).uebernahmeNehmen();
    eventheader::applyToState(document().Wettkampfdatei(), state());
    showEventLoaded();
    ResultOutbox::of(m_session).uebernahmeMelden(std::move(takeover));
    return Opening::Opened;
}

void MainWindow::showEventLoaded() { showEventLoaded(eventupgrade::eventView(document().Wettkampfdatei())); }

void MainWindow::showEventLoaded(const eventupgrade::EventView& view)
{
    m_headlineLabel->setText(view.headline);
    m_context.event = CommandContext::Event::Loaded;
    m_context.competitions = view.competitions;
    m_context.lapEvent = view.lapEvent;
    m_context.newEventSaved = false;
    updateCommands();
    setEventEditorCaption(kAktuelleVeranstaltung);
    state().Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
}

void MainWindow::SaveLastEventFileName(const QString& eventFileName)
{
    if (const QString failed = storeLastEventFileName(eventFileName); !failed.isEmpty())
        notice(failed);
}

QString MainWindow::storeLastEventFileName(const QString& eventFileName)
{
    Settings& settings = m_session.settings();
    if (!settings.set(keys::General::LastEvent, eventFileName)) {
        QString failed = QStringLiteral("Die zuletzt bearbeitete Veranstaltung konnte nicht in der "
                                        "Konfigurationsdatei vermerkt werden.<br />%1")
                             .arg(settings.lastError().toHtmlEscaped());
        // A path the file's code page cannot hold (a folder named with such a letter) would be
        // stored with '?' in its place and not found again; the event noted before is not this
        // one either: the next start opens none, and the user knows why.
        if (!windows1252::canEncode(eventFileName) && settings.set(keys::General::LastEvent, QString())) {
            state().LetzteVeranstaltung.clear();
            failed += QStringLiteral("<br />Beim nächsten Start wird keine Veranstaltung geöffnet; bitte öffnen Sie "
                                     "diese dann über „Öffnen“.");
        }
        return failed;
    }
    state().LetzteVeranstaltung = eventFileName;
    return {};
}

void MainWindow::newEvent()
{
    if (clearForNewEvent())
        openEventEditor();
}

bool MainWindow::refuseWhileWorkstationsLoggedOn()
{
    if (session().requestServer().AngemeldeteClients() == 0)
        return false;
    notice(QStringLiteral("Um die Veranstaltungsdaten bearbeiten zu können, müssen alle angemeldeten Benutzer "
                          "das Programm verlassen."));
    return true;
}

bool MainWindow::clearForNewEvent()
{
    if (refuseWhileWorkstationsLoggedOn())
        return false;
    const TransfersHeld held(m_admin);
    if (!closeWindowsOfEvent(
            document().eventOpen() ? QStringLiteral("Eine neue Veranstaltung soll angelegt werden.") : QString()))
        return false;
    // The open event is whole on disk before it goes; where it cannot be, it stays open.
    QString kept;
    if (const QString failed = keepOpenEventOnDisk(&kept); !failed.isEmpty()) {
        notice(failed);
        return false;
    }
    if (!kept.isEmpty())
        notice(kept);
    document().clear();
    state().ZeitmessStrecken.clear();
    state().ZeitmessPunkte.clear();
    m_headlineLabel->setText(kKeineVeranstaltung);
    setEventEditorCaption(kNeueVeranstaltung);
    m_context = networkContext(m_context);
    m_context.event = CommandContext::Event::New;
    updateCommands();
    state().Bearbeitungsmodus = EventEditorMode::NeueVeranstaltung;
    return true;
}

void MainWindow::openEventEditor()
{
    // The definition must not change under logged-on workstations: the server's own client is
    // one connection, every further one is a workstation or a display station.
    if (m_session.client().ClientID() == 0 && m_session.serverSockets().connections(ServerPort::Requests).size() >= 2) {
        m_session.sound().warningBeep();
        m_session.prompter().information(QStringLiteral("Um die Veranstaltungsdaten bearbeiten zu können, muss an "
                                                        "allen angemeldeten Workstation Velocan beendet werden."));
        return;
    }
    // The editor works on the loaded event, else on a new one. A workstation's editor button is
    // disabled: there the mode is left as it is.
    if (!m_context.workstation) {
        if (m_context.event == CommandContext::Event::Loaded) {
            state().Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
        } else {
            state().Bearbeitungsmodus = EventEditorMode::NeueVeranstaltung;
            if (state().Zeitmessfamilie == TimingFamily::PMK)
                state().Zeitmesssystem = TimingSystem::CorvaneNetzwerk;
        }
    }
    // The timing window goes on reading with the courses and points released in it: an edit of its
    // event (the editor opened and left, a name or date corrected) drops no detection.
    if (!m_context.timingWindowOpen) {
        state().ZeitmessStrecken.clear();
        state().ZeitmessPunkte.clear();
    }
    auto* editor = new EventEditor(m_session, this);
    // A save writes the file and reloads it into the document; the event stays open as it is,
    // so only what the main window shows of it follows.
    connect(editor, &EventEditor::saved, this, [this] {
        SaveLastEventFileName(document().WettkampfDateiName());
        showEventLoaded();
        // A new event saved is opened: what the station kept for it is said now.
        ResultOutbox::of(m_session).uebernahmeMelden();
    });
    editor->show();
}

bool MainWindow::closeWindowsOfEvent(const QString& reason)
{
    return closeAllAfterAsking(openWindowsOfEvent(this), reason) && requestsOfTheWindowsServed();
}

void MainWindow::openEventFromDialog()
{
    const QString path
        = QFileDialog::getOpenFileName(this, QStringLiteral("Veranstaltung öffnen"), state().Datenordner, kEventFilter);
    if (!path.isEmpty())
        OpenEvent(path);
}

bool MainWindow::OpenEvent(const QString& path)
{
    if (!LoadEvent(path))
        return false;
    const textfile::Status status = document().normalizeRelayLines();
    if (!status)
        notice(QStringLiteral("Die Staffeldatei konnte nicht geschrieben werden.<br />%1")
                   .arg(status.message.toHtmlEscaped()));
    return true;
}

void MainWindow::saveEventAsFromDialog()
{
    QFileDialog dialog(this, QStringLiteral("Veranstaltung speichern unter"), state().Datenordner, kEventFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lower case, since the file filter of a Linux desktop compares extensions with regard to case.
    dialog.setDefaultSuffix(QStringLiteral("vca"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveEventAs(dialog.selectedFiles().constFirst());
}

bool MainWindow::SaveEventAs(const QString& path)
{
    EventDocument& doc = document();
    const QString from = doc.WettkampfDateiName();
    const bool samePlace = !from.isEmpty() && QFileInfo(from).absoluteFilePath() == QFileInfo(path).absoluteFilePath();
    const QString shownPath = QDir::toNativeSeparators(path).toHtmlEscaped();
    // Nothing writes over the files of another event: what lies at the chosen name (another event,
    // a file that is none, or files without their event file) goes beside first, under its own
    // event's name; an earlier copy of this event is written over.
    QString otherAt;
    const eventfiles::Holding there = eventfiles::holding(path);
    const bool sameThere = there.what == eventfiles::Holding::What::Event
        && sameEvent(there.event, EventIdentity::of(doc.Wettkampfdatei()));
    if (!samePlace && !sameThere) {
        if (const Status aside = eventfiles::setAside(path, &otherAt); !aside) {
            notice(QStringLiteral("Die Veranstaltung wurde nicht unter \"%1\" gespeichert: die Dateien, die dort "
                                  "liegen, konnten nicht beiseitegelegt werden.<br />%2")
                       .arg(shownPath, aside.message.toHtmlEscaped()));
            return false;
        }
    }
    const textfile::Status status = doc.SpeichernUnter(path);
    if (!status) {
        notice(QStringLiteral("Die Veranstaltung konnte nicht unter \"%1\" gespeichert werden.<br />%2")
                   .arg(shownPath, status.message.toHtmlEscaped()));
        return false;
    }
    // An event is all its files: the copy has its results, its timing log and its error file.
    if (!samePlace && !from.isEmpty()) {
        if (const Status copied = eventfiles::copyCompanions(from, path); !copied)
            notice(QStringLiteral("Die Veranstaltung wurde unter \"%1\" gespeichert, aber nicht alle ihre Dateien:"
                                  "<br />%2")
                       .arg(shownPath, copied.message.toHtmlEscaped()));
    }
    if (!otherAt.isEmpty())
        notice(QStringLiteral("Die Datei \"%1\" enthielt %2; sie liegt jetzt mit ihren Dateien unter \"%3\".")
                   .arg(shownPath,
                       there.what == eventfiles::Holding::What::Event
                           ? QStringLiteral("die Veranstaltung ") + there.event.text().toHtmlEscaped()
                           : QStringLiteral("keine Veranstaltung"),
                       QDir::toNativeSeparators(otherAt).toHtmlEscaped()));
    SaveLastEventFileName(path);
    // What the program folder keeps for the event open now is offered at the copy's openings.
    if (const Status noted = capturerecovery::gespeichertUnter(
            state().ProgrammPfad, capturerecovery::Veranstaltung::aus(document()), path);
        !noted.ok())
        notice(noted.message.toHtmlEscaped());
    m_context.newEventSaved = true;
    updateCommands();
    return true;
}

void MainWindow::closeEventAndQuit()
{
    // What refuses comes before anything is asked or closed: a server with workstations logged on
    // keeps its event, its windows and its reading.
    if (refuseWhileWorkstationsLoggedOn())
        return;
    // Every open window and the server's question come first: "Nein" keeps the event as it is.
    if (!mayClose())
        return;
    // "&Neu ..." empties the event first; the event editor it would open is not wanted on the
    // way out.
    clearForNewEvent();
    m_closingAsked = true;
    close();
}

} // namespace velocan
