/*
 * Builds and drives the event editor's competitions page, where competitions are created, changed
 * and deleted and standard age classes are admitted to, withdrawn from and reordered in the
 * selected competition. Each action asks the model's Competitions object to make the edit first
 * and changes the lists only when the returned EditResult succeeds, so the lists mirror the model.
 * The competition list and the team-mark list are kept row for row in step, and m_filling silences
 * the selection handlers while the code itself changes lists. Selecting a competition stores its
 * name and attributes in the model, which the dialogs, the mapping panel and the team-scoring
 * window then work from.
 */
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

    // Left column: the button for new competitions and the standard age classes, with extended
    // selection so that several can be admitted in one step.
    auto* create = new QGroupBox(QStringLiteral(" Neue Wettbewerbe "), this);
    auto* createLayout = new QVBoxLayout(create);
    m_newCompetitionButton = new QPushButton(QStringLiteral("&Neuen Wettbewerb anlegen"), create);
    m_newCompetitionButton->setObjectName(QStringLiteral("Button2"));
    createLayout->addWidget(m_newCompetitionButton);
    createLayout->addWidget(new QLabel(QStringLiteral("Standardaltersklassen"), create));
    m_standardClassList = new QListWidget(create);
    m_standardClassList->setObjectName(QStringLiteral("ListBox4"));
    m_standardClassList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    createLayout->addWidget(m_standardClassList);
    layout->addWidget(create, 0, 0);

    auto* middle = new QVBoxLayout;
    m_addClassesButton = new QPushButton(QStringLiteral("Auswahl hin&zufügen >>"), this);
    m_addClassesButton->setObjectName(QStringLiteral("Button7"));
    middle->addStretch();
    middle->addWidget(m_addClassesButton);
    middle->addStretch();
    layout->addLayout(middle, 0, 1);

    auto* existing = new QGroupBox(QStringLiteral(" Angelegte Wettbewerbe "), this);
    auto* existingLayout = new QGridLayout(existing);
    existingLayout->addWidget(new QLabel(QStringLiteral("Wettbewerbe"), existing), 0, 0);
    existingLayout->addWidget(new QLabel(QStringLiteral("MW"), existing), 0, 1);
    existingLayout->addWidget(new QLabel(QStringLiteral("Altersklassen"), existing), 0, 2);
    m_competitionList = new QListWidget(existing);
    m_competitionList->setObjectName(QStringLiteral("ListBox2"));
    // Row i of this narrow list belongs to row i of m_competitionList and only shows the
    // team-scoring mark, so it takes neither focus nor selection; a click on it is passed on to
    // the competition list by teamMarkClicked.
    m_teamMarkList = new QListWidget(existing);
    m_teamMarkList->setObjectName(QStringLiteral("ListBox5"));
    m_teamMarkList->setMaximumWidth(40);
    m_teamMarkList->setFocusPolicy(Qt::NoFocus);
    m_teamMarkList->setSelectionMode(QAbstractItemView::NoSelection);
    m_competitionClassList = new QListWidget(existing);
    m_competitionClassList->setObjectName(QStringLiteral("ListBox3"));
    existingLayout->addWidget(m_competitionList, 1, 0);
    existingLayout->addWidget(m_teamMarkList, 1, 1);
    existingLayout->addWidget(m_competitionClassList, 1, 2);

    m_classUpButton = new QPushButton(QStringLiteral("▲"), existing);
    m_classUpButton->setObjectName(QStringLiteral("BitBtn6"));
    m_classUpButton->setToolTip(QStringLiteral("Altersklasse nach oben verschieben"));
    m_classDownButton = new QPushButton(QStringLiteral("▼"), existing);
    m_classDownButton->setObjectName(QStringLiteral("BitBtn7"));
    m_classDownButton->setToolTip(QStringLiteral("Altersklasse nach unten verschieben"));
    auto* moves = new QVBoxLayout;
    moves->addWidget(m_classUpButton);
    moves->addWidget(m_classDownButton);
    moves->addStretch();
    existingLayout->addLayout(moves, 1, 3);

    m_deleteCompetitionButton = new QPushButton(QStringLiteral("L&öschen"), existing);
    m_deleteCompetitionButton->setObjectName(QStringLiteral("Button10"));
    m_changeCompetitionButton = new QPushButton(QStringLiteral("&Ändern"), existing);
    m_changeCompetitionButton->setObjectName(QStringLiteral("Button12"));
    m_removeClassButton = new QPushButton(QStringLiteral("Altersklasse &entfernen"), existing);
    m_removeClassButton->setObjectName(QStringLiteral("Button9"));
    m_teamScoringButton = new QPushButton(QStringLiteral("&Mannschaftswertung"), existing);
    m_teamScoringButton->setObjectName(QStringLiteral("Button4"));
    m_mappingButton = new QPushButton(QStringLiteral("Altersklassenma&pping"), existing);
    m_mappingButton->setObjectName(QStringLiteral("Button13"));
    m_mappingButton->setToolTip(
        QStringLiteral("Ermöglicht das Zusammenfassen bereits ausgewählter Standardaltersklassen zu "
                       "neuen Wertungsklassen"));
    // Team scoring and mapping stay off until a selected competition has at least one admitted
    // class.
    setCommandEnabled(m_teamScoringButton, false);
    setCommandEnabled(m_mappingButton, false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { m_deleteCompetitionButton, m_changeCompetitionButton, m_removeClassButton,
             m_teamScoringButton, m_mappingButton })
        buttons->addWidget(button);
    existingLayout->addLayout(buttons, 2, 0, 1, 4);
    layout->addWidget(existing, 0, 2);
    // The mapping panel spans the full width below the three columns.
    m_mappingPanel = new AgeClassMappingPanel(model, session, this);
    layout->addWidget(m_mappingPanel, 1, 0, 1, 3);

    // With auto-default off, pressing Enter in a list or dialog field does not set off one of
    // these buttons.
    for (QPushButton* button :
        { m_newCompetitionButton, m_addClassesButton, m_classUpButton, m_classDownButton, m_deleteCompetitionButton,
            m_changeCompetitionButton, m_removeClassButton, m_teamScoringButton, m_mappingButton })
        button->setAutoDefault(false);

    connect(m_newCompetitionButton, &QPushButton::clicked, this, [this] { newCompetition(); });
    connect(m_addClassesButton, &QPushButton::clicked, this, [this] { addSelectedClasses(); });
    connect(m_removeClassButton, &QPushButton::clicked, this, [this] { removeClass(); });
    connect(m_deleteCompetitionButton, &QPushButton::clicked, this, [this] { deleteCompetition(); });
    connect(m_changeCompetitionButton, &QPushButton::clicked, this, [this] { changeCompetition(); });
    connect(m_mappingButton, &QPushButton::clicked, this, [this] { openAgeClassMapping(); });
    connect(m_teamScoringButton, &QPushButton::clicked, this, [this] { openTeamScoring(); });
    connect(m_teamMarkList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { teamMarkClicked(item); });
    connect(m_classUpButton, &QPushButton::clicked, this, [this] { moveClassUp(); });
    connect(m_classDownButton, &QPushButton::clicked, this, [this] { moveClassDown(); });
    connect(m_competitionList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            competitionSelected();
    });
    // A mouse click makes a row current before it selects it, and the handlers read the selected
    // row: the click itself shows the row once it is selected.
    connect(m_competitionList, &QListWidget::itemClicked, this, [this] {
        if (!m_filling)
            competitionSelected();
    });
    // A double-click away from every entry does nothing.
    connect(m_competitionList, &QListWidget::itemDoubleClicked, this, [this] { changeCompetition(); });
    // The class list gets the same pair of connections as the competition list; classSelected only
    // sets the enabled state of the buttons.
    connect(m_competitionClassList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            classSelected();
    });
    connect(m_competitionClassList, &QListWidget::itemClicked, this, [this] {
        if (!m_filling)
            classSelected();
    });
}

void CompetitionsPage::setCommandEnabled(QPushButton* command, bool enabled) { command->setEnabled(enabled); }

// Yields a null QString when the list has no current item or the current item is not selected, and
// callers test isNull to tell "nothing chosen". Otherwise the row text is turned back into the
// stored name with fromListEntry.
QString CompetitionsPage::selectedEntry(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return el::fromListEntry(item->text());
}

QString CompetitionsPage::selectedCompetition() const { return selectedEntry(m_competitionList); }

// Rebuilds all three lists from the model without making any row current; the class list and the
// model's edited competition are set to the first competition so that they match the first row.
// The caller's m_filling value is saved and restored, so nested calls do not switch the handlers
// back on too early.
void CompetitionsPage::fillCompetitionLists()
{
    const bool filling = m_filling;
    m_filling = true;
    m_competitionList->clear();
    m_teamMarkList->clear();
    m_competitionClassList->clear();
    const Competitions competitions = m_model.competitions();
    const QStringList names = competitions.names();
    for (const QString& name : names) {
        m_competitionList->addItem(el::toListEntry(name));
        // "  x" marks a competition with team scoring; the blank text keeps one row here for each
        // competition row.
        m_teamMarkList->addItem(competitions.hasTeamScoring(name) ? QStringLiteral("  x") : QStringLiteral("   "));
    }
    if (!names.isEmpty()) {
        for (const QString& ageClass : competitions.admittedClasses(names.first()))
            m_competitionClassList->addItem(el::toListEntry(ageClass));
        m_model.setBearbeiteterWettbewerb(names.first());
    }
    m_filling = filling;
}

// Standard classes and "Ändern" stay off until a competition is selected; delete, add and remove
// are turned off only when their list is empty.
void CompetitionsPage::showing()
{
    editorlook::setGrey(m_standardClassList, true);
    m_standardClassList->setEnabled(false);
    m_changeCompetitionButton->setEnabled(false);
    if (m_competitionList->count() == 0) {
        m_addClassesButton->setEnabled(false);
        m_deleteCompetitionButton->setEnabled(false);
    }
    if (m_competitionClassList->count() == 0) {
        m_removeClassButton->setEnabled(false);
        setCommandEnabled(m_mappingButton, false);
    }
}

// Reloads the standard classes from the model's age classes, since the age-class page may have
// changed them, then makes the first competition current silently and calls competitionSelected
// directly so that it runs exactly once.
void CompetitionsPage::enter()
{
    const bool filling = m_filling;
    m_filling = true;
    m_standardClassList->clear();
    for (const QString& name : m_model.ageClasses().names())
        m_standardClassList->addItem(el::toListEntry(name));
    m_filling = filling;
    classSelected();
    if (m_competitionList->count() > 0) {
        m_filling = true;
        m_competitionList->setCurrentRow(0);
        m_filling = filling;
        competitionSelected();
    }
}

// After an import the model's competitions were replaced, so the lists are built again and mapping
// waits for a new selection.
void CompetitionsPage::classesImported()
{
    fillCompetitionLists();
    setCommandEnabled(m_mappingButton, false);
}

void CompetitionsPage::competitionSelected()
{
    // The attributes are reset first so that the model holds no stale values from the previous
    // competition when nothing is selected or reading fails.
    m_model.setWettbewerbsattribute(CompetitionAttributes());
    const bool filling = m_filling;
    m_filling = true;
    m_competitionClassList->clear();
    m_filling = filling;
    const QString name = selectedCompetition();
    if (name.isNull()) {
        editorlook::setGrey(m_standardClassList, true);
        m_standardClassList->setEnabled(false);
        m_addClassesButton->setEnabled(false);
        m_changeCompetitionButton->setEnabled(false);
        setCommandEnabled(m_teamScoringButton, false);
        setCommandEnabled(m_mappingButton, false);
        m_classUpButton->setEnabled(false);
        m_classDownButton->setEnabled(false);
        return;
    }
    m_model.setBearbeiteterWettbewerb(name);
    const Competitions competitions = m_model.competitions();
    CompetitionAttributes attributes;
    // When read returns nothing, default attributes are used, carrying only the name.
    if (const std::optional<CompetitionAttributes> read = competitions.read(name))
        attributes = *read;
    attributes.BearbeiteterWettbewerb = name;
    m_model.setWettbewerbsattribute(attributes);
    m_filling = true;
    for (const QString& ageClass : competitions.admittedClasses(name))
        m_competitionClassList->addItem(el::toListEntry(ageClass));
    m_filling = filling;

    m_standardClassList->setEnabled(true);
    editorlook::setGrey(m_standardClassList, false);
    m_addClassesButton->setEnabled(true);
    m_changeCompetitionButton->setEnabled(true);
    m_deleteCompetitionButton->setEnabled(true);
    // With admitted classes the first one becomes current under m_filling, and classSelected is
    // then called once directly to set the arrow buttons.
    const bool hasClasses = m_competitionClassList->count() > 0;
    if (hasClasses) {
        m_filling = true;
        m_competitionClassList->setCurrentRow(0);
        m_filling = filling;
    }
    m_removeClassButton->setEnabled(hasClasses);
    setCommandEnabled(m_mappingButton, hasClasses);
    setCommandEnabled(m_teamScoringButton, hasClasses);
    if (hasClasses) {
        classSelected();
    } else {
        m_classUpButton->setEnabled(false);
        m_classDownButton->setEnabled(false);
    }
}

// Sets the arrows from the current row: with 3 classes, row 0 disables up and enables down, row 2
// enables up and disables down (2 < 3 - 1 fails), and row -1 disables both.
void CompetitionsPage::classSelected()
{
    const int row = m_competitionClassList->currentRow();
    const int count = m_competitionClassList->count();
    m_removeClassButton->setEnabled(count > 0);
    m_classUpButton->setEnabled(row > 0);
    m_classDownButton->setEnabled(row >= 0 && row < count - 1);
}

// The commands that need classes are switched off while the dialog runs, and the Create dialog
// starts from default attributes with Erfassungsmaske set to -1.
void CompetitionsPage::newCompetition()
{
    m_removeClassButton->setEnabled(false);
    setCommandEnabled(m_teamScoringButton, false);
    setCommandEnabled(m_mappingButton, false);
    CompetitionAttributes attributes;
    attributes.Erfassungsmaske = -1;
    CompetitionDialog dialog(
        CompetitionDialog::Purpose::Create, attributes, m_session.prompter(), m_session.sound(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    attributes = dialog.attributes();
    // The competition is created in the model first; on failure its message is shown and the lists
    // stay unchanged.
    const EditResult result = m_model.competitions().create(attributes);
    if (!result) {
        m_session.prompter().error(result.message);
        return;
    }
    // A new row is appended to both parallel lists with a blank team mark, because a new
    // competition has no team scoring yet.
    m_filling = true;
    m_competitionList->addItem(el::toListEntry(attributes.BearbeiteterWettbewerb));
    m_teamMarkList->addItem(QStringLiteral("   "));
    m_competitionList->setCurrentRow(m_competitionList->count() - 1);
    m_filling = false;
    m_model.markChanged();
    // Runs the selection handler by hand, since the row was made current while m_filling was set.
    competitionSelected();
}

// The Change dialog edits the model's current attributes, as set by competitionSelected for this
// row.
void CompetitionsPage::changeCompetition()
{
    const QString oldName = selectedCompetition();
    if (oldName.isNull())
        return;
    Prompter& prompter = m_session.prompter();
    CompetitionDialog dialog(
        CompetitionDialog::Purpose::Change, m_model.Wettbewerbsattribute(), prompter, m_session.sound(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CompetitionAttributes attributes = dialog.attributes();
    const QString newName = attributes.BearbeiteterWettbewerb;
    Competitions competitions = m_model.competitions();
    // A rename that Competitions marks as needing confirmation asks first; when the answer is no,
    // the edited competition goes back to the old name and nothing is stored.
    if (competitions.renameNeedsConfirmation(oldName, newName)
        && !prompter.question(Competitions::renameQuestion(), SafeAnswer::No)) {
        m_model.setBearbeiteterWettbewerb(oldName);
        return;
    }
    // The change may take time, so the wait cursor is shown only for the call into the model.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditResult result = competitions.change(oldName, attributes);
    QApplication::restoreOverrideCursor();
    if (!result) {
        prompter.error(result.message);
        return;
    }
    // The current row still names the old competition, so its text and its team mark are set to
    // the new name in place.
    const int row = m_competitionList->currentRow();
    m_competitionList->item(row)->setText(el::toListEntry(newName));
    if (QListWidgetItem* mark = m_teamMarkList->item(row))
        mark->setText(competitions.hasTeamScoring(newName) ? QStringLiteral("  x") : QStringLiteral("   "));
    m_model.setBearbeiteterWettbewerb(newName);
    m_model.setWettbewerbsattribute(attributes);
    m_model.markChanged();
    m_session.sound().warningBeep();
    // A successful change may still bring a message, which is shown as a notice.
    if (!result.message.isEmpty())
        prompter.notice(result.message);
}

// Deletion needs a selected competition, a confirmed question, a passing checkRemove and a
// successful remove, in that order; each failed step explains itself and leaves the lists
// untouched.
void CompetitionsPage::deleteCompetition()
{
    const QString name = selectedCompetition();
    Prompter& prompter = m_session.prompter();
    if (name.isNull()) {
        prompter.information(QStringLiteral("Bitte markieren Sie den Wettbewerb, den Sie löschen möchten."));
        return;
    }
    if (!prompter.confirm(Competitions::removeQuestion(), SafeAnswer::No))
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
    // The same row is taken from both parallel lists so that they stay in step.
    const int row = m_competitionList->currentRow();
    m_filling = true;
    delete m_competitionList->takeItem(row);
    delete m_teamMarkList->takeItem(row);
    m_competitionClassList->clear();
    m_removeClassButton->setEnabled(false);
    // The first remaining competition becomes current; with none left the current row becomes -1
    // and competitionSelected turns the commands off.
    if (m_competitionList->count() > 0) {
        m_competitionList->setCurrentRow(0);
        m_deleteCompetitionButton->setEnabled(true);
    } else {
        m_competitionList->setCurrentRow(-1);
        m_deleteCompetitionButton->setEnabled(false);
    }
    m_filling = false;
    competitionSelected();
    m_model.markChanged();
}

// Collects the selected standard classes in list order and admits them to the selected competition
// in one call.
void CompetitionsPage::addSelectedClasses()
{
    m_standardClassList->setEnabled(true);
    const QString competition = selectedCompetition();
    if (competition.isNull())
        return;
    QStringList selected;
    for (int i = 0; i < m_standardClassList->count(); ++i) {
        if (m_standardClassList->item(i)->isSelected())
            selected.append(el::fromListEntry(m_standardClassList->item(i)->text()));
    }
    Competitions competitions = m_model.competitions();
    const EditResult result = competitions.admitClasses(competition, selected);
    if (!result) {
        m_session.prompter().information(result.message);
        return;
    }
    // The class list is rebuilt from the model instead of appending, so it shows the order and
    // content that admitClasses produced, and the first class becomes current.
    m_filling = true;
    m_competitionClassList->clear();
    for (const QString& ageClass : competitions.admittedClasses(competition))
        m_competitionClassList->addItem(el::toListEntry(ageClass));
    m_standardClassList->clearSelection();
    const bool hasClasses = m_competitionClassList->count() > 0;
    if (hasClasses)
        m_competitionClassList->setCurrentRow(0);
    m_filling = false;
    m_removeClassButton->setEnabled(hasClasses);
    setCommandEnabled(m_teamScoringButton, hasClasses);
    setCommandEnabled(m_mappingButton, hasClasses);
    classSelected();
    m_model.markChanged();
}

// The edited competition is set in the model before the class is withdrawn from it.
void CompetitionsPage::removeClass()
{
    const QString ageClass = selectedEntry(m_competitionClassList);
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
    // Only the current row is removed; the first remaining class becomes current, or none when the
    // list is empty.
    delete m_competitionClassList->takeItem(m_competitionClassList->currentRow());
    const bool hasClasses = m_competitionClassList->count() > 0;
    m_competitionClassList->setCurrentRow(hasClasses ? 0 : -1);
    m_filling = false;
    m_model.markChanged();
    setCommandEnabled(m_teamScoringButton, hasClasses);
    setCommandEnabled(m_mappingButton, hasClasses);
    m_removeClassButton->setEnabled(hasClasses);
    classSelected();
}

// Row 0 cannot move up; the model moves the class by -1 first, and the list then mirrors it by
// taking the item and inserting it one row higher, so row 2 becomes row 1 and stays current.
void CompetitionsPage::moveClassUp()
{
    const QString ageClass = selectedEntry(m_competitionClassList);
    if (ageClass.isNull() || m_competitionClassList->currentRow() == 0)
        return;
    const EditResult result = m_model.competitions().moveClass(selectedCompetition(), ageClass, -1);
    if (!result) {
        // A failure without a message returns without a prompt.
        if (!result.message.isEmpty())
            m_session.prompter().information(result.message);
        return;
    }
    const int row = m_competitionClassList->currentRow();
    m_filling = true;
    m_competitionClassList->insertItem(row - 1, m_competitionClassList->takeItem(row));
    m_competitionClassList->setCurrentRow(row - 1);
    m_filling = false;
    classSelected();
    m_model.markChanged();
}

// The last row cannot move down; otherwise the same steps as moveClassUp with +1, so row 1 becomes
// row 2.
void CompetitionsPage::moveClassDown()
{
    const QString ageClass = selectedEntry(m_competitionClassList);
    if (ageClass.isNull() || m_competitionClassList->currentRow() >= m_competitionClassList->count() - 1)
        return;
    const EditResult result = m_model.competitions().moveClass(selectedCompetition(), ageClass, +1);
    if (!result) {
        if (!result.message.isEmpty())
            m_session.prompter().information(result.message);
        return;
    }
    const int row = m_competitionClassList->currentRow();
    m_filling = true;
    m_competitionClassList->insertItem(row + 1, m_competitionClassList->takeItem(row));
    m_competitionClassList->setCurrentRow(row + 1);
    m_filling = false;
    classSelected();
    m_model.markChanged();
}

void CompetitionsPage::openTeamScoring()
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
    // The team-scoring window works on the model's edited competition, so that is set to the
    // selection before the window is created.
    m_model.setBearbeiteterWettbewerb(competition);
    m_model.markChanged();
    m_teamScoring = new TeamScoringWindow(m_model, m_session, this);
    // When team scorings change, the "x" marks of every competition are read again.
    connect(m_teamScoring, &TeamScoringWindow::teamScoringsChanged, this, &CompetitionsPage::markTeamScorings);
    m_teamScoring->show();
}

// Walks rows while both lists have them and sets each mark from the model by the competition's
// name.
void CompetitionsPage::markTeamScorings()
{
    const Competitions competitions = m_model.competitions();
    for (int row = 0; row < m_competitionList->count() && row < m_teamMarkList->count(); ++row) {
        const bool marked = competitions.hasTeamScoring(el::fromListEntry(m_competitionList->item(row)->text()));
        m_teamMarkList->item(row)->setText(marked ? QStringLiteral("  x") : QStringLiteral("   "));
    }
}

// A click on a mark selects the competition in the same row; setCurrentRow sends
// currentRowChanged, which calls competitionSelected unless m_filling is set.
void CompetitionsPage::teamMarkClicked(QListWidgetItem* item)
{
    const int row = m_teamMarkList->row(item);
    m_teamMarkList->clearSelection();
    if (row < 0 || row >= m_competitionList->count())
        return;
    m_competitionList->setCurrentRow(row);
    m_competitionList->setFocus();
}

// The mapping opens for the model's edited competition; when openMapping reports a change,
// competitionSelected reads that competition again and refills its class list.
void CompetitionsPage::openAgeClassMapping()
{
    if (m_mappingPanel->openMapping(m_model.BearbeiteterWettbewerb()))
        competitionSelected();
}

} // namespace velocan
