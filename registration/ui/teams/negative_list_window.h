#pragma once

#include "registration/negative_list.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace velocan {

namespace platform {
    class Sound;
}

class Prompter;

// "Negativliste Mannschaftsbezeichnungen": the club names that never form a team. A tool window
// beside the team-scoring window; it edits a copy of the list and hands the line over only on
// "&OK" (which asks about a club name typed and not added), so "&Abbruch" leaves the list as it
// was when the window opened. Every other way out (Escape, the window system's close, the event or
// the program closing) asks first while the list was edited or a club name is typed.
class NegativeListWindow : public QWidget {
    Q_OBJECT
public:
    // The prompter and the sound outlive the window.
    NegativeListWindow(
        const QString& negativeListLine, Prompter& prompter, platform::Sound& sound, QWidget* parent = nullptr);

    const NegativeList& list() const { return m_list; }

    void clubNameEdited();
    void leaveClubName();
    void deleteEntry(); // "Eintrag &löschen"
    void addEntry(); // "Eintrag &hinzufügen"
    void cancelEditing(); // "&Abbruch"
    void acceptEntries(); // "&OK"

    QListWidget* m_entryList = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLineEdit* m_clubEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;

signals:
    // "&OK": the negative-list line as edited.
    void accepted(const QString& negativeListLine);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEntries();
    // The list differs from the line handed in, or a club name is typed and not added.
    bool typed() const;

    const QString m_openedLine;
    NegativeList m_list;
    Prompter& m_prompter;
    platform::Sound& m_sound;
    bool m_lengthReported = false;
};

} // namespace velocan
