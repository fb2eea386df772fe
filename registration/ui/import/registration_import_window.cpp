/*
 * Reads a registration list from a CSV or text file into m_grid, checks each row against the
 * current event and imports the rows through an ImportRun. The ticked optional and scoring boxes
 * decide the headings the file must have; FaultyRowsFilter can narrow the view to faulty rows, so
 * view rows are mapped to grid rows through it. After each change to the rows checkAll marks
 * faulty cells again, and setButtons allows an import only with rows, no faulty cell, the full
 * view and no run going. The run reports by signals and ends in runFinished; closing during a run
 * leaves it to finish alone.
 */
#include "registration/ui/import/registration_import_window.h"

#include "core/controls/bit_check_box.h"
#include "core/controls/literal_caption.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/text_file.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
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

#include <utility>

namespace velocan {

using namespace registrationimport;

namespace {

    // Read at each call, so the checks and a run use the year of the moment they start.
    int currentYear() { return QDate::currentDate().year(); }

    // The hourglass for the length of a scope.
    struct WaitCursor {
        // Restores the cursor on every way out of a scope, early returns included.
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
    m_openButton = named(new QToolButton, "ToolButton1");
    m_openButton->setText(QStringLiteral("Öffnen"));
    m_openButton->setToolTip(QStringLiteral("Öffnet die zu importierende Meldedatei"));
    top->addWidget(m_openButton);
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
    // Boxes are appended in the order of optionalColumns(), which columnsChanged relies on when it
    // turns them into the ticked list by position.
    for (const OptionalColumn& c : optionalColumns()) {
        TBitCheckBox* box = TBitCheckBox::create(columns, c.boxName.toLatin1().constData(), c.caption);
        columnsLayout->addWidget(box);
        m_optionalColumnBoxes.append(box);
        connect(box, &TBitCheckBox::stateChanged, this, [this] { columnsChanged(); });
    }
    const QList<ScoringColumn> scorings = scoringColumns(lines);
    if (!scorings.isEmpty()) {
        columnsLayout->addWidget(new QLabel(QStringLiteral("Sonderwertungen")));
        auto* scroll = new QScrollArea;
        auto* inner = new QWidget;
        auto* innerLayout = new QVBoxLayout(inner);
        // Object names of scoring boxes count up from MySWBitCheckBox17, one per scoring column.
        int n = 17;
        for (const ScoringColumn& s : scorings) {
            const QByteArray name = "MySWBitCheckBox" + QByteArray::number(n++);
            TBitCheckBox* box = TBitCheckBox::create(inner, name.constData(), literalCaption(s.caption));
            // The heading is kept apart from the shown caption and read back in columnsChanged.
            box->setProperty("heading", s.heading);
            innerLayout->addWidget(box);
            m_scoringColumnBoxes.append(box);
            connect(box, &TBitCheckBox::stateChanged, this, [this] { columnsChanged(); });
        }
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        columnsLayout->addWidget(scroll);
    }
    middle->addWidget(columns);

    // At first no optional column and no scoring column is required.
    m_grid.headings = gridHeadings(QList<bool>(optionalColumns().size(), false), {});
    m_model = new ImportGridModel(m_grid, this);
    m_filter = new FaultyRowsFilter(m_grid, this);
    m_filter->setSourceModel(m_model);
    m_entryGrid = named(new QTableView, "StringAlignGrid1");
    // The view shows the filter, not the model, so its rows must be mapped to grid rows through
    // m_filter.
    m_entryGrid->setModel(m_filter);
    m_entryGrid->verticalHeader()->hide();
    m_entryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    look::fitGridToColumns(m_entryGrid);
    middle->addWidget(m_entryGrid, 1);
    layout->addLayout(middle, 1);
    // Each finished cell edit checks that row again.
    m_model->setOnEdited([this](int row) { rowEdited(row); });
    connect(m_entryGrid, &QTableView::doubleClicked, this, [this] { changeEntry(); });
    connect(m_entryGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // A click on the number column selects the whole row and disables changing; a click on any
        // other cell allows it.
        if (index.column() == 0)
            selectWholeRow(index.row());
        else
            m_changeItem->setEnabled(true);
    });
    m_entryGrid->installEventFilter(this);
    m_entryGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_entryGrid, &QWidget::customContextMenuRequested, this, &RegistrationImportWindow::gridMenuRequested);
    m_gridMenu = named(new QMenu(this), "PopupMenu1");
    m_deleteItem
        = m_gridMenu->addAction(QStringLiteral("Eintrag löschen"), this, &RegistrationImportWindow::deleteEntry);
    // The cell's editor opens once the menu has closed, so that the menu's leaving does not end it.
    m_changeItem = m_gridMenu->addAction(
        QStringLiteral("Eintrag ändern"), this, &RegistrationImportWindow::changeEntry, Qt::QueuedConnection);
    m_faultyItems = m_gridMenu->addAction(
        QStringLiteral("Nur Fehlereinträge"), this, &RegistrationImportWindow::showFaultyEntries);
    m_allItems
        = m_gridMenu->addAction(QStringLiteral("Alle Einträge"), this, &RegistrationImportWindow::showAllEntries);

    auto* options = new QGroupBox(QStringLiteral(" Startnummernoptionen "));
    auto* optionsLayout = new QGridLayout(options);
    m_numberRangesCheck = TBitCheckBox::create(options, "BitCheckBox2", QStringLiteral("&Nummernkreise verwenden"));
    m_numberRangesCheck->setToolTip(
        QStringLiteral("Startnummernkreise für die einzelnen Laufstrecken werden verwendet"));
    optionsLayout->addWidget(m_numberRangesCheck, 0, 0, 1, 2);
    optionsLayout->addWidget(named(new QLabel(QStringLiteral("erste zu vergebende  Startnummer")), "Label7"), 1, 0);
    m_firstNumberEdit = named(new QLineEdit, "Edit7");
    // Digits only; an empty field is allowed.
    m_firstNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_firstNumberEdit));
    m_firstNumberEdit->setToolTip(
        QStringLiteral("Angabe der ersten Startnummer, wenn keine Nummernkreise verwendet werden"));
    optionsLayout->addWidget(m_firstNumberEdit, 1, 1);
    m_consecutiveRadio = named(new QRadioButton(QStringLiteral("fortlaufend Nummerieren")), "RadioButton1");
    m_numberListRadio = named(new QRadioButton(QStringLiteral("Startnummern aus Liste verwenden")), "RadioButton2");
    m_consecutiveRadio->setChecked(true);
    optionsLayout->addWidget(m_consecutiveRadio, 2, 0, 1, 2);
    optionsLayout->addWidget(m_numberListRadio, 3, 0, 1, 2);
    m_numberFileEdit = named(new QLineEdit(), "Edit8");
    m_numberFileButton = named(new QPushButton(QStringLiteral("...")), "BitBtn3");
    m_numberFileButton->setToolTip(QStringLiteral("Bitte wählen Sie die Startnummernliste aus"));
    optionsLayout->addWidget(m_numberFileEdit, 4, 0);
    optionsLayout->addWidget(m_numberFileButton, 4, 1);
    m_printLabelsCheck = TBitCheckBox::create(options, "BitCheckBox3", QStringLiteral("&Etiketten drucken"));
    m_printLabelsCheck->setToolTip(
        QStringLiteral("Druckt Etiketten mit Startnummer und Teilnehmerdaten für Startnummernausgabe"));
    m_skipDatabaseCheck
        = TBitCheckBox::create(options, "BitCheckBox13", QStringLiteral("Meldedaten NICHT in Datenbank übernehmen"));
    optionsLayout->addWidget(m_printLabelsCheck, 5, 0, 1, 2);
    optionsLayout->addWidget(m_skipDatabaseCheck, 6, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    m_deleteButton = named(new QPushButton(QStringLiteral("Eintrag löschen")), "BitBtn1");
    m_changeButton = named(new QPushButton(QStringLiteral("Eintrag ändern")), "BitBtn2");
    m_faultyOnlyButton = named(new QPushButton(QStringLiteral("Nur fehlerhafte Einträge")), "BitBtn4");
    m_allEntriesButton = named(new QPushButton(QStringLiteral("Alle Einträge")), "BitBtn5");
    m_importButton = named(new QPushButton(QStringLiteral("&Daten importieren")), "Button4");
    m_cancelButton = named(new QPushButton(QStringLiteral("A&bbrechen")), "BitBtn6");
    for (QPushButton* b :
        { m_deleteButton, m_changeButton, m_faultyOnlyButton, m_allEntriesButton, m_importButton, m_cancelButton })
        buttons->addWidget(b);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(options);
    bottom->addLayout(buttons, 1);
    layout->addLayout(bottom);

    m_progressBar = named(new QProgressBar, "ProgressBar1");
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    auto* status = new QHBoxLayout;
    m_readCountLabel = named(new QLabel(QStringLiteral("    0 Datensätze eingelesen")), "StatusPanel0");
    m_numberCountLabel = named(new QLabel, "StatusPanel1");
    m_participantCountLabel = named(new QLabel, "StatusPanel2");
    for (QLabel* l : { m_readCountLabel, m_numberCountLabel, m_participantCountLabel })
        status->addWidget(l, 1);
    layout->addLayout(status);

    m_run = new ImportRun(session, this);
    connect(m_run, &ImportRun::rowHandled, this, [this](int done, int total) {
        m_progressBar->setMaximum(total);
        m_progressBar->setValue(done);
        // Example: a done count of 1 reads as "1 Datensatz eingelesen"; any other count uses the
        // plural.
        m_readCountLabel->setText(QStringLiteral("    ") + QString::number(done)
            + (done == 1 ? QStringLiteral(" Datensatz eingelesen") : QStringLiteral(" Datensätze eingelesen")));
    });
    // The starter-database step runs after the last reply, without the event loop: the bar and
    // its text are painted at once, or a long run would look as if the window had hung.
    connect(m_run, &ImportRun::storingStarters, this, [this](int done, int total) {
        m_progressBar->setMaximum(total);
        m_progressBar->setValue(done);
        m_numberCountLabel->setText(QStringLiteral("Starterdatenbank: ") + QString::number(done)
            + QStringLiteral(" von ") + QString::number(total) + QStringLiteral(" gespeichert"));
        m_progressBar->repaint();
        m_numberCountLabel->repaint();
    });
    connect(m_run, &ImportRun::finished, this, &RegistrationImportWindow::runFinished);
    connect(m_run, &ImportRun::rowSettledLate, this, &RegistrationImportWindow::rowSettledLate);

    connect(m_openButton, &QToolButton::clicked, this, &RegistrationImportWindow::chooseImportFile);
    connect(m_deleteButton, &QPushButton::clicked, this, &RegistrationImportWindow::deleteEntry);
    connect(m_changeButton, &QPushButton::clicked, this, &RegistrationImportWindow::changeEntry);
    connect(m_faultyOnlyButton, &QPushButton::clicked, this, &RegistrationImportWindow::showFaultyEntries);
    connect(m_allEntriesButton, &QPushButton::clicked, this, &RegistrationImportWindow::showAllEntries);
    connect(m_numberFileButton, &QPushButton::clicked, this, &RegistrationImportWindow::chooseNumberFile);
    connect(m_importButton, &QPushButton::clicked, this, &RegistrationImportWindow::importData);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    // "A&bbrechen", Escape, the title bar, closing the event or the program and opening another
    // event all ask while rows are on their way.
    addCloseQuestion(this, [this] { return mayStopRun(); });
    connect(m_firstNumberEdit, &QLineEdit::editingFinished, this, &RegistrationImportWindow::leaveFirstNumber);
    connect(m_numberRangesCheck, &TBitCheckBox::stateChanged, this, [this] { numberOptionsChanged(); });
    // Only the consecutive button is connected; its toggling off means the list button was chosen,
    // so the focus goes to the list's file field.
    connect(m_consecutiveRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            // Consecutive numbering uses no list.
            m_numbers.clear();
            m_numberFileEdit->clear();
            m_numberCountLabel->clear();
        } else {
            m_numberFileEdit->setFocus();
        }
        numberOptionsChanged();
    });

    // The ranges box starts ticked and enabled only if the event has number ranges.
    const bool ranges = rangesActive(lines);
    m_numberRangesCheck->setChecked(ranges);
    m_numberRangesCheck->setEnabled(ranges);
    numberOptionsChanged();
    setButtons();
    SetFormDesign(this);
}

// Also covers deletion without a close event, so the run is detached either way.
RegistrationImportWindow::~RegistrationImportWindow() { letRunFinishAlone(); }

void RegistrationImportWindow::closeEvent(QCloseEvent* event)
{
    // If the close is refused the event is ignored and the window stays; otherwise the run is
    // detached before closing, which with WA_DeleteOnClose deletes the window.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    letRunFinishAlone();
    QWidget::closeEvent(event);
}

bool RegistrationImportWindow::mayStopRun()
{
    // Without a run closing is always allowed; with one the user must confirm stopping, No being
    // the safe answer.
    return !runGoing() || m_session.prompter().confirm(m_run->stopQuestion(), SafeAnswer::No);
}

void RegistrationImportWindow::letRunFinishAlone()
{
    if (!runGoing())
        return;
    // Every connection from the run to this window is cut first, so no slot can reach a window
    // being destroyed; the cursor set by importData is restored here because runFinished will no
    // longer be called.
    disconnect(m_run, nullptr, this, nullptr);
    QApplication::restoreOverrideCursor();
    // m_run is null afterwards, and importData refuses to start without it.
    ImportRun* run = std::exchange(m_run, nullptr);
    // The replies come through the client part: the run lives as long as it does at most.
    run->setParent(&m_session.client());
    // The run deletes itself once it finishes after the cancel.
    connect(run, &ImportRun::finished, run, &QObject::deleteLater);
    run->cancel();
}

int RegistrationImportWindow::currentRow() const
{
    const QModelIndex index = m_entryGrid->currentIndex();
    // Maps the view's current index to a grid row; -1 when nothing is current.
    return index.isValid() ? m_filter->mapToSource(index).row() : -1;
}

void RegistrationImportWindow::selectWholeRow(int viewRow)
{
    // viewRow counts rows of the filtered view.
    const QModelIndex first = m_filter->index(viewRow, 0);
    if (!first.isValid())
        return;
    m_entryGrid->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A whole row is deleted, not changed.
    m_changeItem->setEnabled(false);
}

void RegistrationImportWindow::gridMenuRequested(const QPoint& position)
{
    // A right click first makes the cell under the cursor current, the same way a left click does.
    const QModelIndex index = m_entryGrid->indexAt(position);
    if (index.isValid()) {
        if (index.column() == 0) {
            selectWholeRow(index.row());
        } else {
            m_entryGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            m_changeItem->setEnabled(true);
        }
    }
    setButtons();
    const QModelIndex current = m_entryGrid->currentIndex();
    // setButtons has just reset the change action from the button state, so it is narrowed again:
    // only a current data cell, not the number column, can be changed.
    m_changeItem->setEnabled(m_changeItem->isEnabled() && current.isValid() && current.column() > 0);
    m_gridMenu->popup(m_entryGrid->viewport()->mapToGlobal(position));
}

bool RegistrationImportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is edited its editor takes the keys; the grid sees them only otherwise.
    if (watched == m_entryGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteEntry();
        // The Delete key is consumed so the grid does not handle it as well.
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
    // Returns false, keeping the previous rows, while a run goes on, when the separator question
    // is cancelled or answered empty, when the file cannot be read or when its heading line lacks
    // a required heading.
    if (runGoing())
        return false;
    if (const std::optional<QString> separator = separatorForExtension(path)) {
        // A known extension sets the separator in the session state directly, where it stays for
        // later use.
        m_session.state().Trennzeichen = *separator;
    } else {
        // Any other extension is asked about like a text file, rather than read with whatever
        // separator the file before had.
        std::optional<QString> answer;
        // m_askSeparator, when set, answers in place of the dialog.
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
    // The window keeps its own copy, used for reading this file.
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
    // The file's first line holds the headings; every heading the grid requires must appear in it.
    const QStringList missing = missingHeadings(lines.value(0), m_separator, m_grid.headings);
    if (!missing.isEmpty()) {
        QApplication::beep();
        m_session.prompter().information(missingHeadingsMessage(missing));
        return false;
    }
    // A new file replaces every row and mark of the previous one, the filtered view included.
    m_filter->setActive(false);
    // columnMap finds each grid heading's position in the file's heading line, and readRows builds
    // the rows through that map.
    m_grid.rows = readRows(lines, m_separator, columnMap(lines.value(0), m_separator, m_grid.headings));
    checkAll();
    return true;
}

void RegistrationImportWindow::checkAll()
{
    // Every row is checked against the event's lines and the current year, then the model and
    // filter are refreshed so the marks and the filtered view follow.
    RowChecks(m_session.document().Wettkampfdatei(), currentYear()).checkAll(m_grid);
    m_model->reset();
    m_filter->invalidate();
    updateCount();
    setButtons();
}

void RegistrationImportWindow::updateCount()
{
    // Counts all grid rows, not only those the filter shows.
    m_participantCountLabel->setText(participantCountText(static_cast<int>(m_grid.rows.size())));
    // The grid changed: its columns show whole, the window growing up to the screen's width.
    look::fitGridToColumns(m_entryGrid);
}

void RegistrationImportWindow::columnsChanged()
{
    // Position i holds the tick of optional column i.
    QList<bool> ticked;
    for (TBitCheckBox* b : std::as_const(m_optionalColumnBoxes))
        ticked.append(b->isChecked());
    QStringList scorings;
    for (TBitCheckBox* b : std::as_const(m_scoringColumnBoxes))
        if (b->isChecked())
            scorings.append(b->property("heading").toString());
    m_grid.setHeadings(gridHeadings(ticked, scorings));
    // New columns hold unchecked cells: every row is checked again before an import can run.
    checkAll();
    // Ticking or unticking a start number column switches the numbering options.
    numberOptionsChanged();
}

void RegistrationImportWindow::numberOptionsChanged()
{
    // A start number column in the file means the numbers are typed, and every numbering option is
    // disabled. Example: with no such column and ranges unticked, the first-number field is
    // enabled; with ranges ticked it is not. A disabled ranges box keeps its tick, which
    // importData still passes on.
    const bool typed = m_grid.hasColumn(kStartnummer);
    const bool ranges = m_numberRangesCheck->isChecked();
    m_numberRangesCheck->setEnabled(!typed && rangesActive(m_session.document().Wettkampfdatei()));
    m_firstNumberEdit->setEnabled(!typed && !ranges);
    m_consecutiveRadio->setEnabled(!typed);
    m_numberListRadio->setEnabled(!typed);
    m_numberFileEdit->setEnabled(!typed && m_numberListRadio->isChecked());
    m_numberFileButton->setEnabled(!typed && m_numberListRadio->isChecked());
}

void RegistrationImportWindow::rowEdited(int row)
{
    // Only the edited row is checked; setButtons then also makes the model read-only again.
    RowChecks(m_session.document().Wettkampfdatei(), currentYear()).check(m_grid, row, row);
    setButtons();
}

void RegistrationImportWindow::setButtons()
{
    const bool running = runGoing();
    const bool faulty = m_grid.hasFaultyCell();
    const bool rows = !m_grid.rows.isEmpty();
    m_importButton->setEnabled(!running && rows && !m_filter->active() && !faulty);
    m_faultyOnlyButton->setEnabled(!running && !m_filter->active() && faulty);
    m_allEntriesButton->setEnabled(!running && m_filter->active());
    m_deleteButton->setEnabled(!running && rows);
    m_changeButton->setEnabled(!running && rows);
    m_deleteItem->setEnabled(m_deleteButton->isEnabled());
    m_changeItem->setEnabled(m_changeButton->isEnabled());
    m_faultyItems->setEnabled(m_faultyOnlyButton->isEnabled());
    m_allItems->setEnabled(m_allEntriesButton->isEnabled());
    m_openButton->setEnabled(!running);
    for (TBitCheckBox* b : m_optionalColumnBoxes + m_scoringColumnBoxes)
        b->setEnabled(!running);
    // Every call ends any edit permission changeEntry gave.
    m_model->setEditable(false);
}

void RegistrationImportWindow::deleteEntry()
{
    // Grid row for the removal; viewRow below is the filtered view's row, used to place the mark
    // afterwards.
    const int row = currentRow();
    if (runGoing() || row < 0)
        return;
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie den markierten Eintrag aus der Meldeliste entfernen?"), SafeAnswer::No))
        return;
    const int viewRow = m_entryGrid->currentIndex().row();
    m_grid.rows.removeAt(row);
    // In the faulty-only view numbering waits until showAllEntries renumbers.
    if (!m_filter->active())
        m_grid.renumber();
    // Its start number no longer counts against the others.
    checkAll();
    // The mark moves to the first data cell of the row now in that place.
    const int rows = m_filter->rowCount();
    if (rows > 0)
        m_entryGrid->setCurrentIndex(m_filter->index(std::min(viewRow, rows - 1), 1));
}

void RegistrationImportWindow::changeEntry()
{
    const QModelIndex index = m_entryGrid->currentIndex();
    if (runGoing() || !index.isValid() || index.column() == 0)
        return;
    // Editing is allowed for this one cell; the number column cannot be edited.
    m_model->setEditable(true);
    m_entryGrid->setFocus();
    m_entryGrid->edit(index);
    // The grid is read-only again once this one edit ends (setButtons after the row's check).
}

void RegistrationImportWindow::showFaultyEntries()
{
    // An active filter keeps the import button off until all entries are shown again.
    m_filter->setActive(true);
    setButtons();
}

void RegistrationImportWindow::showAllEntries()
{
    WaitCursor wait;
    m_filter->setActive(false);
    // Rows are renumbered and checked again, since deletions in the filtered view skipped
    // renumbering.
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
    m_numberFileEdit->setText(path);
    // A rejected file leaves no numbers behind for a run to draw from.
    m_numbers.clear();
    m_numberCountLabel->clear();
    QStringList lines;
    const textfile::Status status = textfile::readLines(path, lines);
    // A read failure is refused as an invalid file; otherwise NumberList::check returns a refusal
    // text, empty when the list is accepted.
    const QString refusal = status.ok() ? NumberList::check(lines) : runmessages::DateiUngueltig;
    if (!refusal.isEmpty()) {
        m_session.prompter().notice(refusal);
        // Either refusal clears the field; the focus returns to it only for refusals other than a
        // non-ascending list.
        if (refusal == runmessages::NichtAufsteigend) {
            m_numberFileEdit->clear();
        } else {
            m_numberFileEdit->clear();
            m_numberFileEdit->setFocus();
        }
        return false;
    }
    // The numbers are drawn up with the ranges box as ticked now; changing the box later does not
    // read the file again.
    m_numbers = NumberList::fromFile(lines, m_session.document().Wettkampfdatei(), m_numberRangesCheck->isChecked());
    m_numberCountLabel->setText(numberCountText(m_numbers));
    return true;
}

void RegistrationImportWindow::leaveFirstNumber()
{
    // Only checked for consecutive numbering with a value; a refused value stays in the field
    // while the message is shown and the focus returns to it.
    if (!m_consecutiveRadio->isChecked() || m_firstNumberEdit->text().isEmpty())
        return;
    const QString message = checkFirstNumber(m_firstNumberEdit->text(), m_session.document().Wettkampfdatei());
    if (message.isEmpty())
        return;
    m_session.prompter().message(message, MsgType::Confirmation);
    m_firstNumberEdit->setFocus();
}

void RegistrationImportWindow::importData()
{
    // The import button's conditions are checked again, plus a run that was handed away.
    if (!m_run || runGoing() || m_grid.rows.isEmpty() || m_grid.hasFaultyCell() || m_filter->active())
        return;
    RunOptions o;
    o.typedNumbers = m_grid.hasColumn(kStartnummer);
    o.useRanges = m_numberRangesCheck->isChecked();
    o.numbering = m_numberListRadio->isChecked() ? Numbering::FromList : Numbering::Consecutive;
    o.firstNumber = m_firstNumberEdit->text();
    o.storeInDatabase = !m_skipDatabaseCheck->isChecked();
    o.currentYear = currentYear();
    o.replyTimeoutMs = m_replyTimeoutMs;
    // m_numbers is handed by address, so the run works on the window's list; a refused start
    // changes nothing and, when neither typed numbers nor ranges are used, focuses the
    // first-number field, which is enabled just then.
    if (!m_run->start(m_grid, o, &m_numbers)) {
        if (!o.typedNumbers && !o.useRanges)
            m_firstNumberEdit->setFocus();
        return;
    }
    m_progressBar->setRange(0, static_cast<int>(m_grid.rows.size()));
    m_progressBar->setValue(0);
    m_progressBar->show();
    // The cursor set here is restored by runFinished or by letRunFinishAlone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setButtons();
}

void RegistrationImportWindow::runFinished(const RunSummary& summary)
{
    QApplication::restoreOverrideCursor();
    m_progressBar->hide();
    m_numberCountLabel->clear();
    // With no failed row the grid is emptied and, when the box is ticked and a hook is given,
    // label printing is opened with this window passed.
    if (summary.failed.isEmpty()) {
        m_grid.rows.clear();
        if (m_printLabelsCheck->isChecked() && m_hooks.openLabelPrinting)
            m_hooks.openLabelPrinting(this);
    } else {
        // The failed rows come back to be corrected and imported again.
        m_grid.rows = summary.failed;
        m_grid.renumber();
        for (ImportRow& r : m_grid.rows)
            for (Cell& c : r.cells)
                c.edited = false;
    }
    // The returned rows are checked again, and the number list's count is shown once more if it
    // still holds numbers.
    checkAll();
    if (!m_numbers.isEmpty())
        m_numberCountLabel->setText(numberCountText(m_numbers));
}

void RegistrationImportWindow::rowSettledLate(quint64 key, bool stored)
{
    // While a run goes on the grid is the run's; its end puts back what failed.
    if (runGoing())
        return;
    // key is matched against each row's awaitingReply mark; with no match the row is gone already.
    const auto row = std::find_if(
        m_grid.rows.begin(), m_grid.rows.end(), [key](const ImportRow& r) { return r.awaitingReply == key; });
    if (row == m_grid.rows.end())
        return;
    // Not stored: the row stays with its mark cleared, ready to be imported again.
    if (!stored) {
        row->awaitingReply = 0;
        return;
    }
    // Stored after all: the row leaves the grid, the rest are renumbered unless filtered and all
    // are checked again.
    m_grid.rows.erase(row);
    if (!m_filter->active())
        m_grid.renumber();
    checkAll();
}

} // namespace velocan
