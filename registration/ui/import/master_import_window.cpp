#include "registration/ui/import/master_import_window.h"

#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"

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
    ToolButton1 = named(new QToolButton, "ToolButton1");
    ToolButton1->setText(QStringLiteral("Masterdatei öffnen"));
    LabelMasterName = named(new QLabel(QStringLiteral("Veranstaltung")), "LabelMasterName");
    QFont bold = LabelMasterName->font();
    bold.setBold(true);
    LabelMasterName->setFont(bold);
    LabelMasterCount = named(new QLabel(QStringLiteral("0 Teilnehmer gemeldet")), "LabelMasterCount");
    ComboBox1 = named(new QComboBox, "ComboBox1");
    StringAlignGrid1 = makeGrid("StringAlignGrid1");
    LabelMasterRunners = named(new QLabel(QStringLiteral("0 Läufer")), "LabelMasterRunners");
    for (QWidget* w : std::initializer_list<QWidget*> { ToolButton1, LabelMasterName, LabelMasterCount,
             new QLabel(QStringLiteral("Strecke")), ComboBox1, StringAlignGrid1, LabelMasterRunners })
        masterLayout->addWidget(w);
    auto* current = new QGroupBox(QStringLiteral(" aktuelle Veranstaltung "));
    auto* currentLayout = new QVBoxLayout(current);
    const QStringList& lines = session.document().Wettkampfdatei();
    LabelCurrentName = named(new QLabel(lines.value(2)), "LabelCurrentName");
    LabelCurrentName->setFont(bold);
    LabelCurrentCount = named(new QLabel, "LabelCurrentCount");
    ComboBox2 = named(new QComboBox, "ComboBox2");
    StringAlignGrid2 = makeGrid("StringAlignGrid2");
    LabelCurrentRunners = named(new QLabel(QStringLiteral("0 Läufer")), "LabelCurrentRunners");
    for (QWidget* w : std::initializer_list<QWidget*> { LabelCurrentName, LabelCurrentCount,
             new QLabel(QStringLiteral("Strecke")), ComboBox2, StringAlignGrid2, LabelCurrentRunners })
        currentLayout->addWidget(w);
    sides->addWidget(master, 0, 0);
    sides->addWidget(current, 0, 1);
    layout->addLayout(sides, 1);
    Button1 = named(new QPushButton(QStringLiteral("Import starten")), "Button1");
    layout->addWidget(Button1);

    ClearGrid(StringAlignGrid1);
    ClearGrid(StringAlignGrid2);
    GetDistances(lines, ComboBox2);
    GetDistances({}, ComboBox1);
    setMasterEnabled(false);
    connect(ToolButton1, &QToolButton::clicked, this, &MasterImportWindow::chooseMasterFile);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &MasterImportWindow::masterCompetitionChanged);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &MasterImportWindow::currentCompetitionChanged);
    connect(Button1, &QPushButton::clicked, this, &MasterImportWindow::startImport);
    updateStartButton();
    SetFormDesign(this);
}

void MasterImportWindow::GetDistances(const QStringList& lines, QComboBox* box)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(kChoose);
    box->addItems(masterimport::competitions(lines));
    box->setCurrentIndex(0);
}

void MasterImportWindow::ClearGrid(QTableWidget* grid)
{
    grid->setRowCount(0);
    grid->setRowCount(1);
}

void MasterImportWindow::addRow(QTableWidget* grid, const QStringList& cells)
{
    // The empty last row stays last.
    const int row = grid->rowCount() - 1;
    grid->insertRow(row);
    for (int c = 0; c < cells.size() && c < 3; ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

void MasterImportWindow::FillGrid(const QStringList& lines, const QString& competition, QTableWidget* grid)
{
    ClearGrid(grid);
    for (const QString& line : masterimport::participantsOf(lines, competition))
        addRow(grid, masterimport::gridRow(line));
}

int MasterImportWindow::runnerRows(const QTableWidget* grid) { return qMax(0, grid->rowCount() - 1); }

void MasterImportWindow::updateCounts()
{
    LabelMasterRunners->setText(QString::number(runnerRows(StringAlignGrid1)) + QStringLiteral(" Läufer"));
    LabelCurrentRunners->setText(QString::number(runnerRows(StringAlignGrid2)) + QStringLiteral(" Läufer"));
}

void MasterImportWindow::setMasterEnabled(bool enabled)
{
    for (QWidget* w :
        std::initializer_list<QWidget*> { LabelMasterName, LabelMasterCount, ComboBox1, LabelMasterRunners })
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

bool MasterImportWindow::readMasterFile(const QString& path)
{
    masterimport::MasterFile read;
    const QString error = masterimport::readMaster(path, read);
    if (!error.isEmpty()) {
        m_session.prompter().error(error);
        return false;
    }
    m_master = read;
    LabelMasterName->setText(m_master.lines.value(2));
    const int count = masterimport::countParticipants(m_master.lines);
    LabelMasterCount->setText(QString::number(count) + QStringLiteral(" Teilnehmer gesamt gemeldet"));
    GetDistances(m_master.lines, ComboBox1);
    ClearGrid(StringAlignGrid1);
    setMasterEnabled(count > 0);
    LabelCurrentCount->setText(QString::number(masterimport::countParticipants(m_session.document().Wettkampfdatei()))
        + QStringLiteral(" Teilnehmer gesamt gemeldet"));
    updateCounts();
    updateStartButton();
    return true;
}

void MasterImportWindow::masterCompetitionChanged()
{
    if (ComboBox1->currentIndex() <= 0)
        ClearGrid(StringAlignGrid1);
    else
        FillGrid(m_master.lines, ComboBox1->currentText(), StringAlignGrid1);
    updateCounts();
    updateStartButton();
}

void MasterImportWindow::currentCompetitionChanged()
{
    if (ComboBox2->currentIndex() <= 0)
        ClearGrid(StringAlignGrid2);
    else
        FillGrid(m_session.document().Wettkampfdatei(), ComboBox2->currentText(), StringAlignGrid2);
    updateCounts();
    updateStartButton();
}

void MasterImportWindow::updateStartButton()
{
    Button1->setEnabled(ComboBox1->currentIndex() > 0 && ComboBox2->currentIndex() > 0);
}

void MasterImportWindow::startImport()
{
    if (ComboBox1->currentIndex() <= 0 || ComboBox2->currentIndex() <= 0)
        return;
    Button1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const masterimport::Result r
        = masterimport::run(m_session, m_master, ComboBox1->currentText(), ComboBox2->currentText());
    QApplication::restoreOverrideCursor();
    if (!r.error.isEmpty()) {
        m_session.prompter().error(r.error);
        return;
    }
    ClearGrid(StringAlignGrid1);
    FillGrid(m_session.document().Wettkampfdatei(), ComboBox2->currentText(), StringAlignGrid2);
    // Sorted by the number column's text, as the grid sorts.
    const int rows = runnerRows(StringAlignGrid2);
    StringAlignGrid2->removeRow(rows);
    StringAlignGrid2->sortItems(0);
    StringAlignGrid2->setRowCount(rows + 1);
    updateCounts();
}

} // namespace velocan
