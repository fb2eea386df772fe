#include "finishrecorder/ui/finish_recorder_window.h"

#include "core/controls/named.h"
#include "core/program_folder.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "finishrecorder/ui/place_dialogs.h"
#include "finishrecorder/ui/start_number_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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
    m_recorder.setVeranstaltungDateiname(eventPath);
    buildMenuAndToolBar();
    buildControls();
    SetFormDesign(this);

    connect(&m_recorder, &FinishOrderRecorder::entriesReset, this, &FinishRecorderWindow::rebuildGrid);
    connect(&m_recorder, &FinishOrderRecorder::entryAppended, this, &FinishRecorderWindow::appendRow);
    connect(&m_recorder, &FinishOrderRecorder::entriesChangedFrom, this, &FinishRecorderWindow::fillRowsFrom);
    connect(&m_recorder, &FinishOrderRecorder::stateChanged, this, &FinishRecorderWindow::showState);
    rebuildGrid();
    showState();

    // The dialogs are created once after the main window and live as long as it does.
    m_form2 = new ChangeNumberDialog(session, m_recorder, this);
    m_form3 = new InsertNumberDialog(session, m_recorder, this);
}

FinishRecorderWindow::~FinishRecorderWindow() = default;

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
    Neu1 = named(datei->addAction(QStringLiteral("Neu")), "Neu1");
    ffnen1 = named(datei->addAction(QStringLiteral("Öffnen")), "ffnen1");
    Speichern1 = named(datei->addAction(QStringLiteral("Speichern")), "Speichern1");
    Speichernunter1 = named(datei->addAction(QStringLiteral("Speichern unter ...")), "Speichernunter1");
    datei->addSeparator();
    Beenden1 = named(datei->addAction(QStringLiteral("Beenden")), "Beenden1");
    connect(Neu1, &QAction::triggered, this, [this] {
        if (m_recorder.Neu1Click()) {
            BitBtn5->setEnabled(false);
            focusEntry();
        }
    });
    connect(ffnen1, &QAction::triggered, this, [this] {
        if (m_recorder.ffnen1Click())
            focusEntry();
    });
    connect(Speichern1, &QAction::triggered, this, [this] { m_recorder.Speichern1Click(); });
    connect(Speichernunter1, &QAction::triggered, this, [this] { m_recorder.Speichernunter1Click(); });
    connect(Beenden1, &QAction::triggered, this, &QWidget::close);

    QToolBar* bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    const auto button = [this, bar](QAction* action, QStyle::StandardPixmap icon, const char* name, const char* hint) {
        auto* b = named(new QToolButton(bar), name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        bar->addWidget(b);
        return b;
    };
    ToolButton1 = button(Neu1, QStyle::SP_FileIcon, "ToolButton1", "Neue Zieleinlaufdatei erstellen");
    ToolButton2 = button(ffnen1, QStyle::SP_DialogOpenButton, "ToolButton2", "Vorhandene Zieleinlaufdatei öffnen");
    ToolButton3 = button(Speichern1, QStyle::SP_DialogSaveButton, "ToolButton3", "Zieleinlauf speichern");
}

void FinishRecorderWindow::buildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    Label1 = named(new QLabel(central), "Label1");
    Label2 = named(new QLabel(central), "Label2");
    for (QLabel* label : { Label1, Label2 })
        label->setStyleSheet(QStringLiteral("color: red;"));
    CheckBox1 = named(new QCheckBox(central), "CheckBox1");
    auto* line = new QFrame(central);
    line->setFrameShape(QFrame::HLine);

    GroupBox1 = named(new QGroupBox(QStringLiteral("Startnummer"), central), "GroupBox1");
    QFont bold = GroupBox1->font();
    bold.setBold(true);
    GroupBox1->setFont(bold);
    Edit1 = named(new StartNumberEdit(m_session.sound(), GroupBox1), "Edit1");
    QFont large = Edit1->font();
    large.setPointSize(16);
    large.setBold(true);
    Edit1->setFont(large);
    Edit1->setStyleSheet(QStringLiteral("color: maroon;"));
    BitBtn5 = named(new QPushButton(GroupBox1), "BitBtn5");
    BitBtn5->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BitBtn5->setToolTip(QStringLiteral("Startnummer suchen"));
    BitBtn5->setEnabled(false);
    auto* entry = new QHBoxLayout(GroupBox1);
    entry->addWidget(Edit1);
    entry->addWidget(BitBtn5);

    BitBtn1 = named(new QPushButton(QStringLiteral("&Hinzufügen"), central), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Startnummer der Liste hinzufügen"));
    BitBtn1->setDefault(true);

    StringGrid1 = named(new QTableWidget(0, 3, central), "StringGrid1");
    StringGrid1->setHorizontalHeaderLabels(
        { QStringLiteral(" Platz"), QStringLiteral(" Startnr."), QStringLiteral(" Bemerkungen") });
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setShowGrid(true);
    QFont gridFont = StringGrid1->font();
    gridFont.setPointSize(10);
    StringGrid1->setFont(gridFont);
    StringGrid1->setColumnWidth(0, 64);
    StringGrid1->setColumnWidth(1, 64);

    BitBtn4 = named(new QPushButton(QStringLiteral("&Einfügen"), central), "BitBtn4");
    BitBtn4->setToolTip(QStringLiteral("Startnummer vor markierte Position einfügen"));
    BitBtn3 = named(new QPushButton(QStringLiteral("&Ändern"), central), "BitBtn3");
    BitBtn3->setToolTip(QStringLiteral("Markierte Startnummer ändern"));
    BitBtn2 = named(new QPushButton(QStringLiteral("&Löschen"), central), "BitBtn2");
    BitBtn2->setToolTip(QStringLiteral("Startnummer aus Zieleinlaufliste löschen"));

    auto* labels = new QVBoxLayout;
    labels->addWidget(Label1);
    labels->addWidget(Label2);
    auto* top = new QHBoxLayout;
    top->addLayout(labels, 1);
    top->addWidget(CheckBox1);
    auto* add = new QHBoxLayout;
    add->addWidget(GroupBox1, 1);
    add->addWidget(BitBtn1);
    auto* edit = new QHBoxLayout;
    edit->addWidget(BitBtn4);
    edit->addWidget(BitBtn3);
    edit->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(add);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(edit);

    connect(BitBtn1, &QPushButton::clicked, this, &FinishRecorderWindow::BitBtn1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &FinishRecorderWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &FinishRecorderWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &FinishRecorderWindow::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &FinishRecorderWindow::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &FinishRecorderWindow::BitBtn5Click);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &FinishRecorderWindow::BitBtn3Click);
    connect(Edit1, &StartNumberEdit::digitTyped, this, [this] { BitBtn5->setEnabled(true); });
    connect(Edit1, &StartNumberEdit::enteredEmpty, this, [this] { BitBtn5->setEnabled(false); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool ticked) { m_recorder.CheckBox1Click(ticked); });

    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    resize(376, 509);
}

int FinishRecorderWindow::selectedPlace() const
{
    const int row = StringGrid1->currentRow();
    return row >= 0 ? row + 1 : m_recorder.count() + 1;
}

void FinishRecorderWindow::fillRow(int row)
{
    const auto set = [this, row](int column, const QString& text) {
        QTableWidgetItem* item = StringGrid1->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            StringGrid1->setItem(row, column, item);
        }
        item->setText(text);
    };
    if (row < m_recorder.count()) {
        const FinishOrderRecorder::Entry& entry = m_recorder.entries().at(row);
        set(0, QString::number(row + 1) + u'.');
        set(1, entry.startNumber);
        set(2, entry.remark);
    } else {
        // The input row below the entries: empty, without a place label.
        set(0, QString());
        set(1, QString());
        set(2, QString());
    }
}

void FinishRecorderWindow::fillRowsFrom(int place)
{
    const int rows = m_recorder.count() + 1;
    StringGrid1->setRowCount(rows);
    for (int row = qMax(place - 1, 0); row < rows; ++row)
        fillRow(row);
    // The remarks column makes room for the scroll bar once the list outgrows the grid.
    StringGrid1->setColumnWidth(2, rows + 1 <= 10 ? kRemarkWidth : kRemarkWidthWithScrollBar);
}

void FinishRecorderWindow::rebuildGrid()
{
    StringGrid1->clearContents();
    fillRowsFrom(1);
}

void FinishRecorderWindow::appendRow(int place)
{
    fillRowsFrom(place);
    StringGrid1->setCurrentCell(place - 1, 1);
    StringGrid1->scrollToItem(StringGrid1->item(place, 1));
}

void FinishRecorderWindow::showState()
{
    setWindowTitle(m_recorder.caption());
    Label1->setText(m_recorder.upperLabel());
    Label2->setText(m_recorder.lowerLabel());
    const QSignalBlocker block(CheckBox1);
    CheckBox1->setChecked(m_recorder.checkTicked());
    CheckBox1->setText(m_recorder.checkCaption());
}

void FinishRecorderWindow::focusEntry()
{
    Edit1->clear();
    Edit1->setFocus();
}

void FinishRecorderWindow::BitBtn1Click()
{
    const QString number = Edit1->text();
    if (!number.isEmpty()) {
        BitBtn5->setEnabled(true);
        m_recorder.add(number);
    }
    focusEntry();
}

void FinishRecorderWindow::BitBtn2Click()
{
    m_recorder.removeAt(selectedPlace());
    Edit1->setFocus();
}

void FinishRecorderWindow::BitBtn3Click()
{
    m_recorder.markChanged();
    m_form2->FormShow(selectedPlace());
}

void FinishRecorderWindow::BitBtn4Click()
{
    m_recorder.markChanged();
    m_form3->FormShow(selectedPlace());
}

void FinishRecorderWindow::BitBtn5Click()
{
    const int place = m_recorder.search(Edit1->text());
    if (place > 0) {
        const int row = place - 1;
        StringGrid1->clearSelection();
        StringGrid1->setCurrentCell(row, 1);
        StringGrid1->setRangeSelected(QTableWidgetSelectionRange(row, 1, row, 2), true);
        StringGrid1->scrollToItem(StringGrid1->item(row, 1), QAbstractItemView::PositionAtTop);
    }
    focusEntry();
}

void FinishRecorderWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A fixed single border: the window keeps the size its controls need.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_recorder.FormShow();
    Edit1->setFocus();
    // The copy a former run left is offered once the window stands and the event loop runs.
    QTimer::singleShot(0, this, [this] {
        m_recorder.offerRecovery();
        // After the question the operator types on at once.
        activateWindow();
        Edit1->setFocus();
    });
}

void FinishRecorderWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Edit1->setFocus();
}

void FinishRecorderWindow::endWithoutAsking()
{
    m_recorder.endWithoutAsking();
    m_ending = true;
    close();
}

void FinishRecorderWindow::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        m_form2->close();
        m_form3->close();
        event->accept();
        return;
    }
    // Unsaved changes are saved, dropped, or the window stays open ("Abbrechen", or a save that
    // was cancelled or failed).
    if (!m_recorder.FormClose()) {
        event->ignore();
        return;
    }
    m_form2->close();
    m_form3->close();
    event->accept();
}

} // namespace velocan
