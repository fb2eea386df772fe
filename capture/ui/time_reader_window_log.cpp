/*
 * Shows the timing log in a list with the newest line on top, keeping it in step with the log,
 * finding entries by start number and saving or deleting the log or one entry. m_shownLogLines
 * counts how many log lines are already in the list, so appendNewLogLines adds only the rest and
 * rebuildLogView starts again from zero. Because of the reversed order, list row r holds log line
 * count − 1 − r, which searchLog and deleteLogEntry both rely on.
 */
#include "capture/ui/time_reader_window.h"

#include "capture/ui/time_reader_window_internal.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

// The timing window's view of the timing log: the search for a start number, saving and deleting.

namespace velocan {

using namespace timereader;

// --- Timing log -------------------------------------------------------------------------------------

void TimeReaderWindow::rebuildLogView()
{
    // Clearing the list and zeroing the counter together makes the next append insert every log
    // line again.
    m_logList->clear();
    m_shownLogLines = 0;
    appendNewLogLines();
}

void TimeReaderWindow::appendNewLogLines()
{
    // The log holds fewer lines than are shown, so it was cleared or cut from outside; appending
    // cannot repair that, only a full rebuild can.
    if (m_log.count() < m_shownLogLines) {
        rebuildLogView();
        return;
    }
    // Newest on top.
    while (m_shownLogLines < m_log.count())
        m_logList->insertItem(0, m_log.lines().at(m_shownLogLines++));
    // Both delete controls follow the log: with an empty log there is nothing to delete.
    m_deleteLogButton->setEnabled(!m_log.isEmpty());
    m_deleteLogEntryAction->setEnabled(!m_log.isEmpty());
}

void TimeReaderWindow::searchStartNumber()
{
    bool ok = false;
    const int nr = m_searchEdit->text().toInt(&ok);
    // Only whole numbers from 1 up are searched; empty text, letters or 0 give a notice and a
    // sound instead.
    if (!ok || nr < 1) {
        m_session.sound().playNotice();
        m_session.prompter().notice(QStringLiteral("Sie haben keine gültige Startnummer eingetragen"));
        return;
    }
    searchLog();
}

void TimeReaderWindow::searchLog()
{
    // The number is padded to seven digits behind an "S", e.g. 42 gives "S0000042", and that key
    // is looked for anywhere in a line.
    const QString gesucht = QStringLiteral("S%1").arg(m_searchEdit->text().toInt(), 7, 10, QLatin1Char('0'));
    const QList<QListWidgetItem*> gewaehlt = m_logList->selectedItems();
    const bool vonUnten = gewaehlt.isEmpty();
    // With nothing selected the search starts at the last row, the oldest line; otherwise it
    // starts one row above the selection, so each further search moves on towards newer lines.
    const int ab = vonUnten ? m_logList->count() - 1 : m_logList->row(gewaehlt.first()) - 1;
    for (int i = ab; i >= 0; --i) {
        const QString text = m_logList->item(i)->text();
        if (!text.contains(gesucht))
            continue;
        m_logList->setCurrentRow(i);
        m_logList->item(i)->setSelected(true);
        // The second field of the line, counted by spaces with empties skipped, is taken as the
        // time shown beside the search.
        m_foundTimeLabel->setText(QStringLiteral(" ") + text.section(u' ', 1, 1, QString::SectionSkipEmpty));
        return;
    }
    // A search that began at the bottom and found nothing means the number is not in the log at
    // all, so the shown time is cleared; otherwise only the later matches have run out.
    if (vonUnten) {
        m_session.prompter().notice(
            QStringLiteral("Die gesuchte Startnummer konnte nicht gefunden werden!<br /><br /> "));
        m_foundTimeLabel->clear();
    } else {
        m_session.prompter().notice(QStringLiteral("Keine weiteren Einträge vorhanden!<br /><br /> "));
    }
}

void TimeReaderWindow::takeLogEntry()
{
    QListWidgetItem* item = m_logList->currentItem();
    if (!item)
        return;
    const QString text = item->text();
    m_foundTimeLabel->setText(QStringLiteral(" ") + text.section(u' ', 1, 1, QString::SectionSkipEmpty));
    // The start number is the text between the first "S" and the next "L" after it, e.g.
    // "S0000042L" gives 42.
    const qsizetype s = text.indexOf(u'S');
    const qsizetype l = s >= 0 ? text.indexOf(u'L', s) : -1;
    bool ok = false;
    const int nr = s >= 0 && l > s ? text.mid(s + 1, l - s - 1).toInt(&ok) : -1;
    // Blocked so that putting the number into the edit does not fire its change signals.
    const QSignalBlocker block(m_searchEdit);
    m_searchEdit->setText(QString::number(ok ? nr : -1));
    // A line with no readable number puts "-1" in the edit and turns the search button off.
    m_searchLogButton->setEnabled(ok && nr != -1);
}

void TimeReaderWindow::saveLog()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileStatus s = m_log.save();
    QApplication::restoreOverrideCursor();
    if (!s.ok())
        m_session.prompter().error(s.message);
}

void TimeReaderWindow::deleteLog()
{
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie die komplette Logdatei wirklich löschen?"), SafeAnswer::No))
        return;
    const FileStatus s = m_log.clear();
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    rebuildLogView();
}

void TimeReaderWindow::deleteLogEntry()
{
    const int row = m_logList->currentRow();
    if (row < 0)
        return;
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie den markierten Eintrag aus der Logdatei löschen?"), SafeAnswer::No))
        return;
    const FileStatus s = m_log.removeAt(m_log.count() - 1 - row);
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    delete m_logList->takeItem(row);
    // The list item is removed directly rather than rebuilt, so the shown count is set to the new
    // log length to keep the two in step.
    m_shownLogLines = m_log.count();
    m_deleteLogButton->setEnabled(!m_log.isEmpty());
    m_deleteLogEntryAction->setEnabled(!m_log.isEmpty());
}

} // namespace velocan
