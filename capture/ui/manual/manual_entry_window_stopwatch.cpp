#include "capture/ui/manual/manual_entry_window.h"

#include "capture/ui/manual/manual_entry_dialogs.h"
#include "core/controls/notice_list.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The stopwatch of the manual-entry window: its buttons, its display and what its station says.
namespace velocan {

namespace {
    const QString kNoOtherStopwatch
        = QStringLiteral("Velocan konnte zum Zeitabgleich keine mitlaufende Stoppuhr finden.");
    const QString kNoRunningStopwatch
        = QStringLiteral("Velocan konnte zum Zeitabgleich keine bereits laufende Stoppuhr finden.");
    const QString kSingleModeFallback
        = QStringLiteral("Die bereits laufende Stoppuhr wird im Single - Modus weiterlaufen.");
    const QString kTryAgainQuestion = QStringLiteral(
        "\n\r\n\rM\u00F6chten Sie es noch einmal versuchen und den Namen des Stoppuhr - Servers angeben?");
}

void ManualEntryWindow::connectStopwatch()
{
    // The station's outcomes come from its socket's handlers: what they bring is shown in the
    // window, and a question beside the number field waits for a click.
    StopwatchStation& station = m_entry->station();
    connect(&station, &StopwatchStation::modeChanged, this, &ManualEntryWindow::showStopwatchMode);
    connect(&station, &StopwatchStation::backupFailed, this, [this](const QString& text) { tell(text); });
    connect(&station, &StopwatchStation::synchronised, this, [this] {
        // An answer adopted settles a question about another server.
        if (m_stopwatchQuestion)
            m_notices->withdraw(std::exchange(m_stopwatchQuestion, 0));
    });
    connect(&station, &StopwatchStation::synchronisationFailed, this, [this](StopwatchStation::Failure failure) {
        switch (failure) {
        case StopwatchStation::Failure::NoOtherStopwatch:
            askForAnotherServer(kNoOtherStopwatch);
            return;
        case StopwatchStation::Failure::Unreachable:
            askForAnotherServer(kNoRunningStopwatch);
            return;
        case StopwatchStation::Failure::NoAnswer:
            askForAnotherServer(
                QStringLiteral("Velocan hat zum Zeitabgleich keine Antwort vom Stoppuhr - Server \"%1\" erhalten "
                               "(Wartezeit %2 Sekunden). Die Stoppuhr l\u00E4uft seit dem Start unsynchronisiert.")
                    .arg(m_entry->station().host())
                    .arg((m_entry->station().answerTimeoutMs() + 999) / 1000));
            return;
        }
    });
    // The stopwatch this one ran with is gone: it runs on with the reading it has.
    connect(&station, &StopwatchStation::partnerLost, this, [this] { askForAnotherServer(kNoRunningStopwatch); });
}

void ManualEntryWindow::openStopwatch()
{
    m_searchButton->setEnabled(false);
    // An outside stopwatch program is found by its window on the system this came from; here the
    // listener is opened, and an occupied port is reported.
    StopwatchStation& station = m_entry->station();
    station.setFremdeStoppuhr(false);
    QString fehler;
    if (!station.openListener(&fehler))
        tell(fehler);
}

void ManualEntryWindow::showStopwatchMode()
{
    if (m_mode == Modus::Manuell)
        return;
    const StopwatchStation::Mode mode = m_entry->station().mode();
    const bool stopped = mode == StopwatchStation::Mode::Stopped;
    // Started alone (or fallen back to it), the stopwatch runs on as it is: neither button may
    // start it anew. Synchronised, it may ask its server again.
    m_singleModeButton->setEnabled(stopped);
    m_synchroniseButton->setEnabled(stopped || mode == StopwatchStation::Mode::Synchronised);
    if (mode == StopwatchStation::Mode::Synchronised)
        m_synchroniseButton->setText(QStringLiteral("Uhr synchronisieren"));
    else if (mode != StopwatchStation::Mode::Synchronising)
        m_synchroniseButton->setText(QStringLiteral("&Uhr starten + synchronisieren"));
    if (!stopped) {
        if (!m_displayTimer->isActive())
            m_displayTimer->start();
        displayTick();
        m_stopTimeButton->setEnabled(true);
        m_searchButton->setEnabled(true);
    }
}

void ManualEntryWindow::displayTick()
{
    m_runTimeLabel->setText(m_entry->stopwatch().readingText(m_session.state().Zeitgenauigkeit));
}

void ManualEntryWindow::startSingleMode()
{
    // The run starts at the click, whatever the question below takes.
    const qint64 clicked = m_entry->stopwatch().clock().msecsOfDay();
    qint64 start = clicked;
    const QString temp = stopwatchbackup::tempPath(m_session.state().ProgrammPfad);
    if (QFile::exists(temp)
        && m_session.prompter().confirm(
            QStringLiteral("Es wurde eine Sicherungsdatei einer fr\u00FCheren Laufzeitstoppung "
                           "gefunden.\n\r\n\rM\u00F6chten Sie die fr\u00FChere Zeitmessung fortsetzen?"),
            SafeAnswer::Yes)) {
        QString fehler;
        if (const std::optional<qint64> earlier = stopwatchbackup::read(temp, &fehler))
            start = *earlier;
        else
            tell(fehler);
    }
    m_entry->station().startAlone(start);
    m_startNumberEdit->setFocus();
}

void ManualEntryWindow::startAndSynchronise()
{
    StopwatchStation& station = m_entry->station();
    station.setHost(m_session.state().StoppuhrServer);
    station.startAndSynchronise();
    m_startNumberEdit->setFocus();
}

void ManualEntryWindow::askForAnotherServer(const QString& text)
{
    m_session.sound().warningBeep();
    if (m_stopwatchQuestion)
        m_notices->withdraw(m_stopwatchQuestion);
    m_stopwatchQuestion = m_notices->ask(text + kTryAgainQuestion, [this](bool yes) {
        m_stopwatchQuestion = 0;
        tryAnotherServer(yes);
    });
}

void ManualEntryWindow::tryAnotherServer(bool yes)
{
    StopwatchStation& station = m_entry->station();
    std::optional<QString> host;
    if (yes) {
        // The user's own click: the server choice may be a box.
        StopwatchServerDialog dialog(station.host(), this);
        if (dialog.exec() == QDialog::Accepted)
            host = dialog.host();
    }
    if (host) {
        station.synchroniseWith(*host);
    } else {
        station.fallBackToSingle();
        tell(kSingleModeFallback, false);
    }
    // After the server choice the keys are the number field's again.
    activateWindow();
    m_startNumberEdit->setFocus();
    m_session.state().StoppuhrServer = station.host();
}

void ManualEntryWindow::resumeFromBackup()
{
    const QString folder = m_session.state().ProgrammPfad + QStringLiteral("Sicherung");
    const QString path = chooseBackupFile
        ? chooseBackupFile(this)
        : QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("Sicherungsdatei Stoppuhr (*.sav)"));
    if (path.isEmpty())
        return;
    QString fehler;
    const std::optional<qint64> start = stopwatchbackup::read(path, &fehler);
    if (!start) {
        tell(fehler);
        return;
    }
    const qint64 ms = *start;
    const QString zeit = QStringLiteral("%1:%2:%3,%4")
                             .arg(ms / 3'600'000)
                             .arg(ms / 60'000 % 60, 2, 10, QChar(u'0'))
                             .arg(ms / 1000 % 60, 2, 10, QChar(u'0'))
                             .arg(ms % 1000, 2, 10, QChar(u'0'));
    if (!m_session.prompter().confirm(QStringLiteral("M\u00F6chten Sie die Zeitstoppung mit dem Startzeitpunkt \" ")
                + zeit + QStringLiteral(" \" wieder aufnehmen?"),
            SafeAnswer::No))
        return;
    m_entry->station().resume(ms);
    m_startNumberEdit->setFocus();
}

} // namespace velocan
