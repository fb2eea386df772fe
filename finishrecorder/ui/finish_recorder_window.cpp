/*
 * Shows the recorder window: a start-number entry, the finish list in a grid with one empty input
 * row below the entries, edit buttons, and a column of questions and notices. The list itself
 * lives in m_recorder. The window sends operator actions to it and redraws from its signals:
 * rebuildGrid on reset, appendRow on add, fillRowsFrom on changes from a place, and showState for
 * captions and labels. File choosing goes through dialogs that the caller may supply; any left
 * empty get a QFileDialog. On first show, the event's start numbers load, and the recovery offer
 * follows once the event loop runs. Closing asks the recorder first, unless endWithoutAsking() was
 * called.
 */
#include "finishrecorder/ui/finish_recorder_window.h"

#include "core/controls/blind_entry.h"
#include "core/controls/named.h"
#include "core/controls/notice_list.h"
#include "core/program_folder.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"
#include "finishrecorder/ui/place_dialogs.h"
#include "finishrecorder/ui/start_number_edit.h"
#include "platform/sound.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {

    // Opens in the program folder. It returns the first chosen path, or an empty string when the
    // dialog is cancelled.
    QString chooseFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix, bool save)
    {
        QFileDialog dialog(parent, title, ProgrammPfad(), filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(suffix);
        // Saving over an existing file asks first (QFileDialog's default for AcceptSave).
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

} // namespace

FinishRecorderWindow::FinishRecorderWindow(
    Session& session, const QString& eventPath, FinishOrderRecorder::FileDialogs dialogs, QWidget* parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_recorder(session, withStandardDialogs(std::move(dialogs)))
{
    setObjectName(QStringLiteral("Form1"));
    centreOnScreen(this);
    // Set before the controls are built, so that the first showState() already shows the event's
    // state.
    m_recorder.setVeranstaltungDateiname(eventPath);
    buildMenuAndToolBar();
    buildControls();
    SetFormDesign(this);

    // The connections are made before rebuildGrid() and showState() below, so later recorder
    // changes reach the grid. The first drawing is done by hand.
    connect(&m_recorder, &FinishOrderRecorder::entriesReset, this, &FinishRecorderWindow::rebuildGrid);
    connect(&m_recorder, &FinishOrderRecorder::entryAppended, this, &FinishRecorderWindow::appendRow);
    connect(&m_recorder, &FinishOrderRecorder::entriesChangedFrom, this, &FinishRecorderWindow::fillRowsFrom);
    connect(&m_recorder, &FinishOrderRecorder::stateChanged, this, &FinishRecorderWindow::showState);
    connect(&m_recorder, &FinishOrderRecorder::told, m_notices, &NoticeList::add);
    // Each question's handle is stored under the entry id, so that keepUnknownWithdrawn can take
    // back a question that is still open.
    connect(&m_recorder, &FinishOrderRecorder::keepUnknownAsked, this, [this](quint64 id, const QString& number) {
        // Kept and marked at once; "Nein" takes it out again, whenever the operator answers, as
        // long as the entry still holds the number asked about.
        m_keepUnknownQuestions.insert(id,
            m_questions->ask(QStringLiteral("Startnummer %1: ").arg(number) + FinishOrderRecorder::kUnknownQuestion,
                [this, id, number](bool keep) {
                    // The handle is dropped before answering, because the answer may change
                    // entries and lead to a withdraw of the same id.
                    m_keepUnknownQuestions.remove(id);
                    m_recorder.answerKeepUnknown(id, number, keep);
                }));
    });
    connect(&m_recorder, &FinishOrderRecorder::keepUnknownWithdrawn, this, [this](quint64 id) {
        if (const auto question = m_keepUnknownQuestions.constFind(id); question != m_keepUnknownQuestions.cend()) {
            m_questions->withdraw(*question);
            m_keepUnknownQuestions.erase(question);
        }
    });
    rebuildGrid();
    showState();

    // The dialogs are created once after the main window and live as long as it does.
    m_changeDialog = new ChangeNumberDialog(session, m_recorder, this);
    m_insertDialog = new InsertNumberDialog(session, m_recorder, this);
}

FinishRecorderWindow::~FinishRecorderWindow() = default;

// Only empty callbacks are filled. Each standard one shows a file dialog with this window as
// parent and returns "" on cancel.
FinishOrderRecorder::FileDialogs FinishRecorderWindow::withStandardDialogs(FinishOrderRecorder::FileDialogs dialogs)
{
    const QString vze = QStringLiteral("Velocan Zieleinlaufdatei (*.VZE *.vze)");
    if (!dialogs.chooseFinishOrderToOpen)
        dialogs.chooseFinishOrderToOpen = [this, vze] {
            return chooseFile(this, QStringLiteral("Zieleinlaufdatei öffnen ..."), vze, "VZE", false);
        };
    if (!dialogs.chooseFinishOrderToSave)
        dialogs.chooseFinishOrderToSave
            = [this, vze] { return chooseFile(this, QStringLiteral("Zieleinlauf speichern ..."), vze, "VZE", true); };
    if (!dialogs.chooseEventFile)
        dialogs.chooseEventFile = [this] {
            return chooseFile(this, QStringLiteral("Veranstaltungsdatei öffnen ..."),
                QStringLiteral("Velocan Wettkampfdatei (*.VCA *.vca)"), QStringLiteral("VCA"), false);
        };
    return dialogs;
}

void FinishRecorderWindow::buildMenuAndToolBar()
{
    QMenu* datei = menuBar()->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("Datei1"));
    m_newAction = named(datei->addAction(QStringLiteral("Neu")), "Neu1");
    m_openAction = named(datei->addAction(QStringLiteral("Öffnen")), "ffnen1");
    m_saveAction = named(datei->addAction(QStringLiteral("Speichern")), "Speichern1");
    m_saveAsAction = named(datei->addAction(QStringLiteral("Speichern unter ...")), "Speichernunter1");
    datei->addSeparator();
    m_quitAction = named(datei->addAction(QStringLiteral("Beenden")), "Beenden1");
    // A new list has nothing to search, so the search button stays off until a digit is typed.
    connect(m_newAction, &QAction::triggered, this, [this] {
        if (m_recorder.newList()) {
            m_searchButton->setEnabled(false);
            focusEntry();
        }
    });
    connect(m_openAction, &QAction::triggered, this, [this] {
        if (m_recorder.openList())
            focusEntry();
    });
    connect(m_saveAction, &QAction::triggered, this, [this] { m_recorder.save(); });
    connect(m_saveAsAction, &QAction::triggered, this, [this] { m_recorder.saveAs(); });
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);

    QToolBar* bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    // Each tool button only triggers its action, so the menu entry and the button run the same
    // lambda.
    const auto button = [this, bar](QAction* action, QStyle::StandardPixmap icon, const char* name, const char* hint) {
        auto* b = named(new QToolButton(bar), name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        bar->addWidget(b);
        return b;
    };
    m_newButton = button(m_newAction, QStyle::SP_FileIcon, "ToolButton1", "Neue Zieleinlaufdatei erstellen");
    m_openButton
        = button(m_openAction, QStyle::SP_DialogOpenButton, "ToolButton2", "Vorhandene Zieleinlaufdatei öffnen");
    m_saveButton = button(m_saveAction, QStyle::SP_DialogSaveButton, "ToolButton3", "Zieleinlauf speichern");
}

void FinishRecorderWindow::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    m_upperLabel = named(new QLabel(central), "Label1");
    m_lowerLabel = named(new QLabel(central), "Label2");
    for (QLabel* label : { m_upperLabel, m_lowerLabel })
        label->setStyleSheet(QStringLiteral("color: red;"));
    m_validNumbersCheck = named(new QCheckBox(central), "CheckBox1");
    auto* line = new QFrame(central);
    line->setFrameShape(QFrame::HLine);

    m_startNumberGroup = named(new QGroupBox(QStringLiteral("Startnummer"), central), "GroupBox1");
    QFont bold = m_startNumberGroup->font();
    bold.setBold(true);
    m_startNumberGroup->setFont(bold);
    m_startNumberEdit = named(new StartNumberEdit(m_session.sound(), m_startNumberGroup), "Edit1");
    QFont large = m_startNumberEdit->font();
    large.setPointSize(16);
    large.setBold(true);
    m_startNumberEdit->setFont(large);
    m_startNumberEdit->setStyleSheet(QStringLiteral("color: maroon;"));
    m_searchButton = named(new QPushButton(m_startNumberGroup), "BitBtn5");
    m_searchButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_searchButton->setToolTip(QStringLiteral("Startnummer suchen"));
    m_searchButton->setEnabled(false);
    auto* entry = new QHBoxLayout(m_startNumberGroup);
    entry->addWidget(m_startNumberEdit);
    entry->addWidget(m_searchButton);

    m_addButton = named(new QPushButton(QStringLiteral("&Hinzufügen"), central), "BitBtn1");
    m_addButton->setToolTip(QStringLiteral("Startnummer der Liste hinzufügen"));
    m_addButton->setDefault(true);

    // The grid is read-only, and changes go through the change and insert dialogs. The third
    // column's width is set in fillRowsFrom.
    m_finishGrid = named(new QTableWidget(0, 3, central), "StringGrid1");
    m_finishGrid->setHorizontalHeaderLabels(
        { QStringLiteral(" Platz"), QStringLiteral(" Startnr."), QStringLiteral(" Bemerkungen") });
    m_finishGrid->verticalHeader()->hide();
    m_finishGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_finishGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_finishGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_finishGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_finishGrid->setShowGrid(true);
    QFont gridFont = m_finishGrid->font();
    gridFont.setPointSize(10);
    m_finishGrid->setFont(gridFont);
    m_finishGrid->setColumnWidth(0, 64);
    m_finishGrid->setColumnWidth(1, 64);

    // What the recorder asks and says stands in a column beside the list.
    auto* messages = new NoticeColumn(central);
    // The questions and notices are owned by the column. The window keeps pointers to them to ask
    // and report.
    m_questions = messages->questions();
    m_notices = messages->notices();

    m_insertButton = named(new QPushButton(QStringLiteral("&Einfügen"), central), "BitBtn4");
    m_insertButton->setToolTip(QStringLiteral("Startnummer vor markierte Position einfügen"));
    m_changeButton = named(new QPushButton(QStringLiteral("&Ändern"), central), "BitBtn3");
    m_changeButton->setToolTip(QStringLiteral("Markierte Startnummer ändern"));
    m_deleteButton = named(new QPushButton(QStringLiteral("&Löschen"), central), "BitBtn2");
    m_deleteButton->setToolTip(QStringLiteral("Startnummer aus Zieleinlaufliste löschen"));

    auto* labels = new QVBoxLayout;
    labels->addWidget(m_upperLabel);
    labels->addWidget(m_lowerLabel);
    auto* top = new QHBoxLayout;
    top->addLayout(labels, 1);
    top->addWidget(m_validNumbersCheck);
    auto* add = new QHBoxLayout;
    add->addWidget(m_startNumberGroup, 1);
    add->addWidget(m_addButton);
    auto* edit = new QHBoxLayout;
    edit->addWidget(m_insertButton);
    edit->addWidget(m_changeButton);
    edit->addWidget(m_deleteButton);
    auto* list = new QVBoxLayout;
    list->addLayout(top);
    list->addWidget(line);
    list->addLayout(add);
    list->addWidget(m_finishGrid, 1);
    list->addLayout(edit);
    auto* layout = new QHBoxLayout(central);
    layout->addLayout(list, 1);
    layout->addLayout(messages);

    // Leaving a number that holds a refused key with Tab refuses it as Enter does.
    m_startNumberEdit->installEventFilter(this);
    connect(m_addButton, &QPushButton::clicked, this, &FinishRecorderWindow::addEntry);
    connect(m_startNumberEdit, &QLineEdit::returnPressed, this, &FinishRecorderWindow::addEntry);
    connect(m_deleteButton, &QPushButton::clicked, this, &FinishRecorderWindow::deleteEntry);
    connect(m_changeButton, &QPushButton::clicked, this, &FinishRecorderWindow::changeEntry);
    connect(m_insertButton, &QPushButton::clicked, this, &FinishRecorderWindow::insertEntry);
    connect(m_searchButton, &QPushButton::clicked, this, &FinishRecorderWindow::searchEntry);
    connect(m_finishGrid, &QTableWidget::cellDoubleClicked, this, &FinishRecorderWindow::changeEntry);
    // A typed digit makes the search usable, and an Enter on an empty field disables it again.
    connect(m_startNumberEdit, &StartNumberEdit::digitTyped, this, [this] { m_searchButton->setEnabled(true); });
    connect(m_startNumberEdit, &StartNumberEdit::enteredEmpty, this, [this] { m_searchButton->setEnabled(false); });
    connect(m_validNumbersCheck, &QCheckBox::toggled, this,
        [this](bool ticked) { m_recorder.validNumbersCheckToggled(ticked); });

    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    // The width is the list's fixed width plus the message column. The final size is fixed in
    // showEvent.
    resize(kListWidth + layout->spacing() + NoticeColumn::kWidth, 509);
}

// Places are 1-based. With no current row, the place after the last entry is returned: with 5
// entries, that is 6, the empty input row.
int FinishRecorderWindow::selectedPlace() const
{
    const int row = m_finishGrid->currentRow();
    return row >= 0 ? row + 1 : m_recorder.count() + 1;
}

// Items are created on first use, so rows added by setRowCount need no setup of their own.
void FinishRecorderWindow::fillRow(int row)
{
    const auto set = [this, row](int column, const QString& text) {
        QTableWidgetItem* item = m_finishGrid->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            m_finishGrid->setItem(row, column, item);
        }
        item->setText(text);
    };
    if (row < m_recorder.count()) {
        const FinishOrderRecorder::Entry& entry = m_recorder.entries().at(row);
        set(0, QString::number(row + 1) + u'.');
        set(1, entry.startNumber);
        set(2, entry.remark);
        // A number no participant carries stands out in the list.
        const QBrush ink = entry.remark == FinishOrderRecorder::kRemarkUnknown ? QBrush(Qt::red) : QBrush();
        for (int column = 1; column <= 2; ++column)
            m_finishGrid->item(row, column)->setForeground(ink);
    } else {
        // The input row below the entries: empty, without a place label.
        set(0, QString());
        set(1, QString());
        set(2, QString());
        for (int column = 1; column <= 2; ++column)
            m_finishGrid->item(row, column)->setForeground(QBrush());
    }
}

// The grid always has count+1 rows. Example: 12 entries and place 5 give 13 rows, and rows 4 to 12
// are refilled. Rows above place keep their text.
void FinishRecorderWindow::fillRowsFrom(int place)
{
    const int rows = m_recorder.count() + 1;
    m_finishGrid->setRowCount(rows);
    for (int row = qMax(place - 1, 0); row < rows; ++row)
        fillRow(row);
    // The remarks column makes room for the scroll bar once the list outgrows the grid.
    m_finishGrid->setColumnWidth(2, rows + 1 <= 10 ? kRemarkWidth : kRemarkWidthWithScrollBar);
}

void FinishRecorderWindow::rebuildGrid()
{
    // clearContents deletes all items, and fillRow recreates them for every row.
    m_finishGrid->clearContents();
    fillRowsFrom(1);
}

void FinishRecorderWindow::appendRow(int place)
{
    fillRowsFrom(place);
    // The new entry becomes current, and the view scrolls to the input row below it, so both stay
    // in sight.
    m_finishGrid->setCurrentCell(place - 1, 1);
    m_finishGrid->scrollToItem(m_finishGrid->item(place, 1));
}

void FinishRecorderWindow::showState()
{
    setWindowTitle(m_recorder.caption());
    m_upperLabel->setText(m_recorder.upperLabel());
    m_lowerLabel->setText(m_recorder.lowerLabel());
    // Blocked so that setting the box from the recorder's state does not call
    // validNumbersCheckToggled back.
    const QSignalBlocker block(m_validNumbersCheck);
    m_validNumbersCheck->setChecked(m_recorder.checkTicked());
    m_validNumbersCheck->setText(m_recorder.checkCaption());
}

void FinishRecorderWindow::focusEntry()
{
    m_startNumberEdit->clear();
    m_startNumberEdit->setFocus();
}

void FinishRecorderWindow::addEntry()
{
    const QString number = m_startNumberEdit->text();
    // Checked before the text is used, because a field with a refused key must not record a
    // number.
    if (m_startNumberEdit->holdsRefusedKey()) {
        // No number: it is not recorded, and it is held, so that the numbers typed blind after it
        // neither replace it nor take its place in the order before it is mended.
        m_session.sound().warningBeep();
        m_notices->add(QStringLiteral("\"%1\": Die Startnummer enth\u00E4lt eine abgelehnte Taste und wurde nicht "
                                      "aufgenommen. Das rot markierte Feld nimmt keine Taste an, bis Sie Esc "
                                      "dr\u00FCcken oder es anklicken; dann ersetzt die n\u00E4chste Eingabe die "
                                      "Startnummer ganz.")
                           .arg(number));
        // The field stays locked until Esc or a click. The callback reports the keys it swallowed
        // meanwhile, if there were any.
        holdRefusedEntry(m_startNumberEdit, m_session.sound(), [this](const QString& keys) {
            if (!keys.isEmpty())
                m_notices->add(QStringLiteral("Nicht angenommen, solange die Startnummer abgelehnt war: %1").arg(keys));
        });
        return;
    }
    // An empty entry adds nothing, but the field is still cleared and focused below.
    if (!number.isEmpty()) {
        m_searchButton->setEnabled(true);
        m_recorder.add(number);
    }
    focusEntry();
}

void FinishRecorderWindow::deleteEntry()
{
    m_recorder.removeAt(selectedPlace());
    m_startNumberEdit->setFocus();
}

void FinishRecorderWindow::changeEntry()
{
    // Marked before the dialog opens, at the selected place, or after the last entry when nothing
    // is selected.
    m_recorder.markChanged();
    m_changeDialog->openAt(selectedPlace());
}

void FinishRecorderWindow::insertEntry()
{
    m_recorder.markChanged();
    m_insertDialog->openAt(selectedPlace());
}

void FinishRecorderWindow::searchEntry()
{
    // A place of 0 or less means not found, and then only the field is cleared.
    const int place = m_recorder.search(m_startNumberEdit->text());
    if (place > 0) {
        const int row = place - 1;
        m_finishGrid->clearSelection();
        m_finishGrid->setCurrentCell(row, 1);
        m_finishGrid->setRangeSelected(QTableWidgetSelectionRange(row, 1, row, 2), true);
        m_finishGrid->scrollToItem(m_finishGrid->item(row, 1), QAbstractItemView::PositionAtTop);
    }
    focusEntry();
}

void FinishRecorderWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Runs once: later shows, such as after minimizing, load nothing again.
    if (m_shown)
        return;
    m_shown = true;
    // A fixed single border: the window keeps the size its controls need.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    m_recorder.loadEventStartNumbers();
    m_startNumberEdit->setFocus();
    // The copy a former run left is offered once the window stands and the event loop runs.
    QTimer::singleShot(0, this, [this] {
        m_recorder.offerRecovery();
        // After the question the operator types on at once.
        activateWindow();
        m_startNumberEdit->setFocus();
    });
}

bool FinishRecorderWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only Tab while a refused key is held is taken over. Other keys, and Tab on a valid number,
    // move focus as usual.
    if (watched == m_startNumberEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab && m_startNumberEdit->holdsRefusedKey()) {
        addEntry();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FinishRecorderWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Whenever the window becomes active again, typing goes straight into the start-number field.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_startNumberEdit->setFocus();
}

void FinishRecorderWindow::endWithoutAsking()
{
    m_recorder.endWithoutAsking();
    // Set before close(), so that closeEvent skips the mayClose() question.
    m_ending = true;
    close();
}

void FinishRecorderWindow::closeEvent(QCloseEvent* event)
{
    // Closing without asking still closes both dialogs, as the normal path below does.
    if (m_ending) {
        m_changeDialog->close();
        m_insertDialog->close();
        event->accept();
        return;
    }
    // Unsaved changes are saved, dropped, or the window stays open ("Abbrechen", or a save that
    // was cancelled or failed).
    if (!m_recorder.mayClose()) {
        event->ignore();
        return;
    }
    m_changeDialog->close();
    m_insertDialog->close();
    event->accept();
}

} // namespace velocan
