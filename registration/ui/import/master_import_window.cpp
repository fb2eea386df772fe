/*
 * Shows a master event read from a file beside the current event and copies one competition's
 * registrations from the first into the second. readMasterFile keeps the read file in m_master and
 * refills the master box. Choosing a competition in either box lists its participants in the grid
 * below, taken from m_master or from the session's live event lines. The start button is enabled
 * only when neither box is on its placeholder. Each grid ends in one blank row that addRow inserts
 * above and runnerRows leaves uncounted; after masterimport::run, startImport reloads the current
 * side.
 */
#include "registration/ui/import/master_import_window.h"

#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/grid_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // Item 0 of each competition box; an index of 0, or -1 for an empty box, counts as no
    // competition chosen, so every check compares currentIndex() with 0.
    const QString kChoose = QStringLiteral("-- bitte wählen --");

    QTableWidget* makeGrid(const char* name)
    {
        auto* grid = named(new QTableWidget(0, 3), name);
        grid->setHorizontalHeaderLabels(
            { QStringLiteral("Stnr"), QStringLiteral("Name, Vorname"), QStringLiteral("Strecke") });
        grid->setColumnWidth(0, 46);
        grid->setColumnWidth(1, 127);
        grid->setColumnWidth(2, 129);
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        look::fitGridToColumns(grid);
        return grid;
    }
} // namespace

MasterImportWindow::MasterImportWindow(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_files(this)
{
    setObjectName(QStringLiteral("TMasterImportForm"));
    setWindowTitle(QStringLiteral("Meldedatenimport aus Masterlauf"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("<b>Bitte beachten !</b><br>Sämtliche Meldedaten aus der Masterdatei "
                                  "werden unverändert in die aktuelle Veranstaltung übernommen !<br>"
                                  "Eventuell in der aktuellen Veranstaltung bereits vorhandene Melde- und "
                                  "Ergebnisdaten werden NICHT überschrieben")));
    auto* sides = new QGridLayout;
    auto* master = new QGroupBox(QStringLiteral(" Masterveranstaltung "));
    auto* masterLayout = new QVBoxLayout(master);
    m_openMasterButton = named(new QToolButton, "ToolButton1");
    m_openMasterButton->setText(QStringLiteral("Masterdatei öffnen"));
    m_masterNameLabel = named(new QLabel(QStringLiteral("Veranstaltung")), "LabelMasterName");
    QFont bold = m_masterNameLabel->font();
    bold.setBold(true);
    m_masterNameLabel->setFont(bold);
    m_masterCountLabel = named(new QLabel(QStringLiteral("0 Teilnehmer gemeldet")), "LabelMasterCount");
    m_masterCompetitionBox = named(new QComboBox, "ComboBox1");
    m_masterGrid = makeGrid("StringAlignGrid1");
    m_masterRunnersLabel = named(new QLabel(QStringLiteral("0 Läufer")), "LabelMasterRunners");
    for (QWidget* w : std::initializer_list<QWidget*> { m_openMasterButton, m_masterNameLabel, m_masterCountLabel,
             new QLabel(QStringLiteral("Strecke")), m_masterCompetitionBox, m_masterGrid, m_masterRunnersLabel })
        masterLayout->addWidget(w);
    auto* current = new QGroupBox(QStringLiteral(" aktuelle Veranstaltung "));
    auto* currentLayout = new QVBoxLayout(current);
    const QStringList& lines = session.document().Wettkampfdatei();
    // QStringList::value gives an empty string past the end, so an event with fewer than three
    // lines shows no name instead of failing.
    m_currentNameLabel = named(new QLabel(lines.value(2)), "LabelCurrentName");
    m_currentNameLabel->setFont(bold);
    m_currentCountLabel = named(new QLabel, "LabelCurrentCount");
    m_currentCompetitionBox = named(new QComboBox, "ComboBox2");
    m_currentGrid = makeGrid("StringAlignGrid2");
    m_currentRunnersLabel = named(new QLabel(QStringLiteral("0 Läufer")), "LabelCurrentRunners");
    for (QWidget* w : std::initializer_list<QWidget*> { m_currentNameLabel, m_currentCountLabel,
             new QLabel(QStringLiteral("Strecke")), m_currentCompetitionBox, m_currentGrid, m_currentRunnersLabel })
        currentLayout->addWidget(w);
    sides->addWidget(master, 0, 0);
    sides->addWidget(current, 0, 1);
    layout->addLayout(sides, 1);
    m_startButton = named(new QPushButton(QStringLiteral("Import starten")), "Button1");
    layout->addWidget(m_startButton);

    // Each grid gets its one blank row before anything else, since addRow inserts above the last
    // row and runnerRows subtracts it.
    emptyGrid(m_masterGrid);
    emptyGrid(m_currentGrid);
    fillCompetitionChoice(lines, m_currentCompetitionBox);
    // The master box holds only the placeholder until a file is read; the current count label also
    // stays empty until then, as only readMasterFile sets it.
    fillCompetitionChoice({}, m_masterCompetitionBox);
    // setMasterEnabled leaves out the open button and the master grid, so a file can always be
    // chosen.
    setMasterEnabled(false);
    connect(m_openMasterButton, &QToolButton::clicked, this, &MasterImportWindow::chooseMasterFile);
    connect(
        m_masterCompetitionBox, &QComboBox::currentIndexChanged, this, &MasterImportWindow::masterCompetitionChanged);
    connect(
        m_currentCompetitionBox, &QComboBox::currentIndexChanged, this, &MasterImportWindow::currentCompetitionChanged);
    connect(m_startButton, &QPushButton::clicked, this, &MasterImportWindow::startImport);
    updateStartButton();
    SetFormDesign(this);
}

void MasterImportWindow::fillCompetitionChoice(const QStringList& lines, QComboBox* box)
{
    // Blocking the box keeps clear, addItems and setCurrentIndex from reaching the change
    // handlers, so refilling shows no grid; callers empty the grid themselves, as readMasterFile
    // does.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(kChoose);
    box->addItems(masterimport::competitions(lines));
    box->setCurrentIndex(0);
}

void MasterImportWindow::emptyGrid(QTableWidget* grid)
{
    // Going to zero rows first drops every row with its items, then one blank row is added: a grid
    // of three runners plus the blank row ends with just the blank row.
    grid->setRowCount(0);
    grid->setRowCount(1);
}

void MasterImportWindow::addRow(QTableWidget* grid, const QStringList& cells)
{
    // The empty last row stays last.
    const int row = grid->rowCount() - 1;
    grid->insertRow(row);
    // Cells past the third are dropped and missing ones stay empty.
    for (int c = 0; c < cells.size() && c < 3; ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

void MasterImportWindow::showCompetitionRunners(
    const QStringList& lines, const QString& competition, QTableWidget* grid)
{
    emptyGrid(grid);
    for (const QString& line : masterimport::participantsOf(lines, competition))
        addRow(grid, masterimport::gridRow(line));
}

// Row count less the blank row, never below zero; four rows give three runners.
int MasterImportWindow::runnerRows(const QTableWidget* grid) { return qMax(0, grid->rowCount() - 1); }

void MasterImportWindow::updateCounts()
{
    // The grids have changed: every name and competition shows whole.
    look::fitGridToColumns(m_masterGrid);
    look::fitGridToColumns(m_currentGrid);
    m_masterRunnersLabel->setText(QString::number(runnerRows(m_masterGrid)) + QStringLiteral(" Läufer"));
    m_currentRunnersLabel->setText(QString::number(runnerRows(m_currentGrid)) + QStringLiteral(" Läufer"));
}

void MasterImportWindow::setMasterEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_masterNameLabel, m_masterCountLabel, m_masterCompetitionBox, m_masterRunnersLabel })
        w->setEnabled(enabled);
}

void MasterImportWindow::chooseMasterFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("Velocan-Teilnehmerdatei (*.vca)");
    request.folder = m_session.state().Datenordner;
    const QString path = m_files.choose(request);
    if (!path.isEmpty())
        readMasterFile(path);
}

// The file is read into a local object first, so a failed read shows the error and leaves the
// previous master file, box and grid as they were; the result tells whether the file was taken.
bool MasterImportWindow::readMasterFile(const QString& path)
{
    masterimport::MasterFile read;
    const QString error = masterimport::readMaster(path, read);
    if (!error.isEmpty()) {
        m_session.prompter().error(error);
        return false;
    }
    m_master = read;
    m_masterNameLabel->setText(m_master.lines.value(2));
    const int count = masterimport::countParticipants(m_master.lines);
    m_masterCountLabel->setText(QString::number(count) + QStringLiteral(" Teilnehmer gesamt gemeldet"));
    // Refilling puts the box back on the placeholder without signals, so the grid is emptied by
    // hand below and updateStartButton turns the start button off.
    fillCompetitionChoice(m_master.lines, m_masterCompetitionBox);
    emptyGrid(m_masterGrid);
    // With zero participants the master labels and competition box stay disabled, so no
    // competition can be chosen and the import cannot start.
    setMasterEnabled(count > 0);
    // The current event's total is counted from the session's lines each time a master file is
    // read; startImport does not update it.
    m_currentCountLabel->setText(QString::number(masterimport::countParticipants(m_session.document().Wettkampfdatei()))
        + QStringLiteral(" Teilnehmer gesamt gemeldet"));
    updateCounts();
    updateStartButton();
    return true;
}

void MasterImportWindow::masterCompetitionChanged()
{
    if (m_masterCompetitionBox->currentIndex() <= 0)
        emptyGrid(m_masterGrid);
    else
        showCompetitionRunners(m_master.lines, m_masterCompetitionBox->currentText(), m_masterGrid);
    updateCounts();
    updateStartButton();
}

void MasterImportWindow::currentCompetitionChanged()
{
    if (m_currentCompetitionBox->currentIndex() <= 0)
        emptyGrid(m_currentGrid);
    else
        showCompetitionRunners(
            m_session.document().Wettkampfdatei(), m_currentCompetitionBox->currentText(), m_currentGrid);
    updateCounts();
    updateStartButton();
}

void MasterImportWindow::updateStartButton()
{
    m_startButton->setEnabled(
        m_masterCompetitionBox->currentIndex() > 0 && m_currentCompetitionBox->currentIndex() > 0);
}

// The check is repeated because the method is public and can be called while the button is off.
void MasterImportWindow::startImport()
{
    if (m_masterCompetitionBox->currentIndex() <= 0 || m_currentCompetitionBox->currentIndex() <= 0)
        return;
    // The button stays off after the run, failed or not, until a change in either box calls
    // updateStartButton again.
    m_startButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor covers the whole run and is restored before any error message is shown.
    const masterimport::Result r = masterimport::run(
        m_session, m_master, m_masterCompetitionBox->currentText(), m_currentCompetitionBox->currentText());
    QApplication::restoreOverrideCursor();
    if (!r.error.isEmpty()) {
        m_session.prompter().error(r.error);
        return;
    }
    // After a successful run the master grid is cleared while its box keeps the chosen
    // competition; the current grid is rebuilt from the updated event lines.
    emptyGrid(m_masterGrid);
    showCompetitionRunners(
        m_session.document().Wettkampfdatei(), m_currentCompetitionBox->currentText(), m_currentGrid);
    // Sorted by the number column's text, as the grid sorts.
    const int rows = runnerRows(m_currentGrid);
    // The blank row is taken out before sorting so it does not land among the runners, then
    // appended again: with 3 runners, rows is 3, row 3 is removed and setRowCount(4) puts the
    // blank back at the end.
    m_currentGrid->removeRow(rows);
    m_currentGrid->sortItems(0);
    m_currentGrid->setRowCount(rows + 1);
    updateCounts();
}

} // namespace velocan
