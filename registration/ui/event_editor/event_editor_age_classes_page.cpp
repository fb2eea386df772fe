/*
 * Shows the age classes of the editor model's working copy in a list and the chosen one in fields
 * that stay read-only until "&Neu" unlocks them. Adding, deleting, renaming, the federation
 * scheme, import and export each work on the model's `AgeClasses`, then refill the list from its
 * blocks and call `markChanged`. `m_filling` keeps the list's row signals from running
 * `classSelected` while the list is refilled or a row is set in code. The "&Neu" button's caption
 * carries the state of a two-step add.
 */
#include "registration/ui/event_editor/event_editor_age_classes_page.h"

#include "core/digits.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "platform/sound.h"
#include "registration/age_class_file.h"
#include "registration/event_editor_model.h"
#include "registration/ui/editor_look.h"
#include "registration/ui/event_editor/age_class_rename_dialog.h"
#include "registration/ui/event_editor/federation_scheme_dialog.h"
#include "registration/ui/file_chooser.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velocan {

namespace el = eventlines;

// Builds the list on the left over four grid rows, and the fields, buttons and export/import group
// on the right; the two age edits get this page as event filter so that `eventFilter` can refuse
// keys.
AgeClassesPage::AgeClassesPage(EventEditorModel& model, Session& session, const FileChooser& files, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
    , m_files(files)
{
    setObjectName(QStringLiteral("Altersklassen"));
    auto* layout = new QGridLayout(this);

    auto* existing = new QGroupBox(QStringLiteral(" bereits angelegte Altersklassen "), this);
    auto* existingLayout = new QVBoxLayout(existing);
    m_classList = new QListWidget(existing);
    m_classList->setObjectName(QStringLiteral("ListBox1"));
    existingLayout->addWidget(m_classList);
    layout->addWidget(existing, 0, 0, 4, 1);

    auto* fields = new QWidget(this);
    auto* fieldsLayout = new QGridLayout(fields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Bezeichnung"), fields), 0, 0);
    m_classNameEdit = editorlook::lineEdit(fields, QStringLiteral("Edit6"));
    fieldsLayout->addWidget(m_classNameEdit, 0, 1);
    auto* ages = new QGroupBox(QStringLiteral(" Alter "), fields);
    auto* agesLayout = new QHBoxLayout(ages);
    m_ageFromEdit = editorlook::lineEdit(ages, QStringLiteral("Edit4"));
    m_ageToEdit = editorlook::lineEdit(ages, QStringLiteral("Edit5"));
    // Two characters at most, so ages run from 0 to 99 as typed.
    for (QLineEdit* edit : { m_ageFromEdit, m_ageToEdit }) {
        edit->setMaxLength(2);
        edit->installEventFilter(this);
    }
    agesLayout->addWidget(new QLabel(QStringLiteral("von"), ages));
    agesLayout->addWidget(m_ageFromEdit);
    agesLayout->addWidget(new QLabel(QStringLiteral("bis"), ages));
    agesLayout->addWidget(m_ageToEdit);
    fieldsLayout->addWidget(ages, 1, 0, 1, 2);
    m_sexGroup = new QGroupBox(QStringLiteral(" Geschlecht "), fields);
    m_sexGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* sexLayout = new QVBoxLayout(m_sexGroup);
    m_femaleRadio = new QRadioButton(QStringLiteral("&weiblich"), m_sexGroup);
    m_femaleRadio->setObjectName(QStringLiteral("RadioGroup1Item0"));
    m_maleRadio = new QRadioButton(QStringLiteral("&männlich"), m_sexGroup);
    m_maleRadio->setObjectName(QStringLiteral("RadioGroup1Item1"));
    sexLayout->addWidget(m_femaleRadio);
    sexLayout->addWidget(m_maleRadio);
    // The group's ids are the `AgeClasses` sex constants; `setSelectedSex` lifts its exclusivity
    // to show neither.
    auto* sexGroup = new QButtonGroup(m_sexGroup);
    sexGroup->setObjectName(QStringLiteral("RadioGroup1Buttons"));
    sexGroup->addButton(m_femaleRadio, AgeClasses::Weiblich);
    sexGroup->addButton(m_maleRadio, AgeClasses::Maennlich);
    fieldsLayout->addWidget(m_sexGroup, 2, 0, 1, 2);
    layout->addWidget(fields, 0, 1);

    m_newButton = new QPushButton(QStringLiteral("&Neu"), this);
    m_newButton->setObjectName(QStringLiteral("Button1"));
    m_newButton->setToolTip(QStringLiteral("Eine neue Altersklasse anlegen"));
    m_federationButton = new QPushButton(QStringLiteral("Altersklassen gemäß &DLV - Vorgaben"), this);
    m_federationButton->setObjectName(QStringLiteral("Button8"));
    m_federationButton->setToolTip(QStringLiteral("Erstellt Altersklassen gemäß der Einteilung des DLV."));
    m_deleteButton = new QPushButton(QStringLiteral("&Löschen"), this);
    m_deleteButton->setObjectName(QStringLiteral("Button3"));
    m_deleteButton->setToolTip(QStringLiteral("Markierte Altersklasse löschen"));
    m_renameButton = new QPushButton(QStringLiteral("&Umbenennen"), this);
    m_renameButton->setObjectName(QStringLiteral("Button15"));
    m_renameButton->setToolTip(QStringLiteral("Markierte Altersklasse umbennen"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { m_newButton, m_federationButton, m_deleteButton, m_renameButton }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons, 1, 1);

    auto* transfer = new QGroupBox(QStringLiteral(" Export und Import "), this);
    auto* filesLayout = new QGridLayout(transfer);
    auto* filesText = new QLabel(QStringLiteral("Importieren Sie komplette Altersklassendefinitionen aus einer Datei "
                                                "oder exportieren Sie diese in eine Datei."),
        transfer);
    filesText->setWordWrap(true);
    m_importButton = new QPushButton(QStringLiteral("&Import"), transfer);
    m_importButton->setObjectName(QStringLiteral("BitBtn8"));
    m_importButton->setToolTip(QStringLiteral("Import von Altersklassendefinitionen aus Datei"));
    m_exportButton = new QPushButton(QStringLiteral("&Export"), transfer);
    m_exportButton->setObjectName(QStringLiteral("BitBtn9"));
    m_exportButton->setToolTip(QStringLiteral("Export der angelegten Altersdefinitionen in Datei"));
    filesLayout->addWidget(filesText, 0, 0, 1, 2);
    filesLayout->addWidget(m_importButton, 1, 0);
    filesLayout->addWidget(m_exportButton, 1, 1);
    layout->addWidget(transfer, 2, 1);

    // `clear` and `setCurrentRow` in `showAgeClasses` also fire this signal; the `m_filling` check
    // keeps those refills from overwriting the fields.
    connect(m_classList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            classSelected();
    });
    // A click on the entry that is already current changes no row, yet it must show that class.
    connect(m_classList, &QListWidget::itemClicked, this, [this] {
        if (!m_filling)
            classSelected();
    });
    connect(m_newButton, &QPushButton::clicked, this, [this] { addClass(); });
    connect(m_federationButton, &QPushButton::clicked, this, [this] { applyFederationScheme(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteClass(); });
    connect(m_renameButton, &QPushButton::clicked, this, [this] { renameClass(); });
    connect(m_importButton, &QPushButton::clicked, this, [this] { importClasses(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportClasses(); });
}

void AgeClassesPage::clearFields()
{
    for (QLineEdit* edit : { m_ageFromEdit, m_ageToEdit, m_classNameEdit })
        edit->clear();
    // Unchecks both radios, so `selectedSex` gives `KeinGeschlecht` until the user picks one.
    setSelectedSex(AgeClasses::KeinGeschlecht);
}

// Each time the window shows, the fields start locked; only the first click on "&Neu" unlocks
// them.
void AgeClassesPage::showing() { setAgeFieldsEditable(false); }

int AgeClassesPage::selectedSex() const
{
    if (m_femaleRadio->isChecked())
        return AgeClasses::Weiblich;
    if (m_maleRadio->isChecked())
        return AgeClasses::Maennlich;
    return AgeClasses::KeinGeschlecht;
}

void AgeClassesPage::setSelectedSex(int sex)
{
    // An exclusive group cannot show "none"; lift the rule while clearing.
    auto* group = m_femaleRadio->group();
    group->setExclusive(false);
    m_femaleRadio->setChecked(sex == AgeClasses::Weiblich);
    m_maleRadio->setChecked(sex == AgeClasses::Maennlich);
    // Exclusive again, so a click by the user still moves the single check between the two radios.
    group->setExclusive(true);
}

// Name, both ages and the sex group are locked or unlocked together, and greyed when locked.
void AgeClassesPage::setAgeFieldsEditable(bool editable)
{
    for (QLineEdit* edit : { m_ageFromEdit, m_ageToEdit, m_classNameEdit }) {
        edit->setEnabled(editable);
        editorlook::setGrey(edit, !editable);
    }
    m_sexGroup->setEnabled(editable);
}

// Moves the focus to the field that a refused add names; any other `EditFocus` value leaves the
// focus where it is.
void AgeClassesPage::focusFor(int focus)
{
    switch (static_cast<EditFocus>(focus)) {
    case EditFocus::Name:
        m_classNameEdit->setFocus();
        break;
    case EditFocus::Sex:
        m_sexGroup->setFocus();
        break;
    case EditFocus::MinAge:
        m_ageFromEdit->setFocus();
        break;
    case EditFocus::MaxAge:
        m_ageToEdit->setFocus();
        break;
    default:
        break;
    }
}

// A null string means nothing is marked; delete and rename test `isNull` for this. A current item
// that is not selected also counts as none.
QString AgeClassesPage::selectedClass() const
{
    const QListWidgetItem* item = m_classList->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return el::fromListEntry(item->text());
}

void AgeClassesPage::showAgeClasses()
{
    // The previous flag is restored rather than cleared, so a caller that already set `m_filling`
    // keeps its guard after this call.
    const bool filling = m_filling;
    m_filling = true;
    m_classList->clear();
    const QList<AgeClassBlock> blocks = m_model.ageClasses().blocks();
    for (const AgeClassBlock& block : blocks)
        m_classList->addItem(el::toListEntry(block.Bezeichnung));
    // With no row selected, the fields still show the first block. A `Geschlecht` of "1" means
    // male, and any other value female.
    if (!blocks.isEmpty()) {
        m_ageFromEdit->setText(blocks.first().Mindestalter);
        m_ageToEdit->setText(blocks.first().Hoechstalter);
        m_classNameEdit->setText(blocks.first().Bezeichnung);
        setSelectedSex(blocks.first().Geschlecht == u"1" ? AgeClasses::Maennlich : AgeClasses::Weiblich);
    }
    // No current row, so `selectedClass` stays null until the user clicks an entry.
    m_classList->setCurrentRow(-1);
    m_filling = filling;
}

void AgeClassesPage::classSelected()
{
    // Resetting the caption drops a pending add: the next "&Neu" click starts over by clearing and
    // unlocking the fields.
    m_newButton->setText(QStringLiteral("&Neu"));
    const QList<AgeClassBlock> blocks = m_model.ageClasses().blocks();
    const int row = m_classList->currentRow();
    // A row out of range only locks the fields; they are cleared and delete and rename disabled
    // only when no class is left, e.g. after the last one was deleted.
    if (blocks.isEmpty() || row < 0 || row >= blocks.size()) {
        if (blocks.isEmpty()) {
            clearFields();
            m_deleteButton->setEnabled(false);
            m_renameButton->setEnabled(false);
        }
        setAgeFieldsEditable(false);
        return;
    }
    // The row is the block's index, because `showAgeClasses` adds one entry per block in block
    // order.
    const AgeClassBlock& block = blocks.at(row);
    m_classNameEdit->setText(block.Bezeichnung);
    m_ageFromEdit->setText(block.Mindestalter);
    m_ageToEdit->setText(block.Hoechstalter);
    setSelectedSex(block.Geschlecht == u"1" ? AgeClasses::Maennlich : AgeClasses::Weiblich);
    setAgeFieldsEditable(false);
    m_deleteButton->setEnabled(true);
    m_renameButton->setEnabled(true);
}

void AgeClassesPage::addClass()
{
    // First click: clears and unlocks the fields and renames the button; second click
    // ("&Hinzufügen"): adds what was typed.
    if (m_newButton->text() == u"&Neu") {
        setAgeFieldsEditable(true);
        m_ageFromEdit->clear();
        m_ageToEdit->clear();
        m_classNameEdit->clear();
        m_classNameEdit->setFocus();
        m_newButton->setText(QStringLiteral("&Hinzufügen"));
        return;
    }
    const EditResult result
        = m_model.ageClasses().add(m_classNameEdit->text(), m_ageFromEdit->text(), m_ageToEdit->text(), selectedSex());
    // On a refusal the fields stay editable and the caption stays "&Hinzufügen", so the user
    // corrects the named field and clicks again.
    if (!result) {
        m_session.prompter().information(result.message);
        focusFor(static_cast<int>(result.focus));
        return;
    }
    // Read before `showAgeClasses`, which sets the radios to the first block's sex; restored
    // afterwards so the next class starts with the same sex.
    const int sex = selectedSex();
    showAgeClasses();
    m_filling = true;
    // Set under `m_filling` so that `classSelected` does not run: it would lock the fields and
    // reset the caption, and further adds can follow in a row.
    m_classList->setCurrentRow(result.index);
    m_filling = false;
    setSelectedSex(sex);
    m_model.markChanged();
    m_ageFromEdit->clear();
    m_ageToEdit->clear();
    m_classNameEdit->clear();
    m_classNameEdit->setFocus();
}

void AgeClassesPage::deleteClass()
{
    const QString name = selectedClass();
    Prompter& prompter = m_session.prompter();
    if (name.isNull()) {
        prompter.information(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie löschen möchten."));
        return;
    }
    AgeClasses classes = m_model.ageClasses();
    // Checked before the question, so a class that may not go is refused without asking first; the
    // confirmation defaults to "No".
    const EditResult guard = classes.checkRemove(name);
    if (!guard) {
        prompter.information(guard.message);
        return;
    }
    if (!prompter.confirm(AgeClasses::removeQuestion(), SafeAnswer::No))
        return;
    const EditResult result = classes.remove(name);
    if (!result) {
        prompter.information(result.message);
        return;
    }
    showAgeClasses();
    // A negative index leaves no row current; `classSelected` then locks the fields and, if the
    // list is empty, clears them and disables delete and rename.
    if (result.index >= 0) {
        m_filling = true;
        m_classList->setCurrentRow(result.index);
        m_filling = false;
    }
    classSelected();
    m_model.markChanged();
}

void AgeClassesPage::renameClass()
{
    const QString oldName = selectedClass();
    Prompter& prompter = m_session.prompter();
    if (oldName.isNull()) {
        prompter.information(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie umbenennen möchten."));
        return;
    }
    if (!prompter.confirm(AgeClasses::renameQuestion(), SafeAnswer::No))
        return;
    AgeClasses classes = m_model.ageClasses();
    // The dialog gets the classes and the old name; the rename runs only after it is accepted.
    AgeClassRenameDialog dialog(classes, oldName, prompter, m_session.sound(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditResult result = classes.rename(oldName, dialog.newName());
    QApplication::restoreOverrideCursor();
    if (!result) {
        prompter.error(result.message);
        return;
    }
    // The success message is shown as well. Only the current entry's text is replaced, and the
    // list is not refilled, so the selection stays.
    prompter.information(result.message);
    if (QListWidgetItem* item = m_classList->currentItem())
        item->setText(el::toListEntry(dialog.newName()));
    m_model.markChanged();
}

void AgeClassesPage::applyFederationScheme()
{
    AgeClasses classes = m_model.ageClasses();
    // The dialog works on the classes itself. After it is accepted, the refill selects the first
    // row and `classSelected` shows that class.
    FederationSchemeDialog dialog(classes, m_session.prompter(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    showAgeClasses();
    if (m_classList->count() > 0) {
        m_filling = true;
        m_classList->setCurrentRow(0);
        m_filling = false;
        classSelected();
    }
    m_model.markChanged();
}

void AgeClassesPage::exportClasses()
{
    // An empty list is refused before any file dialog. An empty path from the dialog means it was
    // cancelled.
    if (m_classList->count() == 0) {
        m_session.prompter().information(
            QStringLiteral("Es sind noch keine Altersklassen angelegt, die Sie exportieren könnten."));
        return;
    }
    const QString path = m_files.choose({ FileDialogRequest::Kind::Save, AgeClassFile::saveDialogTitle(),
        m_session.state().ProgrammPfad, QString(), AgeClassFile::fileFilter(), AgeClassFile::defaultSuffix() });
    if (path.isEmpty())
        return;
    const EditResult result = m_model.ageClasses().exportFile(path);
    if (!result)
        m_session.prompter().error(result.message);
}

void AgeClassesPage::importClasses()
{
    Prompter& prompter = m_session.prompter();
    AgeClasses classes = m_model.ageClasses();
    // The check against the event's `Wettkampfdatei` either refuses with an error or passes with a
    // warning text. After a warning, only "Yes" continues; the default is "No".
    const EditResult check = classes.checkImport(m_session.document().Wettkampfdatei());
    if (!check) {
        m_session.sound().warningBeep();
        prompter.error(check.message);
        return;
    }
    if (!check.message.isEmpty()) {
        m_session.sound().warningBeep();
        if (prompter.message(check.message, MsgType::Warning, MsgButtons::YesNo, MsgResult::No) != MsgResult::Yes)
            return;
    }
    const QString path = m_files.choose({ FileDialogRequest::Kind::Open, QString(), m_session.state().ProgrammPfad,
        QString(), AgeClassFile::fileFilter(), AgeClassFile::defaultSuffix() });
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditResult result = classes.importFile(path);
    QApplication::restoreOverrideCursor();
    if (!result) {
        prompter.error(result.message);
        return;
    }
    // Emitted before the page refreshes; the editor connects it to the competitions page. After
    // the refill no row is current, so delete and rename are disabled.
    emit classesImported();
    clearFields();
    showAgeClasses();
    m_deleteButton->setEnabled(false);
    m_renameButton->setEnabled(false);
    m_model.markChanged();
}

bool AgeClassesPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only printable keys are checked: "7" passes, "a" is swallowed with a beep and a message.
    // Backspace and the arrow keys carry empty or non-printable text and pass through.
    if (event->type() == QEvent::KeyPress && (watched == m_ageFromEdit || watched == m_ageToEdit)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint();
        if (printable && !isDigits(text)) {
            m_session.sound().warningBeep();
            m_session.prompter().information(QStringLiteral("In diesem Feld ist nur die Zezavev von Zahlen erlaubt."));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velocan
