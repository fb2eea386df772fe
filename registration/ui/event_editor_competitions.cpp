// The page "Wettbewerbe" of the event editor.
#include "registration/ui/event_editor.h"

#include "core/event_lines.h"
#include "core/ui/message_box.h"
#include "core/ui/message_dialog.h"
#include "platform/sound.h"
#include "registration/competitions.h"
#include "registration/ui/editor_look.h"
#include "registration/ui/t_form28.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

QWidget* TForm6::buildPage2()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);

    auto* create = new QGroupBox(QStringLiteral(" Neue Wettbewerbe "), page);
    auto* createLayout = new QVBoxLayout(create);
    Button2 = new QPushButton(QStringLiteral("&Neuen Wettbewerb anlegen"), create);
    Button2->setObjectName(QStringLiteral("Button2"));
    createLayout->addWidget(Button2);
    createLayout->addWidget(new QLabel(QStringLiteral("Standardaltersklassen"), create));
    ListBox4 = new QListWidget(create);
    ListBox4->setObjectName(QStringLiteral("ListBox4"));
    // Several standard classes can be selected together; Button7Click admits all selected ones in
    // a single call.
    ListBox4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    createLayout->addWidget(ListBox4);
    layout->addWidget(create, 0, 0);

    auto* middle = new QVBoxLayout;
    Button7 = new QPushButton(QStringLiteral("Auswahl hin&zufügen >>"), page);
    Button7->setObjectName(QStringLiteral("Button7"));
    middle->addStretch();
    middle->addWidget(Button7);
    middle->addStretch();
    layout->addLayout(middle, 0, 1);

    auto* existing = new QGroupBox(QStringLiteral(" Angelegte Wettbewerbe "), page);
    auto* existingLayout = new QGridLayout(existing);
    existingLayout->addWidget(new QLabel(QStringLiteral("Wettbewerbe"), existing), 0, 0);
    existingLayout->addWidget(new QLabel(QStringLiteral("MW"), existing), 0, 1);
    existingLayout->addWidget(new QLabel(QStringLiteral("Altersklassen"), existing), 0, 2);
    ListBox2 = new QListWidget(existing);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox5 = new QListWidget(existing);
    ListBox5->setObjectName(QStringLiteral("ListBox5"));
    // ListBox5 holds the team-scoring mark, one row per competition in ListBox2. Create, change
    // and delete keep its rows in step with ListBox2. It takes neither focus nor selection, so it
    // only shows the marks.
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
    // The team-scoring and age-class mapping windows are not part of this edition yet.
    editorlook::markUnavailable(Button4);
    editorlook::markUnavailable(Button13);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { Button10, Button12, Button9, Button4, Button13 })
        buttons->addWidget(button);
    existingLayout->addLayout(buttons, 2, 0, 1, 4);
    layout->addWidget(existing, 0, 2);

    // With auto-default off, a focused button does not become the default, so Return pressed in a
    // list presses none of these buttons.
    for (QPushButton* button : { Button2, Button7, BitBtn6, BitBtn7, Button10, Button12, Button9, Button4, Button13 })
        button->setAutoDefault(false);

    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { Button10Click(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { BitBtn7Click(); });
    // Code that changes rows sets m_filling so that refilling a list does not run the click
    // handlers part way through; those callers run the handler once afterwards.
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ListBox2Click();
    });
    // A double-click away from every entry does nothing.
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { Button12Click(); });
    connect(ListBox3, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ListBox3Click();
    });
    return page;
}

QString TForm6::selectedCompetition() const { return selectedClass(ListBox2); }

void TForm6::ListBox2Click()
{
    // The attributes are cleared first, so with no competition selected nothing of the previous
    // one is left for Button12Click.
    Wettbewerbsattribute = CompetitionAttributes();
    // The guard's old value is saved and restored rather than cleared, so a call made while it is
    // set leaves it set.
    const bool filling = m_filling;
    m_filling = true;
    ListBox3->clear();
    m_filling = filling;
    const QString name = selectedCompetition();
    // With no selected competition, the standard-class list and the commands that need a
    // competition are switched off.
    if (name.isNull()) {
        editorlook::setGrey(ListBox4, true);
        ListBox4->setEnabled(false);
        Button7->setEnabled(false);
        Button12->setEnabled(false);
        editorlook::setCommandEnabled(Button4, false);
        BitBtn6->setEnabled(false);
        BitBtn7->setEnabled(false);
        return;
    }
    BearbeiteterWettbewerb = name;
    // The attributes and the admitted classes come from the event data, not from the list text. A
    // competition without stored attributes keeps default ones, with only the name filled in.
    const Competitions competitions(Veranstaltungsdaten);
    if (const std::optional<CompetitionAttributes> attributes = competitions.read(name))
        Wettbewerbsattribute = *attributes;
    Wettbewerbsattribute.BearbeiteterWettbewerb = name;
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
    editorlook::setCommandEnabled(Button13, hasClasses);
    editorlook::setCommandEnabled(Button4, hasClasses);
    // Selecting the first class under the guard sent no signal, so ListBox3Click is called here
    // directly to set the move buttons.
    if (hasClasses) {
        ListBox3Click();
    } else {
        BitBtn6->setEnabled(false);
        BitBtn7->setEnabled(false);
    }
}

void TForm6::ListBox3Click()
{
    const int row = ListBox3->currentRow();
    const int count = ListBox3->count();
    Button9->setEnabled(count > 0);
    // Example: with 3 classes, row 0 enables only down and row 2 only up; with no current row (-1)
    // both are off.
    BitBtn6->setEnabled(row > 0);
    BitBtn7->setEnabled(row >= 0 && row < count - 1);
}

void TForm6::Button2Click()
{
    // The commands that act on an admitted class are switched off before the create dialog opens.
    Button9->setEnabled(false);
    editorlook::setCommandEnabled(Button4, false);
    editorlook::setCommandEnabled(Button13, false);
    CompetitionAttributes attributes;
    attributes.Erfassungsmaske = -1;
    TForm28 dialog(TForm28::Anlegen, attributes, m_sound, this);
    // Nothing is stored unless the dialog is accepted and create() succeeds; an error leaves the
    // lists as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    attributes = dialog.attributes();
    Competitions competitions(Veranstaltungsdaten);
    const EditResult result = competitions.create(attributes);
    if (!result) {
        showError(result.message);
        return;
    }
    // The new competition is appended to both parallel lists with an empty team mark and selected
    // under the guard; ListBox2Click then loads it once.
    m_filling = true;
    ListBox2->addItem(el::toListEntry(attributes.BearbeiteterWettbewerb));
    ListBox5->addItem(QStringLiteral("   "));
    ListBox2->setCurrentRow(ListBox2->count() - 1);
    m_filling = false;
    markChanged();
    ListBox2Click();
}

void TForm6::Button12Click()
{
    const QString oldName = selectedCompetition();
    if (oldName.isNull())
        return;
    // The change dialog starts from the attributes ListBox2Click loaded for the selected row.
    TForm28 dialog(TForm28::Aendern, Wettbewerbsattribute, m_sound, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CompetitionAttributes attributes = dialog.attributes();
    const QString newName = attributes.BearbeiteterWettbewerb;
    Competitions competitions(Veranstaltungsdaten);
    // If the rename needs confirmation and the user declines, nothing is changed and the old name
    // stays the edited competition.
    if (competitions.renameNeedsConfirmation(oldName, newName) && !FrageAnzeigen(Competitions::renameQuestion())) {
        BearbeiteterWettbewerb = oldName;
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditResult result = competitions.change(oldName, attributes);
    QApplication::restoreOverrideCursor();
    if (!result) {
        showError(result.message);
        return;
    }
    const int row = ListBox2->currentRow();
    // Only the current row changes: its name in ListBox2, and in the same ListBox5 row the team
    // mark as the stored competition now has it.
    ListBox2->item(row)->setText(el::toListEntry(newName));
    if (QListWidgetItem* mark = ListBox5->item(row))
        mark->setText(competitions.hasTeamScoring(newName) ? QStringLiteral("  x") : QStringLiteral("   "));
    BearbeiteterWettbewerb = newName;
    Wettbewerbsattribute = attributes;
    markChanged();
    // A successful change beeps, and any message it returned is shown as a note.
    m_sound.warningBeep();
    if (!result.message.isEmpty())
        HinweisAnzeigen(result.message);
}

void TForm6::Button10Click()
{
    const QString name = selectedCompetition();
    if (name.isNull()) {
        showRefusal(QStringLiteral("Bitte markieren Sie den Wettbewerb, den Sie löschen möchten."));
        return;
    }
    if (MessageDlg(this, Competitions::removeQuestion(), MsgType::Confirmation, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Competitions competitions(Veranstaltungsdaten);
    // checkRemove() can refuse before anything is removed, and remove() can still refuse
    // afterwards; both refusals are shown the same way.
    const EditResult guard = competitions.checkRemove(name);
    if (!guard) {
        showRefusal(guard.message);
        return;
    }
    const EditResult result = competitions.remove(name);
    if (!result) {
        showRefusal(result.message);
        return;
    }
    const int row = ListBox2->currentRow();
    m_filling = true;
    // The row is taken from both parallel lists so that each mark stays beside its competition.
    delete ListBox2->takeItem(row);
    delete ListBox5->takeItem(row);
    ListBox3->clear();
    Button9->setEnabled(false);
    // The first remaining competition becomes current, or none; ListBox2Click then loads it or
    // switches the commands off.
    if (ListBox2->count() > 0) {
        ListBox2->setCurrentRow(0);
        Button10->setEnabled(true);
    } else {
        ListBox2->setCurrentRow(-1);
        Button10->setEnabled(false);
    }
    m_filling = false;
    ListBox2Click();
    markChanged();
}

void TForm6::Button7Click()
{
    ListBox4->setEnabled(true);
    const QString competition = selectedCompetition();
    if (competition.isNull())
        return;
    QStringList selected;
    // The selected standard classes are gathered in list order and turned back from their list
    // form into class names.
    for (int i = 0; i < ListBox4->count(); ++i) {
        if (ListBox4->item(i)->isSelected())
            selected.append(el::fromListEntry(ListBox4->item(i)->text()));
    }
    Competitions competitions(Veranstaltungsdaten);
    const EditResult result = competitions.admitClasses(competition, selected);
    if (!result) {
        showRefusal(result.message);
        return;
    }
    m_filling = true;
    // ListBox3 is rebuilt from the classes now stored rather than by appending the selection, so
    // it shows exactly the order and set that admitClasses() left.
    ListBox3->clear();
    for (const QString& ageClass : competitions.admittedClasses(competition))
        ListBox3->addItem(el::toListEntry(ageClass));
    ListBox4->clearSelection();
    const bool hasClasses = ListBox3->count() > 0;
    if (hasClasses)
        ListBox3->setCurrentRow(0);
    m_filling = false;
    Button9->setEnabled(hasClasses);
    editorlook::setCommandEnabled(Button4, hasClasses);
    editorlook::setCommandEnabled(Button13, hasClasses);
    ListBox3Click();
    markChanged();
}

void TForm6::Button9Click()
{
    const QString ageClass = selectedClass(ListBox3);
    if (ageClass.isNull()) {
        showRefusal(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie löschen möchten."));
        return;
    }
    const QString competition = selectedCompetition();
    BearbeiteterWettbewerb = competition;
    Competitions competitions(Veranstaltungsdaten);
    const EditResult result = competitions.withdrawClass(competition, ageClass);
    if (!result) {
        showRefusal(result.message);
        return;
    }
    m_filling = true;
    // Only the selected class leaves the list; the first remaining class becomes current, or none.
    delete ListBox3->takeItem(ListBox3->currentRow());
    const bool hasClasses = ListBox3->count() > 0;
    ListBox3->setCurrentRow(hasClasses ? 0 : -1);
    m_filling = false;
    markChanged();
    editorlook::setCommandEnabled(Button4, hasClasses);
    Button9->setEnabled(hasClasses);
    ListBox3Click();
}

void TForm6::BitBtn6Click()
{
    const QString ageClass = selectedClass(ListBox3);
    // The first class cannot move up. A move the event data refuses leaves the list unchanged and
    // shows no message.
    if (ageClass.isNull() || ListBox3->currentRow() == 0)
        return;
    Competitions competitions(Veranstaltungsdaten);
    const EditResult result = competitions.moveClass(selectedCompetition(), ageClass, -1);
    if (!result)
        return;
    const int row = ListBox3->currentRow();
    m_filling = true;
    // The list item moves the same way as the stored class. For example, row 2 is taken out, put
    // back at row 1, and stays selected.
    ListBox3->insertItem(row - 1, ListBox3->takeItem(row));
    ListBox3->setCurrentRow(row - 1);
    m_filling = false;
    ListBox3Click();
    markChanged();
}

void TForm6::BitBtn7Click()
{
    const QString ageClass = selectedClass(ListBox3);
    // The last class cannot move down; the list mirrors the stored move as BitBtn6Click does.
    if (ageClass.isNull() || ListBox3->currentRow() >= ListBox3->count() - 1)
        return;
    Competitions competitions(Veranstaltungsdaten);
    const EditResult result = competitions.moveClass(selectedCompetition(), ageClass, +1);
    if (!result)
        return;
    const int row = ListBox3->currentRow();
    m_filling = true;
    ListBox3->insertItem(row + 1, ListBox3->takeItem(row));
    ListBox3->setCurrentRow(row + 1);
    m_filling = false;
    ListBox3Click();
    markChanged();
}

} // namespace velocan
