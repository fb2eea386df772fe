/*
 * Builds the course check boxes and the timing-point list, and keeps them in step with the shared
 * state's released courses, idle flag and chosen points. buildCourseBoxes adds one tri-state box
 * per competition block in the event document, with an idle box above them. While reading the
 * blocks it collects the largest split count and whether any course is net, and fillTimingPoints
 * builds its rows from those two values. The idle box and the start-time point interact: at a
 * start-time station, idling empties the released courses, while elsewhere it grays them so they
 * can be restored. m_settingPoints is raised while the code itself changes the point list.
 */
#include "capture/ui/time_reader_window.h"

#include "capture/ui/time_reader_window_internal.h"
#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/literal_caption.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "core/ui/scroll_box_fit.h"

#include <QAction>
#include <QColor>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

// The timing window's released courses and timing points.

namespace velocan {

using namespace timereader;
namespace el = eventlines;

namespace {

    const QString kStartTimeItem = QStringLiteral("Startzeit (Nettozeitnahme)");
    const QString kAllTimesItem = QStringLiteral("Alle Zeiten");
    const QString kFinishItem = QStringLiteral("Endzeit im Ziel");
    // Item data role that holds each timing point's number: -1 for the start time, 0 for all
    // times, 1..n for the splits and n+1 for the finish.
    constexpr int kPointRole = Qt::UserRole + 1;

} // namespace

// --- Courses and timing points --------------------------------------------------------------------

void TimeReaderWindow::buildCourseBoxes()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("ScrollBox1Inhalt"));
    // The idle box takes index 0 of the object names, so course boxes are numbered from 1 and
    // their rows sit at y = 24, 44, 64 and so on.
    m_idleCheck = named(new TBitCheckBox(inhalt), "MyBitCheckBox0");
    m_idleCheck->setCaption(QStringLiteral("Leerlauf Zeitmessanlage"));
    m_idleCheck->setGeometry(4, 4, 180, 18);
    m_idleCheck->setChecked(m_session.state().LeerlaufZeitmessung);
    connectClickAndKeyUp(m_idleCheck, this, [this] { applyIdleBox(); });
    int n = 1;
    for (const el::Block& b : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, b);
        // Both values are accumulated over all blocks and read later by fillTimingPoints. A block
        // without a split count counts as 0.
        m_maxSplitCount = qMax(m_maxSplitCount, c.splitCount.value_or(0));
        m_eventHasNetCourses = m_eventHasNetCourses || c.netMode > 0;
        auto* box = new TBitCheckBox(inhalt);
        box->setObjectName(QStringLiteral("MyBitCheckBox%1").arg(n));
        box->setCaption(literalCaption(c.name));
        // The third, grayed state is how applyIdleBox parks a released course while the station
        // idles.
        box->setAllowGrayed(true);
        box->setGeometry(4, 4 + 20 * n, 180, 18);
        // A box starts checked when the shared state already lists the course's name.
        box->setChecked(m_session.state().ZeitmessStrecken.contains(c.name));
        connectClickAndKeyUp(box, this, [this] { releaseCourses(); });
        m_courseBoxes.append(box);
        ++n;
    }
    // Example: with three courses the loop leaves n at 4, so the content is 8 + 80 = 88 px tall,
    // enough for the idle row and three 20 px course rows.
    inhalt->resize(190, 8 + 20 * n);
    m_coursesScroll->setWidget(inhalt);
    look::fitScrollBoxToContents(m_coursesScroll);
    // Applied only once the course boxes exist, so a stored idle state disables them straight
    // away.
    applyIdleBox();
}

// The course is looked up by name in processing's course list; a name that is not found counts as
// not net.
bool TimeReaderWindow::isNetCourse(const QString& name) const
{
    for (const TStreckenSatz& s : m_processing->Streckenliste())
        if (s.name == name)
            return s.netto();
    return false;
}

bool TimeReaderWindow::hasStartTimePoint() const
{
    // fillTimingPoints adds the start-time item first when it adds it at all, so checking the text
    // of row 0 is enough.
    return m_pointList->count() > 0 && m_pointList->item(0)->text() == kStartTimeItem;
}

bool TimeReaderWindow::isStartTimeStation() const
{
    return hasStartTimePoint() && m_pointList->item(0)->checkState() == Qt::Checked;
}

void TimeReaderWindow::applyIdleBox()
{
    SharedState& state = m_session.state();
    // Idling at a start-time station unchecks the checked courses and empties the released list.
    // Elsewhere the courses become grayed, and the list is kept so they can come back.
    if (m_idleCheck->isChecked()) {
        state.LeerlaufZeitmessung = true;
        const bool startStation = isStartTimeStation();
        for (TBitCheckBox* box : std::as_const(m_courseBoxes)) {
            box->setEnabled(false);
            if (box->state() == TBitCheckBox::CheckBoxState::Checked)
                box->setState(
                    startStation ? TBitCheckBox::CheckBoxState::Unchecked : TBitCheckBox::CheckBoxState::Grayed);
        }
        if (startStation)
            state.ZeitmessStrecken.clear();
    } else {
        state.LeerlaufZeitmessung = false;
        // Leaving idle re-enables the boxes only if the start button is enabled, and turns grayed
        // boxes back to checked. The released list is not rebuilt here; a click calls
        // releaseCourses for that.
        for (TBitCheckBox* box : std::as_const(m_courseBoxes)) {
            box->setEnabled(m_startButton->isEnabled());
            if (box->state() == TBitCheckBox::CheckBoxState::Grayed)
                box->setChecked(true);
        }
    }
    // The import action is disabled in both branches; only releaseCourses enables it again, and
    // only for a net course.
    m_importStartTimesAction->setEnabled(false);
}

void TimeReaderWindow::releaseCourses()
{
    SharedState& state = m_session.state();
    // The list is rebuilt from the boxes in box order. A grayed box counts as released and is
    // turned checked.
    state.ZeitmessStrecken.clear();
    state.LeerlaufZeitmessung = false;
    bool irgendeine = false;
    for (TBitCheckBox* box : std::as_const(m_courseBoxes)) {
        if (box->state() == TBitCheckBox::CheckBoxState::Unchecked)
            continue;
        box->setChecked(true);
        irgendeine = true;
        const QString name = textOfLiteralCaption(box->caption());
        state.ZeitmessStrecken.append(name);
        // The relay question is asked only while the finish-only box is unchecked. Once the user
        // accepts, later relay courses in the same loop are not asked about again.
        if (!m_relayFinishOnlyCheck->isChecked() && m_relayCourses.contains(name)
            && m_session.prompter().confirm(
                QStringLiteral(
                    "Sie haben eine Staffeldisziplin gewählt. Möchten Sie festlegen, dass für Staffeln auch an "
                    "Zwischenzeitmess-Stationen nur die Endzeit gemessen werden kann?"),
                SafeAnswer::No))
            m_relayFinishOnlyCheck->setChecked(true);
        if (isNetCourse(name))
            m_importStartTimesAction->setEnabled(true);
    }
    // Releasing any course ends idling; the shared flag was already cleared above.
    if (irgendeine)
        m_idleCheck->setChecked(false);
}

void TimeReaderWindow::fillTimingPoints()
{
    // The flag stays raised while the list is rebuilt and is lowered before the availability and
    // storage passes.
    m_settingPoints = true;
    m_pointList->clear();
    auto item = [this](const QString& text, int punkt) {
        auto* i = new QListWidgetItem(text, m_pointList);
        i->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        i->setData(kPointRole, punkt);
        // An item is checked when the shared point list holds its number as text, for example "2"
        // for the second split.
        i->setCheckState(
            m_session.state().ZeitmessPunkte.contains(QString::number(punkt)) ? Qt::Checked : Qt::Unchecked);
        return i;
    };
    // Example: with s = 2 and net courses, the rows are start time (-1), all times (0), 1. and 2.
    // split (1, 2), and finish (3).
    const int s = m_maxSplitCount;
    if (m_eventHasNetCourses)
        item(kStartTimeItem, -1);
    if (s > 0) {
        item(kAllTimesItem, 0);
        for (int n = 1; n <= s; ++n)
            item(QStringLiteral("%1. Zwischenzeit").arg(n), n);
    }
    // The finish is numbered s + 1, so with no splits it is point 1.
    QListWidgetItem* ende = item(kFinishItem, s + 1);
    // Forced here because updateTimingPointAvailability locks this single finish item, so the user
    // could never check it.
    if (s == 0 && !m_eventHasNetCourses) {
        // The finish is the only point there is.
        ende->setCheckState(Qt::Checked);
        m_session.state().ZeitmessPunkte = QStringList { QStringLiteral("1") };
    }
    m_settingPoints = false;
    // Availability runs first, so storeChosenTimingPoints reads the final check states.
    updateTimingPointAvailability();
    storeChosenTimingPoints();
}

void TimeReaderWindow::updateTimingPointAvailability()
{
    m_settingPoints = true;
    const int anzahl = m_pointList->count();
    // Every row is made selectable first, and the restrictions below lock some of them again.
    for (int i = 0; i < anzahl; ++i)
        setPointSelectable(m_pointList->item(i), true);
    if (m_maxSplitCount == 0 && !m_eventHasNetCourses && anzahl > 0)
        setPointSelectable(m_pointList->item(anzahl - 1), false);
    const bool start = isStartTimeStation();
    bool nachAlle = false;
    bool andereGewaehlt = false;
    // The scan skips the start-time row. At a start-time station every other row is locked, and
    // once "all times" is checked, each row after it is locked.
    for (int i = hasStartTimePoint() ? 1 : 0; i < anzahl; ++i) {
        QListWidgetItem* it = m_pointList->item(i);
        if (start || nachAlle)
            setPointSelectable(it, false);
        if (it->text() == kAllTimesItem && it->checkState() == Qt::Checked)
            nachAlle = true;
        andereGewaehlt = andereGewaehlt || it->checkState() == Qt::Checked;
    }
    // Any other checked point unchecks the start-time item and locks it.
    if (hasStartTimePoint() && andereGewaehlt) {
        m_pointList->item(0)->setCheckState(Qt::Unchecked);
        setPointSelectable(m_pointList->item(0), false);
    }
    m_settingPoints = false;
}

void TimeReaderWindow::storeChosenTimingPoints()
{
    if (hasStartTimePoint()) {
        // The start line's item is red while it can be chosen, silver while other points exclude it.
        bool andere = false;
        for (int i = 1; i < m_pointList->count(); ++i)
            andere = andere || m_pointList->item(i)->checkState() == Qt::Checked;
        // Blocks the list's signals, so changing the colour does not reach the item-change
        // handling.
        const QSignalBlocker still(m_pointList);
        m_pointList->item(0)->setForeground(andere ? QColor(Qt::lightGray) : QColor(Qt::red));
    }
    // The numbers are stored in row order, for example "0", "1", "2", "3" when all times, both
    // splits and the finish are checked.
    QStringList punkte;
    for (int i = 0; i < m_pointList->count(); ++i) {
        const QListWidgetItem* it = m_pointList->item(i);
        if (it->checkState() == Qt::Checked)
            punkte.append(QString::number(it->data(kPointRole).toInt()));
    }
    m_session.state().ZeitmessPunkte = punkte;
}

void TimeReaderWindow::timingPointChecked(int item)
{
    // The argument is a row index; a row outside the list is ignored.
    if (item < 0 || item >= m_pointList->count())
        return;
    m_settingPoints = true;
    QListWidgetItem* geklickt = m_pointList->item(item);
    const bool an = geklickt->checkState() == Qt::Checked;
    const int anzahl = m_pointList->count();
    if (geklickt->text() == kStartTimeItem) {
        // Checking the start time unchecks and locks every other row; unchecking it unlocks them
        // again.
        for (int i = 1; i < anzahl; ++i) {
            if (an)
                m_pointList->item(i)->setCheckState(Qt::Unchecked);
            setPointSelectable(m_pointList->item(i), !an);
        }
    } else if (geklickt->text() == kAllTimesItem) {
        // "All times" passes its own state to every row below it, the splits and the finish, and
        // locks them while it is checked.
        for (int i = item + 1; i < anzahl; ++i) {
            m_pointList->item(i)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
            setPointSelectable(m_pointList->item(i), !an);
        }
    }
    storeChosenTimingPoints();
    if (hasStartTimePoint()) {
        // After storing, the start-time row is unchecked and locked while any other row is
        // checked, and unlocked otherwise.
        bool andere = false;
        for (int i = 1; i < anzahl; ++i)
            andere = andere || m_pointList->item(i)->checkState() == Qt::Checked;
        if (andere)
            m_pointList->item(0)->setCheckState(Qt::Unchecked);
        setPointSelectable(m_pointList->item(0), !andere);
    }
    m_settingPoints = false;
}

void TimeReaderWindow::StaffelBestimmen()
{
    // The relay list is computed from scratch on each call.
    m_relayCourses.clear();
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const el::Section s = el::readingSection(lines, u"[Mannschaftswertung]");
    if (s.valid()) {
        const QStringList namen = DisziplinlisteErstellen(lines);
        // A line of the team-scoring section counts when it is a discipline name and the line two
        // below it is the literal "3". The check i + 2 < s.end keeps that lookahead inside the
        // section, and duplicates are skipped.
        for (int i = s.begin; i + 2 < s.end; ++i) {
            if (namen.contains(lines.at(i)) && lines.at(i + 2) == u"3" && !m_relayCourses.contains(lines.at(i)))
                m_relayCourses.append(lines.at(i));
        }
    }
    // The list goes to processing even when it is empty.
    m_processing->setStaffelstrecken(m_relayCourses);
}

} // namespace velocan
