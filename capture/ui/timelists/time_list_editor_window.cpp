/*
 * An editor window for a time list held in m_editing, whose positions count from 1. The grid shows
 * a header in row 0 and time i in row i. Every change (add, insert, change, delete) goes through
 * m_editing first, then showTimes redraws the grid and selectRow moves the selection to the
 * position m_editing reports. Insert and change use an InsertTimeDialog that calls back into
 * applyTime with the position fixed when it opened. New, open and closing first pass through
 * settleUnsavedChanges, which may save.
 */
#include "capture/ui/timelists/time_list_editor_window.h"

#include "capture/ui/timelists/time_entry_checks.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kChangedQuestion
        = QStringLiteral("Die Zeitdatei wurde geändert. Möchten Sie diese Änderungen speichern?");

    // Open and save requests share the folder, the filter and the last field; only the first flag
    // and the title differ.
    TimeListFileRequest timeListFileRequest(bool speichern, const QString& ordner)
    {
        return { speichern, speichern ? QStringLiteral("Zeitdatei speichern") : QStringLiteral("Zeitdatei öffnen"),
            ordner, QStringLiteral("Velocan-Zeitdatei (*.VCZ *.vcz)"), QStringLiteral("VCZ") };
    }
}

TimeListEditorWindow::TimeListEditorWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
{
    setObjectName(QStringLiteral("EditTimeListForm"));
    setWindowTitle(QStringLiteral("Zeitdatei bearbeiten"));
    auto* layout = new QVBoxLayout(this);

    auto* menuBar = new QMenuBar(this);
    QMenu* menu = menuBar->addMenu(QStringLiteral("&Zeitdatei"));
    m_newAction = named(menu->addAction(QStringLiteral("&Neu")), "Neu1");
    m_openAction = named(menu->addAction(QStringLiteral("&Öffnen")), "Zeitdateiffnen1");
    m_saveAction = named(menu->addAction(QStringLiteral("&Speichern")), "Zeitdateispeichern1");
    m_saveAsAction = named(menu->addAction(QStringLiteral("Speichern &unter")), "Zeitdateispeichernunter1");
    menu->addSeparator();
    m_closeAction = named(menu->addAction(QStringLiteral("S&chliessen")), "Schliessen1");
    layout->setMenuBar(menuBar);

    auto* toolbar = new QHBoxLayout;
    m_newButton = named(new QToolButton(this), "SpeedButton1");
    m_newButton->setText(QStringLiteral("Neu"));
    m_newButton->setToolTip(QStringLiteral("Neue Zeitdatei erstellen"));
    m_openButton = named(new QToolButton(this), "SpeedButton2");
    m_openButton->setText(QStringLiteral("Öffnen"));
    m_openButton->setToolTip(QStringLiteral("Vorhandene Zeitdatei öffnen"));
    m_saveButton = named(new QToolButton(this), "SpeedButton3");
    m_saveButton->setText(QStringLiteral("Speichern"));
    m_saveButton->setToolTip(QStringLiteral("Zeitdatei speichern"));
    toolbar->addWidget(m_newButton);
    toolbar->addWidget(m_openButton);
    toolbar->addWidget(m_saveButton);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    auto* add = new QGroupBox(QStringLiteral(" Zeit hinzufügen "), this);
    auto* addLayout = new QHBoxLayout(add);
    m_timeEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), add);
    m_addButton = named(new QPushButton(QStringLiteral("&Hinzufügen"), add), "BitBtn1");
    m_addButton->setDefault(true);
    addLayout->addWidget(m_timeEdit);
    addLayout->addWidget(new QLabel(QStringLiteral("h"), add));
    addLayout->addWidget(m_addButton);
    layout->addWidget(add);

    auto* edit = new QGroupBox(QStringLiteral(" Zeiten bearbeiten "), this);
    auto* editLayout = new QHBoxLayout(edit);
    // Column 0 holds the numbers and column 1 the times; two rows give the header and one empty
    // row before any time exists.
    m_timeGrid = named(new QTableWidget(2, 2, edit), "StringGrid1");
    m_timeGrid->horizontalHeader()->hide();
    m_timeGrid->verticalHeader()->hide();
    m_timeGrid->verticalHeader()->setDefaultSectionSize(18);
    m_timeGrid->horizontalHeader()->setStretchLastSection(true);
    m_timeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_timeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; times change only through the add field and the dialog.
    m_timeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QVBoxLayout;
    m_insertButton = named(new QPushButton(QStringLiteral("&Einfügen"), edit), "Button1");
    m_changeButton = named(new QPushButton(QStringLiteral("&Ändern"), edit), "Button2");
    m_deleteButton = named(new QPushButton(QStringLiteral("&Löschen"), edit), "Button3");
    buttons->addWidget(m_insertButton);
    buttons->addWidget(m_changeButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    editLayout->addWidget(m_timeGrid);
    editLayout->addLayout(buttons);
    layout->addWidget(edit);

    SetFormDesign(this);
    m_timeEdit->setTimeMask(timeMask());
    connectTimeFieldChecks(m_timeEdit, m_session.prompter());
    // Saving stays disabled until a list is started, opened or saved under a name, each of which
    // calls enableSave.
    m_saveAction->setEnabled(false);
    m_saveButton->setEnabled(false);
    showTimes();

    connect(m_newAction, &QAction::triggered, this, [this] { newTimeList(); });
    connect(m_newButton, &QToolButton::clicked, this, [this] { newTimeList(); });
    connect(m_openAction, &QAction::triggered, this, [this] { openTimeList(); });
    connect(m_openButton, &QToolButton::clicked, this, [this] { openTimeList(); });
    connect(m_saveAction, &QAction::triggered, this, [this] { saveTimeList(); });
    connect(m_saveButton, &QToolButton::clicked, this, [this] { saveTimeList(); });
    connect(m_saveAsAction, &QAction::triggered, this, [this] { saveTimeListAs(); });
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_addButton, &QPushButton::clicked, this, [this] { addTime(); });
    connect(m_timeEdit, &QLineEdit::returnPressed, this, [this] { addTime(); });
    connect(m_insertButton, &QPushButton::clicked, this, [this] { insertTime(); });
    connect(m_changeButton, &QPushButton::clicked, this, [this] { changeTime(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteTime(); });
    connect(m_timeGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Row 0 is the header, so only rows from 1 up move the editing position.
        if (row >= 1)
            m_editing.setPosition(row);
    });
    connect(m_timeGrid, &QTableWidget::cellDoubleClicked, this, [this] { changeTime(); });
    // Asked before the window closes, also when the event or the program closes; a time typed in
    // the open "Zeit einfügen" or "Zeit ändern" is asked about first.
    addCloseQuestion(this, [this] { return settleUnsavedChanges(); });
}

// The mask follows the event's time accuracy: the second argument is 2 for hundredths, 1 for
// tenths and 0 for seconds.
QString TimeListEditorWindow::timeMask() const
{
    switch (m_session.state().Zeitgenauigkeit) {
    case Zeitgenauigkeit::Hundertstel:
        return TimeTextEdit::standardMask(1, 2);
    case Zeitgenauigkeit::Zehntel:
        return TimeTextEdit::standardMask(1, 1);
    case Zeitgenauigkeit::Sekunden:
        break;
    }
    return TimeTextEdit::standardMask(1, 0);
}

// n times give n+1 rows, for example 3 times fill rows 1 to 3 with "   1." to "   3." and their
// times with "  h"; an empty list still gets 2 rows.
void TimeListEditorWindow::showTimes()
{
    const int n = m_editing.anzahl();
    m_timeGrid->clearContents();
    m_timeGrid->setRowCount(n == 0 ? 2 : n + 1);
    m_timeGrid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("   Laufzeit")));
    for (int i = 1; i <= n; ++i) {
        m_timeGrid->setItem(i, 0, new QTableWidgetItem(QStringLiteral("   ") + QString::number(i) + u'.'));
        m_timeGrid->setItem(
            i, 1, new QTableWidgetItem(QStringLiteral("   ") + m_editing.zeit(i) + QStringLiteral("  h")));
    }
}

// The grid follows m_editing.position() read back after setPosition, not the argument; with no
// times nothing is selected, so the blank row stays unselected.
void TimeListEditorWindow::selectRow(int position)
{
    m_editing.setPosition(position);
    if (m_editing.anzahl() > 0)
        m_timeGrid->setCurrentCell(m_editing.position(), 1);
}

void TimeListEditorWindow::enableSave()
{
    m_saveAction->setEnabled(true);
    m_saveButton->setEnabled(true);
}

// True means the caller may go on. "Ja" returns the save's result, so a failed or cancelled
// "Speichern unter" keeps the changes; "Abbrechen", the default, and any other answer return
// false.
bool TimeListEditorWindow::settleUnsavedChanges()
{
    if (!m_editing.geaendert())
        return true;
    switch (m_session.prompter().message(
        kChangedQuestion, MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel)) {
    case MsgResult::Yes:
        return saveTimeList();
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

void TimeListEditorWindow::newTimeList()
{
    if (settleUnsavedChanges()) {
        m_editing.neu();
        showTimes();
    }
    enableSave();
    m_timeEdit->setFocus();
}

void TimeListEditorWindow::openTimeList()
{
    // Unsaved changes are not lost to a list opened over them.
    if (!settleUnsavedChanges())
        return;
    const QString path
        = chooseTimeListFile(m_fileDialog, this, timeListFileRequest(false, m_session.state().ProgrammPfad));
    if (path.isEmpty())
        return;
    // A file that cannot be opened is reported and the grid is not redrawn.
    const timelistfile::Status status = m_editing.oeffnen(path);
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    showTimes();
    // Selects the first time of the opened list.
    selectRow(1);
    enableSave();
}

// A list without a file name is saved through "Speichern unter"; the returned result decides
// settleUnsavedChanges.
bool TimeListEditorWindow::saveTimeList()
{
    if (m_editing.dateiName().isEmpty())
        return saveTimeListAs();
    const timelistfile::Status status = m_editing.speichern(m_editing.dateiName());
    if (!status)
        m_session.prompter().error(status.message);
    return status.ok();
}

bool TimeListEditorWindow::saveTimeListAs()
{
    const QString path
        = chooseTimeListFile(m_fileDialog, this, timeListFileRequest(true, m_session.state().ProgrammPfad));
    // A cancelled dialog returns false, which stops the new, open or close that asked for the
    // save.
    if (path.isEmpty())
        return false;
    const timelistfile::Status status = m_editing.speichern(path);
    if (!status) {
        m_session.prompter().error(status.message);
        return false;
    }
    enableSave();
    return true;
}

// A blank field is ignored without a message; an invalid time is reported by takeTimeText; a time
// the list refuses stays in the field.
void TimeListEditorWindow::addTime()
{
    if (m_timeEdit->isBlank())
        return;
    const QString zeit = takeTimeText(m_timeEdit, m_session.prompter());
    if (zeit.isEmpty() || !m_editing.hinzufuegen(zeit))
        return;
    showTimes();
    // The new time is last, for example the fifth after four, so row 5 is selected.
    selectRow(m_editing.anzahl());
    m_timeEdit->clear();
    m_timeEdit->setFocus();
}

void TimeListEditorWindow::openTimeDialog(bool insert)
{
    // A time typed in the open dialog and kept ("Nein") keeps that dialog instead of a new one.
    if (m_dialog && !m_dialog->close()) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // The position is taken now and kept by the dialog; a change dialog starts with the time at
    // that position.
    const int position = m_editing.position();
    auto* dialog = new InsertTimeDialog(
        *this, m_session.prompter(), insert, position, timeMask(), insert ? QString() : m_editing.zeit(position), this);
    // The dialog deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->show();
}

void TimeListEditorWindow::insertTime() { openTimeDialog(true); }

// With no times there is nothing to change; a double click on the grid also lands here.
void TimeListEditorWindow::changeTime()
{
    if (m_editing.anzahl() > 0)
        openTimeDialog(false);
}

void TimeListEditorWindow::deleteTime()
{
    if (m_editing.anzahl() == 0)
        return;
    // The question defaults to "Nein".
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie die markierte Zeit löschen ?"), SafeAnswer::No))
        return;
    if (m_editing.loeschen(m_editing.position())) {
        showTimes();
        // Reselects whatever position m_editing holds after the removal.
        selectRow(m_editing.position());
    }
}

// Called by the dialog; false leaves the list and grid as they were and keeps the dialog open.
bool TimeListEditorWindow::applyTime(bool insert, int position, const QString& time)
{
    const bool ok = insert ? m_editing.einfuegen(position, time) : m_editing.aendern(position, time);
    if (ok) {
        showTimes();
        selectRow(position);
    }
    return ok;
}

void TimeListEditorWindow::closeEvent(QCloseEvent* event)
{
    // A cancelled or failed save keeps the window open with its changes.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    // Its question was asked with this window's.
    closeAfterAsking(m_dialog);
    event->accept();
}

// The dialog stores only the position and the mode; the time reaches the editor only through
// applyTime.
InsertTimeDialog::InsertTimeDialog(TimeListEditorWindow& editor, Prompter& prompter, bool insert, int position,
    const QString& mask, const QString& time, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_editor(editor)
    , m_prompter(prompter)
    , m_insert(insert)
    , m_position(position)
{
    setObjectName(QStringLiteral("InsertTimeForm"));
    setWindowTitle(insert ? QStringLiteral("Zeit einfügen") : QStringLiteral("Zeit ändern"));
    auto* layout = new QVBoxLayout(this);
    m_actionLabel = named(new QLabel(this), "Label2");
    m_positionLabel = named(new QLabel(this), "Label3");
    for (QLabel* l : { m_actionLabel, m_positionLabel }) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    // Only an insert fills the red position label; a change shows the marked time in the field
    // instead.
    m_positionLabel->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(m_actionLabel);
    layout->addWidget(m_positionLabel);
    auto* row = new QHBoxLayout;
    m_timeEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    row->addWidget(m_timeEdit);
    row->addWidget(new QLabel(QStringLiteral("h"), this));
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    m_cancelButton = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn2");
    m_okButton = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    m_okButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    SetFormDesign(this);

    m_timeEdit->setTimeMask(mask);
    connectTimeFieldChecks(m_timeEdit, prompter);
    if (insert) {
        m_actionLabel->setText(QStringLiteral("Einfügen einer neuen Laufzeit auf Position "));
        m_positionLabel->setText(QString::number(position));
    } else {
        m_actionLabel->setText(QStringLiteral("Ändern der markierten Laufzeit"));
        m_timeEdit->setTimeText(time);
    }
    connect(m_okButton, &QPushButton::clicked, this, [this] { takeTime(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    // A time typed and not taken is not thrown away unasked ("Abbruch", Escape, the title bar,
    // the editor, the event or the program closing).
    m_typedTime.setAreas({ this });
    // Escape asks about a typed time before rejecting; without one it rejects at once.
    keepTypedInputOnEscape(
        this, prompter, [this] { return m_typedTime.typed(); }, [this] { reject(); });
}

// An invalid time or one the editor refuses keeps the dialog open with the typed text.
void InsertTimeDialog::takeTime()
{
    const QString zeit = takeTimeText(m_timeEdit, m_prompter);
    if (zeit.isEmpty())
        return;
    // The position the dialog was opened for, whatever row the editor shows selected now.
    if (m_editor.applyTime(m_insert, m_position, zeit)) {
        // Marks the typed time as taken before closing, so closing does not ask about a time
        // already in the list.
        m_typedTime.shown();
        close();
    }
}

} // namespace velocan
