/*
 * Builds the maintenance window: one tab for the first-name check and a status bar with two
 * panels. checkDatabase runs FirstNameCheck::check under a wait cursor, keeps the faulty rows in
 * m_faultyRows and shows them. correctEntry takes the selected row from that list, asks for
 * confirmation, has FirstNameCheck::correct set the other sex for that name, and removes every row
 * of the name. Grid rows and m_faultyRows share their indices, because showRows rebuilds the grid
 * from the list each time.
 */
#include "maintenance/ui/first_name_window.h"

#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/starter_database.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

const QColor FirstNameWindow::kFehlerfarbe = QColor(0xFF, 0xFF, 0x8C);

namespace {

    // Word wrap lets the long hints break at the window's width.
    QLabel* textLabel(const char* name, const QString& text, QWidget* parent)
    {
        auto* label = named(new QLabel(text, parent), name);
        label->setWordWrap(true);
        return label;
    }

} // namespace

FirstNameWindow::FirstNameWindow(StarterDatabase& database, Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_database(database)
    , m_prompter(prompter)
    , m_check(database)
{
    setObjectName(QStringLiteral("Form1"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Datenwartung"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    m_pages = named(new QTabWidget(this), "PageControl1");
    auto* page = named(new QWidget(m_pages), "TabSheet1");
    auto* pageLayout = new QVBoxLayout(page);
    m_introLabel = textLabel("Label1",
        QStringLiteral("Hier können Sie prüfen, ob es in Ihrer Starterdatenbank Vornameneinträge mit "
                       "unterschiedlicher Geschlechtszuordnung gibt."),
        page);
    m_limitLabel = textLabel("Label2",
        QStringLiteral("Vornamen, die nur einmal in der Starterda- tenbank verzeichnet sind und eine falsche "
                       "Geschlechtszuordnung haben, werden bei dieser Prüfung NICHT erkannt. "),
        page);
    m_checkButton = named(new QPushButton(QStringLiteral("Datenbank &prüfen"), page), "Button2");
    // Starts with one row and two columns; showRows sets the row count later.
    m_firstNameGrid = named(new QTableWidget(1, 2, page), "StringAlignGrid1");
    m_firstNameGrid->setHorizontalHeaderLabels({ QStringLiteral("Vorname"), QStringLiteral("Geschlecht") });
    m_firstNameGrid->setColumnWidth(0, 124);
    m_firstNameGrid->setColumnWidth(1, 83);
    m_firstNameGrid->verticalHeader()->hide();
    m_firstNameGrid->verticalHeader()->setDefaultSectionSize(18);
    m_firstNameGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_firstNameGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_firstNameGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The scroll bar always shows, so the column widths stay the same whether or not the list
    // scrolls.
    m_firstNameGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_firstNameGrid->setToolTip(QStringLiteral("Falschen Eintrag markieren und danach korrigieren"));
    m_correctionHintLabel = textLabel("Label3",
        QStringLiteral("Markieren Sie den falschen Eintrag und wählen Sie danach \"Eintrag korrigieren\". Alle "
                       "Einträge der Datenbank mit dem falschen Geschlecht werden dann automatisch korrigiert."),
        page);
    m_correctButton = named(new QPushButton(QStringLiteral("Eintrag &korrigieren"), page), "Button3");
    // Off until a check lists rows; showRows switches it.
    m_correctButton->setEnabled(false);
    pageLayout->addWidget(m_introLabel);
    pageLayout->addWidget(m_limitLabel);
    pageLayout->addWidget(m_checkButton);
    pageLayout->addWidget(m_firstNameGrid, 1);
    pageLayout->addWidget(m_correctionHintLabel);
    pageLayout->addWidget(m_correctButton);
    m_pages->addTab(page, QStringLiteral("Prüfe Vornamendatenbank"));
    layout->addWidget(m_pages, 1);

    m_statusBar = named(new QStatusBar(this), "StatusBar1");
    m_checkedPanel = named(new QLabel(m_statusBar), "StatusPanel1");
    // Room for "  12345 Vornamen geprüft"; the count of faulty entries takes the rest of the bar.
    m_checkedPanel->setFixedWidth(170);
    m_faultyPanel = named(new QLabel(m_statusBar), "StatusPanel2");
    m_faultyPanel->setMinimumWidth(150);
    m_statusBar->addWidget(m_checkedPanel);
    // Stretch factor 1 gives the faulty count the rest of the bar.
    m_statusBar->addWidget(m_faultyPanel, 1);
    layout->addWidget(m_statusBar);

    connect(m_checkButton, &QPushButton::clicked, this, &FirstNameWindow::checkDatabase);
    connect(m_correctButton, &QPushButton::clicked, this, &FirstNameWindow::correctEntry);
    resize(360, 480);
    SetFormDesign(this);
}

void FirstNameWindow::connectDatabase()
{
    // A failed open only informs; the window stays open.
    if (!m_database.open())
        m_prompter.message(QStringLiteral("Die Datenbank wurde nicht gefunden"), MsgType::Information);
}

void FirstNameWindow::clearRows()
{
    m_faultyRows.clear();
    showRows(m_faultyRows);
}

void FirstNameWindow::showRows(const QList<maintenance::VornameZeile>& zeilen)
{
    // The grid keeps one data row, empty when there is nothing to show.
    const int rows = static_cast<int>(qMax<qsizetype>(1, zeilen.size()));
    // clearContents drops the old items, then setRowCount sizes the grid. Three faulty rows give
    // three grid rows; none gives one empty row.
    m_firstNameGrid->clearContents();
    m_firstNameGrid->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const bool belegt = row < zeilen.size();
        auto* name = new QTableWidgetItem(belegt ? zeilen.at(row).vorname : QString());
        auto* sex = new QTableWidgetItem(belegt ? maintenance::genusText(zeilen.at(row).genus) : QString());
        // Only filled rows are marked with the fault colour.
        if (belegt) {
            name->setBackground(kFehlerfarbe);
            sex->setBackground(kFehlerfarbe);
        }
        m_firstNameGrid->setItem(row, 0, name);
        m_firstNameGrid->setItem(row, 1, sex);
    }
    // Rows come in pairs per name, so more than one row means there is something to correct. With
    // no rows, the single empty row keeps the button off.
    m_correctButton->setEnabled(zeilen.size() > 1);
}

void FirstNameWindow::showFaultyCount()
{
    // Two rows per faulty name: six rows give "3 fehlerhafte Einträge".
    m_faultyPanel->setText(QStringLiteral("  %1 fehlerhafte Einträge").arg(m_faultyRows.size() / 2));
}

void FirstNameWindow::checkDatabase()
{
    // The old result and both panels are cleared first, so a failed check leaves an empty list
    // rather than old rows.
    clearRows();
    m_checkedPanel->clear();
    m_faultyPanel->clear();
    maintenance::Pruefergebnis ergebnis;
    // The wait cursor is restored before any message, so an error is not shown under it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_check.check(ergebnis);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        m_prompter.error(m_check.lastError());
        return;
    }
    // With 0 or 1 pairs, pruefen returns geprueft 0, and the checked panel stays empty.
    if (ergebnis.geprueft > 0)
        m_checkedPanel->setText(QStringLiteral("  %1 Vornamen geprüft").arg(ergebnis.geprueft));
    m_faultyRows = ergebnis.zeilen;
    showRows(m_faultyRows);
    showFaultyCount();
}

void FirstNameWindow::correctEntry()
{
    const int row = m_firstNameGrid->currentRow();
    // currentRow indexes m_faultyRows directly. The empty row shown when nothing is listed is past
    // the list's end, so selecting it does nothing.
    if (row < 0 || row >= m_faultyRows.size())
        return;
    const maintenance::VornameZeile zeile = m_faultyRows.at(row);
    // The selected row is taken as the wrong one: marking a "männl." row (1) sets 0, weiblich, for
    // the whole name.
    const int genus = maintenance::FirstNameCheck::correctedGenus(zeile.genus);
    const QString wort = genus == 0 ? QStringLiteral("weiblich") : QStringLiteral("männlich");
    // The database is changed only after the operator agrees.
    if (!m_prompter.confirm(QStringLiteral("Möchten Sie alle Einträge mit dem Vornamen %1 in ''%2'' korrigieren?")
                                .arg(zeile.vorname, wort),
            SafeAnswer::No))
        return;
    if (!m_check.correct(zeile.vorname, genus)) {
        m_prompter.error(m_check.lastError());
        return;
    }
    // Both rows of the corrected name leave the list, whichever one was selected, so the count
    // drops by one without a new check.
    m_faultyRows.removeIf([&zeile](const maintenance::VornameZeile& z) { return z.vorname == zeile.vorname; });
    showRows(m_faultyRows);
    showFaultyCount();
}

} // namespace velocan
