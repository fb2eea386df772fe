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
    Edit1 = new QLineEdit(oldName, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    BitBtn1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);

    layout->addWidget(text1, 0, 0, 1, 2);
    layout->addWidget(text2, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Alte AK-Bezeichnung"), this), 2, 0);
    layout->addWidget(Edit1, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Neue AK-Bezeichnung"), this), 3, 0);
    layout->addWidget(Edit2, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 4, 0, 1, 2);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    SetFormDesign(this);
    Edit2->setFocus();
}

QString AgeClassRenameDialog::newName() const { return Edit2->text(); }

void AgeClassRenameDialog::BitBtn2Click()
{
    const EditResult result = m_classes.checkRename(m_oldName, newName());
    if (!result) {
        m_sound.warningBeep();
        m_prompter.error(result.message);
        Edit2->setFocus();
        return;
    }
    accept();
}

} // namespace velocan
