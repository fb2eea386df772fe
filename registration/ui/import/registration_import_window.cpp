#include "registration/ui/import/registration_import_window.h"

#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/text_file.h"
#include "core/ui/common_look.h"
#include "registration/import/import_checks.h"
#include "registration/ui/import/import_grid_model.h"
#include "registration/ui/import/separator_dialog.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

using namespace registrationimport;

namespace {

    int currentYear() { return QDate::currentDate().year(); }

    // The hourglass for the length of a scope.
    struct WaitCursor {
        WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;
    };

} // namespace

RegistrationImportWindow::RegistrationImportWindow(Session& session, RegistrationImportHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_hooks(std::move(hooks))
    , m_files(this)
{
    setObjectName(QStringLiteral("TForm32"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Meldedaten importieren ..."));
    const QStringList& lines = session.document().Wettkampfdatei();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ToolButton1 = named(new QToolButton, "ToolButton1");
    ToolButton1->setText(QStringLiteral("Öffnen"));
    ToolButton1->setToolTip(QStringLiteral("Öffnet die zu importierende Meldedatei"));
    top->addWidget(ToolButton1);
    auto* note = new QLabel(QStringLiteral("Bitte beachten Sie, dass für jede der zu importierenden Spalten in Ihrer "
                                           "Datenquelle eine eigene Spalte mit exakt der gleichen Überschrift "
                                           "vorhanden sein muss."));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    top->addWidget(note, 1);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* columns = new QGroupBox(QStringLiteral(" zusätzliche Meldedaten "));
    auto* columnsLayout = new QVBoxLayout(columns);
    for (const OptionalColumn& c : optionalColumns()) {
        TBitCheckBox* box = TBitCheckBox::create(columns, c.boxName.toLatin1().constData(), c.caption);
        columnsLayout->addWidget(box);
        optionalBoxes.append(box);
        connect(box, &TBitCheckBox::stateChanged, this, [this] { columnsChanged(); });
    }
    const QList<ScoringColumn> scorings = scoringColumns(lines);
    if (!scorings.isEmpty()) {
        columnsLayout->addWidget(new QLabel(QStringLiteral("Sonderwertungen")));
        auto* scroll = new QScrollArea;
        auto* inner = new QWidget;
        auto* innerLayout = new QVBoxLayout(inner);
        int n = 17;
        for (const ScoringColumn& s : scorings) {
            const QByteArray name = "MySWBitCheckBox" + QByteArray::number(n++);
            TBitCheckBox* box = TBitCheckBox::create(inner, name.constData(), s.caption);
            box->setProperty("heading", s.heading);
            innerLayout->addWidget(box);
            scoringBoxes.append(box);
            connect(box, &TBitCheckBox::stateChanged, this, [this] { columnsChanged(); });
        }
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        columnsLayout->addWidget(scroll);
    }
    middle->addWidget(columns);

    m_grid.headings = gridHeadings(QList<bool>(optionalColumns().size(), false), {});
    m_model = new ImportGridModel(m_grid, this);
    m_filter = new FaultyRowsFilter(m_grid, this);
    m_filter->setSourceModel(m_model);
    StringAlignGrid1 = named(new QTableView, "StringAlignGrid1");
    StringAlignGrid1->setModel(m_filter);
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(StringAlignGrid1, 1);
    layout->addLayout(middle, 1);
    m_model->setOnEdited([this](int row) { rowEdited(row); });
    connect(StringAlignGrid1, &QTableView::doubleClicked, this, [this] { changeEntry(); });
    connect(StringAlignGrid1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0)
            selectWholeRow(index.row());
        else
            m_changeItem->setEnabled(true);
    });
    StringAlignGrid1->installEventFilter(this);
    StringAlignGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringAlignGrid1, &QWidget::customContextMenuRequested, this, &RegistrationImportWindow::gridMenuRequested);
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    m_deleteItem
        = PopupMenu1->addAction(QStringLiteral("Eintrag löschen"), this, &RegistrationImportWindow::deleteEntry);
    // The cell's editor opens once the menu has closed, so that the menu's leaving does not end it.
    m_changeItem = PopupMenu1->addAction(
        QStringLiteral("Eintrag ändern"), this, &RegistrationImportWindow::changeEntry, Qt::QueuedConnection);
    m_faultyItems = PopupMenu1->addAction(
        QStringLiteral("Nur Fehlereinträge"), this, &RegistrationImportWindow::showFaultyEntries);
    m_allItems
        = PopupMenu1->addAction(QStringLiteral("Alle Einträge"), this, &RegistrationImportWindow::showAllEntries);

    auto* options = new QGroupBox(QStringLiteral(" Startnummernoptionen "));
    auto* optionsLayout = new QGridLayout(options);
    BitCheckBox2 = TBitCheckBox::create(options, "BitCheckBox2", QStringLiteral("&Nummernkreise verwenden"));
    BitCheckBox2->setToolTip(QStringLiteral("Startnummernkreise für die einzelnen Laufstrecken werden verwendet"));
    optionsLayout->addWidget(BitCheckBox2, 0, 0, 1, 2);
    optionsLayout->addWidget(named(new QLabel(QStringLiteral("erste zu vergebende  Startnummer")), "Label7"), 1, 0);
    Edit7 = named(new QLineEdit, "Edit7");
    Edit7->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit7));
    Edit7->setToolTip(QStringLiteral("Angabe der ersten Startnummer, wenn keine Nummernkreise verwendet werden"));
    optionsLayout->addWidget(Edit7, 1, 1);
    RadioButton1 = named(new QRadioButton(QStringLiteral("fortlaufend Nummerieren")), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("Startnummern aus Liste verwenden")), "RadioButton2");
    RadioButton1->setChecked(true);
    optionsLayout->addWidget(RadioButton1, 2, 0, 1, 2);
    optionsLayout->addWidget(RadioButton2, 3, 0, 1, 2);
    Edit8 = named(new QLineEdit(), "Edit8");
    BitBtn3 = named(new QPushButton(QStringLiteral("...")), "BitBtn3");
    BitBtn3->setToolTip(QStringLiteral("Bitte wählen Sie die Startnummernliste aus"));
    optionsLayout->addWidget(Edit8, 4, 0);
    optionsLayout->addWidget(BitBtn3, 4, 1);
    BitCheckBox3 = TBitCheckBox::create(options, "BitCheckBox3", QStringLiteral("&Etiketten drucken"));
    BitCheckBox3->setToolTip(
        QStringLiteral("Druckt Etiketten mit Startnummer und Teilnehmerdaten für Startnummernausgabe"));
    BitCheckBox13
        = TBitCheckBox::create(options, "BitCheckBox13", QStringLiteral("Meldedaten NICHT in Datenbank übernehmen"));
    optionsLayout->addWidget(BitCheckBox3, 5, 0, 1, 2);
    optionsLayout->addWidget(BitCheckBox13, 6, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = named(new QPushButton(QStringLiteral("Eintrag löschen")), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("Eintrag ändern")), "BitBtn2");
    BitBtn4 = named(new QPushButton(QStringLiteral("Nur fehlerhafte Einträge")), "BitBtn4");
    BitBtn5 = named(new QPushButton(QStringLiteral("Alle Einträge")), "BitBtn5");
    Button4 = named(new QPushButton(QStringLiteral("&Daten importieren")), "Button4");
    BitBtn6 = named(new QPushButton(QStringLiteral("A&bbrechen")), "BitBtn6");
    for (QPushButton* b : { BitBtn1, BitBtn2, BitBtn4, BitBtn5, Button4, BitBtn6 })
        buttons->addWidget(b);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(options);
    bottom->addLayout(buttons, 1);
    layout->addLayout(bottom);

    ProgressBar1 = named(new QProgressBar, "ProgressBar1");
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);
    auto* status = new QHBoxLayout;
    StatusPanel0 = named(new QLabel(QStringLiteral("    0 Datensätze eingelesen")), "StatusPanel0");
    StatusPanel1 = named(new QLabel, "StatusPanel1");
    StatusPanel2 = named(new QLabel, "StatusPanel2");
    for (QLabel* l : { StatusPanel0, StatusPanel1, StatusPanel2 })
        status->addWidget(l, 1);
    layout->addLayout(status);

    m_run = new ImportRun(session, this);
    connect(m_run, &ImportRun::rowHandled, this, [this](int done, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(done);
        StatusPanel0->setText(QStringLiteral("    ") + QString::number(done)
            + (done == 1 ? QStringLiteral(" Datensatz eingelesen") : QStringLiteral(" Datensätze eingelesen")));
    });
    connect(m_run, &ImportRun::finished, this, &RegistrationImportWindow::runFinished);

    connect(ToolButton1, &QToolButton::clicked, this, &RegistrationImportWindow::chooseImportFile);
    connect(BitBtn1, &QPushButton::clicked, this, &RegistrationImportWindow::deleteEntry);
    connect(BitBtn2, &QPushButton::clicked, this, &RegistrationImportWindow::changeEntry);
    connect(BitBtn4, &QPushButton::clicked, this, &RegistrationImportWindow::showFaultyEntries);
    connect(BitBtn5, &QPushButton::clicked, this, &RegistrationImportWindow::showAllEntries);
    connect(BitBtn3, &QPushButton::clicked, this, &RegistrationImportWindow::chooseNumberFile);
    connect(Button4, &QPushButton::clicked, this, &RegistrationImportWindow::importData);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    connect(Edit7, &QLineEdit::editingFinished, this, &RegistrationImportWindow::leaveFirstNumber);
    connect(BitCheckBox2, &TBitCheckBox::stateChanged, this, [this] { numberOptionsChanged(); });
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            // Consecutive numbering uses no list.
            m_numbers.clear();
            Edit8->clear();
            StatusPanel1->clear();
        } else {
            Edit8->setFocus();
        }
        numberOptionsChanged();
    });

    const bool ranges = rangesActive(lines);
    BitCheckBox2->setChecked(ranges);
    BitCheckBox2->setEnabled(ranges);
    numberOptionsChanged();
    setButtons();
    SetFormDesign(this);
}

RegistrationImportWindow::~RegistrationImportWindow() = default;

int RegistrationImportWindow::currentRow() const
{
    const QModelIndex index = StringAlignGrid1->currentIndex();
    return index.isValid() ? m_filter->mapToSource(index).row() : -1;
}

void RegistrationImportWindow::selectWholeRow(int viewRow)
{
    const QModelIndex first = m_filter->index(viewRow, 0);
    if (!first.isValid())
        return;
    StringAlignGrid1->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A whole row is deleted, not changed.
    m_changeItem->setEnabled(false);
}

void RegistrationImportWindow::gridMenuRequested(const QPoint& position)
{
    const QModelIndex index = StringAlignGrid1->indexAt(position);
    if (index.isValid()) {
        if (index.column() == 0) {
            selectWholeRow(index.row());
        } else {
            StringAlignGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            m_changeItem->setEnabled(true);
        }
    }
    setButtons();
    const QModelIndex current = StringAlignGrid1->currentIndex();
    m_changeItem->setEnabled(m_changeItem->isEnabled() && current.isValid() && current.column() > 0);
    PopupMenu1->popup(StringAlignGrid1->viewport()->mapToGlobal(position));
}

bool RegistrationImportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is edited its editor takes the keys; the grid sees them only otherwise.
    if (watched == StringAlignGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteEntry();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RegistrationImportWindow::chooseImportFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.folder = m_session.state().ProgrammPfad;
    request.filter = QStringLiteral("Meldeliste (CSV) (*.csv *.CSV);;Meldeliste (TXT) (*.txt *.TXT)");
    request.defaultSuffix = QStringLiteral("CSV");
    const QString path = m_files.choose(request);
    if (!path.isEmpty())
        openFile(path);
}

bool RegistrationImportWindow::openFile(const QString& path)
{
    if (m_run->running())
        return false;
    if (const std::optional<QString> separator = separatorForExtension(path)) {
        m_session.state().Trennzeichen = *separator;
    } else {
        // Any other extension is asked about like a text file, rather than read with whatever
        // separator the file before had.
        std::optional<QString> answer;
        if (m_askSeparator) {
            answer = m_askSeparator();
        } else {
            SeparatorDialog question(m_session.prompter(), this);
            if (question.exec() == QDialog::Accepted)
                answer = question.Trennzeichen();
        }
        if (!answer || answer->isEmpty())
            return false;
        m_session.state().Trennzeichen = *answer;
    }
    m_separator = m_session.state().Trennzeichen;

    QStringList lines;
    {
        WaitCursor wait;
        const textfile::Status status = readImportFile(path, lines);
        if (!status.ok()) {
            m_session.prompter().message(
                QStringLiteral("Die angegebene Datei kann nicht geöffnet werden. Möglicherweise "
                               "haben Sie sie in einem anderen Programm geöffnet."),
                MsgType::Error);
            return false;
        }
    }
    WaitCursor wait;
    const QStringList missing = missingHeadings(lines.value(0), m_separator, m_grid.headings);
    if (!missing.isEmpty()) {
        QApplication::beep();
        m_session.prompter().information(missingHeadingsMessage(missing));
        return false;
    }
    // A new file replaces every row and mark of the previous one, the filtered view included.
    m_filter->setActive(false);
    m_grid.rows = readRows(lines, m_separator, columnMap(lines.value(0), m_separator, m_grid.headings));
    checkAll();
    return true;
}

void RegistrationImportWindow::checkAll()
{
    RowChecks(m_session.document().Wettkampfdatei(), currentYear()).checkAll(m_grid);
    m_model->reset();
    m_filter->invalidate();
    updateCount();
    setButtons();
}

void RegistrationImportWindow::updateCount()
{
    StatusPanel2->setText(participantCountText(static_cast<int>(m_grid.rows.size())));
}

void RegistrationImportWindow::columnsChanged()
{
    QList<bool> ticked;
    for (TBitCheckBox* b : std::as_const(optionalBoxes))
        ticked.append(b->isChecked());
    QStringList scorings;
    for (TBitCheckBox* b : std::as_const(scoringBoxes))
        if (b->isChecked())
            scorings.append(b->property("heading").toString());
    m_grid.setHeadings(gridHeadings(ticked, scorings));
    // New columns hold unchecked cells: every row is checked again before an import can run.
    checkAll();
    numberOptionsChanged();
}

void RegistrationImportWindow::numberOptionsChanged()
{
    const bool typed = m_grid.hasColumn(kStartnummer);
    const bool ranges = BitCheckBox2->isChecked();
    BitCheckBox2->setEnabled(!typed && rangesActive(m_session.document().Wettkampfdatei()));
    Edit7->setEnabled(!typed && !ranges);
    RadioButton1->setEnabled(!typed);
    RadioButton2->setEnabled(!typed);
    Edit8->setEnabled(!typed && RadioButton2->isChecked());
    BitBtn3->setEnabled(!typed && RadioButton2->isChecked());
}

void RegistrationImportWindow::rowEdited(int row)
{
    RowChecks(m_session.document().Wettkampfdatei(), currentYear()).check(m_grid, row, row);
    setButtons();
}

void RegistrationImportWindow::setButtons()
{
    const bool running = m_run->running();
    const bool faulty = m_grid.hasFaultyCell();
    const bool rows = !m_grid.rows.isEmpty();
    Button4->setEnabled(!running && rows && !m_filter->active() && !faulty);
    BitBtn4->setEnabled(!running && !m_filter->active() && faulty);
    BitBtn5->setEnabled(!running && m_filter->active());
    BitBtn1->setEnabled(!running && rows);
    BitBtn2->setEnabled(!running && rows);
    m_deleteItem->setEnabled(BitBtn1->isEnabled());
    m_changeItem->setEnabled(BitBtn2->isEnabled());
    m_faultyItems->setEnabled(BitBtn4->isEnabled());
    m_allItems->setEnabled(BitBtn5->isEnabled());
    ToolButton1->setEnabled(!running);
    for (TBitCheckBox* b : optionalBoxes + scoringBoxes)
        b->setEnabled(!running);
    m_model->setEditable(false);
}

void RegistrationImportWindow::deleteEntry()
{
    const int row = currentRow();
    if (m_run->running() || row < 0)
        return;
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie den markierten Eintrag aus der Meldeliste entfernen?")))
        return;
    const int viewRow = StringAlignGrid1->currentIndex().row();
    m_grid.rows.removeAt(row);
    if (!m_filter->active())
        m_grid.renumber();
    // Its start number no longer counts against the others.
    RowChecks(m_session.document().Wettkampfdatei(), currentYear()).checkAll(m_grid);
    m_model->reset();
    m_filter->invalidate();
    updateCount();
    setButtons();
    // The mark moves to the first data cell of the row now in that place.
    const int rows = m_filter->rowCount();
    if (rows > 0)
        StringAlignGrid1->setCurrentIndex(m_filter->index(std::min(viewRow, rows - 1), 1));
}

void RegistrationImportWindow::changeEntry()
{
    const QModelIndex index = StringAlignGrid1->currentIndex();
    if (m_run->running() || !index.isValid() || index.column() == 0)
        return;
    m_model->setEditable(true);
    StringAlignGrid1->setFocus();
    StringAlignGrid1->edit(index);
    // The grid is read-only again once this one edit ends (setButtons after the row's check).
}

void RegistrationImportWindow::showFaultyEntries()
{
    m_filter->setActive(true);
    setButtons();
}

void RegistrationImportWindow::showAllEntries()
{
    WaitCursor wait;
    m_filter->setActive(false);
    m_grid.renumber();
    checkAll();
}

void RegistrationImportWindow::chooseNumberFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.folder = m_session.state().ProgrammPfad;
    request.filter = QStringLiteral("Nummerndatei (CSV) (*.csv *.CSV)");
    request.defaultSuffix = QStringLiteral("CSV");
    const QString path = m_files.choose(request);
    if (!path.isEmpty())
        loadNumberFile(path);
}

bool RegistrationImportWindow::loadNumberFile(const QString& path)
{
    Edit8->setText(path);
    // A rejected file leaves no numbers behind for a run to draw from.
    m_numbers.clear();
    StatusPanel1->clear();
    QStringList lines;
    const textfile::Status status = textfile::readLines(path, lines);
    const QString refusal = status.ok() ? NumberList::check(lines) : runmessages::DateiUngueltig;
    if (!refusal.isEmpty()) {
        m_session.prompter().notice(refusal);
        if (refusal == runmessages::NichtAufsteigend) {
            Edit8->clear();
        } else {
            Edit8->clear();
            Edit8->setFocus();
        }
        return false;
    }
    m_numbers = NumberList::fromFile(lines, m_session.document().Wettkampfdatei(), BitCheckBox2->isChecked());
    StatusPanel1->setText(numberCountText(m_numbers));
    return true;
}

void RegistrationImportWindow::leaveFirstNumber()
{
    if (!RadioButton1->isChecked() || Edit7->text().isEmpty())
        return;
    const QString message = checkFirstNumber(Edit7->text(), m_session.document().Wettkampfdatei());
    if (message.isEmpty())
        return;
    m_session.prompter().message(message, MsgType::Confirmation, MsgButtons::Ok);
    Edit7->setFocus();
}

void RegistrationImportWindow::importData()
{
    if (m_run->running() || m_grid.rows.isEmpty() || m_grid.hasFaultyCell() || m_filter->active())
        return;
    RunOptions o;
    o.typedNumbers = m_grid.hasColumn(kStartnummer);
    o.useRanges = BitCheckBox2->isChecked();
    o.numbering = RadioButton2->isChecked() ? Numbering::FromList : Numbering::Consecutive;
    o.firstNumber = Edit7->text();
    o.storeInDatabase = !BitCheckBox13->isChecked();
    o.currentYear = currentYear();
    if (!m_run->start(m_grid, o, &m_numbers)) {
        if (!o.typedNumbers && !o.useRanges)
            Edit7->setFocus();
        return;
    }
    ProgressBar1->setRange(0, static_cast<int>(m_grid.rows.size()));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setButtons();
}

void RegistrationImportWindow::runFinished(const RunSummary& summary)
{
    QApplication::restoreOverrideCursor();
    ProgressBar1->hide();
    StatusPanel1->clear();
    if (summary.failed.isEmpty()) {
        m_grid.rows.clear();
        if (BitCheckBox3->isChecked() && m_hooks.openLabelPrinting)
            m_hooks.openLabelPrinting(this);
    } else {
        // The failed rows come back to be corrected and imported again.
        m_grid.rows = summary.failed;
        m_grid.renumber();
        for (ImportRow& r : m_grid.rows)
            for (Cell& c : r.cells)
                c.edited = false;
    }
    checkAll();
    if (!m_numbers.isEmpty())
        StatusPanel1->setText(numberCountText(m_numbers));
}

} // namespace velocan
