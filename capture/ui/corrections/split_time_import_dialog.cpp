/*
 * Copies the times of one competition in another station's results file into the timing window's
 * results file, slot by slot. Opening a file loads it into the import object and fills the
 * competition box. Choosing a competition first disables every slot row, then enables only the
 * source slots that competition holds times in, each offering the target slots plus "E". Ticking
 * any source slot enables "Import starten", which asks first, passes the chosen slot mapping to
 * the import, lists the imported runners and has the timing window show its grid anew.
 */
#include "capture/ui/corrections/split_time_import_dialog.h"

#include "capture/ui/time_reader_window.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/grid_fit.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

SplitTimeImportDialog::SplitTimeImportDialog(Session& session, TimeReaderWindow& timing, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_timing(&timing)
{
    setObjectName(QStringLiteral("Form56"));
    setWindowTitle(QStringLiteral("Import Zwischenzeiten"));
    auto* layout = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    m_openButton = new QToolButton(this);
    m_openButton->setObjectName(QStringLiteral("ToolButton1"));
    m_openButton->setText(QStringLiteral("Öffnen"));
    m_fileLabel = new QLabel(this);
    leiste->addWidget(m_openButton);
    leiste->addWidget(m_fileLabel, 1);
    layout->addLayout(leiste);
    auto* strecke = new QGroupBox(QStringLiteral(" Strecke  "), this);
    auto* sl = new QVBoxLayout(strecke);
    m_competitionBox = new QComboBox(strecke);
    m_competitionBox->setObjectName(QStringLiteral("ComboBox99"));
    m_competitionBox->addItem(QStringLiteral("-- bitte wählen --"));
    m_competitionBox->setEnabled(false);
    sl->addWidget(m_competitionBox);
    layout->addWidget(strecke);
    auto* slotBox = new QWidget(this);
    auto* grid = new QGridLayout(slotBox);
    grid->addWidget(new QLabel(QStringLiteral(" Quelldatei "), slotBox), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral(" Zieldatei "), slotBox), 0, 1);
    // Eleven slot rows; k counts from 1 and the arrays are indexed by k - 1. Every row starts
    // disabled until a competition is chosen.
    for (int k = 1; k <= 11; ++k) {
        m_sourceSlotChecks[k - 1] = new QCheckBox(QStringLiteral("Zeit %1").arg(k), slotBox);
        m_sourceSlotChecks[k - 1]->setObjectName(QStringLiteral("BitCheckBox%1").arg(k));
        m_targetSlotBoxes[k - 1] = new QComboBox(slotBox);
        m_targetSlotBoxes[k - 1]->setObjectName(QStringLiteral("ComboBox%1").arg(k));
        grid->addWidget(m_sourceSlotChecks[k - 1], k, 0);
        grid->addWidget(m_targetSlotBoxes[k - 1], k, 1);
        connect(m_sourceSlotChecks[k - 1], &QCheckBox::clicked, this, &SplitTimeImportDialog::slotChoiceChanged);
        disableSlot(k);
    }
    layout->addWidget(slotBox);
    m_importButton = new QPushButton(QStringLiteral("Import starten"), this);
    m_importButton->setObjectName(QStringLiteral("Button1"));
    m_importButton->setEnabled(false);
    layout->addWidget(m_importButton);
    m_importedGrid = new QTableWidget(0, 3, this);
    m_importedGrid->setObjectName(QStringLiteral("StringGrid1"));
    m_importedGrid->setHorizontalHeaderLabels({ "Stnr.", "  Name, Vorname", "  Status" });
    m_importedGrid->setColumnWidth(0, 49);
    m_importedGrid->setColumnWidth(1, 194);
    m_importedGrid->setColumnWidth(2, 99);
    m_importedGrid->verticalHeader()->hide();
    m_importedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The window shows the three columns whole and a few rows of the imported runners.
    look::fitGridToColumns(m_importedGrid);
    layout->addWidget(m_importedGrid, 1);
    m_statusLabel = new QLabel(this);
    layout->addWidget(m_statusLabel);

    SetFormDesign(this);

    connect(m_openButton, &QToolButton::clicked, this, &SplitTimeImportDialog::chooseFile);
    connect(m_competitionBox, &QComboBox::activated, this, &SplitTimeImportDialog::competitionChanged);
    connect(m_importButton, &QPushButton::clicked, this, &SplitTimeImportDialog::startImport);
}

void SplitTimeImportDialog::disableSlot(int k)
{
    m_sourceSlotChecks[k - 1]->setChecked(false);
    m_sourceSlotChecks[k - 1]->setEnabled(false);
    // Keeps the slot's own number as its target when the box has that many entries, otherwise
    // selects nothing. For example, k = 3 with five entries selects index 2, "3"; at construction
    // the boxes are empty, so the index is -1.
    m_targetSlotBoxes[k - 1]->setCurrentIndex(k - 1 < m_targetSlotBoxes[k - 1]->count() ? k - 1 : -1);
    m_targetSlotBoxes[k - 1]->setEnabled(false);
}

void SplitTimeImportDialog::enableSlot(int k, int targetSlotCount)
{
    m_sourceSlotChecks[k - 1]->setChecked(false);
    m_sourceSlotChecks[k - 1]->setEnabled(true);
    QComboBox* c = m_targetSlotBoxes[k - 1];
    c->clear();
    for (int i = 1; i <= targetSlotCount; ++i)
        c->addItem(QString::number(i));
    c->addItem(QStringLiteral("E"));
    c->setEnabled(true);
    // The default target is the same slot number, capped at index targetSlotCount, which is the
    // "E" entry. With 4 target slots, k = 2 selects "2" and k = 7 selects "E".
    c->setCurrentIndex(std::min(k - 1, targetSlotCount));
}

void SplitTimeImportDialog::chooseFile()
{
    // The dialog opens in the folder of the event's competition file.
    const QString path = QFileDialog::getOpenFileName(this, QString(),
        QFileInfo(m_session.document().WettkampfDateiName()).path(), QStringLiteral("Velocan-Zeitdatei (*.vrz)"));
    if (!path.isEmpty())
        openFile(path);
}

bool SplitTimeImportDialog::openFile(const QString& path)
{
    m_fileLabel->setText(QStringLiteral("   ") + QFileInfo(path).fileName());
    // An empty return means the file loaded. The competition box is reset before the check, so a
    // failed load leaves only the placeholder.
    const QString fehler = m_import.laden(path);
    m_competitionBox->clear();
    m_competitionBox->addItem(QStringLiteral("-- bitte wählen --"));
    if (!fehler.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(fehler);
        // With only the placeholder left, this disables every slot and the import button, so
        // nothing of the previously loaded file can still be imported.
        competitionChanged();
        m_competitionBox->setEnabled(false);
        return false;
    }
    m_competitionBox->addItems(m_import.wettbewerbe());
    m_competitionBox->setCurrentIndex(0);
    competitionChanged();
    // The box opens only when the file holds at least one competition besides the placeholder.
    m_competitionBox->setEnabled(m_competitionBox->count() > 1);
    return true;
}

void SplitTimeImportDialog::competitionChanged()
{
    // Each change starts from all rows unchecked and disabled, so a slot ticked for the previous
    // competition cannot enter the mapping.
    for (int k = 1; k <= 11; ++k)
        disableSlot(k);
    m_sourceSlotChecks[0]->setText(QStringLiteral("Zeit 1"));
    m_importButton->setEnabled(false);
    // Index 0 is the placeholder and -1 an empty box; neither has a target.
    if (m_competitionBox->currentIndex() < 1)
        return;
    const QString name = m_competitionBox->currentText();
    QString grund;
    const std::optional<ZwischenzeitImport::Ziel> z
        = ZwischenzeitImport::ziel(m_session.document().Wettkampfdatei(), name, &grund);
    // The reason the target was refused is shown, and every slot stays disabled.
    if (!z) {
        m_session.prompter().notice(grund);
        return;
    }
    m_targetSlotCount = z->m;
    // When the target is net-timed, the first source slot is labelled as the start time.
    if (z->netto)
        m_sourceSlotChecks[0]->setText(QStringLiteral("Zeit 1 (Start)"));
    // enableSlot leaves each row unchecked, so the import button stays disabled until a box is
    // ticked.
    for (int k : m_import.belegteSlots(name))
        enableSlot(k, m_targetSlotCount);
}

void SplitTimeImportDialog::slotChoiceChanged()
{
    // Disabled rows are unchecked by disableSlot, so only the enabled rows can count here.
    bool eine = false;
    for (QCheckBox* c : m_sourceSlotChecks)
        eine = eine || c->isChecked();
    m_importButton->setEnabled(eine);
}

void SplitTimeImportDialog::startImport()
{
    // The QPointer is null once the timing window is gone; the import then does nothing.
    if (!m_timing)
        return;
    m_session.sound().warningBeep();
    if (!m_session.prompter().confirm(QStringLiteral("Möchten sie die Daten aus der externen Zeitmessstation mit den "
                                                     "gewählten Einstellungen in Ihre Wettkampfdatei importieren?"),
            SafeAnswer::No))
        return;
    QMap<int, int> zuordnung;
    for (int k = 1; k <= 11; ++k)
        if (m_sourceSlotChecks[k - 1]->isChecked())
            zuordnung.insert(k, m_targetSlotBoxes[k - 1]->currentIndex() + 1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid lists only the runners of this import.
    m_importedGrid->setRowCount(0);
    const ZwischenzeitImport::Ergebnis e
        = m_import.importieren(m_session, m_timing->processing().ausgang(), m_timing->resultsFile(),
            m_competitionBox->currentText(), zuordnung, zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    // Each runner the result reports gets a row marked "OK". The count in the status label comes
    // from e.importiert, not from the number of rows.
    for (const ZwischenzeitImport::Ergebnis::Zeile& z : e.zeilen) {
        const int row = m_importedGrid->rowCount();
        m_importedGrid->insertRow(row);
        m_importedGrid->setItem(row, 0, new QTableWidgetItem(QString::number(z.startnr) + QStringLiteral("  ")));
        m_importedGrid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("  ") + z.name));
        m_importedGrid->setItem(row, 2, new QTableWidgetItem(QStringLiteral("  OK")));
    }
    m_statusLabel->setText(QStringLiteral("  %1 Datensätze eingelesen").arg(e.importiert));
    // The cursor is restored before the closing message, so the prompt does not appear under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    m_session.sound().warningBeep();
    // An error text from the import takes the place of the summary.
    if (!e.meldung.isEmpty())
        m_session.prompter().error(e.meldung);
    else
        m_session.prompter().information(ZwischenzeitImport::abschlussMeldung(e));
    // The records were written through the timing window's own list: it only shows them anew.
    m_timing->clearGrid();
    m_timing->showGrid();
}

} // namespace velocan
