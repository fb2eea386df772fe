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
// "&OK", so "&Abbruch" leaves the list as it was when the window opened.
class NegativeListWindow : public QWidget {
    Q_OBJECT
public:
    // The prompter and the sound outlive the window.
    NegativeListWindow(
        const QString& negativeListLine, Prompter& prompter, platform::Sound& sound, QWidget* parent = nullptr);

    const NegativeList& list() const { return m_list; }

    void Edit1Change();
    void Edit1Exit();
    void Button1Click(); // "Eintrag &löschen"
    void Button2Click(); // "Eintrag &hinzufügen"
    void BitBtn1Click(); // "&Abbruch"
    void BitBtn2Click(); // "&OK"

    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

signals:
    // "&OK": the negative-list line as edited.
    void accepted(const QString& negativeListLine);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEntries();

    NegativeList m_list;
    Prompter& m_prompter;
    platform::Sound& m_sound;
    bool m_lengthReported = false;
};

} // namespace velocan
