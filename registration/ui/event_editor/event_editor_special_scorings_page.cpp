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
        b->setAutoDefault(false);
        return b;
    }

    void addCheckItem(QListWidget* list, const QString& name)
    {
        auto* item = new QListWidgetItem(el::toListEntry(name), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    // The read-only lists show one entry per field of a competition or class line.
    void showFields(QListWidget* list, const QStringList& names)
    {
        for (const QString& name : names) {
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
    Button11 = button(this, QStringLiteral("Button11"), QStringLiteral("&Neue Sonderwertung"));
    inputs->addWidget(Button11);
    inputs->addWidget(new QLabel(QStringLiteral("Bezeichnung"), this));
    Edit10 = editorlook::lineEdit(this, QStringLiteral("Edit10"));
    inputs->addWidget(Edit10);
    RadioGroup2 = new QGroupBox(QStringLiteral(" Wertung "), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    auto* kindLayout = new QHBoxLayout(RadioGroup2);
    m_kinds = new QButtonGroup(RadioGroup2);
    const QString items[] = { QStringLiteral("Einzel"), QStringLiteral("Mannschaft") };
    for (int i = 0; i < 2; ++i) {
        RadioItems[i] = new QRadioButton(items[i], RadioGroup2);
        RadioItems[i]->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(i));
        m_kinds->addButton(RadioItems[i], i);
        kindLayout->addWidget(RadioItems[i]);
    }
    inputs->addWidget(RadioGroup2);
    inputs->addWidget(new QLabel(QStringLiteral("Wettbewerb"), this));
    CheckListBox1 = listBox(this, QStringLiteral("CheckListBox1"));
    inputs->addWidget(CheckListBox1);
    inputs->addWidget(new QLabel(QStringLiteral("Altersklassen"), this));
    CheckListBox2 = listBox(this, QStringLiteral("CheckListBox2"));
    inputs->addWidget(CheckListBox2);
    layout->addLayout(inputs, 0, 0);

    auto* middle = new QVBoxLayout;
    Button6 = button(this, QStringLiteral("Button6"), kAdd);
    middle->addStretch();
    middle->addWidget(Button6);
    middle->addStretch();
    layout->addLayout(middle, 0, 1);

    // The defined scorings and what the selected one holds.
    auto* defined = new QGridLayout;
    defined->addWidget(new QLabel(QStringLiteral("Sonderwertungen"), this), 0, 0);
    ListBox6 = listBox(this, QStringLiteral("ListBox6"));
    defined->addWidget(ListBox6, 1, 0, 3, 1);
    defined->addWidget(new QLabel(QStringLiteral("Wettbewerb"), this), 0, 1);
    ListBox7 = listBox(this, QStringLiteral("ListBox7"));
    defined->addWidget(ListBox7, 1, 1);
    defined->addWidget(new QLabel(QStringLiteral("Altersklassen"), this), 2, 1);
    ListBox8 = listBox(this, QStringLiteral("ListBox8"));
    defined->addWidget(ListBox8, 3, 1);
    for (QListWidget* display : { ListBox7, ListBox8 }) {
        display->setSelectionMode(QAbstractItemView::NoSelection);
        display->setFocusPolicy(Qt::NoFocus);
    }
    BitBtn5 = button(this, QStringLiteral("BitBtn5"), QStringLiteral("Sonderwertung &ändern"));
    BitBtn4 = button(this, QStringLiteral("BitBtn4"), QStringLiteral("Sonder&wertung löschen"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(BitBtn5);
    commands->addWidget(BitBtn4);
    defined->addLayout(commands, 4, 0, 1, 2);
    layout->addLayout(defined, 0, 2);

    connect(ListBox6, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ListBox6Click();
    });
    // A double-click away from every entry does nothing.
    connect(ListBox6, &QListWidget::itemDoubleClicked, this, [this] { ListBox6DblClick(); });
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(m_kinds, &QButtonGroup::idClicked, this, [this] { RadioGroup2Click(); });
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling)
            CheckListBox1Click(CheckListBox1->row(item));
    });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });

    Button6->setEnabled(false);
    BitBtn4->setEnabled(false);
    BitBtn5->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Controls

std::optional<ScoringKind> SpecialScoringsPage::kind() const
{
    if (RadioItems[0]->isChecked())
        return ScoringKind::Individual;
    if (RadioItems[1]->isChecked())
        return ScoringKind::Team;
    return std::nullopt;
}

void SpecialScoringsPage::setKind(std::optional<ScoringKind> chosen)
{
    // An exclusive group cannot be emptied; "no kind" needs it open for a moment.
    m_kinds->setExclusive(false);
    RadioItems[0]->setChecked(chosen == ScoringKind::Individual);
    RadioItems[1]->setChecked(chosen == ScoringKind::Team);
    m_kinds->setExclusive(true);
}

QStringList SpecialScoringsPage::checkedEntries(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names.append(el::fromListEntry(list->item(i)->text()));
    }
    return names;
}

QString SpecialScoringsPage::checkedCompetition() const { return checkedEntries(CheckListBox1).value(0); }

void SpecialScoringsPage::setChecks(QListWidget* list, const QStringList& names)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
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
    switch (refusal.focus) {
    case EditFocus::Name:
        Edit10->setFocus();
        break;
    case EditFocus::Kind:
        RadioItems[0]->setFocus();
        break;
    case EditFocus::CompetitionChoice:
        CheckListBox1->setFocus();
        break;
    case EditFocus::ClassChoice:
        CheckListBox2->setFocus();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers

void SpecialScoringsPage::enter()
{
    m_filling = true;
    for (QListWidget* list : { ListBox6, ListBox7, ListBox8, CheckListBox1, CheckListBox2 })
        list->clear();
    for (const QString& competition : m_model.competitions().names())
        addCheckItem(CheckListBox1, competition);
    for (const QString& name : m_model.specialScorings().names())
        ListBox6->addItem(el::toListEntry(name));
    // The page opens showing: every input greyed, nothing to store.
    Edit10->clear();
    setInputEnabled(Edit10, false);
    setKind(std::nullopt);
    RadioGroup2->setEnabled(false);
    setInputEnabled(CheckListBox1, false);
    setInputEnabled(CheckListBox2, false);
    Button6->setEnabled(false);
    Button11->setEnabled(true);
    const bool any = ListBox6->count() > 0;
    if (any)
        ListBox6->setCurrentRow(0);
    m_filling = false;
    BitBtn4->setEnabled(any);
    BitBtn5->setEnabled(any);
    if (any) {
        ListBox6Click();
        ListBox6->setFocus();
    }
}

void SpecialScoringsPage::ListBox6Click()
{
    const bool filling = m_filling;
    m_filling = true;
    ListBox7->clear();
    ListBox8->clear();
    const int row = ListBox6->currentRow();
    const std::optional<SpecialScoringBlock> block = m_model.specialScorings().at(row);
    m_shownRow = block ? row : -1;
    if (block) {
        setKind(block->kind());
        showFields(ListBox7, block->competitions);
        showFields(ListBox8, block->classes);
        Edit10->setText(block->Bezeichnung);
        setInputEnabled(Edit10, false);
        RadioGroup2->setEnabled(false);
        setInputEnabled(CheckListBox1, false);
        setChecks(CheckListBox1, block->competitions);
        if (!block->competitions.value(0).isEmpty())
            AltersklassenSetzen(block->competitions.first());
        else
            CheckListBox2->clear();
        setInputEnabled(CheckListBox2, false);
        setChecks(CheckListBox2, block->classes);
    }
    m_filling = filling;
    const bool any = ListBox6->count() > 0;
    BitBtn4->setEnabled(any);
    BitBtn5->setEnabled(any);
}

bool SpecialScoringsPage::AltersklassenSetzen(const QString& Disziplin)
{
    CheckListBox2->clear();
    setInputEnabled(CheckListBox2, true);
    const std::optional<ScoringKind> chosen = kind();
    if (!chosen)
        return true;
    const ClassChoices choices = m_model.specialScorings().classChoices(Disziplin, *chosen);
    if (!choices.ok()) {
        m_session.sound().warningBeep();
        m_session.prompter().information(choices.refusal);
        Button6->setEnabled(false);
        return false;
    }
    for (const QString& cls : choices.classes)
        addCheckItem(CheckListBox2, cls);
    return true;
}

void SpecialScoringsPage::Button11Click()
{
    Edit10->clear();
    setInputEnabled(Edit10, true);
    Edit10->setFocus();
    setInputEnabled(CheckListBox1, true);
    m_filling = true;
    setChecks(CheckListBox1, {});
    m_filling = false;
    CheckListBox2->clear();
    setInputEnabled(CheckListBox2, true);
    m_neueSonderwertung = true;
    m_shownRow = -1;
    Button6->setText(kAdd);
    // Nothing can be stored before a competition is checked.
    Button6->setEnabled(false);
    setKind(std::nullopt);
    RadioGroup2->setEnabled(true);
    Button11->setEnabled(false);
}

void SpecialScoringsPage::CheckListBox1Click(int row)
{
    m_filling = true;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (i != row)
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    const QString competition = checkedCompetition();
    bool offered = true;
    if (!competition.isEmpty() && kind())
        offered = AltersklassenSetzen(competition);
    else
        CheckListBox2->clear();
    Button6->setEnabled(competition.isEmpty() ? !m_neueSonderwertung : offered);
}

void SpecialScoringsPage::RadioGroup2Click()
{
    const QString competition = checkedCompetition();
    if (competition.isEmpty()) {
        CheckListBox2->clear();
        return;
    }
    // Classes offered again after a kind without any: storing is possible once more.
    if (AltersklassenSetzen(competition))
        Button6->setEnabled(true);
}

void SpecialScoringsPage::Button6Click()
{
    const SpecialScoringInput input { Edit10->text(), kind(), checkedCompetition(), checkedEntries(CheckListBox2) };
    SpecialScorings scorings = m_model.specialScorings();
    const int row = ListBox6->currentRow();
    const EditResult result = m_neueSonderwertung ? scorings.create(input) : scorings.change(row, input);
    if (!result) {
        refuse(result);
        return;
    }
    RadioGroup2->setEnabled(false);
    m_filling = true;
    if (m_neueSonderwertung) {
        ListBox6->addItem(el::toListEntry(input.name));
        ListBox6->setCurrentRow(ListBox6->count() - 1);
        Edit10->clear();
        setInputEnabled(Edit10, false);
    } else {
        ListBox6->item(row)->setText(el::toListEntry(input.name));
    }
    m_filling = false;
    m_model.markChanged();
    ListBox6Click();
    ListBox6->setFocus();
    Button6->setEnabled(false);
    Button11->setEnabled(true);
}

void SpecialScoringsPage::BitBtn5Click()
{
    const QListWidgetItem* selected = ListBox6->currentItem();
    if (!selected)
        return;
    // Changing starts from the scoring as stored, also when the inputs still hold a new one.
    if (m_shownRow != ListBox6->currentRow())
        ListBox6Click();
    m_neueSonderwertung = false;
    Edit10->setText(el::fromListEntry(selected->text()));
    setInputEnabled(Edit10, true);
    Edit10->setFocus();
    RadioGroup2->setEnabled(true);
    setInputEnabled(CheckListBox1, true);
    setInputEnabled(CheckListBox2, true);
    Button6->setText(kChange);
    Button6->setEnabled(true);
    Button11->setEnabled(false);
}

void SpecialScoringsPage::ListBox6DblClick() { BitBtn5Click(); }

void SpecialScoringsPage::BitBtn4Click()
{
    if (!m_session.prompter().confirm(SpecialScorings::removeQuestion()))
        return;
    if (ListBox6->count() == 0)
        return;
    const EditResult result = m_model.specialScorings().remove(ListBox6->currentRow());
    if (!result) {
        refuse(result);
        return;
    }
    m_model.markChanged();
    enter();
}

} // namespace velocan
