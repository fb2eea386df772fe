#include "registration/ui/event_editor/event_editor_competitions_page.h"

#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"
#include "registration/ui/event_editor/age_class_mapping_dialog.h"
#include "registration/ui/event_editor/competition_dialog.h"
#include "registration/ui/teams/team_scoring_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

CompetitionsPage::CompetitionsPage(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
{
    setObjectName(QStringLiteral("Wettbewerbe"));
    auto* layout = new QGridLayout(this);

    auto* create = new QGroupBox(QStringLiteral(" Neue Wettbewerbe "), this);
    auto* createLayout = new QVBoxLayout(create);
    Button2 = new QPushButton(QStringLiteral("&Neuen Wettbewerb anlegen"), create);
    Button2->setObjectName(QStringLiteral("Button2"));
    createLayout->addWidget(Button2);
    createLayout->addWidget(new QLabel(QStringLiteral("Standardaltersklassen"), create));
    ListBox4 = new QListWidget(create);
    ListBox4->setObjectName(QStringLiteral("ListBox4"));
    ListBox4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    createLayout->addWidget(ListBox4);
    layout->addWidget(create, 0, 0);

    auto* middle = new QVBoxLayout;
    Button7 = new QPushButton(QStringLiteral("Auswahl hin&zufügen >>"), this);
    Button7->setObjectName(QStringLiteral("Button7"));
    middle->addStretch();
    middle->addWidget(Button7);
    middle->addStretch();
    layout->addLayout(middle, 0, 1);

    auto* existing = new QGroupBox(QStringLiteral(" Angelegte Wettbewerbe "), this);
    auto* existingLayout = new QGridLayout(existing);
    existingLayout->addWidget(new QLabel(QStringLiteral("Wettbewerbe"), existing), 0, 0);
    existingLayout->addWidget(new QLabel(QStringLiteral("MW"), existing), 0, 1);
    existingLayout->addWidget(new QLabel(QStringLiteral("Altersklassen"), existing), 0, 2);
    ListBox2 = new QListWidget(existing);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox5 = new QListWidget(existing);
    ListBox5->setObjectName(QStringLiteral("ListBox5"));
    ListBox5->setMaximumWidth(40);
    ListBox5->setFocusPolicy(Qt::NoFocus);
    ListBox5->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox3 = new QListWidget(existing);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    existingLayout->addWidget(ListBox2, 1, 0);
    existingLayout->addWidget(ListBox5, 1, 1);
    existingLayout->addWidget(ListBox3, 1, 2);

    BitBtn6 = new QPushButton(QStringLiteral("▲"), existing);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setToolTip(QStringLiteral("Altersklasse nach oben verschieben"));
    BitBtn7 = new QPushButton(QStringLiteral("▼"), existing);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    BitBtn7->setToolTip(QStringLiteral("Altersklasse nach unten verschieben"));
    auto* moves = new QVBoxLayout;
    moves->addWidget(BitBtn6);
    moves->addWidget(BitBtn7);
    moves->addStretch();
    existingLayout->addLayout(moves, 1, 3);

    Button10 = new QPushButton(QStringLiteral("L&öschen"), existing);
    Button10->setObjectName(QStringLiteral("Button10"));
    Button12 = new QPushButton(QStringLiteral("&Ändern"), existing);
    Button12->setObjectName(QStringLiteral("Button12"));
    Button9 = new QPushButton(QStringLiteral("Altersklasse &entfernen"), existing);
    Button9->setObjectName(QStringLiteral("Button9"));
    Button4 = new QPushButton(QStringLiteral("&Mannschaftswertung"), existing);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button13 = new QPushButton(QStringLiteral("Altersklassenma&pping"), existing);
    Button13->setObjectName(QStringLiteral("Button13"));
    Button13->setToolTip(QStringLiteral("Ermöglicht das Zusammenfassen bereits ausgewählter Standardaltersklassen zu "
                                        "neuen Wertungsklassen"));
    setCommandEnabled(Button4, false);
    setCommandEnabled(Button13, false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { Button10, Button12, Button9, Button4, Button13 })
        buttons->addWidget(button);
    existingLayout->addLayout(buttons, 2, 0, 1, 4);
    layout->addWidget(existing, 0, 2);
    Panel3 = new AgeClassMappingPanel(model, session, this);
    layout->addWidget(Panel3, 1, 0, 1, 3);

    for (QPushButton* button : { Button2, Button7, BitBtn6, BitBtn7, Button10, Button12, Button9, Button4, Button13 })
        button->setAutoDefault(false);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(ListBox5, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListBox5Click(item); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ListBox2Click();
    });
    // A mouse click makes a row current before it selects it, and the handlers read the selected
    // row: the click itself shows the row once it is selected.
    connect(ListBox2, &QListWidget::itemClicked, this, [this] {
        if (!m_filling)
            ListBox2Click();
    });
    // A double-click away from every entry does nothing.
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { Button12Click(); });
    connect(ListBox3, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ListBox3Click();
    });
    connect(ListBox3, &QListWidget::itemClicked, this, [this] {
        if (!m_filling)
            ListBox3Click();
    });
}

void CompetitionsPage::setCommandEnabled(QPushButton* command, bool enabled) { command->setEnabled(enabled); }

QString CompetitionsPage::selectedEntry(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return el::fromListEntry(item->text());
}

QString CompetitionsPage::selectedCompetition() const { return selectedEntry(ListBox2); }

void CompetitionsPage::fillCompetitionLists()
{
    const bool filling = m_filling;
    m_filling = true;
    ListBox2->clear();
    ListBox5->clear();
    ListBox3->clear();
    const Competitions competitions = m_model.competitions();
    const QStringList names = competitions.names();
    for (const QString& name : names) {
        ListBox2->addItem(el::toListEntry(name));
        ListBox5->addItem(competitions.hasTeamScoring(name) ? QStringLiteral("  x") : QStringLiteral("   "));
    }
    if (!names.isEmpty()) {
        for (const QString& ageClass : competitions.admittedClasses(names.first()))
            ListBox3->addItem(el::toListEntry(ageClass));
        m_model.setBearbeiteterWettbewerb(names.first());
    }
    m_filling = filling;
}

void CompetitionsPage::showing()
{
    editorlook::setGrey(ListBox4, true);
    ListBox4->setEnabled(false);
    Button12->setEnabled(false);
    if (ListBox2->count() == 0) {
        Button7->setEnabled(false);
        Button10->setEnabled(false);
    }
    if (ListBox3->count() == 0) {
        Button9->setEnabled(false);
        setCommandEnabled(Button13, false);
    }
}

void CompetitionsPage::enter()
{
    const bool filling = m_filling;
    m_filling = true;
    ListBox4->clear();
    for (const QString& name : m_model.ageClasses().names())
        ListBox4->addItem(el::toListEntry(name));
    m_filling = filling;
    ListBox3Click();
    if (ListBox2->count() > 0) {
        m_filling = true;
        ListBox2->setCurrentRow(0);
        m_filling = filling;
        ListBox2Click();
    }
}

void CompetitionsPage::classesImported()
{
    fillCompetitionLists();
    setCommandEnabled(Button13, false);
}

void CompetitionsPage::ListBox2Click()
{
    m_model.setWettbewerbsattribute(CompetitionAttributes());
    const bool filling = m_filling;
    m_filling = true;
    ListBox3->clear();
    m_filling = filling;
    const QString name = selectedCompetition();
    if (name.isNull()) {
        editorlook::setGrey(ListBox4, true);
        ListBox4->setEnabled(false);
        Button7->setEnabled(false);
        Button12->setEnabled(false);
        setCommandEnabled(Button4, false);
        setCommandEnabled(Button13, false);
        BitBtn6->setEnabled(false);
        BitBtn7->setEnabled(false);
        return;
    }
    m_model.setBearbeiteterWettbewerb(name);
    const Competitions competitions = m_model.competitions();
    CompetitionAttributes attributes;
    if (const std::optional<CompetitionAttributes> read = competitions.read(name))
        attributes = *read;
    attributes.BearbeiteterWettbewerb = name;
    m_model.setWettbewerbsattribute(attributes);
    m_filling = true;
    for (const QString& ageClass : competitions.admittedClasses(name))
        ListBox3->addItem(el::toListEntry(ageClass));
    m_filling = filling;

    ListBox4->setEnabled(true);
    editorlook::setGrey(ListBox4, false);
    Button7->setEnabled(true);
    Button12->setEnabled(true);
    Button10->setEnabled(true);
    const bool hasClasses = ListBox3->count() > 0;
    if (hasClasses) {
        m_filling = true;
        ListBox3->setCurrentRow(0);
        m_filling = filling;
    }
    Button9->setEnabled(hasClasses);
    setCommandEnabled(Button13, hasClasses);
    setCommandEnabled(Button4, hasClasses);
    if (hasClasses) {
        ListBox3Click();
    } else {
        BitBtn6->setEnabled(false);
        BitBtn7->setEnabled(false);
    }
}

void CompetitionsPage::ListBox3Click()
{
    const int row = ListBox3->currentRow();
    const int count = ListBox3->count();
    Button9->setEnabled(count > 0);
    BitBtn6->setEnabled(row > 0);
    BitBtn7->setEnabled(row >= 0 && row < count - 1);
}

void CompetitionsPage::Button2Click()
{
    Button9->setEnabled(false);
    setCommandEnabled(Button4, false);
    setCommandEnabled(Button13, false);
    CompetitionAttributes attributes;
    attributes.Erfassungsmaske = -1;
    CompetitionDialog dialog(CompetitionDialog::Anlegen, attributes, m_session.prompter(), m_session.sound(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    attributes = dialog.attributes();
    const EditResult result = m_model.competitions().create(attributes);
    if (!result) {
        m_session.prompter().error(result.message);
        return;
    }
    m_filling = true;
    ListBox2->addItem(el::toListEntry(attributes.BearbeiteterWettbewerb));
    ListBox5->addItem(QStringLiteral("   "));
    ListBox2->setCurrentRow(ListBox2->count() - 1);
    m_filling = false;
    m_model.markChanged();
    ListBox2Click();
}

void CompetitionsPage::Button12Click()
{
    const QString oldName = selectedCompetition();
    if (oldName.isNull())
        return;
    Prompter& prompter = m_session.prompter();
    CompetitionDialog dialog(
        CompetitionDialog::Aendern, m_model.Wettbewerbsattribute(), prompter, m_session.sound(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CompetitionAttributes attributes = dialog.attributes();
    const QString newName = attributes.BearbeiteterWettbewerb;
    Competitions competitions = m_model.competitions();
    if (competitions.renameNeedsConfirmation(oldName, newName) && !prompter.question(Competitions::renameQuestion())) {
        m_model.setBearbeiteterWettbewerb(oldName);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditResult result = competitions.change(oldName, attributes);
    QApplication::restoreOverrideCursor();
    if (!result) {
        prompter.error(result.message);
        return;
    }
    const int row = ListBox2->currentRow();
    ListBox2->item(row)->setText(el::toListEntry(newName));
    if (QListWidgetItem* mark = ListBox5->item(row))
        mark->setText(competitions.hasTeamScoring(newName) ? QStringLiteral("  x") : QStringLiteral("   "));
    m_model.setBearbeiteterWettbewerb(newName);
    m_model.setWettbewerbsattribute(attributes);
    m_model.markChanged();
    m_session.sound().warningBeep();
    if (!result.message.isEmpty())
        prompter.notice(result.message);
}

void CompetitionsPage::Button10Click()
{
    const QString name = selectedCompetition();
    Prompter& prompter = m_session.prompter();
    if (name.isNull()) {
        prompter.information(QStringLiteral("Bitte markieren Sie den Wettbewerb, den Sie löschen möchten."));
        return;
    }
    if (!prompter.confirm(Competitions::removeQuestion()))
        return;
    Competitions competitions = m_model.competitions();
    const EditResult guard = competitions.checkRemove(name);
    if (!guard) {
        prompter.information(guard.message);
        return;
    }
    const EditResult result = competitions.remove(name);
    if (!result) {
        prompter.information(result.message);
        return;
    }
    const int row = ListBox2->currentRow();
    m_filling = true;
    delete ListBox2->takeItem(row);
    delete ListBox5->takeItem(row);
    ListBox3->clear();
    Button9->setEnabled(false);
    if (ListBox2->count() > 0) {
        ListBox2->setCurrentRow(0);
        Button10->setEnabled(true);
    } else {
        ListBox2->setCurrentRow(-1);
        Button10->setEnabled(false);
    }
    m_filling = false;
    ListBox2Click();
    m_model.markChanged();
}

void CompetitionsPage::Button7Click()
{
    ListBox4->setEnabled(true);
    const QString competition = selectedCompetition();
    if (competition.isNull())
        return;
    QStringList selected;
    for (int i = 0; i < ListBox4->count(); ++i) {
        if (ListBox4->item(i)->isSelected())
            selected.append(el::fromListEntry(ListBox4->item(i)->text()));
    }
    Competitions competitions = m_model.competitions();
    const EditResult result = competitions.admitClasses(competition, selected);
    if (!result) {
        m_session.prompter().information(result.message);
        return;
    }
    m_filling = true;
    ListBox3->clear();
    for (const QString& ageClass : competitions.admittedClasses(competition))
        ListBox3->addItem(el::toListEntry(ageClass));
    ListBox4->clearSelection();
    const bool hasClasses = ListBox3->count() > 0;
    if (hasClasses)
        ListBox3->setCurrentRow(0);
    m_filling = false;
    Button9->setEnabled(hasClasses);
    setCommandEnabled(Button4, hasClasses);
    setCommandEnabled(Button13, hasClasses);
    ListBox3Click();
    m_model.markChanged();
}

void CompetitionsPage::Button9Click()
{
    const QString ageClass = selectedEntry(ListBox3);
    if (ageClass.isNull()) {
        m_session.prompter().information(
            QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie löschen möchten."));
        return;
    }
    const QString competition = selectedCompetition();
    m_model.setBearbeiteterWettbewerb(competition);
    const EditResult result = m_model.competitions().withdrawClass(competition, ageClass);
    if (!result) {
        m_session.prompter().information(result.message);
        return;
    }
    m_filling = true;
    delete ListBox3->takeItem(ListBox3->currentRow());
    const bool hasClasses = ListBox3->count() > 0;
    ListBox3->setCurrentRow(hasClasses ? 0 : -1);
    m_filling = false;
    m_model.markChanged();
    setCommandEnabled(Button4, hasClasses);
    setCommandEnabled(Button13, hasClasses);
    Button9->setEnabled(hasClasses);
    ListBox3Click();
}

void CompetitionsPage::BitBtn6Click()
{
    const QString ageClass = selectedEntry(ListBox3);
    if (ageClass.isNull() || ListBox3->currentRow() == 0)
        return;
    const EditResult result = m_model.competitions().moveClass(selectedCompetition(), ageClass, -1);
    if (!result)
        return;
    const int row = ListBox3->currentRow();
    m_filling = true;
    ListBox3->insertItem(row - 1, ListBox3->takeItem(row));
    ListBox3->setCurrentRow(row - 1);
    m_filling = false;
    ListBox3Click();
    m_model.markChanged();
}

void CompetitionsPage::BitBtn7Click()
{
    const QString ageClass = selectedEntry(ListBox3);
    if (ageClass.isNull() || ListBox3->currentRow() >= ListBox3->count() - 1)
        return;
    const EditResult result = m_model.competitions().moveClass(selectedCompetition(), ageClass, +1);
    if (!result)
        return;
    const int row = ListBox3->currentRow();
    m_filling = true;
    ListBox3->insertItem(row + 1, ListBox3->takeItem(row));
    ListBox3->setCurrentRow(row + 1);
    m_filling = false;
    ListBox3Click();
    m_model.markChanged();
}

void CompetitionsPage::Button4Click()
{
    const QString competition = selectedCompetition();
    if (competition.isNull())
        return;
    // One team-scoring window at a time: the open one is closed first (it may ask to store).
    if (m_teamScoring && m_teamScoring->isVisible() && !m_teamScoring->close()) {
        m_teamScoring->raise();
        m_teamScoring->activateWindow();
        return;
    }
    m_model.setBearbeiteterWettbewerb(competition);
    m_model.markChanged();
    m_teamScoring = new TeamScoringWindow(m_model, m_session, this);
    connect(m_teamScoring, &TeamScoringWindow::teamScoringsChanged, this, &CompetitionsPage::ListBox5Lesen);
    m_teamScoring->show();
}

void CompetitionsPage::ListBox5Lesen()
{
    const Competitions competitions = m_model.competitions();
    for (int row = 0; row < ListBox2->count() && row < ListBox5->count(); ++row) {
        const bool marked = competitions.hasTeamScoring(el::fromListEntry(ListBox2->item(row)->text()));
        ListBox5->item(row)->setText(marked ? QStringLiteral("  x") : QStringLiteral("   "));
    }
}

void CompetitionsPage::ListBox5Click(QListWidgetItem* item)
{
    const int row = ListBox5->row(item);
    ListBox5->clearSelection();
    if (row < 0 || row >= ListBox2->count())
        return;
    ListBox2->setCurrentRow(row);
    ListBox2->setFocus();
}

void CompetitionsPage::Button13Click()
{
    if (Panel3->Button13Click(m_model.BearbeiteterWettbewerb()))
        ListBox2Click();
}

} // namespace velocan
