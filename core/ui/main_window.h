#pragma once

#include "core/event_document.h"
#include "core/shared_state.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace velocan {

namespace platform {
    class DocumentOpener;
    class ProcessLauncher;
    class Sound;
}

class StarterDatabase;

// The main window "Velocan": the hub from which every command starts. It owns the shared state,
// the event document and the starter database for the whole run and wires them to its buttons
// and menus; the work itself is done by those classes and by the windows it opens.
class TForm5 : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window and runs its creation steps (FormCreate) in the program folder
    // `programmPfad`. The platform services are owned by main() and outlive the window.
    TForm5(const QString& programmPfad, platform::ProcessLauncher& launcher, platform::DocumentOpener& opener,
        platform::Sound& sound, QWidget* parent = nullptr);
    ~TForm5() override;

    SharedState& state() { return m_state; }
    EventDocument& document() { return m_document; }
    // The starter and club database; not open when it could neither be opened nor created.
    StarterDatabase& database() { return *m_database; }
    platform::ProcessLauncher& launcher() { return m_launcher; }
    platform::Sound& sound() { return m_sound; }

    // 0 after creation, 1 after the first activation.
    int Tag() const { return m_tag; }
    // 1: the event editor works on the loaded event, 0: it creates a new one.
    int Bearbeitungsmodus = 0;

    // A window of another subsystem, created with the main window as its owner.
    using WindowFactory = std::function<QWidget*(TForm5& mainWindow)>;
    // The event editor: "&Neu ..." and the first button open it. Without it both stay disabled.
    void setEventEditor(WindowFactory factory);

    // Lifecycle, in the order the program runs them.
    void FormActivate();
    void FormShow();
    void LoadTimerTimer();
    // False when the window is to stay open.
    bool FormClose();

    void SetUserInterface();
    void SetFormDesign(QWidget* window);

    // Loads WettkampfDateiName into the event document and shows the event. A file that cannot be
    // read, is no event file or has another format version gives a German message and leaves
    // the event that was loaded before.
    bool LoadEvent(const QString& path);
    void SaveLastEventFileName(const QString& eventFileName);

    // Commands. The dialog-free halves take the chosen file.
    void Neu1Click();
    void ffnen1Click();
    bool OpenEvent(const QString& path);
    void Speichernunter1Click();
    bool SaveEventAs(const QString& path);
    void Schliessen1Click();
    void Konfiguration1Click();
    void InfozuVelocan1Click();
    void Handbuchanzeigen1Click();
    void SpeedButton1Click();
    void Button2Click();

    // The texts of the headline and of the first command.
    static const QString kKeineVeranstaltung;
    static const QString kNeueVeranstaltung;
    static const QString kAktuelleVeranstaltung;

    // Widgets, named as their objectNames.
    QLabel* Label7 = nullptr; // headline
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton8 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label16 = nullptr;
    QFrame* PopUpPanel2 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QPushButton* Button1 = nullptr; // "&Weiter >>"
    QPushButton* Button2 = nullptr; // "<< Z&urück"
    QFrame* Panel1 = nullptr; // progress of the database purge, removed after the first activation
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label11 = nullptr;
    QTimer* LoadTimer = nullptr;
    // The three panels of the status bar (300, 150 and 400 pixels).
    QLabel* statusPanel(int index) const { return m_statusPanels[index]; }

    // Menu items by their component names ("ffnen1", "Speichernunter1", ...); null for an unknown name.
    QAction* menuItem(const QString& name) const;

signals:
    // Start-up has finished: the first activation ran and, when the last event was to be loaded,
    // LoadTimerTimer ran too.
    void startupCompleted();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildWindow();
    void buildMenus();
    QToolButton* addCommand(
        const QString& buttonName, const QString& labelName, const QString& text, int top, int icon, QLabel*& label);
    QAction* addItem(QMenu* menu, const QString& name, const QString& text);
    void openDatabase();
    void setWorkButtonsEnabled(bool enabled);
    void resetLabelColours();
    void finishStartupWhenDone();
    void notice(const QString& text);

    // A command whose window or program is not part of the program yet is shown disabled, however
    // the state would enable it; setEnabledWanted() records the state's wish for later.
    void setAvailable(QObject* command, bool available);
    void setEnabledWanted(QObject* command, bool enabled);
    void setEnabledWanted(const QString& name, bool enabled);

    SharedState m_state;
    EventDocument m_document;
    std::unique_ptr<StarterDatabase> m_database;
    platform::ProcessLauncher& m_launcher;
    platform::DocumentOpener& m_opener;
    platform::Sound& m_sound;
    WindowFactory m_eventEditor;
    QPointer<QWidget> m_configurationWindow;

    int m_tag = 0;
    bool m_loadPending = false;
    bool m_startupReported = false;
    QList<QLabel*> m_commandLabels;
    QLabel* m_statusPanels[3] = {};
    QWidget* m_central = nullptr;
};

} // namespace velocan
