/*
 * Provides two parts of the competitions page. The first is a modal dialog that edits an
 * AgeClassMappingDraft, deciding which standard age classes each new class of a competition groups
 * together. The dialog keeps the draft and its widgets in step: choosing a class refills both
 * lists, creating a class needs a name and a sex, and OK stores the draft's result in m_result.
 * The second is a panel whose openMapping checks the competition, runs the dialog, applies the
 * result to the model and marks it changed. When participants are left without a class, the panel
 * lists them in a grid and lets the user assign or remove them.
 */
#include "registration/ui/event_editor/age_class_mapping_dialog.h"

#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

// ---------------------------------------------------------------------------------------------
// The dialog

AgeClassMappingDialog::AgeClassMappingDialog(const QStringList& veranstaltungsdaten, const QString& competition,
    Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QDialog(parent)
    , m_draft(veranstaltungsdaten, competition)
    , m_prompter(prompter)
    , m_sound(sound)
{
    // The object names repeat the form's control names, so findChild can locate the controls by
    // those names.
    setObjectName(QStringLiteral("Form50"));
    setWindowTitle(QStringLiteral("Altersklassenmapping"));
    auto* layout = new QGridLayout(this);

    m_competitionEdit = editorlook::lineEdit(this, QStringLiteral("Edit2"));
    // The competition name is only displayed; prepare then greys the field.
    m_competitionEdit->setReadOnly(true);
    m_newClassBox = new QComboBox(this);
    m_newClassBox->setObjectName(QStringLiteral("ComboBox1"));
    layout->addWidget(m_competitionEdit, 0, 0, 1, 2);
    layout->addWidget(m_newClassBox, 0, 2, 1, 2);

    m_newClassEdit = editorlook::lineEdit(this, QStringLiteral("Edit1"));
    m_sexGroup = new QGroupBox(QStringLiteral(" Geschlecht "), this);
    m_sexGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* sexLayout = new QHBoxLayout(m_sexGroup);
    m_femaleRadio = new QRadioButton(QStringLiteral("weiblich"), m_sexGroup);
    m_femaleRadio->setObjectName(QStringLiteral("RadioGroup1Item0"));
    m_maleRadio = new QRadioButton(QStringLiteral("männlich"), m_sexGroup);
    m_maleRadio->setObjectName(QStringLiteral("RadioGroup1Item1"));
    sexLayout->addWidget(m_femaleRadio);
    sexLayout->addWidget(m_maleRadio);
    auto* sexes = new QButtonGroup(m_sexGroup);
    // The button ids are the draft's sex constants, so idClicked carries the same value that
    // chosenSex returns.
    sexes->addButton(m_femaleRadio, AgeClassMappingDraft::Weiblich);
    sexes->addButton(m_maleRadio, AgeClassMappingDraft::Maennlich);
    m_newClassButton = new QPushButton(QStringLiteral("Neue Altersklasse anlegen"), this);
    m_newClassButton->setObjectName(QStringLiteral("Button1"));
    m_createButton = new QPushButton(QStringLiteral("Hinzufügen >>>"), this);
    m_createButton->setObjectName(QStringLiteral("Button2"));
    layout->addWidget(m_newClassEdit, 1, 0);
    layout->addWidget(m_sexGroup, 1, 1);
    layout->addWidget(m_newClassButton, 1, 2);
    layout->addWidget(m_createButton, 1, 3);

    auto* original = new QGroupBox(QStringLiteral(" Originalaltersklassen "), this);
    auto* originalLayout = new QVBoxLayout(original);
    m_originalClassList = new QListWidget(original);
    m_originalClassList->setObjectName(QStringLiteral("ListBox1"));
    // Both lists allow several selected entries, and the move buttons act on every selected entry.
    m_originalClassList->setSelectionMode(QAbstractItemView::MultiSelection);
    originalLayout->addWidget(m_originalClassList);
    layout->addWidget(original, 2, 0, 1, 2);

    m_mapButton = new QPushButton(QStringLiteral(">>"), this);
    m_mapButton->setObjectName(QStringLiteral("Button3"));
    m_mapButton->setToolTip(QStringLiteral("Gewählte Altersklassen hinzufügen"));
    m_unmapButton = new QPushButton(QStringLiteral("<<"), this);
    m_unmapButton->setObjectName(QStringLiteral("Button4"));
    m_unmapButton->setToolTip(QStringLiteral("Gewählte Altersklassen entfernen"));
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(m_mapButton);
    moves->addWidget(m_unmapButton);
    moves->addStretch();
    layout->addLayout(moves, 2, 2);

    auto* mapped = new QGroupBox(QStringLiteral(" gemappte Altersklassen "), this);
    auto* mappedLayout = new QVBoxLayout(mapped);
    m_mappedClassList = new QListWidget(mapped);
    m_mappedClassList->setObjectName(QStringLiteral("ListBox2"));
    m_mappedClassList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_deleteClassButton = new QPushButton(QStringLiteral("AK komplett löschen"), mapped);
    m_deleteClassButton->setObjectName(QStringLiteral("Button5"));
    mappedLayout->addWidget(m_mappedClassList);
    mappedLayout->addWidget(m_deleteClassButton);
    layout->addWidget(mapped, 2, 3);

    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn2"));
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons, 3, 0, 1, 4);
    for (QPushButton* button : { m_newClassButton, m_createButton, m_mapButton, m_unmapButton, m_deleteClassButton,
             m_okButton, m_cancelButton })
        button->setAutoDefault(false);

    // activated fires only when the user picks an entry, not on setCurrentIndex, so code that
    // changes the box calls newClassChosen itself.
    connect(m_newClassBox, &QComboBox::activated, this, [this] { newClassChosen(); });
    connect(sexes, &QButtonGroup::idClicked, this, [this] { sexChosen(); });
    connect(m_newClassButton, &QPushButton::clicked, this, [this] { startNewClass(); });
    connect(m_createButton, &QPushButton::clicked, this, [this] { createNewClass(); });
    connect(m_mapButton, &QPushButton::clicked, this, [this] { mapClasses(); });
    connect(m_unmapButton, &QPushButton::clicked, this, [this] { unmapClasses(); });
    connect(m_deleteClassButton, &QPushButton::clicked, this, [this] { deleteNewClass(); });
    // Double-clicking runs the same move as the arrow buttons, on whatever is selected at that
    // moment.
    connect(m_originalClassList, &QListWidget::itemDoubleClicked, this, [this] { mapClasses(); });
    connect(m_mappedClassList, &QListWidget::itemDoubleClicked, this, [this] { unmapClasses(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptMapping(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // eventFilter watches focus leaving either of the two name fields.
    m_newClassEdit->installEventFilter(this);
    m_competitionEdit->installEventFilter(this);

    SetFormDesign(this);

    // The lists as the draft read them; the first new class is shown.
    m_newClassBox->addItems(m_draft.newClasses());
    // With no new classes the box has no current entry, so chosenClass returns an empty name.
    m_newClassBox->setCurrentIndex(m_newClassBox->count() > 0 ? 0 : -1);
    // newClassChosen fills the mapped list and sets the sex, and the next lines read the list it
    // filled.
    newClassChosen();
    const bool hasMembers = m_mappedClassList->count() > 0;
    // If the first class has no members, the unmap button and the mapped list are switched off
    // again, even though newClassChosen had enabled them.
    m_unmapButton->setEnabled(hasMembers);
    setInputEnabled(m_mappedClassList, hasMembers);
    // Creating stays off until startNewClass runs and sexChosen then finds a name and a sex.
    m_createButton->setEnabled(false);
    // The sex of a shown class is its line's; it is chosen only for a new class.
    m_sexGroup->setEnabled(false);
}

void AgeClassMappingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // prepare runs on each show requested by the program. It greys the competition field, the
    // new-class field and the original list and disables the map button, overriding what the
    // constructor set.
    if (!event->spontaneous())
        prepare();
}

void AgeClassMappingDialog::prepare()
{
    setInputEnabled(m_newClassEdit, false);
    editorlook::setGrey(m_competitionEdit, true);
    m_competitionEdit->setText(m_draft.competition());
    setInputEnabled(m_originalClassList, false);
    m_mapButton->setEnabled(false);
}

bool AgeClassMappingDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a name field by the user (not because a message window took the focus or the field
    // was disabled) checks the input like a sex choice.
    if ((watched == m_newClassEdit || watched == m_competitionEdit) && event->type() == QEvent::FocusOut
        && static_cast<QWidget*>(watched)->isEnabled()) {
        // Focus lost to a message window or a popup is ignored, so an error box raised by
        // sexChosen does not start another check.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            sexChosen();
    }
    return QDialog::eventFilter(watched, event);
}

void AgeClassMappingDialog::setInputEnabled(QWidget* input, bool enabled)
{
    // Every input switched here gets the grey look exactly when it is disabled.
    input->setEnabled(enabled);
    editorlook::setGrey(input, !enabled);
}

int AgeClassMappingDialog::chosenSex() const
{
    if (m_maleRadio->isChecked())
        return AgeClassMappingDraft::Maennlich;
    if (m_femaleRadio->isChecked())
        return AgeClassMappingDraft::Weiblich;
    // When neither button is checked, the result is KeinGeschlecht.
    return AgeClassMappingDraft::KeinGeschlecht;
}

void AgeClassMappingDialog::setSex(int sex)
{
    // An exclusive group keeps one button checked; "no sex" needs it lifted for a moment.
    QButtonGroup* group = m_maleRadio->group();
    // Exclusivity is lifted so both buttons can end up unchecked. For example,
    // setSex(KeinGeschlecht) sets both to false, then restores exclusivity with none checked.
    group->setExclusive(false);
    m_femaleRadio->setChecked(sex == AgeClassMappingDraft::Weiblich);
    m_maleRadio->setChecked(sex == AgeClassMappingDraft::Maennlich);
    group->setExclusive(true);
}

QString AgeClassMappingDialog::chosenClass() const
{
    // An empty box or a box with no current entry gives an empty name, which mapClasses and
    // deleteNewClass treat as nothing to do.
    return m_newClassBox->currentIndex() < 0 ? QString() : m_newClassBox->currentText();
}

QStringList AgeClassMappingDialog::selectedEntries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            entries.append(list->item(i)->text());
    }
    return entries;
}

void AgeClassMappingDialog::newClassChosen()
{
    // The mapped list is cleared before the line is read, so a class without a line shows no
    // members.
    m_mappedClassList->clear();
    const QString name = chosenClass();
    m_newClassEdit->setText(name);
    const std::optional<MappingClassLine> line = m_draft.classLine(name);
    if (line) {
        // A sex field of "1" is shown as male, and any other value is shown as female.
        setSex(line->sex == u"1" ? AgeClassMappingDraft::Maennlich : AgeClassMappingDraft::Weiblich);
        m_mappedClassList->addItems(line->standardClasses);
    } else {
        setSex(AgeClassMappingDraft::KeinGeschlecht);
    }
    // Runs after setSex because the free classes shown depend on the chosen sex.
    showFreeClasses();
    // Without a new class there is nothing to move classes into.
    const bool chosen = line.has_value();
    setInputEnabled(m_originalClassList, chosen);
    setInputEnabled(m_mappedClassList, chosen);
    m_mapButton->setEnabled(chosen);
    m_unmapButton->setEnabled(chosen);
}

void AgeClassMappingDialog::showFreeClasses()
{
    m_originalClassList->clear();
    m_originalClassList->addItems(m_draft.freeClasses(chosenSex()));
}

void AgeClassMappingDialog::startNewClass()
{
    // Clears and unlocks the sex buttons, locks the lists and the move buttons, and opens the name
    // field; createNewClass reverses these steps. The disabled new-class button is what sexChosen
    // reads to know that a new class is being entered.
    setSex(AgeClassMappingDraft::KeinGeschlecht);
    m_sexGroup->setEnabled(true);
    m_mappedClassList->clear();
    m_newClassButton->setEnabled(false);
    m_mapButton->setEnabled(false);
    m_unmapButton->setEnabled(false);
    setInputEnabled(m_originalClassList, false);
    setInputEnabled(m_mappedClassList, false);
    m_newClassEdit->clear();
    setInputEnabled(m_newClassEdit, true);
    m_newClassEdit->setFocus();
}

void AgeClassMappingDialog::sexChosen()
{
    const int sex = chosenSex();
    // Without both a sex and a name, the create button stays off and the free classes are not
    // reread.
    if (sex == AgeClassMappingDraft::KeinGeschlecht || m_newClassEdit->text().isEmpty()) {
        m_createButton->setEnabled(false);
        return;
    }
    // The create button is enabled only while a new class is being entered, meaning while
    // startNewClass has the new-class button disabled.
    if (!m_newClassButton->isEnabled())
        m_createButton->setEnabled(true);
    showFreeClasses();
    // When no original class is free for that sex, the user is warned, but the create button stays
    // as set above.
    if (m_originalClassList->count() == 0) {
        m_sound.warningBeep();
        m_prompter.error(AgeClassMappingDraft::noFreeClassMessage(sex));
    }
}

void AgeClassMappingDialog::createNewClass()
{
    const QString name = m_newClassEdit->text();
    // The draft checks the name and the sex. A refusal with an empty message only beeps and
    // returns the focus to the name field.
    const EditResult created = m_draft.createClass(name, chosenSex());
    if (!created) {
        m_sound.warningBeep();
        if (!created.message.isEmpty())
            m_prompter.error(created.message);
        m_newClassEdit->setFocus();
        return;
    }
    setInputEnabled(m_newClassEdit, false);
    m_sexGroup->setEnabled(false);
    m_newClassButton->setEnabled(true);
    m_mapButton->setEnabled(true);
    m_unmapButton->setEnabled(true);
    setInputEnabled(m_originalClassList, true);
    setInputEnabled(m_mappedClassList, true);
    // The new class is appended and made current. setCurrentIndex does not emit activated, so
    // newClassChosen does not run and the lists keep the state set just above.
    m_newClassBox->addItem(name);
    m_newClassBox->setCurrentIndex(m_newClassBox->count() - 1);
    m_createButton->setEnabled(false);
}

void AgeClassMappingDialog::mapClasses()
{
    const QString name = chosenClass();
    const QStringList selected = selectedEntries(m_originalClassList);
    // Nothing happens without a chosen class that has a line in the draft, or without any
    // selection.
    if (name.isEmpty() || !m_draft.classLine(name) || selected.isEmpty())
        return;
    m_draft.addStandardClasses(name, selected);
    m_mappedClassList->addItems(selected);
    // Items are taken from the end, so removing one does not shift the indexes that are still to
    // be checked.
    for (int i = m_originalClassList->count() - 1; i >= 0; --i) {
        if (m_originalClassList->item(i)->isSelected())
            delete m_originalClassList->takeItem(i);
    }
}

void AgeClassMappingDialog::EintraegeLoeschen()
{
    // The draft is updated from the selection first; the loop below then deletes the same selected
    // items.
    m_draft.removeStandardClasses(selectedEntries(m_mappedClassList));
    for (int i = m_mappedClassList->count() - 1; i >= 0; --i) {
        if (m_mappedClassList->item(i)->isSelected())
            delete m_mappedClassList->takeItem(i);
    }
}

void AgeClassMappingDialog::unmapClasses()
{
    // Removing every mapped class needs a confirmation, but removing only some does not. An empty
    // list counts as all, because 0 selected equals a count of 0.
    const bool all = selectedEntries(m_mappedClassList).size() == m_mappedClassList->count();
    if (!all || m_prompter.confirm(AgeClassMappingDraft::removeAllQuestion(), SafeAnswer::No))
        EintraegeLoeschen();
    // Removed classes become free again, so the original list is reread from the draft.
    showFreeClasses();
}

void AgeClassMappingDialog::deleteNewClass()
{
    const QString name = chosenClass();
    if (name.isEmpty())
        return;
    // The mapped list is enabled and fully selected so that EintraegeLoeschen removes every
    // member; a No answer leaves that selection in place.
    setInputEnabled(m_mappedClassList, true);
    m_mappedClassList->selectAll();
    if (!m_prompter.confirm(AgeClassMappingDraft::removeAllQuestion(), SafeAnswer::No))
        return;
    EintraegeLoeschen();
    // The class is deleted from the draft only after its members are gone. The box then falls back
    // to its first remaining class, and newClassChosen is called directly because these calls emit
    // no activated signal.
    m_draft.deleteClass(name);
    m_newClassBox->removeItem(m_newClassBox->currentIndex());
    m_newClassBox->setCurrentIndex(m_newClassBox->count() > 0 ? 0 : -1);
    newClassChosen();
}

void AgeClassMappingDialog::acceptMapping()
{
    // When free classes remain, the user must confirm keeping them, and the result is then built
    // with keepFree set to true.
    const bool keepFree = m_draft.hasFreeClasses();
    if (keepFree && !m_prompter.confirm(AgeClassMappingDraft::keepFreeQuestion(), SafeAnswer::No))
        return;
    // m_result is set only here, so cancelling leaves it untouched.
    m_result = m_draft.result(keepFree);
    accept();
}

// ---------------------------------------------------------------------------------------------
// The panel of the competitions page

AgeClassMappingPanel::AgeClassMappingPanel(EventEditorModel& model, Session& session, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
{
    setObjectName(QStringLiteral("Panel3"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid has eight columns: a status picture, then start number through age class, with
    // widths given in pixels below.
    m_participantGrid = new QTableWidget(0, 8, this);
    m_participantGrid->setObjectName(QStringLiteral("StringAlignGrid2"));
    m_participantGrid->setHorizontalHeaderLabels(
        { QString(), QStringLiteral("Stnr."), QStringLiteral("Vorname"), QStringLiteral("Name"),
            QStringLiteral("Verein"), QStringLiteral("GebJahr"), QStringLiteral("Strecke"), QStringLiteral("AK") });
    const int widths[] = { 20, 40, 100, 100, 100, 50, 90, 89 };
    for (int column = 0; column < 8; ++column)
        m_participantGrid->setColumnWidth(column, widths[column]);
    m_participantGrid->verticalHeader()->hide();
    m_participantGrid->verticalHeader()->setDefaultSectionSize(18);
    m_participantGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_participantGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_participantGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The combo box is a child of the viewport, so the geometry it gets from visualRect is already
    // in the right coordinates.
    m_classBox = new QComboBox(m_participantGrid->viewport());
    m_classBox->setObjectName(QStringLiteral("ComboBox1"));
    m_classBox->hide();
    m_applyButton = new QPushButton(QStringLiteral("&Übernehmen"), this);
    m_applyButton->setObjectName(QStringLiteral("Button14"));
    m_applyButton->setAutoDefault(false);
    layout->addWidget(m_participantGrid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    layout->addLayout(buttons);

    // Grid rows count from 0, while the panel's helpers count rows from 1, hence row + 1 here and
    // row - 1 inside them. For example, panel row 1 has its picture in cell widget (0,
    // StatusColumn).
    connect(m_participantGrid, &QTableWidget::currentCellChanged, this,
        [this](int row, int column) { selectCell(row + 1, column); });
    connect(m_participantGrid, &QTableWidget::cellClicked, this,
        [this](int row, int column) { selectCell(row + 1, column); });
    connect(m_classBox, &QComboBox::activated, this, [this] { classChosen(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { applyAssignments(); });
    // The panel starts hidden and is shown only when openMapping leaves open assignments.
    hide();
}

int AgeClassMappingPanel::rowCount() const { return m_participantGrid->rowCount(); }

QLabel* AgeClassMappingPanel::warningImage(int row) const
{
    return qobject_cast<QLabel*>(m_participantGrid->cellWidget(row - 1, StatusColumn));
}

void AgeClassMappingPanel::setPicture(QLabel* picture, bool open)
{
    const QIcon icon = style()->standardIcon(open ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton);
    picture->setPixmap(icon.pixmap(16, 16));
    // The "open" property records the row's state for applyAssignments: a warning icon means the
    // row is still open, and an apply icon means it has been assigned.
    picture->setProperty("open", open);
    picture->update();
}

void AgeClassMappingPanel::clearGrid()
{
    // The combo box is hidden so it does not float over an empty grid.
    m_classBox->hide();
    // The pictures are the rows' cell widgets and go with them.
    m_participantGrid->setRowCount(0);
}

bool AgeClassMappingPanel::openMapping(const QString& competition)
{
    Prompter& prompter = m_session.prompter();
    AgeClassMappings mappings = m_model.ageClassMappings();
    // The mappings are a local value taken from the model. A refusal shows its message and returns
    // false before any dialog opens.
    if (const EditResult allowed = mappings.checkOpen(competition); !allowed) {
        prompter.error(allowed.message);
        return false;
    }
    AgeClassMappingDialog dialog(m_model.Veranstaltungsdaten(), competition, prompter, m_session.sound(), this);
    // A cancelled dialog returns false with nothing changed; true means the dialog was accepted,
    // even when applying fails.
    if (dialog.exec() != QDialog::Accepted)
        return false;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MappingApplication applied = mappings.apply(competition, dialog.mappingResult(), QDate::currentDate());
    QApplication::restoreOverrideCursor();
    if (!applied.status) {
        prompter.error(applied.status.message);
        // Still returns true, since the dialog was accepted; the error is only shown.
        return true;
    }
    // The copy changed: closing the editor asks before the mapping is lost.
    m_model.markChanged();
    // With no open assignments the panel stays hidden.
    if (applied.OffeneZuordnungen.isEmpty())
        return true;

    clearGrid();
    prompter.information(AgeClassMappings::openAssignmentsMessage());
    for (const QString& line : applied.OffeneZuordnungen) {
        const int row = m_participantGrid->rowCount();
        m_participantGrid->insertRow(row);
        // Each column from StartNumberColumn to ClassColumn is filled from the line field with the
        // same index, so the grid's column numbers double as field indexes.
        for (int column = StartNumberColumn; column <= ClassColumn; ++column)
            m_participantGrid->setItem(row, column, new QTableWidgetItem(el::field(line, column)));
        auto* picture = new QLabel;
        // Picture names count from 1, matching the panel's row numbers.
        picture->setObjectName(QStringLiteral("MyWarningImage%1").arg(row + 1));
        picture->setContentsMargins(2, 0, 0, 0);
        setPicture(picture, true);
        m_participantGrid->setCellWidget(row, StatusColumn, picture);
    }
    m_classBox->clear();
    m_classBox->addItems(applied.newClasses);
    m_classBox->setCurrentIndex(m_classBox->count() > 0 ? 0 : -1);
    show();
    // Setting the current cell emits currentCellChanged, which places the combo box over the first
    // row's class cell.
    m_participantGrid->setCurrentCell(0, ClassColumn);
    return true;
}

void AgeClassMappingPanel::selectCell(int row, int column)
{
    const QTableWidgetItem* number = m_participantGrid->item(row - 1, StartNumberColumn);
    // The combo box appears only in the class column of a row that has a start number; any other
    // cell hides it.
    if (column != ClassColumn || row < 1 || !number || number->text().isEmpty()) {
        m_classBox->hide();
        return;
    }
    const QRect cell = m_participantGrid->visualRect(m_participantGrid->model()->index(row - 1, column));
    m_classBox->setGeometry(cell.adjusted(1, 1, -1, -1));
    // The box resets to the first class each time, so one row's choice does not carry over to the
    // next row.
    m_classBox->setCurrentIndex(m_classBox->count() > 0 ? 0 : -1);
    m_classBox->show();
    m_classBox->raise();
    m_classBox->setFocus();
}

void AgeClassMappingPanel::classChosen()
{
    const int row = m_participantGrid->currentRow();
    if (row < 0 || m_classBox->currentIndex() < 0)
        return;
    const QString ageClass = m_classBox->currentText();
    // The choice is written into the cell and the picture switches to assigned. The model is
    // marked changed only when assignClass reports true.
    if (QTableWidgetItem* cell = m_participantGrid->item(row, ClassColumn))
        cell->setText(ageClass);
    m_classBox->hide();
    if (QLabel* picture = warningImage(row + 1))
        setPicture(picture, false);
    const QTableWidgetItem* number = m_participantGrid->item(row, StartNumberColumn);
    if (number && m_model.ageClassMappings().assignClass(number->text(), ageClass))
        m_model.markChanged();
}

void AgeClassMappingPanel::applyAssignments()
{
    QStringList open;
    // Collects by start number the rows that still show the warning picture.
    for (int row = 1; row <= rowCount(); ++row) {
        const QLabel* picture = warningImage(row);
        const QTableWidgetItem* number = m_participantGrid->item(row - 1, StartNumberColumn);
        if (picture && picture->property("open").toBool() && number)
            open.append(number->text());
    }
    if (!open.isEmpty()) {
        m_session.sound().warningBeep();
        // Declining keeps the panel and the grid as they are; confirming removes those
        // participants from the model.
        if (!m_session.prompter().confirm(AgeClassMappings::unassignedQuestion(), SafeAnswer::No))
            return;
        m_model.removeParticipants(open);
    }
    // The grid is cleared and the panel hidden whether no rows were open or the open participants
    // were removed.
    clearGrid();
    hide();
}

} // namespace velocan
