/*
 * Builds a non-modal dialog with three statistics of the event: an age list filtered by
 * competition and sex, a count per club filtered by competition and by entries or finishers, and a
 * table per competition with totals underneath. All figures come from the EventStatistics member,
 * which is built from the event file when the window is created. The widgets only pass the filter
 * choices to it and lay out the rows it returns. Nothing is computed until the first show, when
 * prepare resets the filters and fills all three parts; after that, each filter control refills
 * only its own part. The club rows are kept in m_clubRows so that header clicks can re-sort them
 * without asking the statistics again.
 */
#include "output/ui/statistics/statistics_window.h"

#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/grid_fit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velocan {

namespace {

    using namespace statistics;

    // Makes a read-only table with single-row selection whose column count is the number of
    // widths, so headers should have the same count; the widths are set before
    // look::fitGridToColumns is called on the table.
    QTableWidget* grid(const char* name, const QList<int>& widths, const QStringList& headers, QWidget* parent)
    {
        auto* g = new QTableWidget(0, int(widths.size()), parent);
        g->setObjectName(QLatin1String(name));
        g->setHorizontalHeaderLabels(headers);
        g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(18);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int c = 0; c < widths.size(); ++c)
            g->setColumnWidth(c, widths[c]);
        look::fitGridToColumns(g);
        return g;
    }

    // Each call creates a new item and hands it to the table; right alignment is used for the
    // number columns.
    void setCell(QTableWidget* g, int row, int column, const QString& text, bool right = false)
    {
        auto* item = new QTableWidgetItem(text);
        if (right)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, column, item);
    }

    QLabel* label(const char* name, QWidget* parent)
    {
        auto* l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        return l;
    }

    // The hourglass while a statistic is computed.
    struct BusyCursor {
        // Pushes the wait cursor here and pops it in the destructor, so it is undone on every way
        // out of the scope; copying is deleted so each push gets exactly one restore.
        BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~BusyCursor() { QApplication::restoreOverrideCursor(); }
        BusyCursor(const BusyCursor&) = delete;
        BusyCursor& operator=(const BusyCursor&) = delete;
    };

} // namespace

// Only builds and wires the widgets; the grids stay empty until the first showEvent calls prepare.
StatisticsWindow::StatisticsWindow(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_statistics(session.document().Wettkampfdatei())
{
    setObjectName(QStringLiteral("TForm23"));
    setWindowTitle(QStringLiteral("Statistik"));
    // Closing frees the window, so the pointer returned by openStatistics must not be used after
    // the user closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // Age statistic.
    auto* ages = new QGroupBox(QStringLiteral(" Altersstatistik "), this);
    ages->setObjectName(QStringLiteral("GroupBox1"));
    m_ageGrid = grid("StringAlignGrid1", { 80, 135, 135, 135, 83, 143 },
        { QString(), QStringLiteral("  Name"), QStringLiteral("  Vorname"), QStringLiteral("  Verein"),
            QStringLiteral("  Geburtsjahr"), QStringLiteral("  Wettbewerb") },
        ages);
    m_ageCompetitionBox = new QComboBox(ages);
    m_ageCompetitionBox->setObjectName(QStringLiteral("ComboBox1"));
    // Index 0 stands for no filter (ageFilterChanged turns it into an empty competition), so the
    // competition names start at index 1.
    m_ageCompetitionBox->addItem(QStringLiteral("Alle Wettbewerbe"));
    m_ageCompetitionBox->addItems(m_statistics.competitions());
    m_sexBox = new QComboBox(ages);
    m_sexBox->setObjectName(QStringLiteral("ComboBox2"));
    m_sexBox->addItems({ QStringLiteral("alle Teilnehmer"), QStringLiteral("nur weibliche TN"),
        QStringLiteral("nur männlich TN"), QString() });
    m_ageCountLabel = label("Label1", ages);
    m_ageTotalLabel = label("Label9", ages);
    auto* ageFilter = new QHBoxLayout;
    ageFilter->addWidget(new QLabel(QStringLiteral("Filter:"), ages));
    ageFilter->addWidget(m_ageCompetitionBox);
    ageFilter->addWidget(m_sexBox);
    ageFilter->addStretch();
    auto* ageCounts = new QHBoxLayout;
    ageCounts->addWidget(m_ageCountLabel);
    ageCounts->addStretch();
    ageCounts->addWidget(m_ageTotalLabel);
    auto* ageLayout = new QVBoxLayout(ages);
    ageLayout->addLayout(ageFilter);
    ageLayout->addWidget(m_ageGrid);
    ageLayout->addLayout(ageCounts);

    // Club statistic.
    auto* clubs = new QGroupBox(QStringLiteral(" Vereinsstatistik "), this);
    clubs->setObjectName(QStringLiteral("GroupBox2"));
    m_clubCompetitionBox = new QComboBox(clubs);
    m_clubCompetitionBox->setObjectName(QStringLiteral("ComboBox3"));
    m_clubCompetitionBox->addItem(QStringLiteral("alle Wettbewerbe"));
    m_clubCompetitionBox->addItems(m_statistics.competitions());
    m_allEntriesRadio = new QRadioButton(QStringLiteral("alle Meldungen"), clubs);
    m_allEntriesRadio->setObjectName(QStringLiteral("RadioButton1"));
    m_finishersRadio = new QRadioButton(QStringLiteral("nur Finisher"), clubs);
    m_finishersRadio->setObjectName(QStringLiteral("RadioButton2"));
    m_clubGrid
        = grid("StringAlignGrid2", { 160, 87 }, { QStringLiteral("  Verein"), QStringLiteral("Anzahl   ") }, clubs);
    // Without clickable sections, sectionClicked never reaches sortClubsByColumn.
    m_clubGrid->horizontalHeader()->setSectionsClickable(true);
    m_clubCountLabel = label("Label2", clubs);
    auto* clubFilter = new QHBoxLayout;
    clubFilter->addWidget(new QLabel(QStringLiteral("Filter:"), clubs));
    clubFilter->addWidget(m_clubCompetitionBox);
    auto* clubLayout = new QVBoxLayout(clubs);
    clubLayout->addLayout(clubFilter);
    clubLayout->addWidget(m_allEntriesRadio);
    clubLayout->addWidget(m_finishersRadio);
    clubLayout->addWidget(m_clubGrid);
    clubLayout->addWidget(m_clubCountLabel);

    // Competition statistic.
    auto* competitions = new QGroupBox(QStringLiteral(" Disziplinstatistik "), this);
    competitions->setObjectName(QStringLiteral("GroupBox3"));
    // Wide enough for competition names like "Nordic Walking 7 km" and every heading; the totals
    // below stand under the same widths.
    const QList<int> widths = { 125, 72, 72, 78, 78, 73 };
    m_competitionGrid = grid("StringAlignGrid3", widths,
        { QString(), QStringLiteral(" Teiln./mä."), QStringLiteral(" Finish./mä."), QStringLiteral(" Teiln./weib."),
            QStringLiteral(" Finish./weib."), QStringLiteral(" Urkunden") },
        competitions);
    auto* totals = new QHBoxLayout;
    // With no spacing, the fixed label widths add up exactly like the grid's columns.
    totals->setSpacing(0);
    auto* gesamt = new QLabel(QStringLiteral("Gesamt:"), competitions);
    gesamt->setFixedWidth(widths[0]);
    totals->addWidget(gesamt);
    // Pointers to the member pointers let one loop create all five labels; their order must match
    // grid columns 1 to 5 and widths[i + 1].
    QLabel** totalLabels[] = { &m_maleEntriesLabel, &m_maleFinishersLabel, &m_femaleEntriesLabel,
        &m_femaleFinishersLabel, &m_certificatesLabel };
    const char* totalNames[] = { "Label3", "Label4", "Label5", "Label6", "Label7" };
    for (int i = 0; i < 5; ++i) {
        *totalLabels[i] = label(totalNames[i], competitions);
        (*totalLabels[i])->setFixedWidth(widths[i + 1]);
        (*totalLabels[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(*totalLabels[i]);
    }
    totals->addStretch();
    auto* competitionLayout = new QVBoxLayout(competitions);
    competitionLayout->addWidget(m_competitionGrid);
    competitionLayout->addLayout(totals);

    // The age statistic above the club and competition statistics, which stand side by side: so
    // the window shows every column of the three on a screen 1024 pixels wide. It opens over most
    // of the screen's height, for as many rows of the lists.
    auto* below = new QHBoxLayout;
    below->addWidget(clubs);
    below->addWidget(competitions, 1);
    auto* layout = new QVBoxLayout(this);
    // Of the spare height, the age box gets 3 parts and the lower row 2.
    layout->addWidget(ages, 3);
    layout->addLayout(below, 2);
    // screen() can be null, and then the default size stays; on an available height of 1000 pixels
    // the window opens 800 high.
    if (const QScreen* screen = this->screen())
        resize(sizeHint().width(), screen->availableGeometry().height() * 4 / 5);

    // currentIndexChanged also fires on changes made in code, which is why prepare blocks these
    // signals while it resets the boxes.
    connect(m_ageCompetitionBox, &QComboBox::currentIndexChanged, this, [this] { ageFilterChanged(); });
    connect(m_sexBox, &QComboBox::currentIndexChanged, this, [this] { ageFilterChanged(); });
    connect(m_clubCompetitionBox, &QComboBox::currentIndexChanged, this, [this] { clubFilterChanged(); });
    // clicked fires only on user clicks, not on setChecked, so prepare calls allEntriesChosen
    // itself.
    connect(m_allEntriesRadio, &QRadioButton::clicked, this, [this] { allEntriesChosen(); });
    connect(m_finishersRadio, &QRadioButton::clicked, this, [this] { finishersChosen(); });
    connect(m_clubGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortClubsByColumn(column); });

    SetFormDesign(this);
}

void StatisticsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag limits prepare to the first show, so hiding and showing the window again keeps the
    // user's filters and sort order.
    if (!m_shown) {
        m_shown = true;
        prepare();
    }
}

void StatisticsWindow::prepare()
{
    // The hourglass covers all three statistics that prepare computes.
    const BusyCursor busy;
    {
        // The first items without a change handler each: the statistics follow once below.
        const QSignalBlocker b1(m_ageCompetitionBox), b2(m_sexBox), b3(m_clubCompetitionBox);
        m_ageCompetitionBox->setCurrentIndex(0);
        m_sexBox->setCurrentIndex(0);
        m_clubCompetitionBox->setCurrentIndex(0);
    }
    // The order matters: the club, age and competition parts are each filled exactly once here,
    // after the filters have their first items.
    m_allEntriesRadio->setChecked(true);
    allEntriesChosen();
    ageFilterChanged();
    showCompetitionStatistic();
}

void StatisticsWindow::ageFilterChanged()
{
    // For index 0 the competition is empty, meaning all competitions.
    const QString competition
        = m_ageCompetitionBox->currentIndex() > 0 ? m_ageCompetitionBox->currentText() : QString();
    // The -1 maps the box onto SexFilter: index 0 gives -1, index 1 gives 0 and index 2 gives 1;
    // std::max keeps an empty box (index -1) at -1 instead of -2.
    const auto sex = static_cast<SexFilter>(std::max(m_sexBox->currentIndex(), 0) - 1);
    // The box's current text is passed as well, even for index 0, where it is "Alle Wettbewerbe".
    const AgeStatistic age = m_statistics.ageStatistic(competition, sex, m_ageCompetitionBox->currentText());
    // clearContents deletes the old items but keeps the row count, which setRowCount then sets to
    // the new number of rows.
    m_ageGrid->clearContents();
    m_ageGrid->setRowCount(int(age.rows.size()));
    for (int r = 0; r < age.rows.size(); ++r) {
        for (int c = 0; c < age.rows[r].size(); ++c)
            setCell(m_ageGrid, r, c, age.rows[r][c]);
    }
    look::fitGridToColumns(m_ageGrid);
    m_ageCountLabel->setText(age.countText);
    m_ageTotalLabel->setText(age.totalText);
}

// All three handlers redraw the same way, since showClubStatistic reads every filter from the
// widgets itself.
void StatisticsWindow::clubFilterChanged() { showClubStatistic(); }
void StatisticsWindow::allEntriesChosen() { showClubStatistic(); }
void StatisticsWindow::finishersChosen() { showClubStatistic(); }

void StatisticsWindow::showClubStatistic()
{
    const QString competition
        = m_clubCompetitionBox->currentIndex() > 0 ? m_clubCompetitionBox->currentText() : QString();
    // An unchecked finishers button means all entries.
    const ClubStatistic clubs = m_statistics.clubStatistic(competition, m_finishersRadio->isChecked());
    // The rows arrive in the statistics' order; a sort chosen by header click is lost on the next
    // filter change.
    m_clubRows = clubs.rows;
    showClubRows();
    m_clubCountLabel->setText(clubs.countText);
}

void StatisticsWindow::sortClubsByColumn(int column)
{
    // sortByClub and sortByCount reorder m_clubRows in place; any other column leaves the rows and
    // the grid untouched.
    if (column == 0)
        sortByClub(m_clubRows);
    else if (column == 1)
        sortByCount(m_clubRows);
    else
        return;
    showClubRows();
}

void StatisticsWindow::showClubRows()
{
    m_clubGrid->clearContents();
    m_clubGrid->setRowCount(int(m_clubRows.size()));
    for (int r = 0; r < m_clubRows.size(); ++r) {
        // The two leading blanks match the "  Verein" header.
        setCell(m_clubGrid, r, 0, QStringLiteral("  ") + m_clubRows[r].club);
        setCell(m_clubGrid, r, 1, clubCountText(m_clubRows[r].count), true);
    }
    look::fitGridToColumns(m_clubGrid);
    // The first row is selected only when there is one.
    if (!m_clubRows.isEmpty())
        m_clubGrid->selectRow(0);
}

void StatisticsWindow::showCompetitionStatistic()
{
    // This statistic has no filters, so prepare computes it just once.
    const CompetitionStatistic figures = m_statistics.competitionStatistic();
    m_competitionGrid->clearContents();
    m_competitionGrid->setRowCount(int(figures.rows.size()));
    for (int r = 0; r < figures.rows.size(); ++r) {
        const CompetitionFigures& f = figures.rows[r];
        setCell(m_competitionGrid, r, 0, QStringLiteral(" ") + f.name);
        // The order must match columns 1 to 5 and the five total labels below.
        const int values[] = { f.maleEntries, f.maleFinishers, f.femaleEntries, f.femaleFinishers, f.certificates };
        for (int c = 0; c < 5; ++c)
            setCell(m_competitionGrid, r, c + 1, figureText(values[c]), true);
    }
    const CompetitionFigures& t = figures.totals;
    m_maleEntriesLabel->setText(figureText(t.maleEntries));
    m_maleFinishersLabel->setText(figureText(t.maleFinishers));
    m_femaleEntriesLabel->setText(figureText(t.femaleEntries));
    m_femaleFinishersLabel->setText(figureText(t.femaleFinishers));
    m_certificatesLabel->setText(figureText(t.certificates));
}

// With no participants, the prompter shows the notice and no window is created; otherwise show
// triggers the first showEvent, which fills the window.
StatisticsWindow* openStatistics(Session& session, QWidget* parent)
{
    if (!statistics::hasParticipants(session.document().Wettkampfdatei())) {
        session.prompter().information(statistics::noParticipantsMessage());
        return nullptr;
    }
    auto* window = new StatisticsWindow(session, parent);
    window->show();
    return window;
}

} // namespace velocan
