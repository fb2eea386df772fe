/*
 * Builds the rename dialog and checks the new name before the dialog closes. "&OK" runs
 * acceptNewName, which asks AgeClasses::checkRename about the old and the new name. On refusal it
 * beeps, shows the message and puts focus back on the new-name field, so the dialog stays open;
 * only a check that passes reaches accept(). The classes are held by const reference, so they must
 * outlive the dialog, which only reads them.
 */
#include "registration/ui/event_editor/age_class_rename_dialog.h"

#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/age_classes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velocan {

AgeClassRenameDialog::AgeClassRenameDialog(
    const AgeClasses& classes, const QString& oldName, Prompter& prompter, platform::Sound& sound, QWidget* parent)
    : QDialog(parent)
    , m_classes(classes)
    , m_oldName(oldName)
    , m_prompter(prompter)
    , m_sound(sound)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("AK-Umbenennung"));
    auto* layout = new QGridLayout(this);
    auto* text1 = new QLabel(QStringLiteral("Sie können die Bezeichnung von Altersklassen umbenennen. Weitergehende "
                                            "Aktionen, wie Änderung der Jahrgänge für einzelne Altersklassen sind "
                                            "dagegen aus Gründen der Daten- integrität nicht möglich. "),
        this);
    auto* text2 = new QLabel(QStringLiteral("Sie haben aber die Möglichkeit, einzelne Altersklassen zu löschen, und "
                                            "danach mit neuen Altersangaben neu anzulegen."),
        this);
    text1->setWordWrap(true);
    text2->setWordWrap(true);
    m_oldNameEdit = new QLineEdit(oldName, this);
    m_oldNameEdit->setObjectName(QStringLiteral("Edit1"));
    // The old name is fixed by the constructor and is what checkRename compares against, so it is
    // shown but cannot be edited.
    m_oldNameEdit->setReadOnly(true);
    m_newNameEdit = new QLineEdit(this);
    m_newNameEdit->setObjectName(QStringLiteral("Edit2"));
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn2"));
    // As the default button, OK is the one Enter triggers in the new-name field, so that key goes
    // through the same check as a click.
    m_okButton->setDefault(true);

    layout->addWidget(text1, 0, 0, 1, 2);
    layout->addWidget(text2, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Alte AK-Bezeichnung"), this), 2, 0);
    layout->addWidget(m_oldNameEdit, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Neue AK-Bezeichnung"), this), 3, 0);
    layout->addWidget(m_newNameEdit, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons, 4, 0, 1, 2);

    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // OK is not wired to accept() directly; acceptNewName decides whether the dialog may close.
    connect(m_okButton, &QPushButton::clicked, this, [this] { acceptNewName(); });
    SetFormDesign(this);
    m_newNameEdit->setFocus();
}

// Reads the field each time it is called, so it returns whatever text stands in the field at that
// moment.
QString AgeClassRenameDialog::newName() const { return m_newNameEdit->text(); }

void AgeClassRenameDialog::acceptNewName()
{
    const EditResult result = m_classes.checkRename(m_oldName, newName());
    if (!result) {
        m_sound.warningBeep();
        m_prompter.error(result.message);
        m_newNameEdit->setFocus();
        return;
    }
    accept();
}

} // namespace velocan
