/*
 * Defines special scorings: a name, a kind (individual or team), one competition and its chosen
 * age classes. The inputs stay greyed until newScoring or changeScoring opens them, and
 * m_creatingScoring decides whether storeScoring creates a scoring or changes the selected one.
 * Checking a competition, or choosing a kind, loads the class choices through AltersklassenSetzen,
 * which needs both a competition and a kind. showScoring shows the current list row and its stored
 * values, and m_shownRow records which stored row the inputs show. m_filling stops the list
 * signals that programmatic changes raise. Names pass through el::toListEntry on the way into a
 * list and through el::fromListEntry on the way out.
 */
#include "registration/ui/event_editor/event_editor_special_scorings_page.h"

#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "platform/sound.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

namespace {
    // The store button's caption is kAdd while creating and kChange while changing.
    const QString kAdd = QStringLiteral("&Hinzufügen >>>");
    const QString kChange = QStringLiteral("&Ändern >>>");

    QListWidget* listBox(QWidget* parent, const QString& name)
    {
        auto* list = new QListWidget(parent);
        list->setObjectName(name);
        return list;
    }

    QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // Without autoDefault, Return pressed in a dialog does not trigger the button that last
        // had the focus.
        b->setAutoDefault(false);
        return b;
    }

    void addCheckItem(QListWidget* list, const QString& name)
    {
        // Items show the list-entry form of the name; checkedEntries and setChecks convert back
        // with fromListEntry.
        auto* item = new QListWidgetItem(el::toListEntry(name), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    // The read-only lists show one entry per field of a competition or class line.
    void showFields(QListWidget* list, const QStringList& names)
    {
        for (const QString& name : names) {
            // Empty fields of the line get no entry.
            if (!name.isEmpty())
                list->addItem(el::toListEntry(name));
        }
    }
} // namespace

SpecialScoringsPage::SpecialScoringsPage(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
{
    setObjectName(QStringLiteral("Sonderwertungen"));
    auto* layout = new QGridLayout(this);

    // The inputs of one scoring.
    auto* inputs = new QVBoxLayout;
    m_newScoringButton = button(this, QStringLiteral("Button11"), QStringLiteral("&Neue Sonderwertung"));
    inputs->addWidget(m_newScoringButton);
    inputs->addWidget(new QLabel(QStringLiteral("Bezeichnung"), this));
    m_nameEdit = editorlook::lineEdit(this, QStringLiteral("Edit10"));
    inputs->addWidget(m_nameEdit);
    m_kindGroup = new QGroupBox(QStringLiteral(" Wertung "), this);
    m_kindGroup->setObjectName(QStringLiteral("RadioGroup2"));
    auto* kindLayout = new QHBoxLayout(m_kindGroup);
    m_kinds = new QButtonGroup(m_kindGroup);
    // Each button id in the group equals its index in m_kindRadios, the order kind() reads.
    const QString items[] = { QStringLiteral("Einzel"), QStringLiteral("Mannschaft") };
    for (int i = 0; i < 2; ++i) {
        m_kindRadios[i] = new QRadioButton(items[i], m_kindGroup);
        m_kindRadios[i]->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(i));
        m_kinds->addButton(m_kindRadios[i], i);
        kindLayout->addWidget(m_kindRadios[i]);
    }
    inputs->addWidget(m_kindGroup);
    inputs->addWidget(new QLabel(QStringLiteral("Wettbewerb"), this));
    m_competitionChecks = listBox(this, QStringLiteral("CheckListBox1"));
    inputs->addWidget(m_competitionChecks);
    inputs->addWidget(new QLabel(QStringLiteral("Altersklassen"), this));
    m_classChecks = listBox(this, QStringLiteral("CheckListBox2"));
    inputs->addWidget(m_classChecks);
    layout->addLayout(inputs, 0, 0);

    auto* middle = new QVBoxLayout;
    m_storeButton = button(this, QStringLiteral("Button6"), kAdd);
    middle->addStretch();
    middle->addWidget(m_storeButton);
    middle->addStretch();
    layout->addLayout(middle, 0, 1);

    // The defined scorings and what the selected one holds.
    auto* defined = new QGridLayout;
    defined->addWidget(new QLabel(QStringLiteral("Sonderwertungen"), this), 0, 0);
    m_scoringList = listBox(this, QStringLiteral("ListBox6"));
    defined->addWidget(m_scoringList, 1, 0, 3, 1);
    defined->addWidget(new QLabel(QStringLiteral("Wettbewerb"), this), 0, 1);
    m_scoringCompetitionList = listBox(this, QStringLiteral("ListBox7"));
    defined->addWidget(m_scoringCompetitionList, 1, 1);
    defined->addWidget(new QLabel(QStringLiteral("Altersklassen"), this), 2, 1);
    m_scoringClassList = listBox(this, QStringLiteral("ListBox8"));
    defined->addWidget(m_scoringClassList, 3, 1);
    // The two detail lists only display the selected scoring's fields.
    for (QListWidget* display : { m_scoringCompetitionList, m_scoringClassList }) {
        display->setSelectionMode(QAbstractItemView::NoSelection);
        display->setFocusPolicy(Qt::NoFocus);
    }
    m_changeButton = button(this, QStringLiteral("BitBtn5"), QStringLiteral("Sonderwertung &ändern"));
    m_deleteButton = button(this, QStringLiteral("BitBtn4"), QStringLiteral("Sonder&wertung löschen"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_changeButton);
    commands->addWidget(m_deleteButton);
    defined->addLayout(commands, 4, 0, 1, 2);
    layout->addLayout(defined, 0, 2);

    connect(m_scoringList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            showScoring();
    });
    // A double-click away from every entry does nothing.
    connect(m_scoringList, &QListWidget::itemDoubleClicked, this, [this] { scoringDoubleClicked(); });
    connect(m_newScoringButton, &QPushButton::clicked, this, [this] { newScoring(); });
    connect(m_kinds, &QButtonGroup::idClicked, this, [this] { kindChosen(); });
    // itemChanged also fires for every setCheckState made in code, hence the m_filling check;
    // competitionClicked sets the flag itself while it unchecks the other rows.
    connect(m_competitionChecks, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling)
            competitionClicked(m_competitionChecks->row(item));
    });
    connect(m_storeButton, &QPushButton::clicked, this, [this] { storeScoring(); });
    connect(m_changeButton, &QPushButton::clicked, this, [this] { changeScoring(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteScoring(); });

    // Nothing is selected or being edited yet; enter() sets these buttons properly.
    m_storeButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_changeButton->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Controls

std::optional<ScoringKind> SpecialScoringsPage::kind() const
{
    // With neither button checked, the state setKind(nullopt) produces, there is no kind.
    if (m_kindRadios[0]->isChecked())
        return ScoringKind::Individual;
    if (m_kindRadios[1]->isChecked())
        return ScoringKind::Team;
    return std::nullopt;
}

void SpecialScoringsPage::setKind(std::optional<ScoringKind> chosen)
{
    // An exclusive group cannot be emptied; "no kind" needs it open for a moment.
    m_kinds->setExclusive(false);
    // With nullopt both comparisons are false, so both buttons end up unchecked.
    m_kindRadios[0]->setChecked(chosen == ScoringKind::Individual);
    m_kindRadios[1]->setChecked(chosen == ScoringKind::Team);
    m_kinds->setExclusive(true);
}

QStringList SpecialScoringsPage::checkedEntries(const QListWidget* list)
{
    // The checked names come back in list order, converted from their list form.
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names.append(el::fromListEntry(list->item(i)->text()));
    }
    return names;
}

// value(0) yields an empty string when nothing is checked; competitionClicked keeps at most one
// item checked.
QString SpecialScoringsPage::checkedCompetition() const { return checkedEntries(m_competitionChecks).value(0); }

void SpecialScoringsPage::setChecks(QListWidget* list, const QStringList& names)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // Every item is set: checked when its name is in names, unchecked otherwise.
        item->setCheckState(names.contains(el::fromListEntry(item->text())) ? Qt::Checked : Qt::Unchecked);
    }
}

void SpecialScoringsPage::setInputEnabled(QWidget* input, bool enabled)
{
    input->setEnabled(enabled);
    editorlook::setNextNumberGrey(input, !enabled);
}

void SpecialScoringsPage::refuse(const EditResult& refusal)
{
    m_session.sound().warningBeep();
    m_session.prompter().error(refusal.message);
    // The refusal names the input to focus; any other focus value only shows the message.
    switch (refusal.focus) {
    case EditFocus::Name:
        m_nameEdit->setFocus();
        break;
    case EditFocus::Kind:
        m_kindRadios[0]->setFocus();
        break;
    case EditFocus::CompetitionChoice:
        m_competitionChecks->setFocus();
        break;
    case EditFocus::ClassChoice:
        m_classChecks->setFocus();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers

void SpecialScoringsPage::enter()
{
    // All five lists are rebuilt from the model under m_filling, so selecting row 0 below does not
    // call showScoring too early.
    m_filling = true;
    for (QListWidget* list :
        { m_scoringList, m_scoringCompetitionList, m_scoringClassList, m_competitionChecks, m_classChecks })
        list->clear();
    for (const QString& competition : m_model.competitions().names())
        addCheckItem(m_competitionChecks, competition);
    for (const QString& name : m_model.specialScorings().names())
        m_scoringList->addItem(el::toListEntry(name));
    // The page opens showing: every input greyed, nothing to store.
    m_nameEdit->clear();
    setInputEnabled(m_nameEdit, false);
    setKind(std::nullopt);
    m_kindGroup->setEnabled(false);
    setInputEnabled(m_competitionChecks, false);
    setInputEnabled(m_classChecks, false);
    m_storeButton->setEnabled(false);
    m_newScoringButton->setEnabled(true);
    const bool any = m_scoringList->count() > 0;
    if (any)
        m_scoringList->setCurrentRow(0);
    // The flag is cleared first, so the explicit showScoring call below runs with m_filling false.
    m_filling = false;
    m_deleteButton->setEnabled(any);
    m_changeButton->setEnabled(any);
    if (any) {
        showScoring();
        m_scoringList->setFocus();
    }
}

void SpecialScoringsPage::showScoring()
{
    // Restores the caller's flag afterwards instead of clearing it.
    const bool filling = m_filling;
    m_filling = true;
    m_scoringCompetitionList->clear();
    m_scoringClassList->clear();
    const int row = m_scoringList->currentRow();
    const std::optional<SpecialScoringBlock> block = m_model.specialScorings().at(row);
    // When at() yields no block, m_shownRow becomes -1 and the inputs keep what they held.
    m_shownRow = block ? row : -1;
    if (block) {
        // The kind is set before the classes are loaded, because AltersklassenSetzen reads kind().
        setKind(block->kind());
        showFields(m_scoringCompetitionList, block->competitions);
        showFields(m_scoringClassList, block->classes);
        m_nameEdit->setText(block->Bezeichnung);
        setInputEnabled(m_nameEdit, false);
        m_kindGroup->setEnabled(false);
        setInputEnabled(m_competitionChecks, false);
        setChecks(m_competitionChecks, block->competitions);
        if (!block->competitions.value(0).isEmpty())
            AltersklassenSetzen(block->competitions.first());
        else
            m_classChecks->clear();
        setInputEnabled(m_classChecks, false);
        // The classes are checked only after AltersklassenSetzen has rebuilt the items.
        setChecks(m_classChecks, block->classes);
    }
    m_filling = filling;
    const bool any = m_scoringList->count() > 0;
    m_deleteButton->setEnabled(any);
    m_changeButton->setEnabled(any);
}

bool SpecialScoringsPage::AltersklassenSetzen(const QString& Disziplin)
{
    m_classChecks->clear();
    // The class list is cleared and enabled in every case; without a kind it stays empty, and true
    // leaves the store button untouched.
    setInputEnabled(m_classChecks, true);
    const std::optional<ScoringKind> chosen = kind();
    if (!chosen)
        return true;
    const ClassChoices choices = m_model.specialScorings().classChoices(Disziplin, *chosen);
    // A refusal shows information, disables storing and returns false; kindChosen enables storing
    // again once classes are offered.
    if (!choices.ok()) {
        m_session.sound().warningBeep();
        m_session.prompter().information(choices.refusal);
        m_storeButton->setEnabled(false);
        return false;
    }
    for (const QString& cls : choices.classes)
        addCheckItem(m_classChecks, cls);
    return true;
}

void SpecialScoringsPage::newScoring()
{
    m_nameEdit->clear();
    setInputEnabled(m_nameEdit, true);
    m_nameEdit->setFocus();
    setInputEnabled(m_competitionChecks, true);
    // Under m_filling, unchecking all competitions does not reach competitionClicked.
    m_filling = true;
    setChecks(m_competitionChecks, {});
    m_filling = false;
    m_classChecks->clear();
    setInputEnabled(m_classChecks, true);
    m_creatingScoring = true;
    // -1 makes a later changeScoring reload the stored scoring before editing it.
    m_shownRow = -1;
    m_storeButton->setText(kAdd);
    // Nothing can be stored before a competition is checked.
    m_storeButton->setEnabled(false);
    setKind(std::nullopt);
    m_kindGroup->setEnabled(true);
    m_newScoringButton->setEnabled(false);
}

void SpecialScoringsPage::competitionClicked(int row)
{
    m_filling = true;
    // The competitions act like radio buttons: only the clicked row can stay checked, and
    // unchecking it leaves none checked.
    for (int i = 0; i < m_competitionChecks->count(); ++i) {
        if (i != row)
            m_competitionChecks->item(i)->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    const QString competition = checkedCompetition();
    bool offered = true;
    // Classes are offered only when both a competition and a kind are chosen.
    if (!competition.isEmpty() && kind())
        offered = AltersklassenSetzen(competition);
    else
        m_classChecks->clear();
    // With no competition checked, storing stays possible only when changing, not when creating;
    // otherwise it depends on whether classes were offered.
    m_storeButton->setEnabled(competition.isEmpty() ? !m_creatingScoring : offered);
}

void SpecialScoringsPage::kindChosen()
{
    const QString competition = checkedCompetition();
    // Without a checked competition there is nothing to offer.
    if (competition.isEmpty()) {
        m_classChecks->clear();
        return;
    }
    // Classes offered again after a kind without any: storing is possible once more.
    if (AltersklassenSetzen(competition))
        m_storeButton->setEnabled(true);
}

void SpecialScoringsPage::storeScoring()
{
    // The inputs as they stand; the kind may be empty and the competition blank, and the model
    // refuses such input and names the input to focus.
    const SpecialScoringInput input { m_nameEdit->text(), kind(), checkedCompetition(), checkedEntries(m_classChecks) };
    SpecialScorings scorings = m_model.specialScorings();
    const int row = m_scoringList->currentRow();
    // Creating appends a scoring; changing replaces the one at the selected row.
    const EditResult result = m_creatingScoring ? scorings.create(input) : scorings.change(row, input);
    if (!result) {
        refuse(result);
        return;
    }
    m_kindGroup->setEnabled(false);
    m_filling = true;
    if (m_creatingScoring) {
        // The new entry is appended and selected under m_filling, and showScoring is called
        // explicitly below.
        m_scoringList->addItem(el::toListEntry(input.name));
        m_scoringList->setCurrentRow(m_scoringList->count() - 1);
        m_nameEdit->clear();
        setInputEnabled(m_nameEdit, false);
    } else {
        // A change only renames the entry in place at the same row.
        m_scoringList->item(row)->setText(el::toListEntry(input.name));
    }
    m_filling = false;
    m_model.markChanged();
    // Reloads the stored scoring into the inputs and greys them.
    showScoring();
    m_scoringList->setFocus();
    m_storeButton->setEnabled(false);
    m_newScoringButton->setEnabled(true);
}

void SpecialScoringsPage::changeScoring()
{
    const QListWidgetItem* selected = m_scoringList->currentItem();
    // Without a selected entry there is nothing to change.
    if (!selected)
        return;
    // Changing starts from the scoring as stored, also when the inputs still hold a new one.
    if (m_shownRow != m_scoringList->currentRow())
        showScoring();
    m_creatingScoring = false;
    // The name comes from the list entry, converted back from its list form.
    m_nameEdit->setText(el::fromListEntry(selected->text()));
    setInputEnabled(m_nameEdit, true);
    m_nameEdit->setFocus();
    m_kindGroup->setEnabled(true);
    setInputEnabled(m_competitionChecks, true);
    setInputEnabled(m_classChecks, true);
    m_storeButton->setText(kChange);
    m_storeButton->setEnabled(true);
    m_newScoringButton->setEnabled(false);
}

void SpecialScoringsPage::scoringDoubleClicked() { changeScoring(); }

void SpecialScoringsPage::deleteScoring()
{
    // The question, whose safe answer is No, is asked before the list is checked for entries.
    if (!m_session.prompter().confirm(SpecialScorings::removeQuestion(), SafeAnswer::No))
        return;
    if (m_scoringList->count() == 0)
        return;
    // Removes the scoring at the selected row; a refusal is shown through refuse().
    const EditResult result = m_model.specialScorings().remove(m_scoringList->currentRow());
    if (!result) {
        refuse(result);
        return;
    }
    m_model.markChanged();
    // enter() rebuilds every list from the model, greys the inputs and selects row 0.
    enter();
}

} // namespace velocan
