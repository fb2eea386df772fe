// The main window's event-file commands: loading, opening, saving as, a new event, closing the
// event, and the event editor.
#include "shell/main_window.h"

#include "capture/result_outbox.h"
#include "core/event_document.h"
#include "core/event_header.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/event_upgrade.h"
#include "core/file_writer.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "core/ui/event_windows.h"
#include "core/windows1252.h"
#include "platform/sound.h"
#include "registration/ui/event_editor/event_editor.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

namespace velocan {

namespace {
    const QString kEventFilter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
} // namespace

bool MainWindow::LoadEvent(const QString& path) { return openEvent(path) == Opening::Opened; }

MainWindow::Opening MainWindow::openEvent(const QString& path, const std::function<void()>& windowsClosed)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file is read, upgraded and checked first: the event shown so far stays when this one is
    // refused.
    eventupgrade::EventLoad load = eventupgrade::LoadEvent(path, state().Zeitmessfamilie);
    QApplication::restoreOverrideCursor();
    if (!load.ok) {
        // The server answers what it has, no event, before a notice waits for a click.
        m_session.serverSockets().holdRequests(false);
        for (const QString& text : std::as_const(load.notices))
            notice(text);
        notice(load.failure);
        return Opening::Refused;
    }

    // Every window works on the event it was opened for: the windows of the open event are asked
    // and go before another opens.
    if (!closeWindowsOfEvent()) {
        m_session.serverSockets().holdRequests(false);
        return Opening::WindowsStayed;
    }
    if (windowsClosed)
        windowsClosed();
    document().adopt(path, std::move(load.lines), std::move(load.relay));
    // What the station kept unsent for this event is taken over with the opening and said with
    // it, after the opening's own notices.
    ResultOutbox::Uebernahmebericht takeover = ResultOutbox::of(m_session).uebernahmeNehmen();
    QStringList notices = load.notices;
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
    const EventIdentity open = EventIdentity::of(doc.Wettkampfdatei());
    const EventIdentity found = EventIdentity::of(lines);
    // Declined at a workstation (or not to be set aside): not asked again about the same file.
    if (m_declinedAtPath && m_declinedAtPath->first == path && sameEvent(m_declinedAtPath->second, found))
        return;
    m_declinedAtPath.reset();
    const std::optional<std::pair<QString, EventIdentity>> waited = std::exchange(m_replacedBy, std::nullopt);
    if (sameEvent(open, found)) {
        // The open event was saved over the file while the opening waited for a box: the other
        // event is not there any more, and the user learns that it was not opened.
        if (const EventIdentity* was = waited && waited->first == path ? &waited->second : nullptr)
            notice(QStringLiteral("Die Veranstaltungsdatei \"%1\" enthielt die Veranstaltung %2; inzwischen ist die "
                                  "geöffnete Veranstaltung %3 wieder in sie gespeichert worden. Die Veranstaltung %2 "
                                  "wurde nicht geöffnet.")
                       .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), was->text().toHtmlEscaped(),
                           open.text().toHtmlEscaped()));
        return;
    }
    // Not from inside a box or a dialog that waits for the user (its window may be one of those
    // asked and closed): once it is answered.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        m_replacedBy = std::make_pair(path, found);
        m_replacedEventRetry->start();
        return;
    }
    const QScopedValueRollback<bool> asked(m_replacedEventAsked, true);
    // Nothing of the open event is written over the file while its windows are asked.
    m_session.serverSockets().holdRequests(true);
    // The open event's lines are all that is left of it once another event's file replaced its own
    // (what it saved since its last upload among them): they are kept beside it before the other
    // opens, under the open event's name.
    QString keptAt;
    Status kept;
    const auto keepOpenEvent = [this, &path, &open, &keptAt, &kept] {
        keptAt = freeNameBeside(path, open);
        kept = document().SpeichernUnter(keptAt);
    };
    const Opening opening = m_context.workstation ? openServersEventAgain(path) : openEvent(path, keepOpenEvent);
    const QString stayed = opening == Opening::WindowsStayed ? keepOpenEventAtItsPath(path, open, found) : QString();
    // The server answers again before anything more is said.
    m_session.serverSockets().holdRequests(false);
    if (!stayed.isEmpty())
        notice(stayed);
    if (opening != Opening::Opened || keptAt.isEmpty())
        return;
    const QString shownKept = QDir::toNativeSeparators(keptAt).toHtmlEscaped();
    if (kept)
        notice(QStringLiteral("Geöffnet ist jetzt die Veranstaltung %1, deren Datei an die Stelle von \"%2\" "
                              "getreten ist. Die Veranstaltung %3, wie sie bis dahin geöffnet war, liegt unter "
                              "\"%4\".")
                   .arg(found.text().toHtmlEscaped(), QDir::toNativeSeparators(path).toHtmlEscaped(),
                       open.text().toHtmlEscaped(), shownKept));
    else
        notice(QStringLiteral("Die Veranstaltung %1, wie sie bis eben geöffnet war, konnte nicht unter \"%2\" "
                              "gesichert werden:<br />%3")
                   .arg(open.text().toHtmlEscaped(), shownKept, kept.message.toHtmlEscaped()));
}

QString MainWindow::freeNameBeside(const QString& path, const EventIdentity& event)
{
    const QFileInfo info(path);
    QString base = event.name + u' ' + event.datum;
    base.replace(u'/', u'-');
    QString free = info.dir().filePath(base + QStringLiteral(".vca"));
    for (int n = 2; QFileInfo::exists(free) || QFileInfo::exists(StaffeldateiName(free)); ++n)
        free = info.dir().filePath(QStringLiteral("%1 (%2).vca").arg(base).arg(n));
    return free;
}

QString MainWindow::keepOpenEventAtItsPath(const QString& path, const EventIdentity& open, const EventIdentity& found)
{
    const QString shownPath = QDir::toNativeSeparators(path).toHtmlEscaped();
    if (m_context.workstation) {
        // A workstation writes no file of the server: it goes on showing its event until its
        // windows are closed and it logs on again, and is not asked again about this one.
        m_declinedAtPath = std::make_pair(path, found);
        return QStringLiteral("Die Veranstaltungsdatei \"%1\" des Servers enthält jetzt die Veranstaltung %2.<br />"
                              "Diese Workstation zeigt weiter die Veranstaltung %3; was an ihr gesendet wird, "
                              "erreicht den Server mit seiner Veranstaltung. Bitte schließen Sie die Fenster und "
                              "melden Sie sich erneut am Server an.")
            .arg(shownPath, found.text().toHtmlEscaped(), open.text().toHtmlEscaped());
    }
    // The open event stays, with its file: the file found there is kept beside it under the name
    // of its own event, and the open event is written back, so that file and memory agree again.
    const QString aside = freeNameBeside(path, found);
    if (const Status kept = copyWholeFile(path, aside); !kept) {
        m_declinedAtPath = std::make_pair(path, found);
        return QStringLiteral("Die Veranstaltungsdatei \"%1\" enthält jetzt die Veranstaltung %2; sie konnte nicht "
                              "unter \"%3\" beiseitegelegt werden:<br />%4<br />Geöffnet bleibt die Veranstaltung %5 "
                              "mit ihren Fenstern; ihre Datei wurde nicht geschrieben.")
            .arg(shownPath, found.text().toHtmlEscaped(), QDir::toNativeSeparators(aside).toHtmlEscaped(),
                kept.message.toHtmlEscaped(), open.text().toHtmlEscaped());
    }
    document().setSpeicherDateiName(path);
    const Status written = document().TeilnehmerSpeichern();
    return QStringLiteral("Die Veranstaltungsdatei \"%1\" enthielt die Veranstaltung %2; sie liegt jetzt unter "
                          "\"%3\" und kann über „Öffnen“ geöffnet werden.<br />Geöffnet bleibt die Veranstaltung %4 "
                          "mit ihren Fenstern; %5")
        .arg(shownPath, found.text().toHtmlEscaped(), QDir::toNativeSeparators(aside).toHtmlEscaped(),
            open.text().toHtmlEscaped(),
            written ? QStringLiteral("ihre Datei wurde wieder mit ihr geschrieben.")
                    : QStringLiteral("ihre Datei konnte nicht wieder geschrieben werden:<br />")
                    + written.message.toHtmlEscaped());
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
    if (!closeWindowsOfEvent())
        return false;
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

bool MainWindow::closeWindowsOfEvent()
{
    return closeAllAfterAsking(openWindowsOfEvent(this)) && requestsOfTheWindowsServed();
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
    const textfile::Status status = document().SpeichernUnter(path);
    if (!status) {
        notice(QStringLiteral("Die Veranstaltung konnte nicht unter \"%1\" gespeichert werden.<br />%2")
                   .arg(QDir::toNativeSeparators(path).toHtmlEscaped(), status.message.toHtmlEscaped()));
        return false;
    }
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
