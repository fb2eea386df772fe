#include "output/ui/statistics/statistics_window.h"

#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velocan {

namespace {

    using namespace statistics;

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
        int total = 0;
        for (int c = 0; c < widths.size(); ++c) {
            g->setColumnWidth(c, widths[c]);
            total += widths[c];
        }
        g->setMinimumWidth(total + 24);
        return g;
    }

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
        BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~BusyCursor() { QApplication::restoreOverrideCursor(); }
        BusyCursor(const BusyCursor&) = delete;
        BusyCursor& operator=(const BusyCursor&) = delete;
    };

} // namespace

StatisticsWindow::StatisticsWindow(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_statistics(session.document().Wettkampfdatei())
{
    setObjectName(QStringLiteral("TForm23"));
    setWindowTitle(QStringLiteral("Statistik"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    // Age statistic.
    auto* ages = new QGroupBox(QStringLiteral(" Altersstatistik "), this);
    ages->setObjectName(QStringLiteral("GroupBox1"));
    StringAlignGrid1 = grid("StringAlignGrid1", { 80, 135, 135, 135, 83, 143 },
        { QString(), QStringLiteral("  Name"), QStringLiteral("  Vorname"), QStringLiteral("  Verein"),
            QStringLiteral("  Geburtsjahr"), QStringLiteral("  Wettbewerb") },
        ages);
    ComboBox1 = new QComboBox(ages);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(QStringLiteral("Alle Wettbewerbe"));
    ComboBox1->addItems(m_statistics.competitions());
    ComboBox2 = new QComboBox(ages);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({ QStringLiteral("alle Teilnehmer"), QStringLiteral("nur weibliche TN"),
        QStringLiteral("nur männlich TN"), QString() });
    Label1 = label("Label1", ages);
    Label9 = label("Label9", ages);
    auto* ageFilter = new QHBoxLayout;
    ageFilter->addWidget(new QLabel(QStringLiteral("Filter:"), ages));
    ageFilter->addWidget(ComboBox1);
    ageFilter->addWidget(ComboBox2);
    ageFilter->addStretch();
    auto* ageCounts = new QHBoxLayout;
    ageCounts->addWidget(Label1);
    ageCounts->addStretch();
    ageCounts->addWidget(Label9);
    auto* ageLayout = new QVBoxLayout(ages);
    ageLayout->addLayout(ageFilter);
    ageLayout->addWidget(StringAlignGrid1);
    ageLayout->addLayout(ageCounts);

    // Club statistic.
    auto* clubs = new QGroupBox(QStringLiteral(" Vereinsstatistik "), this);
    clubs->setObjectName(QStringLiteral("GroupBox2"));
    ComboBox3 = new QComboBox(clubs);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItem(QStringLiteral("alle Wettbewerbe"));
    ComboBox3->addItems(m_statistics.competitions());
    RadioButton1 = new QRadioButton(QStringLiteral("alle Meldungen"), clubs);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("nur Finisher"), clubs);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    StringAlignGrid2
        = grid("StringAlignGrid2", { 160, 87 }, { QStringLiteral("  Verein"), QStringLiteral("Anzahl   ") }, clubs);
    StringAlignGrid2->horizontalHeader()->setSectionsClickable(true);
    Label2 = label("Label2", clubs);
    auto* clubFilter = new QHBoxLayout;
    clubFilter->addWidget(new QLabel(QStringLiteral("Filter:"), clubs));
    clubFilter->addWidget(ComboBox3);
    auto* clubLayout = new QVBoxLayout(clubs);
    clubLayout->addLayout(clubFilter);
    clubLayout->addWidget(RadioButton1);
    clubLayout->addWidget(RadioButton2);
    clubLayout->addWidget(StringAlignGrid2);
    clubLayout->addWidget(Label2);

    // Competition statistic.
    auto* competitions = new QGroupBox(QStringLiteral(" Disziplinstatistik "), this);
    competitions->setObjectName(QStringLiteral("GroupBox3"));
    // Wide enough for competition names like "Nordic Walking 7 km" and every heading; the totals
    // below stand under the same widths.
    const QList<int> widths = { 125, 72, 72, 78, 78, 73 };
    StringAlignGrid3 = grid("StringAlignGrid3", widths,
        { QString(), QStringLiteral(" Teiln./mä."), QStringLiteral(" Finish./mä."), QStringLiteral(" Teiln./weib."),
            QStringLiteral(" Finish./weib."), QStringLiteral(" Urkunden") },
        competitions);
    auto* totals = new QHBoxLayout;
    totals->setSpacing(0);
    auto* gesamt = new QLabel(QStringLiteral("Gesamt:"), competitions);
    gesamt->setFixedWidth(widths[0]);
    totals->addWidget(gesamt);
    QLabel** totalLabels[] = { &Label3, &Label4, &Label5, &Label6, &Label7 };
    const char* totalNames[] = { "Label3", "Label4", "Label5", "Label6", "Label7" };
    for (int i = 0; i < 5; ++i) {
        *totalLabels[i] = label(totalNames[i], competitions);
        (*totalLabels[i])->setFixedWidth(widths[i + 1]);
        (*totalLabels[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(*totalLabels[i]);
    }
    totals->addStretch();
    auto* competitionLayout = new QVBoxLayout(competitions);
    competitionLayout->addWidget(StringAlignGrid3);
    competitionLayout->addLayout(totals);

    auto* right = new QVBoxLayout;
    right->addWidget(clubs);
    right->addWidget(competitions);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ages, 1);
    layout->addLayout(right);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { ComboBox3Change(); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(StringAlignGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { StringAlignGrid2FixedColClick(column); });

    SetFormDesign(this);
}

void StatisticsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void StatisticsWindow::FormShow()
{
    const BusyCursor busy;
    {
        // The first items without a change handler each: the statistics follow once below.
        const QSignalBlocker b1(ComboBox1), b2(ComboBox2), b3(ComboBox3);
        ComboBox1->setCurrentIndex(0);
        ComboBox2->setCurrentIndex(0);
        ComboBox3->setCurrentIndex(0);
    }
    RadioButton1->setChecked(true);
    RadioButton1Click();
    ComboBox1Change();
    showCompetitionStatistic();
}

void StatisticsWindow::ComboBox1Change()
{
    const QString competition = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString();
    const auto sex = static_cast<SexFilter>(std::max(ComboBox2->currentIndex(), 0) - 1);
    const AgeStatistic age = m_statistics.ageStatistic(competition, sex, ComboBox1->currentText());
    StringAlignGrid1->clearContents();
    StringAlignGrid1->setRowCount(int(age.rows.size()));
    for (int r = 0; r < age.rows.size(); ++r) {
        for (int c = 0; c < age.rows[r].size(); ++c)
            setCell(StringAlignGrid1, r, c, age.rows[r][c]);
    }
    look::widenColumnsToContents(StringAlignGrid1);
    Label1->setText(age.countText);
    Label9->setText(age.totalText);
}

void StatisticsWindow::ComboBox3Change() { ShowVereinsStatistik(); }
void StatisticsWindow::RadioButton1Click() { ShowVereinsStatistik(); }
void StatisticsWindow::RadioButton2Click() { ShowVereinsStatistik(); }

void StatisticsWindow::ShowVereinsStatistik()
{
    const QString competition = ComboBox3->currentIndex() > 0 ? ComboBox3->currentText() : QString();
    const ClubStatistic clubs = m_statistics.clubStatistic(competition, RadioButton2->isChecked());
    m_clubRows = clubs.rows;
    showClubRows();
    Label2->setText(clubs.countText);
}

void StatisticsWindow::StringAlignGrid2FixedColClick(int column)
{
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
    StringAlignGrid2->clearContents();
    StringAlignGrid2->setRowCount(int(m_clubRows.size()));
    for (int r = 0; r < m_clubRows.size(); ++r) {
        setCell(StringAlignGrid2, r, 0, QStringLiteral("  ") + m_clubRows[r].club);
        setCell(StringAlignGrid2, r, 1, clubCountText(m_clubRows[r].count), true);
    }
    look::widenColumnsToContents(StringAlignGrid2);
    if (!m_clubRows.isEmpty())
        StringAlignGrid2->selectRow(0);
}

void StatisticsWindow::showCompetitionStatistic()
{
    const CompetitionStatistic figures = m_statistics.competitionStatistic();
    StringAlignGrid3->clearContents();
    StringAlignGrid3->setRowCount(int(figures.rows.size()));
    for (int r = 0; r < figures.rows.size(); ++r) {
        const CompetitionFigures& f = figures.rows[r];
        setCell(StringAlignGrid3, r, 0, QStringLiteral(" ") + f.name);
        const int values[] = { f.maleEntries, f.maleFinishers, f.femaleEntries, f.femaleFinishers, f.certificates };
        for (int c = 0; c < 5; ++c)
            setCell(StringAlignGrid3, r, c + 1, figureText(values[c]), true);
    }
    const CompetitionFigures& t = figures.totals;
    Label3->setText(figureText(t.maleEntries));
    Label4->setText(figureText(t.maleFinishers));
    Label5->setText(figureText(t.femaleEntries));
    Label6->setText(figureText(t.femaleFinishers));
    Label7->setText(figureText(t.certificates));
}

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
