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

void TTimeReader::logAnsichtNeu()
{
    ListBox1->clear();
    m_gezeigteLogZeilen = 0;
    logAnsichtNachziehen();
}

void TTimeReader::logAnsichtNachziehen()
{
    if (m_log.count() < m_gezeigteLogZeilen) {
        logAnsichtNeu();
        return;
    }
    // Newest on top.
    while (m_gezeigteLogZeilen < m_log.count())
        ListBox1->insertItem(0, m_log.lines().at(m_gezeigteLogZeilen++));
    BitBtn4->setEnabled(!m_log.isEmpty());
    Eintragloeschen1->setEnabled(!m_log.isEmpty());
}

void TTimeReader::BitBtn1Click()
{
    bool ok = false;
    const int nr = Edit1->text().toInt(&ok);
    if (!ok || nr < 1) {
        m_session.sound().playNotice();
        m_session.prompter().notice(QStringLiteral("Sie haben keine gültige Startnummer eingetragen"));
        return;
    }
    SearchLog();
}

void TTimeReader::SearchLog()
{
    const QString gesucht = QStringLiteral("S%1").arg(Edit1->text().toInt(), 7, 10, QLatin1Char('0'));
    const QList<QListWidgetItem*> gewaehlt = ListBox1->selectedItems();
    const bool vonUnten = gewaehlt.isEmpty();
    const int ab = vonUnten ? ListBox1->count() - 1 : ListBox1->row(gewaehlt.first()) - 1;
    for (int i = ab; i >= 0; --i) {
        const QString text = ListBox1->item(i)->text();
        if (!text.contains(gesucht))
            continue;
        ListBox1->setCurrentRow(i);
        ListBox1->item(i)->setSelected(true);
        Panel8->setText(QStringLiteral(" ") + text.section(u' ', 1, 1, QString::SectionSkipEmpty));
        return;
    }
    if (vonUnten) {
        m_session.prompter().notice(
            QStringLiteral("Die gesuchte Startnummer konnte nicht gefunden werden!<br /><br /> "));
        Panel8->clear();
    } else {
        m_session.prompter().notice(QStringLiteral("Keine weiteren Einträge vorhanden!<br /><br /> "));
    }
}

void TTimeReader::ListBox1DblClick()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    const QString text = item->text();
    Panel8->setText(QStringLiteral(" ") + text.section(u' ', 1, 1, QString::SectionSkipEmpty));
    const qsizetype s = text.indexOf(u'S');
    const qsizetype l = s >= 0 ? text.indexOf(u'L', s) : -1;
    bool ok = false;
    const int nr = s >= 0 && l > s ? text.mid(s + 1, l - s - 1).toInt(&ok) : -1;
    const QSignalBlocker block(Edit1);
    Edit1->setText(QString::number(ok ? nr : -1));
    BitBtn1->setEnabled(ok && nr != -1);
}

void TTimeReader::BitBtn2Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FileStatus s = m_log.save();
    QApplication::restoreOverrideCursor();
    if (!s.ok())
        m_session.prompter().error(s.message);
}

void TTimeReader::BitBtn4Click()
{
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie die komplette Logdatei wirklich löschen?")))
        return;
    const FileStatus s = m_log.clear();
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    logAnsichtNeu();
}

void TTimeReader::Eintragloeschen1Click()
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie den markierten Eintrag aus der Logdatei löschen?")))
        return;
    const FileStatus s = m_log.removeAt(m_log.count() - 1 - row);
    if (!s.ok()) {
        m_session.prompter().error(s.message);
        return;
    }
    delete ListBox1->takeItem(row);
    m_gezeigteLogZeilen = m_log.count();
    BitBtn4->setEnabled(!m_log.isEmpty());
    Eintragloeschen1->setEnabled(!m_log.isEmpty());
}

} // namespace velocan
