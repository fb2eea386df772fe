#include "capture/ui/corrections/split_time_import_dialog.h"

#include "capture/ui/time_reader_window.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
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
    ToolButton1 = new QToolButton(this);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Öffnen"));
    Label1 = new QLabel(this);
    leiste->addWidget(ToolButton1);
    leiste->addWidget(Label1, 1);
    layout->addLayout(leiste);
    auto* strecke = new QGroupBox(QStringLiteral(" Strecke  "), this);
    auto* sl = new QVBoxLayout(strecke);
    ComboBox99 = new QComboBox(strecke);
    ComboBox99->setObjectName(QStringLiteral("ComboBox99"));
    ComboBox99->addItem(QStringLiteral("-- bitte wählen --"));
    ComboBox99->setEnabled(false);
    sl->addWidget(ComboBox99);
    layout->addWidget(strecke);
    auto* slotBox = new QWidget(this);
    auto* grid = new QGridLayout(slotBox);
    grid->addWidget(new QLabel(QStringLiteral(" Quelldatei "), slotBox), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral(" Zieldatei "), slotBox), 0, 1);
    for (int k = 1; k <= 11; ++k) {
        BitCheckBox[k - 1] = new QCheckBox(QStringLiteral("Zeit %1").arg(k), slotBox);
        BitCheckBox[k - 1]->setObjectName(QStringLiteral("BitCheckBox%1").arg(k));
        ComboBox[k - 1] = new QComboBox(slotBox);
        ComboBox[k - 1]->setObjectName(QStringLiteral("ComboBox%1").arg(k));
        grid->addWidget(BitCheckBox[k - 1], k, 0);
        grid->addWidget(ComboBox[k - 1], k, 1);
        connect(BitCheckBox[k - 1], &QCheckBox::clicked, this, &SplitTimeImportDialog::BitCheckBox1Click);
        DisableControl(k);
    }
    layout->addWidget(slotBox);
    Button1 = new QPushButton(QStringLiteral("Import starten"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setEnabled(false);
    layout->addWidget(Button1);
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({ "Stnr.", "  Name, Vorname", "  Status" });
    StringGrid1->setColumnWidth(0, 49);
    StringGrid1->setColumnWidth(1, 194);
    StringGrid1->setColumnWidth(2, 99);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(StringGrid1);
    StatusBar1 = new QLabel(this);
    layout->addWidget(StatusBar1);

    connect(ToolButton1, &QToolButton::clicked, this, &SplitTimeImportDialog::ToolButton1Click);
    connect(ComboBox99, &QComboBox::activated, this, &SplitTimeImportDialog::ComboBox99Change);
    connect(Button1, &QPushButton::clicked, this, &SplitTimeImportDialog::Button1Click);
}

void SplitTimeImportDialog::DisableControl(int k)
{
    BitCheckBox[k - 1]->setChecked(false);
    BitCheckBox[k - 1]->setEnabled(false);
    ComboBox[k - 1]->setCurrentIndex(k - 1 < ComboBox[k - 1]->count() ? k - 1 : -1);
    ComboBox[k - 1]->setEnabled(false);
}

void SplitTimeImportDialog::EnableControl(int k, int anzZeit)
{
    BitCheckBox[k - 1]->setChecked(false);
    BitCheckBox[k - 1]->setEnabled(true);
    QComboBox* c = ComboBox[k - 1];
    c->clear();
    for (int i = 1; i <= anzZeit; ++i)
        c->addItem(QString::number(i));
    c->addItem(QStringLiteral("E"));
    c->setEnabled(true);
    c->setCurrentIndex(std::min(k - 1, anzZeit));
}

void SplitTimeImportDialog::ToolButton1Click()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(),
        QFileInfo(m_session.document().WettkampfDateiName()).path(), QStringLiteral("Velocan-Zeitdatei (*.vrz)"));
    if (!path.isEmpty())
        dateiOeffnen(path);
}

bool SplitTimeImportDialog::dateiOeffnen(const QString& path)
{
    Label1->setText(QStringLiteral("   ") + QFileInfo(path).fileName());
    const QString fehler = m_import.laden(path);
    ComboBox99->clear();
    ComboBox99->addItem(QStringLiteral("-- bitte wählen --"));
    if (!fehler.isEmpty()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(fehler);
        ComboBox99Change();
        ComboBox99->setEnabled(false);
        return false;
    }
    ComboBox99->addItems(m_import.wettbewerbe());
    ComboBox99->setCurrentIndex(0);
    ComboBox99Change();
    ComboBox99->setEnabled(ComboBox99->count() > 1);
    return true;
}

void SplitTimeImportDialog::ComboBox99Change()
{
    for (int k = 1; k <= 11; ++k)
        DisableControl(k);
    BitCheckBox[0]->setText(QStringLiteral("Zeit 1"));
    Button1->setEnabled(false);
    if (ComboBox99->currentIndex() < 1)
        return;
    const QString name = ComboBox99->currentText();
    QString grund;
    const std::optional<ZwischenzeitImport::Ziel> z
        = ZwischenzeitImport::ziel(m_session.document().Wettkampfdatei(), name, &grund);
    if (!z) {
        m_session.prompter().notice(grund);
        return;
    }
    m_m = z->m;
    if (z->netto)
        BitCheckBox[0]->setText(QStringLiteral("Zeit 1 (Start)"));
    for (int k : m_import.belegteSlots(name))
        EnableControl(k, m_m);
}

void SplitTimeImportDialog::BitCheckBox1Click()
{
    bool eine = false;
    for (QCheckBox* c : BitCheckBox)
        eine = eine || c->isChecked();
    Button1->setEnabled(eine);
}

void SplitTimeImportDialog::Button1Click()
{
    if (!m_timing)
        return;
    m_session.sound().warningBeep();
    if (!m_session.prompter().confirm(QStringLiteral("Möchten sie die Daten aus der externen Zeitmessstation mit den "
                                                     "gewählten Einstellungen in Ihre Wettkampfdatei importieren?")))
        return;
    QMap<int, int> zuordnung;
    for (int k = 1; k <= 11; ++k)
        if (BitCheckBox[k - 1]->isChecked())
            zuordnung.insert(k, ComboBox[k - 1]->currentIndex() + 1);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StringGrid1->setRowCount(0);
    const ZwischenzeitImport::Ergebnis e = m_import.importieren(m_session, m_timing->zeitenliste(),
        ComboBox99->currentText(), zuordnung, zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    for (const ZwischenzeitImport::Ergebnis::Zeile& z : e.zeilen) {
        const int row = StringGrid1->rowCount();
        StringGrid1->insertRow(row);
        StringGrid1->setItem(row, 0, new QTableWidgetItem(QString::number(z.startnr) + QStringLiteral("  ")));
        StringGrid1->setItem(row, 1, new QTableWidgetItem(QStringLiteral("  ") + z.name));
        StringGrid1->setItem(row, 2, new QTableWidgetItem(QStringLiteral("  OK")));
    }
    StatusBar1->setText(QStringLiteral("  %1 Datensätze eingelesen").arg(e.importiert));
    QApplication::restoreOverrideCursor();
    m_session.sound().warningBeep();
    if (!e.meldung.isEmpty())
        m_session.prompter().error(e.meldung);
    else
        m_session.prompter().information(ZwischenzeitImport::abschlussMeldung(e));
    // The records were written through the timing window's own list: it only shows them anew.
    m_timing->StringGridLeeren();
    m_timing->ShowStringGrid();
}

} // namespace velocan
