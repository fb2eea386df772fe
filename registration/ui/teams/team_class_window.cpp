/*
 * Builds and drives the window that edits the team classes of one team scoring as a TeamClassDraft
 * copied from the lines handed in. The left side lists the admitted individual classes for
 * marking; the right side lists the draft's team classes and the classes of the selected one.
 * m_entering switches the add button between two jobs: making a new team class from the typed name
 * and the marked classes, or adding the marked classes to the selected team class. Each handler
 * edits the draft and then refreshes the lists, mostly through showTeamClasses, and a hidden
 * rename panel changes a team class's name; only acceptTeamClasses emits the draft's lines.
 */
#include "registration/ui/teams/team_class_window.h"

#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"
#include "registration/ui/editor_look.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    }

    QListWidget* list(QWidget* parent, const QString& name)
    {
        auto* l = new QListWidget(parent);
        l->setObjectName(name);
        return l;
    }

    // A new team class is typed only after "&Neue Altersklasse anlegen"; until then the field is
    // grey ($C0C0C0 with text $808080).
    void setNameFieldGrey(QLineEdit* field, bool grey)
    {
        QPalette palette = field->palette();
        const QColor base = grey ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white);
        const QColor text = grey ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
        // All three colour groups get the same colours, so the grey look does not change when the
        // window loses focus or the field is disabled, which it is while grey.
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Text, text);
        }
        field->setPalette(palette);
        field->setEnabled(!grey);
    }

    // Asked both by the Escape handler and by mayDropRename before either closing button acts.
    const QString kDropRenameQuestion
        = QStringLiteral("Die geänderte Bezeichnung ist noch nicht übernommen.\n\rMöchten Sie die Änderung verwerfen?");
} // namespace

// m_handedLines stays as handed in so draftTyped can compare the draft with it.
TeamClassWindow::TeamClassWindow(const QString& title, const QStringList& admittedClasses,
    const QStringList& teamClassLines, Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_handedLines(teamClassLines)
    , m_draft(teamClassLines)
    , m_prompter(prompter)
    , m_sound(sound)
{
    setObjectName(QStringLiteral("Form36"));
    setWindowTitle(QStringLiteral("Altersklassen für Mannschaftswertung festlegen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);

    m_scoringLabel = new QLabel(title, this);
    m_scoringLabel->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_scoringLabel->font();
    bold.setBold(true);
    m_scoringLabel->setFont(bold);
    layout->addWidget(m_scoringLabel, 0, 0, 1, 3);

    auto* fresh = new QGroupBox(QStringLiteral(" neue Mannschaftsaltersklassen "), this);
    auto* freshLayout = new QVBoxLayout(fresh);
    m_newClassEdit = editorlook::lineEdit(fresh, QStringLiteral("Edit1"));
    m_newClassButton = button(fresh, QStringLiteral("Button1"), QStringLiteral("&Neue Altersklasse anlegen"));
    m_individualClassList = list(fresh, QStringLiteral("ListBox1"));
    // A click toggles a class's mark, so several can be marked without a modifier key.
    m_individualClassList->setSelectionMode(QAbstractItemView::MultiSelection);
    freshLayout->addWidget(m_newClassEdit);
    freshLayout->addWidget(m_newClassButton);
    freshLayout->addWidget(new QLabel(QStringLiteral("Einzelwertungsaltersklassen"), fresh));
    freshLayout->addWidget(m_individualClassList);
    layout->addWidget(fresh, 1, 0);

    m_addClassesButton = button(this, QStringLiteral("Button2"), QStringLiteral("Auswahl &hinzufügen  >>"));
    layout->addWidget(m_addClassesButton, 1, 1, Qt::AlignVCenter);

    auto* made = new QGroupBox(QStringLiteral(" angelegte Mannschaftsalterklassen "), this);
    auto* madeLayout = new QGridLayout(made);
    m_teamClassList = list(made, QStringLiteral("ListBox2"));
    m_assignedClassList = list(made, QStringLiteral("ListBox3"));
    m_deleteButton = button(made, QStringLiteral("Button3"), QStringLiteral("&Löschen"));
    m_removeClassButton = button(made, QStringLiteral("Button4"), QStringLiteral("Altersklasse &entfernen"));
    m_changeButton = button(made, QStringLiteral("Button5"), QStringLiteral("&Ändern"));
    madeLayout->addWidget(new QLabel(QStringLiteral("Mannschaftsaltersklassen"), made), 0, 0);
    madeLayout->addWidget(m_teamClassList, 1, 0);
    madeLayout->addWidget(m_assignedClassList, 1, 1);
    madeLayout->addWidget(m_deleteButton, 2, 0);
    madeLayout->addWidget(m_changeButton, 3, 0);
    madeLayout->addWidget(m_removeClassButton, 2, 1);
    layout->addWidget(made, 1, 2);

    m_renamePanel = new QFrame(this);
    m_renamePanel->setObjectName(QStringLiteral("Panel1"));
    m_renamePanel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QHBoxLayout(m_renamePanel);
    m_renameEdit = editorlook::lineEdit(m_renamePanel, QStringLiteral("Edit2"));
    m_renameCancelButton = button(m_renamePanel, QStringLiteral("BitBtn3"), QStringLiteral("A&bbruch"));
    m_renameOkButton = button(m_renamePanel, QStringLiteral("BitBtn4"), QStringLiteral("O&K"));
    panelLayout->addWidget(new QLabel(QStringLiteral("Bezeichnung ändern :"), m_renamePanel));
    panelLayout->addWidget(m_renameEdit);
    panelLayout->addWidget(m_renameCancelButton);
    panelLayout->addWidget(m_renameOkButton);
    layout->addWidget(m_renamePanel, 2, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = button(this, QStringLiteral("BitBtn1"), QStringLiteral("&Abbruch"));
    m_okButton = button(this, QStringLiteral("BitBtn2"), QStringLiteral("&OK"));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons, 3, 0, 1, 3);

    connect(m_individualClassList, &QListWidget::itemSelectionChanged, this, [this] { individualClassSelected(); });
    // itemClicked fires only on a click, not on setCurrentRow, which is why showTeamClasses calls
    // teamClassSelected itself.
    connect(m_teamClassList, &QListWidget::itemClicked, this, [this] { teamClassSelected(); });
    // A double-click opens the rename panel, as "&Ändern" does.
    connect(m_teamClassList, &QListWidget::itemDoubleClicked, this, [this] { startRename(); });
    connect(m_assignedClassList, &QListWidget::itemSelectionChanged, this, [this] { assignedClassSelected(); });
    connect(m_newClassButton, &QPushButton::clicked, this, [this] { newTeamClass(); });
    connect(m_addClassesButton, &QPushButton::clicked, this, [this] { addSelectedClasses(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteTeamClass(); });
    connect(m_removeClassButton, &QPushButton::clicked, this, [this] { removeAssignedClass(); });
    connect(m_changeButton, &QPushButton::clicked, this, [this] { startRename(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelEditing(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptTeamClasses(); });
    connect(m_renameCancelButton, &QPushButton::clicked, this, [this] { cancelRename(); });
    connect(m_renameOkButton, &QPushButton::clicked, this, [this] { applyRename(); });
    // Escape closes the rename panel when it is shown, otherwise closes the window as "&Abbruch"
    // does; a changed name in the panel is not thrown away without asking, nor the edited draft
    // (the window's close question below, asked on every close but the two buttons').
    keepTypedInputOnEscape(
        this, m_prompter, [this] { return renameTyped(); },
        [this] {
            if (m_renamePanel->isVisible())
                cancelRename();
            else
                close();
        },
        kDropRenameQuestion);
    // A close other than the two buttons' goes ahead when the draft is unchanged or the user
    // confirms dropping it; SafeAnswer::No makes keeping the window the default answer.
    addCloseQuestion(
        this, [this] { return !draftTyped() || m_prompter.confirm(dropTypedInputQuestion(this), SafeAnswer::No); });

    SetFormDesign(this);

    m_individualClassList->addItems(admittedClasses);
    // The window starts outside entering mode, with the name field grey.
    setNameFieldGrey(m_newClassEdit, true);
    m_removeClassButton->setEnabled(false);
    showTeamClasses({});
    // showTeamClasses leaves the add button alone when there are no team classes, so it is
    // switched off here for that case too.
    m_addClassesButton->setEnabled(false);
}

void TeamClassWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show starts with the rename panel hidden; only startRename opens it.
    m_renamePanel->hide();
}

QString TeamClassWindow::selectedTeamClass() const
{
    const QListWidgetItem* item = m_teamClassList->currentItem();
    // The current item can be unselected; then, and with no current item, the result is a null
    // string, which callers test with isNull.
    return item && item->isSelected() ? item->text() : QString();
}

void TeamClassWindow::setEntering(bool entering)
{
    m_entering = entering;
    // While entering, the field is live and the new-class button is off; otherwise the field is
    // grey and the button on.
    setNameFieldGrey(m_newClassEdit, !entering);
    m_newClassButton->setEnabled(!entering);
}

// The team classes again, with `select` (or else the first) selected and shown.
void TeamClassWindow::showTeamClasses(const QString& select)
{
    m_teamClassList->clear();
    m_teamClassList->addItems(m_draft.names());
    // With no team classes the assigned list is emptied and every button that needs a selected
    // team class is turned off.
    if (m_teamClassList->count() == 0) {
        m_assignedClassList->clear();
        m_deleteButton->setEnabled(false);
        m_changeButton->setEnabled(false);
        m_removeClassButton->setEnabled(false);
        return;
    }
    // A name not in the list gives -1 and falls back to row 0: with names A, B, C, select B gives
    // row 1 and an unknown name row 0.
    const qsizetype row = m_draft.names().indexOf(select);
    m_teamClassList->setCurrentRow(row < 0 ? 0 : static_cast<int>(row));
    teamClassSelected();
}

void TeamClassWindow::individualClassSelected()
{
    // While entering, the add button stays on whatever is marked; otherwise at least one class
    // must be marked.
    m_addClassesButton->setEnabled(m_entering || !m_individualClassList->selectedItems().isEmpty());
}

void TeamClassWindow::teamClassSelected()
{
    const QString teamClass = selectedTeamClass();
    m_deleteButton->setEnabled(!teamClass.isNull());
    m_changeButton->setEnabled(!teamClass.isNull());
    // Choosing a team class ends entering a new one, and the grey field then shows the chosen
    // name.
    if (m_entering)
        setEntering(false);
    m_newClassEdit->setText(teamClass);
    m_assignedClassList->clear();
    m_assignedClassList->addItems(m_draft.classesOf(teamClass));
    // Refilling the assigned list drops its selection, so there is nothing to remove yet.
    m_removeClassButton->setEnabled(false);
    individualClassSelected();
}

void TeamClassWindow::assignedClassSelected()
{
    m_removeClassButton->setEnabled(!m_assignedClassList->selectedItems().isEmpty());
}

void TeamClassWindow::newTeamClass()
{
    setEntering(true);
    m_newClassEdit->clear();
    m_newClassEdit->setFocus();
    // Switched on whatever is marked, matching individualClassSelected while entering.
    m_addClassesButton->setEnabled(true);
    // No team class is chosen while a new one is typed, so no assigned classes are shown.
    m_assignedClassList->clear();
}

void TeamClassWindow::addSelectedClasses()
{
    QStringList selected;
    // Marked classes are gathered in the order of the list.
    for (int i = 0; i < m_individualClassList->count(); ++i) {
        if (m_individualClassList->item(i)->isSelected())
            selected.append(m_individualClassList->item(i)->text());
    }
    if (m_entering) {
        const QString name = m_newClassEdit->text();
        const EditResult added = m_draft.addNew(name, selected);
        // A refused name stays in the field and entering mode goes on.
        if (!added) {
            m_prompter.error(added.message);
            m_newClassEdit->setFocus();
            return;
        }
        // On success the marks are cleared and the new team class is shown selected.
        m_individualClassList->clearSelection();
        setEntering(false);
        showTeamClasses(name);
        m_addClassesButton->setEnabled(false);
        return;
    }
    const QString teamClass = selectedTeamClass();
    const EditResult added = m_draft.addClasses(teamClass, selected);
    // A refusal with an empty message passes silently.
    if (!added) {
        if (!added.message.isEmpty())
            m_prompter.error(added.message);
        return;
    }
    // Only the assigned list is refreshed, so the team list keeps its selection.
    m_assignedClassList->clear();
    m_assignedClassList->addItems(m_draft.classesOf(teamClass));
}

void TeamClassWindow::deleteTeamClass()
{
    // After a deletion the first remaining team class is selected; a refusal changes nothing
    // shown.
    if (m_draft.remove(selectedTeamClass()))
        showTeamClasses({});
}

void TeamClassWindow::removeAssignedClass()
{
    const QListWidgetItem* item = m_assignedClassList->currentItem();
    // Only the current assigned class is removed, and only while it is selected.
    if (!item || !item->isSelected())
        return;
    const QString teamClass = selectedTeamClass();
    // The same team class is reselected so its shortened list is shown.
    if (m_draft.removeClass(teamClass, item->text()))
        showTeamClasses(teamClass);
}

void TeamClassWindow::startRename()
{
    const QString teamClass = selectedTeamClass();
    // Without a selected team class the panel does not open.
    if (teamClass.isNull())
        return;
    // The panel starts with the current name, so renameTyped is false until it is changed.
    m_renameEdit->setText(teamClass);
    m_renamePanel->show();
    m_renameEdit->setFocus();
}

bool TeamClassWindow::renameTyped() const
{
    // A hidden panel never counts, whatever its field still holds.
    return m_renamePanel->isVisible() && m_renameEdit->text() != selectedTeamClass();
}

bool TeamClassWindow::draftTyped() const
{
    // A typed new name counts only in entering mode; outside it the field shows the selected team
    // class.
    return m_draft.lines() != m_handedLines || (m_entering && !m_newClassEdit->text().isEmpty());
}

bool TeamClassWindow::mayDropRename() const
{
    // SafeAnswer::No makes keeping the typed name the default.
    return !renameTyped() || m_prompter.confirm(kDropRenameQuestion, SafeAnswer::No);
}

// The two buttons say what becomes of the draft: the window closes without asking about it.
void TeamClassWindow::cancelEditing()
{
    if (mayDropRename())
        closeAfterAsking(this);
}

void TeamClassWindow::acceptTeamClasses()
{
    // The rename panel is settled first; a refused drop keeps the window before the new-name
    // question is asked.
    if (!mayDropRename())
        return;
    // A new team class named and not added is not dropped unasked, as the negative list asks about
    // a club typed: "Ja" adds it with the classes marked and hands the lines over, "Nein" hands
    // them over without it, "Abbrechen" (the safe answer) keeps the window with the name.
    if (const QString name = m_newClassEdit->text(); m_entering && !name.isEmpty()) {
        const QString question = QStringLiteral("Die Mannschaftsaltersklasse \"%1\" wurde noch nicht angelegt.\n\r"
                                                "Möchten Sie sie mit den markierten Altersklassen anlegen?")
                                     .arg(name);
        if (!mayHandOverWithoutTypedName(m_prompter, question, m_newClassEdit, [this] {
                addSelectedClasses();
                // addSelectedClasses leaves entering mode only when the new team class was added,
                // so this reports success.
                return !m_entering; // refused and told: the window stays with the name
            }))
            return;
    }
    // The draft's lines go out before the window closes, and the window deletes itself on close.
    emit accepted(m_draft.lines());
    closeAfterAsking(this);
}

// The panel's "A&bbruch" drops a changed name without asking.
void TeamClassWindow::cancelRename() { m_renamePanel->hide(); }

void TeamClassWindow::applyRename()
{
    const QString name = m_renameEdit->text();
    const EditResult renamed = m_draft.rename(selectedTeamClass(), name);
    if (!renamed) {
        // Every refusal beeps; one without a message only beeps, and focus stays in the panel to
        // correct the name.
        m_sound.warningBeep();
        if (!renamed.message.isEmpty())
            m_prompter.error(renamed.message);
        m_renameEdit->setFocus();
        return;
    }
    // On success the panel closes and the renamed team class is shown selected.
    m_renamePanel->hide();
    showTeamClasses(name);
}

} // namespace velocan
