#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace velocan {

namespace platform {
    class Sound;
}

class AgeClasses;
class Prompter;

// "AK-Umbenennung": asks for the new name of an age class and refuses one that is taken.
class AgeClassRenameDialog : public QDialog {
    Q_OBJECT
public:
    AgeClassRenameDialog(const AgeClasses& classes, const QString& oldName, Prompter& prompter, platform::Sound& sound,
        QWidget* parent = nullptr);

    QString newName() const;

    void acceptNewName(); // "&OK"

    QLineEdit* m_oldNameEdit = nullptr; // "Alte AK-Bezeichnung", read-only
    QLineEdit* m_newNameEdit = nullptr; // "Neue AK-Bezeichnung"
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_okButton = nullptr; // "&OK"

private:
    const AgeClasses& m_classes;
    QString m_oldName;
    Prompter& m_prompter;
    platform::Sound& m_sound;
};

} // namespace velocan
