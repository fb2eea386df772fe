/*
 * Lets the user pick export fields, competitions and a file format, then writes the current
 * event's registrations to a CSV or delimited text file. Fields move between the available and
 * chosen lists through moveDataField, which rebuilds both lists from rex::moveField's result;
 * competitions are ticked one by one or all at once. The save button stays off until a format
 * radio button is clicked, and formatChosen enables the separator choice only for text. saveExport
 * gathers everything into rex::ExportOptions, asks for a path, reads the runners' results from a
 * .vrz file next to the event file and only then writes.
 */
#include "registration/ui/import/registration_export_window.h"

#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/named.h"
#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "registration/import/registration_export.h"

#include <QApplication>
#include <QButtonGroup>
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
    // The last three characters of the event file name are replaced, so lauf.vca gives lauf.vrz;
    // an event without a file name leaves the path empty.
    m_resultsFilePath = path.isEmpty() ? QString() : path.left(path.size() - 3) + QStringLiteral("vrz");

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("mögliche Datenfelder")), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("gewählte Datenfelder ")), 0, 2);
    m_availableFieldsList = named(new QListWidget, "ListBox1");
    m_chosenFieldsList = named(new QListWidget, "ListBox2");
    // Standard fields come first, then those of the event's special scorings.
    m_availableFieldsList->addItems(rex::standardFields() + rex::specialScoringFields(lines));
    layout->addWidget(m_availableFieldsList, 1, 0);
    auto* moves = new QVBoxLayout;
    m_addFieldButton = named(new QPushButton(QStringLiteral(">")), "Button1");
    m_removeFieldButton = named(new QPushButton(QStringLiteral("<")), "Button2");
    m_addAllFieldsButton = named(new QPushButton(QStringLiteral(">>")), "Button3");
    m_removeAllFieldsButton = named(new QPushButton(QStringLiteral("<<")), "Button4");
    for (QPushButton* b : { m_addFieldButton, m_removeFieldButton, m_addAllFieldsButton, m_removeAllFieldsButton })
        moves->addWidget(b);
    layout->addLayout(moves, 1, 1);
    layout->addWidget(m_chosenFieldsList, 1, 2);

    auto* competitions = new QGroupBox(QStringLiteral(" Disziplinen "));
    auto* competitionsLayout = new QVBoxLayout(competitions);
    m_competitionList = named(new QListWidget, "CheckListBox1");
    // Every competition can be ticked and starts unticked, so nothing is exported until the user
    // chooses.
    for (const QString& name : competitionblocks::names(lines)) {
        auto* item = new QListWidgetItem(name, m_competitionList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    competitionsLayout->addWidget(m_competitionList);
    m_allCompetitionsCheck = TBitCheckBox::create(competitions, "BitCheckBox3", QStringLiteral("alle wählen"));
    competitionsLayout->addWidget(m_allCompetitionsCheck);
    layout->addWidget(competitions, 0, 3, 2, 1);

    auto* format = named(new QGroupBox(QStringLiteral(" Datenformat ")), "RadioGroup1");
    auto* formatLayout = new QVBoxLayout(format);
    m_csvRadio = named(new QRadioButton(QStringLiteral("&CSV - Datei (Tabellenkalkulation)")), "RadioCsv");
    m_textRadio = named(new QRadioButton(QStringLiteral("&Textdatei mit Trennzeichen")), "RadioText");
    formatLayout->addWidget(m_csvRadio);
    formatLayout->addWidget(m_textRadio);
    layout->addWidget(format, 2, 0);
    auto* separators = named(new QGroupBox(QStringLiteral(" Trennzeichen ")), "RadioGroup2");
    auto* separatorsLayout = new QVBoxLayout(separators);
    // The group makes the five separators exclusive; a button's position in m_separatorRadios is
    // the index saveExport looks up in rex::separators().
    auto* separatorGroup = new QButtonGroup(this);
    for (const QString& caption :
        { QStringLiteral("S&emikolon ( ; )"), QStringLiteral("&Komma ( , )"), QStringLiteral("kaufm. \"&und\" ( && )"),
            QStringLiteral("&Dollarzeichen ( $ )"), QStringLiteral("&Paragraph ( § )") }) {
        auto* b = new QRadioButton(caption);
        // The list's size before the append numbers the buttons from RadioGroup2Item0 upward.
        b->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(m_separatorRadios.size()));
        separatorGroup->addButton(b);
        m_separatorRadios.append(b);
        separatorsLayout->addWidget(b);
    }
    // The separator box stays disabled until the text format is chosen.
    separators->setEnabled(false);
    layout->addWidget(separators, 2, 1, 1, 2);
    auto* options = new QGroupBox(QStringLiteral(" Optionen "));
    auto* optionsLayout = new QVBoxLayout(options);
    m_headingsCheck = TBitCheckBox::create(options, "BitCheckBox1", QStringLiteral("&Datenfeldnamen mit exportieren"));
    m_skipWithoutResultCheck
        = TBitCheckBox::create(options, "BitCheckBox2", QStringLiteral("&Läufer ohne Ergebnis ignorieren"));
    m_headingsCheck->setChecked(true);
    m_skipWithoutResultCheck->setChecked(true);
    optionsLayout->addWidget(m_headingsCheck);
    optionsLayout->addWidget(m_skipWithoutResultCheck);
    layout->addWidget(options, 2, 3);
    auto* buttons = new QHBoxLayout;
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch")), "BitBtn2");
    m_saveButton = named(new QPushButton(QStringLiteral("&Speichern")), "BitBtn1");
    // Saving needs a format; formatChosen enables the button.
    m_saveButton->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons, 3, 0, 1, 4);

    connect(m_addFieldButton, &QPushButton::clicked, this, [this] {
        // currentRow is -1 with nothing selected, and the click then does nothing.
        if (m_availableFieldsList->currentRow() >= 0)
            moveDataField(m_availableFieldsList->currentRow(), m_availableFieldsList, m_chosenFieldsList);
    });
    connect(m_removeFieldButton, &QPushButton::clicked, this, [this] {
        if (m_chosenFieldsList->currentRow() >= 0)
            moveDataField(m_chosenFieldsList->currentRow(), m_chosenFieldsList, m_availableFieldsList);
    });
    connect(m_availableFieldsList, &QListWidget::itemDoubleClicked, this, [this] { m_addFieldButton->click(); });
    connect(m_chosenFieldsList, &QListWidget::itemDoubleClicked, this, [this] { m_removeFieldButton->click(); });
    connect(m_addAllFieldsButton, &QPushButton::clicked, this, [this] {
        // Counting down from the last row keeps each index inside the source list as it loses one
        // entry per move.
        for (int i = m_availableFieldsList->count() - 1; i >= 0; --i)
            moveDataField(i, m_availableFieldsList, m_chosenFieldsList);
    });
    connect(m_removeAllFieldsButton, &QPushButton::clicked, this, [this] {
        for (int i = m_chosenFieldsList->count() - 1; i >= 0; --i)
            moveDataField(i, m_chosenFieldsList, m_availableFieldsList);
    });
    // Clicking the box sets every competition to its new state; clicking any single competition
    // unticks the box again, even when that leaves all of them ticked.
    connect(m_allCompetitionsCheck, &TBitCheckBox::clicked, this, [this] {
        for (int i = 0; i < m_competitionList->count(); ++i)
            m_competitionList->item(i)->setCheckState(
                m_allCompetitionsCheck->isChecked() ? Qt::Checked : Qt::Unchecked);
    });
    connect(m_competitionList, &QListWidget::itemClicked, this, [this] { m_allCompetitionsCheck->setChecked(false); });
    connect(m_csvRadio, &QRadioButton::clicked, this, &RegistrationExportWindow::formatChosen);
    connect(m_textRadio, &QRadioButton::clicked, this, &RegistrationExportWindow::formatChosen);
    connect(m_saveButton, &QPushButton::clicked, this, &RegistrationExportWindow::saveExport);
    // With WA_DeleteOnClose set, closing also deletes the window.
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    updateFieldButtons();
    SetFormDesign(this);
}

QStringList RegistrationExportWindow::listEntries(const QListWidget* list) const
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

void RegistrationExportWindow::moveDataField(int row, QListWidget* source, QListWidget* target)
{
    // Rows out of range are ignored; both lists are then cleared and refilled from the string
    // lists, so any selection in them is lost and the button states are recomputed.
    if (row < 0 || row >= source->count())
        return;
    QStringList from = listEntries(source);
    QStringList to = listEntries(target);
    rex::moveField(from.at(row), from, to);
    source->clear();
    source->addItems(from);
    target->clear();
    target->addItems(to);
    updateFieldButtons();
}

void RegistrationExportWindow::updateFieldButtons()
{
    m_addFieldButton->setEnabled(m_availableFieldsList->count() > 0);
    m_addAllFieldsButton->setEnabled(m_availableFieldsList->count() > 0);
    m_removeFieldButton->setEnabled(m_chosenFieldsList->count() > 0);
    m_removeAllFieldsButton->setEnabled(m_chosenFieldsList->count() > 0);
}

void RegistrationExportWindow::formatChosen()
{
    const bool text = m_textRadio->isChecked();
    m_separatorRadios.first()->parentWidget()->setEnabled(text);
    if (text) {
        // Text starts on the first separator, so a text export always has one chosen.
        m_separatorRadios.first()->setChecked(true);
    } else {
        auto* group = m_separatorRadios.first()->group();
        // An exclusive group keeps one button checked, so exclusivity is switched off while all
        // separators are unchecked for CSV and switched on again afterwards.
        group->setExclusive(false);
        for (QRadioButton* b : std::as_const(m_separatorRadios))
            b->setChecked(false);
        group->setExclusive(true);
    }
    m_saveButton->setEnabled(true);
}

void RegistrationExportWindow::saveExport()
{
    rex::ExportOptions o;
    // Fields keep the order of the chosen list.
    o.fields = listEntries(m_chosenFieldsList);
    for (int i = 0; i < m_competitionList->count(); ++i)
        if (m_competitionList->item(i)->checkState() == Qt::Checked)
            o.competitions.append(m_competitionList->item(i)->text());
    // Checks run in order: no chosen field, then no ticked competition, each with a message and
    // the focus moved to the list that needs fixing; only then is a path asked for, and cancelling
    // the dialog ends without writing.
    if (o.fields.isEmpty()) {
        m_session.prompter().information(rex::exportmessages::KeineFelder);
        m_availableFieldsList->setFocus();
        return;
    }
    if (o.competitions.isEmpty()) {
        m_session.prompter().information(rex::exportmessages::KeineDisziplinen);
        m_competitionList->setFocus();
        return;
    }
    FileDialogRequest request;
    if (m_textRadio->isChecked()) {
        // The checked radio's index i picks the separator at i in rex::separators().
        for (qsizetype i = 0; i < m_separatorRadios.size(); ++i)
            if (m_separatorRadios.at(i)->isChecked())
                o.separator = rex::separators().at(i);
        request.filter = QStringLiteral("Textdateien (*.TXT *.txt)");
        request.defaultSuffix = QStringLiteral("TXT");
    } else {
        // CSV always uses a semicolon.
        o.separator = QStringLiteral(";");
        request.filter = QStringLiteral("CSV-Dateien (*.CSV *.csv)");
        request.defaultSuffix = QStringLiteral("CSV");
    }
    o.withHeadings = m_headingsCheck->isChecked();
    o.skipWithoutResult = m_skipWithoutResultCheck->isChecked();
    request.kind = FileDialogRequest::Kind::Save;
    const QString path = m_files.choose(request);
    if (path.isEmpty())
        return;

    const QStringList& lines = m_session.document().Wettkampfdatei();
    QList<TZwischenZeiten> results;
    textfile::Status written;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Results are read first; the export file is written only if they could be read, otherwise
        // the message gains a note naming the path that was left alone.
        written = rex::loadResults(lines, o, m_resultsFilePath, results);
        if (written.ok()) {
            written = rex::writeExport(path, rex::exportLines(lines, results, o));
        } else {
            // Without the results a runner who gave up would be exported as not started.
            written.message += QStringLiteral("<br /><br />Die Meldedaten wurden nicht exportiert, weil die Ergebnisse "
                                              "der Läufer nicht gelesen werden konnten. Die Datei \"%1\" wurde "
                                              "nicht geschrieben; eine bereits vorhandene Datei dieses Namens bleibt "
                                              "unverändert.")
                                   .arg(path);
        }
        QApplication::restoreOverrideCursor();
    }
    if (!written.ok()) {
        // The choice stays as it was, so that the user can try again, e.g. into another folder.
        m_session.prompter().error(written.message);
        return;
    }
    // After a successful write only the competition ticks are cleared; fields, format and options
    // stay for the next export.
    for (int i = 0; i < m_competitionList->count(); ++i)
        m_competitionList->item(i)->setCheckState(Qt::Unchecked);
    // The user is offered to open the written file, with No as the safe answer.
    if (m_session.prompter().question(rex::exportmessages::Erfolg, SafeAnswer::No))
        m_session.DateiOeffnen(path);
}

} // namespace velocan
