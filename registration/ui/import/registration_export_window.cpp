#include "registration/ui/import/registration_export_window.h"

#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "registration/import/registration_export.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velocan {

namespace rex = registrationexport;

RegistrationExportWindow::RegistrationExportWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_files(this)
{
    setObjectName(QStringLiteral("TForm7"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Meldedaten exportieren"));
    const QStringList& lines = session.document().Wettkampfdatei();
    const QString path = session.document().WettkampfDateiName();
    m_zwZeitDatei = path.isEmpty() ? QString() : path.left(path.size() - 3) + QStringLiteral("vrz");

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("mögliche Datenfelder")), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("gewählte Datenfelder ")), 0, 2);
    ListBox1 = named(new QListWidget, "ListBox1");
    ListBox2 = named(new QListWidget, "ListBox2");
    ListBox1->addItems(rex::standardFields() + rex::specialScoringFields(lines));
    layout->addWidget(ListBox1, 1, 0);
    auto* moves = new QVBoxLayout;
    Button1 = named(new QPushButton(QStringLiteral(">")), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("<")), "Button2");
    Button3 = named(new QPushButton(QStringLiteral(">>")), "Button3");
    Button4 = named(new QPushButton(QStringLiteral("<<")), "Button4");
    for (QPushButton* b : { Button1, Button2, Button3, Button4 })
        moves->addWidget(b);
    layout->addLayout(moves, 1, 1);
    layout->addWidget(ListBox2, 1, 2);

    auto* competitions = new QGroupBox(QStringLiteral(" Disziplinen "));
    auto* competitionsLayout = new QVBoxLayout(competitions);
    CheckListBox1 = named(new QListWidget, "CheckListBox1");
    for (const QString& name : competitionblocks::names(lines)) {
        auto* item = new QListWidgetItem(name, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    competitionsLayout->addWidget(CheckListBox1);
    BitCheckBox3 = TBitCheckBox::create(competitions, "BitCheckBox3", QStringLiteral("alle wählen"));
    competitionsLayout->addWidget(BitCheckBox3);
    layout->addWidget(competitions, 0, 3, 2, 1);

    auto* format = named(new QGroupBox(QStringLiteral(" Datenformat ")), "RadioGroup1");
    auto* formatLayout = new QVBoxLayout(format);
    RadioCsv = named(new QRadioButton(QStringLiteral("&CSV - Datei (Tabellenkalkulation)")), "RadioCsv");
    RadioText = named(new QRadioButton(QStringLiteral("&Textdatei mit Trennzeichen")), "RadioText");
    formatLayout->addWidget(RadioCsv);
    formatLayout->addWidget(RadioText);
    layout->addWidget(format, 2, 0);
    auto* separators = named(new QGroupBox(QStringLiteral(" Trennzeichen ")), "RadioGroup2");
    auto* separatorsLayout = new QVBoxLayout(separators);
    auto* separatorGroup = new QButtonGroup(this);
    for (const QString& caption :
        { QStringLiteral("S&emikolon ( ; )"), QStringLiteral("&Komma ( , )"), QStringLiteral("kaufm. \"&und\" ( && )"),
            QStringLiteral("&Dollarzeichen ( $ )"), QStringLiteral("&Paragraph ( § )") }) {
        auto* b = new QRadioButton(caption);
        b->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(separatorButtons.size()));
        separatorGroup->addButton(b);
        separatorButtons.append(b);
        separatorsLayout->addWidget(b);
    }
    separators->setEnabled(false);
    layout->addWidget(separators, 2, 1, 1, 2);
    auto* options = new QGroupBox(QStringLiteral(" Optionen "));
    auto* optionsLayout = new QVBoxLayout(options);
    BitCheckBox1 = TBitCheckBox::create(options, "BitCheckBox1", QStringLiteral("&Datenfeldnamen mit exportieren"));
    BitCheckBox2 = TBitCheckBox::create(options, "BitCheckBox2", QStringLiteral("&Läufer ohne Ergebnis ignorieren"));
    BitCheckBox1->setChecked(true);
    BitCheckBox2->setChecked(true);
    optionsLayout->addWidget(BitCheckBox1);
    optionsLayout->addWidget(BitCheckBox2);
    layout->addWidget(options, 2, 3);
    auto* buttons = new QHBoxLayout;
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch")), "BitBtn2");
    BitBtn1 = named(new QPushButton(QStringLiteral("&Speichern")), "BitBtn1");
    BitBtn1->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons, 3, 0, 1, 4);

    connect(Button1, &QPushButton::clicked, this, [this] {
        if (ListBox1->currentRow() >= 0)
            MoveDataField(ListBox1->currentRow(), ListBox1, ListBox2);
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (ListBox2->currentRow() >= 0)
            MoveDataField(ListBox2->currentRow(), ListBox2, ListBox1);
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1->click(); });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { Button2->click(); });
    connect(Button3, &QPushButton::clicked, this, [this] {
        for (int i = ListBox1->count() - 1; i >= 0; --i)
            MoveDataField(i, ListBox1, ListBox2);
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        for (int i = ListBox2->count() - 1; i >= 0; --i)
            MoveDataField(i, ListBox2, ListBox1);
    });
    connect(BitCheckBox3, &TBitCheckBox::clicked, this, [this] {
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(BitCheckBox3->isChecked() ? Qt::Checked : Qt::Unchecked);
    });
    connect(CheckListBox1, &QListWidget::itemClicked, this, [this] { BitCheckBox3->setChecked(false); });
    connect(RadioCsv, &QRadioButton::clicked, this, &RegistrationExportWindow::formatChosen);
    connect(RadioText, &QRadioButton::clicked, this, &RegistrationExportWindow::formatChosen);
    connect(BitBtn1, &QPushButton::clicked, this, &RegistrationExportWindow::saveExport);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    SetBtnStatus();
    SetFormDesign(this);
}

QStringList RegistrationExportWindow::listEntries(const QListWidget* list) const
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

void RegistrationExportWindow::MoveDataField(int row, QListWidget* source, QListWidget* target)
{
    if (row < 0 || row >= source->count())
        return;
    QStringList from = listEntries(source);
    QStringList to = listEntries(target);
    rex::moveField(from.at(row), from, to);
    source->clear();
    source->addItems(from);
    target->clear();
    target->addItems(to);
    SetBtnStatus();
}

void RegistrationExportWindow::SetBtnStatus()
{
    Button1->setEnabled(ListBox1->count() > 0);
    Button3->setEnabled(ListBox1->count() > 0);
    Button2->setEnabled(ListBox2->count() > 0);
    Button4->setEnabled(ListBox2->count() > 0);
}

void RegistrationExportWindow::formatChosen()
{
    const bool text = RadioText->isChecked();
    separatorButtons.first()->parentWidget()->setEnabled(text);
    if (text) {
        separatorButtons.first()->setChecked(true);
    } else {
        auto* group = separatorButtons.first()->group();
        group->setExclusive(false);
        for (QRadioButton* b : std::as_const(separatorButtons))
            b->setChecked(false);
        group->setExclusive(true);
    }
    BitBtn1->setEnabled(true);
}

void RegistrationExportWindow::saveExport()
{
    rex::ExportOptions o;
    o.fields = listEntries(ListBox2);
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            o.competitions.append(CheckListBox1->item(i)->text());
    if (o.fields.isEmpty()) {
        m_session.prompter().information(rex::exportmessages::KeineFelder);
        ListBox1->setFocus();
        return;
    }
    if (o.competitions.isEmpty()) {
        m_session.prompter().information(rex::exportmessages::KeineDisziplinen);
        CheckListBox1->setFocus();
        return;
    }
    FileDialogRequest request;
    if (RadioText->isChecked()) {
        for (qsizetype i = 0; i < separatorButtons.size(); ++i)
            if (separatorButtons.at(i)->isChecked())
                o.separator = rex::separators().at(i);
        request.filter = QStringLiteral("Textdateien (*.TXT *.txt)");
        request.defaultSuffix = QStringLiteral("TXT");
    } else {
        o.separator = QStringLiteral(";");
        request.filter = QStringLiteral("CSV-Dateien (*.CSV *.csv)");
        request.defaultSuffix = QStringLiteral("CSV");
    }
    o.withHeadings = BitCheckBox1->isChecked();
    o.skipWithoutResult = BitCheckBox2->isChecked();
    request.kind = FileDialogRequest::Kind::Save;
    const QString path = m_files.choose(request);
    if (path.isEmpty())
        return;

    const QStringList& lines = m_session.document().Wettkampfdatei();
    QList<TZwischenZeiten> results;
    textfile::Status written;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // An unreadable results file leaves every runner without result as "DNS".
        if (rex::needsResults(lines, o) && !m_zwZeitDatei.isEmpty() && QFileInfo::exists(m_zwZeitDatei))
            timingrecords::readFile(m_zwZeitDatei, results);
        written = rex::writeExport(path, rex::exportLines(lines, results, o));
        QApplication::restoreOverrideCursor();
    }
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    if (!written.ok()) {
        m_session.prompter().error(written.message);
        return;
    }
    if (m_session.prompter().question(rex::exportmessages::Erfolg))
        m_session.DateiOeffnen(path);
}

} // namespace velocan
