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
    ListBox1 = new QListWidget(existing);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    existingLayout->addWidget(ListBox1);
    layout->addWidget(existing, 0, 0, 4, 1);

    auto* fields = new QWidget(this);
    auto* fieldsLayout = new QGridLayout(fields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Bezeichnung"), fields), 0, 0);
    Edit6 = editorlook::lineEdit(fields, QStringLiteral("Edit6"));
    fieldsLayout->addWidget(Edit6, 0, 1);
    auto* ages = new QGroupBox(QStringLiteral(" Alter "), fields);
    auto* agesLayout = new QHBoxLayout(ages);
    Edit4 = editorlook::lineEdit(ages, QStringLiteral("Edit4"));
    Edit5 = editorlook::lineEdit(ages, QStringLiteral("Edit5"));
    for (QLineEdit* edit : { Edit4, Edit5 }) {
        edit->setMaxLength(2);
        edit->installEventFilter(this);
    }
    agesLayout->addWidget(new QLabel(QStringLiteral("von"), ages));
    agesLayout->addWidget(Edit4);
    agesLayout->addWidget(new QLabel(QStringLiteral("bis"), ages));
    agesLayout->addWidget(Edit5);
    fieldsLayout->addWidget(ages, 1, 0, 1, 2);
    RadioGroup1 = new QGroupBox(QStringLiteral(" Geschlecht "), fields);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* sexLayout = new QVBoxLayout(RadioGroup1);
    RadioWeiblich = new QRadioButton(QStringLiteral("&weiblich"), RadioGroup1);
    RadioWeiblich->setObjectName(QStringLiteral("RadioGroup1Item0"));
    RadioMaennlich = new QRadioButton(QStringLiteral("&männlich"), RadioGroup1);
    RadioMaennlich->setObjectName(QStringLiteral("RadioGroup1Item1"));
    sexLayout->addWidget(RadioWeiblich);
    sexLayout->addWidget(RadioMaennlich);
    auto* sexGroup = new QButtonGroup(RadioGroup1);
    sexGroup->setObjectName(QStringLiteral("RadioGroup1Buttons"));
    sexGroup->addButton(RadioWeiblich, AgeClasses::Weiblich);
    sexGroup->addButton(RadioMaennlich, AgeClasses::Maennlich);
    fieldsLayout->addWidget(RadioGroup1, 2, 0, 1, 2);
    layout->addWidget(fields, 0, 1);

    Button1 = new QPushButton(QStringLiteral("&Neu"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Eine neue Altersklasse anlegen"));
    Button8 = new QPushButton(QStringLiteral("Altersklassen gemäß &DLV - Vorgaben"), this);
    Button8->setObjectName(QStringLiteral("Button8"));
    Button8->setToolTip(QStringLiteral("Erstellt Altersklassen gemäß der Einteilung des DLV."));
    Button3 = new QPushButton(QStringLiteral("&Löschen"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Markierte Altersklasse löschen"));
    Button15 = new QPushButton(QStringLiteral("&Umbenennen"), this);
    Button15->setObjectName(QStringLiteral("Button15"));
    Button15->setToolTip(QStringLiteral("Markierte Altersklasse umbennen"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : { Button1, Button8, Button3, Button15 }) {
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
    BitBtn8 = new QPushButton(QStringLiteral("&Import"), transfer);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn8->setToolTip(QStringLiteral("Import von Altersklassendefinitionen aus Datei"));
    BitBtn9 = new QPushButton(QStringLiteral("&Export"), transfer);
    BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
    BitBtn9->setToolTip(QStringLiteral("Export der angelegten Altersdefinitionen in Datei"));
    filesLayout->addWidget(filesText, 0, 0, 1, 2);
    filesLayout->addWidget(BitBtn8, 1, 0);
    filesLayout->addWidget(BitBtn9, 1, 1);
    layout->addWidget(transfer, 2, 1);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ListBox1Click();
    });
    // A click on the entry that is already current changes no row, yet it must show that class.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] {
        if (!m_filling)
            ListBox1Click();
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button15, &QPushButton::clicked, this, [this] { Button15Click(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
}

void AgeClassesPage::clearFields()
{
    for (QLineEdit* edit : { Edit4, Edit5, Edit6 })
        edit->clear();
    setSelectedSex(AgeClasses::KeinGeschlecht);
}

void AgeClassesPage::showing() { setAgeFieldsEditable(false); }

int AgeClassesPage::selectedSex() const
{
    if (RadioWeiblich->isChecked())
        return AgeClasses::Weiblich;
    if (RadioMaennlich->isChecked())
        return AgeClasses::Maennlich;
    return AgeClasses::KeinGeschlecht;
}

void AgeClassesPage::setSelectedSex(int sex)
{
    // An exclusive group cannot show "none"; lift the rule while clearing.
    auto* group = RadioWeiblich->group();
    group->setExclusive(false);
    RadioWeiblich->setChecked(sex == AgeClasses::Weiblich);
    RadioMaennlich->setChecked(sex == AgeClasses::Maennlich);
    group->setExclusive(true);
}

void AgeClassesPage::setAgeFieldsEditable(bool editable)
{
    for (QLineEdit* edit : { Edit4, Edit5, Edit6 }) {
        edit->setEnabled(editable);
        editorlook::setGrey(edit, !editable);
    }
    RadioGroup1->setEnabled(editable);
}

void AgeClassesPage::focusFor(int focus)
{
    switch (static_cast<EditFocus>(focus)) {
    case EditFocus::Name:
        Edit6->setFocus();
        break;
    case EditFocus::Sex:
        RadioGroup1->setFocus();
        break;
    case EditFocus::MinAge:
        Edit4->setFocus();
        break;
    case EditFocus::MaxAge:
        Edit5->setFocus();
        break;
    default:
        break;
    }
}

QString AgeClassesPage::selectedClass() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return QString();
    return el::fromListEntry(item->text());
}

void AgeClassesPage::ListBox1Lesen()
{
    const bool filling = m_filling;
    m_filling = true;
    ListBox1->clear();
    const QList<AgeClassBlock> blocks = m_model.ageClasses().blocks();
    for (const AgeClassBlock& block : blocks)
        ListBox1->addItem(el::toListEntry(block.Bezeichnung));
    if (!blocks.isEmpty()) {
        Edit4->setText(blocks.first().Mindestalter);
        Edit5->setText(blocks.first().Hoechstalter);
        Edit6->setText(blocks.first().Bezeichnung);
        setSelectedSex(blocks.first().Geschlecht == u"1" ? AgeClasses::Maennlich : AgeClasses::Weiblich);
    }
    ListBox1->setCurrentRow(-1);
    m_filling = filling;
}

void AgeClassesPage::ListBox1Click()
{
    Button1->setText(QStringLiteral("&Neu"));
    const QList<AgeClassBlock> blocks = m_model.ageClasses().blocks();
    const int row = ListBox1->currentRow();
    if (blocks.isEmpty() || row < 0 || row >= blocks.size()) {
        if (blocks.isEmpty()) {
            clearFields();
            Button3->setEnabled(false);
            Button15->setEnabled(false);
        }
        setAgeFieldsEditable(false);
        return;
    }
    const AgeClassBlock& block = blocks.at(row);
    Edit6->setText(block.Bezeichnung);
    Edit4->setText(block.Mindestalter);
    Edit5->setText(block.Hoechstalter);
    setSelectedSex(block.Geschlecht == u"1" ? AgeClasses::Maennlich : AgeClasses::Weiblich);
    setAgeFieldsEditable(false);
    Button3->setEnabled(true);
    Button15->setEnabled(true);
}

void AgeClassesPage::Button1Click()
{
    if (Button1->text() == u"&Neu") {
        setAgeFieldsEditable(true);
        Edit4->clear();
        Edit5->clear();
        Edit6->clear();
        Edit6->setFocus();
        Button1->setText(QStringLiteral("&Hinzufügen"));
        return;
    }
    const EditResult result = m_model.ageClasses().add(Edit6->text(), Edit4->text(), Edit5->text(), selectedSex());
    if (!result) {
        m_session.prompter().information(result.message);
        focusFor(static_cast<int>(result.focus));
        return;
    }
    const int sex = selectedSex();
    ListBox1Lesen();
    m_filling = true;
    ListBox1->setCurrentRow(result.index);
    m_filling = false;
    setSelectedSex(sex);
    m_model.markChanged();
    Edit4->clear();
    Edit5->clear();
    Edit6->clear();
    Edit6->setFocus();
}

void AgeClassesPage::Button3Click()
{
    const QString name = selectedClass();
    Prompter& prompter = m_session.prompter();
    if (name.isNull()) {
        prompter.information(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie löschen möchten."));
        return;
    }
    AgeClasses classes = m_model.ageClasses();
    const EditResult guard = classes.checkRemove(name);
    if (!guard) {
        prompter.information(guard.message);
        return;
    }
    if (!prompter.confirm(AgeClasses::removeQuestion()))
        return;
    const EditResult result = classes.remove(name);
    if (!result) {
        prompter.information(result.message);
        return;
    }
    ListBox1Lesen();
    if (result.index >= 0) {
        m_filling = true;
        ListBox1->setCurrentRow(result.index);
        m_filling = false;
    }
    ListBox1Click();
    m_model.markChanged();
}

void AgeClassesPage::Button15Click()
{
    const QString oldName = selectedClass();
    Prompter& prompter = m_session.prompter();
    if (oldName.isNull()) {
        prompter.information(QStringLiteral("Bitte markieren Sie die Altersklasse, die Sie umbenennen möchten."));
        return;
    }
    if (!prompter.confirm(AgeClasses::renameQuestion()))
        return;
    AgeClasses classes = m_model.ageClasses();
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
    prompter.information(result.message);
    if (QListWidgetItem* item = ListBox1->currentItem())
        item->setText(el::toListEntry(dialog.newName()));
    m_model.markChanged();
}

void AgeClassesPage::Button8Click()
{
    AgeClasses classes = m_model.ageClasses();
    FederationSchemeDialog dialog(classes, m_session.prompter(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ListBox1Lesen();
    if (ListBox1->count() > 0) {
        m_filling = true;
        ListBox1->setCurrentRow(0);
        m_filling = false;
        ListBox1Click();
    }
    m_model.markChanged();
}

void AgeClassesPage::BitBtn9Click()
{
    if (ListBox1->count() == 0) {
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

void AgeClassesPage::BitBtn8Click()
{
    Prompter& prompter = m_session.prompter();
    AgeClasses classes = m_model.ageClasses();
    const EditResult check = classes.checkImport(m_session.document().Wettkampfdatei());
    if (!check) {
        m_session.sound().warningBeep();
        prompter.error(check.message);
        return;
    }
    if (!check.message.isEmpty()) {
        m_session.sound().warningBeep();
        if (prompter.message(check.message, MsgType::Warning, MsgButtons::YesNo) != MsgResult::Yes)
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
    emit classesImported();
    clearFields();
    ListBox1Lesen();
    Button3->setEnabled(false);
    Button15->setEnabled(false);
    m_model.markChanged();
}

bool AgeClassesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edit4 || watched == Edit5)) {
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
