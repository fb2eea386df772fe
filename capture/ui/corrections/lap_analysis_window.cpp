// "Rundenanalyse": the lap analysis window, beside the lap entry of lap_windows.cpp.
#include "capture/ui/corrections/lap_windows.h"

#include "capture/corrections/corrections_common.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/grid_fit.h"
#include "platform/document_opener.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

// --- LapAnalysisWindow ------------------------------------------------------------------------------------

LapAnalysisWindow::LapAnalysisWindow(Session& session, QWidget* parent, ParticipantSearch participantSearch)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_participantSearch(std::move(participantSearch))
{
    setObjectName(QStringLiteral("Form58"));
    setWindowTitle(QStringLiteral("Rundenanalyse"));
    // The window frees itself when closed, so openLapAnalysis keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    m_exportButton = named(new QToolButton(this), "ToolButton1");
    m_exportButton->setText(QStringLiteral("Export"));
    m_allRunnersButton = named(new QToolButton(this), "ToolButton2");
    m_allRunnersButton->setText(QStringLiteral("Rundenanalyse aller Einzelläufer"));
    m_allTeamsButton = named(new QToolButton(this), "ToolButton3");
    m_allTeamsButton->setText(QStringLiteral("Rundenanalyse aller Teams"));
    leiste->addWidget(m_exportButton);
    leiste->addWidget(m_allRunnersButton);
    leiste->addWidget(m_allTeamsButton);
    leiste->addStretch();
    layout->addLayout(leiste);
    auto* filter = new QHBoxLayout;
    m_singleRadio = named(new QRadioButton(QStringLiteral("Einzel"), this), "RadioButton1");
    m_teamRadio = named(new QRadioButton(QStringLiteral("Team"), this), "RadioButton2");
    m_startNumberBox = named(new QComboBox(this), "ComboBox1");
    m_scoringBox = named(new QComboBox(this), "ComboBox3");
    m_clubBox = named(new QComboBox(this), "ComboBox2");
    m_startNumbersEdit = named(new QLineEdit(this), "Edit1");
    // Filled by clubChosen with the start-number text of the chosen team, never typed into.
    m_startNumbersEdit->setReadOnly(true);
    m_ignoreFirstLapCheck
        = named(new QCheckBox(QStringLiteral("erste Runde bei Analyse ignorieren"), this), "CheckBox1");
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_singleRadio, m_teamRadio, new QLabel(QStringLiteral("Startnr."), this),
            m_startNumberBox, m_scoringBox, new QLabel(QStringLiteral("Team"), this), m_clubBox,
            new QLabel(QStringLiteral("Startnummern"), this), m_startNumbersEdit, m_ignoreFirstLapCheck })
        filter->addWidget(w);
    layout->addLayout(filter);
    // The column count and headers come from RundenAnalyse, so cell lists of kSpalten entries fit
    // the grid.
    m_lapGrid = named(new QTableWidget(0, RundenAnalyse::kSpalten, this), "StringAlignGrid1");
    m_lapGrid->setHorizontalHeaderLabels(RundenAnalyse::spaltenKoepfe());
    m_lapGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lapGrid->verticalHeader()->hide();
    // Columns start narrow and widen to their headers and cells (fitGrids).
    m_lapGrid->horizontalHeader()->setDefaultSectionSize(kNarrowColumn);
    m_checkGroup = named(new QGroupBox(QStringLiteral(" bitte überprüfen "), this), "GroupBox2");
    auto* pruefListe = new QVBoxLayout(m_checkGroup);
    m_checkGrid = named(new QTableWidget(0, 3, m_checkGroup), "StringAlignGrid2");
    m_checkGrid->setHorizontalHeaderLabels({ "Startnr.", "Name", "Strecke" });
    m_checkGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_checkGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_checkGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_checkGrid->verticalHeader()->hide();
    m_checkGrid->horizontalHeader()->setDefaultSectionSize(kNarrowColumn);
    m_checkButton = named(new QPushButton(QStringLiteral("<< &Prüfen"), m_checkGroup), "BitBtn1");
    // Enabled by the current-cell handler below only while a check-list row with a start number is
    // current.
    m_checkButton->setEnabled(false);
    pruefListe->addWidget(m_checkGrid);
    pruefListe->addWidget(m_checkButton);
    auto* tabellen = new QHBoxLayout;
    tabellen->addWidget(m_lapGrid, 3);
    tabellen->addWidget(m_checkGroup, 1);
    layout->addLayout(tabellen);
    m_progressPanel = named(new QFrame(this), "PopUpPanel1");
    m_progressPanel->setFrameShape(QFrame::Panel);
    auto* fortschritt = new QHBoxLayout(m_progressPanel);
    m_progressBar = named(new QProgressBar(m_progressPanel), "ProgressBar1");
    m_progressLabel = named(new QLabel(m_progressPanel), "LabelFortschritt");
    fortschritt->addWidget(m_progressBar);
    fortschritt->addWidget(m_progressLabel);
    // Shown only while exportLapTimes runs.
    m_progressPanel->hide();
    layout->addWidget(m_progressPanel);
    m_averageLabel = named(new QLabel(this), "StatusDurchschnitt");
    layout->addWidget(m_averageLabel);
    resize(1000, 600);
    SetFormDesign(this);

    connect(m_singleRadio, &QRadioButton::clicked, this, &LapAnalysisWindow::showRunners);
    connect(m_teamRadio, &QRadioButton::clicked, this, &LapAnalysisWindow::showTeams);
    // Index 0 is "Alle", so choosing it shows the table without the lap-time check; any real start
    // number is analysed with the check.
    connect(
        m_startNumberBox, &QComboBox::activated, this, [this] { runnerChosen(m_startNumberBox->currentIndex() > 0); });
    connect(m_scoringBox, &QComboBox::activated, this, &LapAnalysisWindow::scoringChosen);
    connect(m_clubBox, &QComboBox::activated, this, [this] { clubChosen(m_clubBox->currentIndex() > 0); });
    connect(m_allRunnersButton, &QToolButton::clicked, this, &LapAnalysisWindow::analyseAllRunners);
    connect(m_allTeamsButton, &QToolButton::clicked, this, &LapAnalysisWindow::analyseAllTeams);
    // The save dialog starts in the folder of the event file and offers CSV files; only the first
    // chosen file is exported.
    connect(m_exportButton, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this, QString(), QFileInfo(m_session.document().WettkampfDateiName()).path(),
            QStringLiteral("CSV-Datei (*.CSV)"));
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("CSV"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            exportAndOfferToShow(dialog.selectedFiles().constFirst());
    });
    connect(m_lapGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openLapEntry(row); });
    // The check list: a row with a start number can be checked again.
    connect(m_checkGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        const QTableWidgetItem* item = row >= 0 ? m_checkGrid->item(row, 0) : nullptr;
        m_checkButton->setEnabled(item && !item->text().trimmed().isEmpty());
    });
    connect(m_checkGrid, &QTableWidget::cellClicked, this, [this](int row, int) { showCheckEntry(row); });
    connect(m_checkGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { showCheckEntry(row); });
    connect(m_checkButton, &QPushButton::clicked, this, [this] { showCheckEntry(m_checkGrid->currentRow()); });

    // When loading fails the error is shown and the constructor returns with m_open still false,
    // so openLapAnalysis deletes the window instead of showing it.
    const QString fehler = m_analysis.laden(session.document());
    if (!fehler.isEmpty()) {
        session.prompter().error(fehler);
        return;
    }
    // Without any team scoring there is nothing for the team batch to analyse.
    m_allTeamsButton->setEnabled(!m_analysis.teamWertungen().isEmpty());
    m_open = true;
    m_singleRadio->setChecked(true);
    // The window opens on the runners view with "Alle" chosen.
    showRunners();
}

void LapAnalysisWindow::showRunners()
{
    // The team controls are emptied and disabled; the start-number box gets "Alle" followed by
    // each start number of the analysis.
    m_startNumbersEdit->clear();
    m_scoringBox->clear();
    m_clubBox->clear();
    m_scoringBox->setEnabled(false);
    m_clubBox->setEnabled(false);
    m_startNumberBox->setEnabled(true);
    m_startNumberBox->clear();
    m_startNumberBox->addItem(QStringLiteral("Alle"));
    for (qint32 nr : m_analysis.startnummern())
        m_startNumberBox->addItem(QString::number(nr));
    m_startNumberBox->setCurrentIndex(0);
    runnerChosen(false);
}

void LapAnalysisWindow::runnerChosen(bool withLapTime)
{
    // "Alle" gives nr 0. Example: index 0 shows einzel(0, false) with no check. A chosen "112"
    // with withLapTime true shows einzel(112, true) and may add 112 to the check list.
    const qint32 nr = m_startNumberBox->currentIndex() > 0 ? m_startNumberBox->currentText().toInt() : 0;
    showLapTable(m_analysis.einzel(nr, withLapTime && nr != 0), nr != 0 && withLapTime, QString::number(nr),
        m_analysis.anzeigeName(nr), m_analysis.wettbewerbVon(nr));
}

void LapAnalysisWindow::showTeams()
{
    // The start-number box is emptied and disabled; the chain scoringChosen, then
    // clubChosen(false), fills the club box and the table.
    m_startNumberBox->clear();
    m_startNumberBox->setEnabled(false);
    m_scoringBox->setEnabled(true);
    m_clubBox->setEnabled(true);
    m_scoringBox->clear();
    m_scoringBox->addItems(m_analysis.teamWertungen());
    m_scoringBox->setCurrentIndex(0);
    scoringChosen();
}

void LapAnalysisWindow::scoringChosen()
{
    m_clubBox->clear();
    m_clubBox->addItem(QStringLiteral("Alle"));
    // The club box holds "Alle" followed by the clubs of the chosen scoring.
    m_clubBox->addItems(m_analysis.vereine(m_scoringBox->currentText()));
    m_clubBox->setCurrentIndex(0);
    clubChosen(false);
}

void LapAnalysisWindow::clubChosen(bool withLapTime)
{
    const QString wertung = m_scoringBox->currentText();
    // "Alle" gives an empty club: the start-number field is cleared and the table is shown without
    // the check.
    const QString verein = m_clubBox->currentIndex() > 0 ? m_clubBox->currentText() : QString();
    m_startNumbersEdit->setText(verein.isEmpty() ? QString() : m_analysis.startnummernFeld(wertung, verein));
    // For a team the check list gets the start-number field as its number, the club as its name
    // and the scoring as its course. showCheckEntry reads these three columns back in that order.
    showLapTable(m_analysis.team(wertung, verein, withLapTime && !verein.isEmpty()), !verein.isEmpty() && withLapTime,
        m_startNumbersEdit->text(), verein, wertung);
}

void LapAnalysisWindow::showLapTable(
    QList<RundenAnalyse::Zeile> rows, bool withCheck, const QString& nr, const QString& name, const QString& course)
{
    // rows is taken by value because markieren writes the markings into it before the cells are
    // filled.
    m_lapGrid->setRowCount(static_cast<int>(rows.size()));
    m_averageLabel->clear();
    // The average skips the first lap when the check box asks for it; it is none when it cannot be
    // formed, and then nothing is marked.
    const std::optional<Laufzeit> schnitt = RundenAnalyse::durchschnitt(rows, m_ignoreFirstLapCheck->isChecked());
    bool markiert = false;
    if (withCheck && schnitt) {
        m_averageLabel->setText(QStringLiteral("Rundenschnitt:    ") + RundenAnalyse::zeitText(*schnitt));
        // markieren sets each row's markierung against the average and reports whether any row was
        // marked.
        markiert = RundenAnalyse::markieren(rows, *schnitt, m_ignoreFirstLapCheck->isChecked());
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < RundenAnalyse::kSpalten; ++c) {
            auto* item = new QTableWidgetItem(rows.at(r).zellen.at(c));
            // Only column 9 is coloured: markierung 2 is red and any other positive mark is
            // yellow.
            if (c == 9 && rows.at(r).markierung > 0)
                item->setBackground(rows.at(r).markierung == 2 ? QColor(Qt::red) : QColor(Qt::yellow));
            m_lapGrid->setItem(r, c, item);
        }
    // The check list is never cleared here, so it collects every marked entry until a batch
    // analysis clears it.
    if (markiert) {
        const int row = m_checkGrid->rowCount();
        m_checkGrid->insertRow(row);
        m_checkGrid->setItem(row, 0, new QTableWidgetItem(nr));
        m_checkGrid->setItem(
            row, 1, new QTableWidgetItem(name.isEmpty() && !rows.isEmpty() ? rows.first().zellen.at(2) : name));
        m_checkGrid->setItem(row, 2, new QTableWidgetItem(course));
    }
    // During a batch the columns are fitted once at the end instead of after every entry.
    if (!m_analysingAll)
        fitGrids();
}

void LapAnalysisWindow::fitGrids()
{
    look::fitGridToColumns(m_lapGrid);
    look::fitGridToColumns(m_checkGrid);
}

void LapAnalysisWindow::analyseAllRunners()
{
    // The flag is restored when the function returns, so single analyses fit the grids again
    // afterwards.
    const QScopedValueRollback batch(m_analysingAll, true);
    m_checkGrid->setRowCount(0);
    m_singleRadio->setChecked(true);
    showRunners();
    // Index 0 ("Alle") is skipped. Each runner is analysed with the check, so every marked runner
    // appends a check-list row.
    for (int i = 1; i < m_startNumberBox->count(); ++i) {
        m_startNumberBox->setCurrentIndex(i);
        runnerChosen(true);
    }
    // The table ends on the entry selected in the check list, not on the last runner analysed.
    if (m_checkGrid->rowCount() > 0) {
        // The first check-list row is selected and its analysis shown.
        m_checkGrid->setCurrentCell(0, 0);
        showCheckEntry(0);
    }
    fitGrids();
}

void LapAnalysisWindow::showCheckEntry(int row)
{
    // A missing row or one without a start number is ignored.
    const QTableWidgetItem* nrItem = row >= 0 ? m_checkGrid->item(row, 0) : nullptr;
    if (!nrItem || nrItem->text().trimmed().isEmpty())
        return;
    const QString nr = nrItem->text().trimmed();
    const QString name = m_checkGrid->item(row, 1) ? m_checkGrid->item(row, 1)->text() : QString();
    const QString strecke = m_checkGrid->item(row, 2) ? m_checkGrid->item(row, 2)->text() : QString();
    // The analysis below runs with the check and appends the entry again when it is marked; the
    // count taken here lets those extra rows be removed.
    const int zeilenVorher = m_checkGrid->rowCount();
    if (nr.contains(u'-')) {
        // A team: its scoring, then its club.
        if (!m_teamRadio->isChecked()) {
            m_teamRadio->setChecked(true);
            showTeams();
        }
        // A team row keeps its scoring in the course column and its club in the name column.
        const int wertung = m_scoringBox->findText(strecke);
        if (wertung >= 0) {
            m_scoringBox->setCurrentIndex(wertung);
            scoringChosen();
        }
        const int verein = m_clubBox->findText(name);
        // Index 0 is "Alle" and -1 is not found; neither re-analyses.
        if (verein > 0) {
            m_clubBox->setCurrentIndex(verein);
            clubChosen(true);
        }
    } else {
        if (!m_singleRadio->isChecked()) {
            m_singleRadio->setChecked(true);
            showRunners();
        }
        const int index = m_startNumberBox->findText(nr);
        // The same rule applies to the start-number box: "Alle" and a number not found are
        // skipped.
        if (index > 0) {
            m_startNumberBox->setCurrentIndex(index);
            runnerChosen(true);
        }
    }
    // The entry is listed already: the row this analysis appended goes again.
    while (m_checkGrid->rowCount() > zeilenVorher)
        m_checkGrid->removeRow(m_checkGrid->rowCount() - 1);
    // The clicked row becomes current again, which also re-evaluates the check button through
    // currentCellChanged.
    m_checkGrid->setCurrentCell(row, 0);
}

void LapAnalysisWindow::analyseAllTeams()
{
    const QScopedValueRollback batch(m_analysingAll, true);
    // The lap grid stays hidden while each team's table replaces the one before, and it is shown
    // again once all teams are done.
    m_lapGrid->hide();
    m_checkGrid->setRowCount(0);
    m_teamRadio->setChecked(true);
    showTeams();
    // The scoring box has no "Alle" entry, so it is walked from index 0, while the clubs are
    // walked from 1.
    for (int w = 0; w < m_scoringBox->count(); ++w) {
        m_scoringBox->setCurrentIndex(w);
        scoringChosen();
        for (int v = 1; v < m_clubBox->count(); ++v) {
            m_clubBox->setCurrentIndex(v);
            clubChosen(true);
        }
    }
    m_lapGrid->show();
    fitGrids();
}

QString LapAnalysisWindow::exportFileName(const QString& chosen)
{
    // Example: "runden" becomes "runden.CSV", while "runden.csv" is kept because the comparison
    // ignores case.
    return chosen.endsWith(QStringLiteral(".CSV"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".CSV");
}

void LapAnalysisWindow::exportAndOfferToShow(const QString& chosen)
{
    // The file written is the file offered for display.
    const QString datei = exportFileName(chosen);
    // The offer to display comes only after a successful export, with "Nein" as the default.
    if (!exportLapTimes(datei)
        || !m_session.prompter().confirm(QStringLiteral("Die Rundenzeiten wurden erfolgreich in die angegebene Datei "
                                                        "exportiert. Möchten Sie die Datei jetzt anzeigen?"),
            SafeAnswer::No))
        return;
    if (!m_session.opener().open(datei))
        m_session.prompter().error(QStringLiteral("Die gewünschte Datei kann nicht angezeigt werden."));
}

bool LapAnalysisWindow::exportLapTimes(const QString& path)
{
    m_progressBar->setValue(0);
    m_progressLabel->clear();
    m_progressPanel->show();
    const textfile::Status s
        = m_analysis.exportieren(path, m_teamRadio->isChecked(), [this](int schritt, int schritte) {
              m_progressBar->setRange(0, schritte);
              m_progressBar->setValue(schritt);
              m_progressLabel->setText(QString::number(schritt));
          });
    m_progressPanel->hide();
    // The lists show their first entry again.
    if (m_teamRadio->isChecked() && m_clubBox->count() > 0) {
        m_clubBox->setCurrentIndex(0);
        clubChosen(false);
    } else if (!m_teamRadio->isChecked() && m_startNumberBox->count() > 0) {
        m_startNumberBox->setCurrentIndex(0);
        runnerChosen(false);
    }
    if (!s.ok())
        m_session.prompter().error(s.message);
    // The result lets exportAndOfferToShow offer the file only when it was written.
    return s.ok();
}

void LapAnalysisWindow::openLapEntry(int row)
{
    // The start number is read from column 1 of the lap grid; a row without that cell opens
    // nothing.
    const QTableWidgetItem* item = m_lapGrid->item(row, 1);
    if (!item)
        return;
    bool ok = false;
    const int nr = item->text().toInt(&ok);
    // A cell that is not a number, or a negative number, opens lap entry as the capture command
    // with start number 0.
    const LapEntryOpener opener = ok && nr >= 0 ? LapEntryOpener::LapAnalysis : LapEntryOpener::CaptureCommand;
    // Lap entry runs modally in remaining-metre mode with this window's participant search.
    LapEntryDialog capture(m_session, RundenModus::Restmeter, opener, ok ? nr : 0, this, {}, m_participantSearch);
    if (capture.isOpen())
        capture.exec();
}

} // namespace velocan
