#pragma once

#include "output/infodisplay/info_display.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace velocan {

class Session;

// Opens the information display: the listener for the lap-counting program is opened first when
// it is not (the display shares that port's copies of the replies). One display at a time; a
// second call brings the open one to the front. The shell disables "Sprecherinformation" while
// the returned window exists (QObject::destroyed tells when it is gone).
class InfoDisplayWindow;
InfoDisplayWindow* openInformationDisplay(Session& session, QWidget* parent);

// The competition chooser "Konfiguration Sprechermaske".
class InfoCompetitionDialog : public QDialog {
    Q_OBJECT
public:
    InfoCompetitionDialog(const QStringList& wettbewerbe, const QStringList& gewaehlt, QWidget* parent = nullptr);
    QStringList chosenCompetitions() const;
    QList<QCheckBox*> boxes() const { return m_boxes; }
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

private:
    QList<QCheckBox*> m_boxes;
};

// The display options "Anzeigeoptionen": the ten [Infosystem] settings.
class InfoDisplayOptionsDialog : public QDialog {
    Q_OBJECT
public:
    InfoDisplayOptionsDialog(Session& session, QWidget* parent = nullptr);
    // "&Übernehmen": checks and writes; out-of-range values are refused with a message.
    bool checkAndSave();

    QFrame* m_windowColourPanel = nullptr;
    QFrame* m_fontColourPanel = nullptr;
    QFrame* m_rowColour1Panel = nullptr;
    QFrame* m_rowColour2Panel = nullptr;
    QFontComboBox* m_fontBox = nullptr;
    QSpinBox* m_finishFontSizeSpin = nullptr;
    QSpinBox* m_rotationIntervalSpin = nullptr;
    QSpinBox* m_jubileeLapsSpin = nullptr;
    QSpinBox* m_leaderboardFontSizeSpin = nullptr;
    QSpinBox* m_topResultsSpin = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& m_session;
};

// The information display "Informationssystem".
class InfoDisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit InfoDisplayWindow(Session& session, QWidget* parent = nullptr);
    ~InfoDisplayWindow() override;

    infodisplay::InfoDisplay& display() { return *m_display; }
    // The popup menu's commands.
    void chooseCourses(); // "&Streckenauswahl"
    void editDisplayOptions();
    void showStartNumberList();
    void toggleMaximised();
    void showState();
    // Fits the total-laps label to its panel; the font stays within bounds however narrow.
    void fitTotalLapsFont();

    QWidget* m_headPanel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_pageLabel = nullptr;
    QWidget* m_finishPanel = nullptr;
    QTableWidget* m_finishGrid = nullptr;
    QWidget* m_leaderboardPanel = nullptr;
    QTableWidget* m_menGrid = nullptr;
    QTableWidget* m_womenGrid = nullptr;
    QWidget* m_totalPanel = nullptr;
    QLabel* m_lapsCaptionLabel = nullptr;
    QLabel* m_totalLapsLabel = nullptr;
    QLabel* m_jubileeLabel = nullptr;
    QWidget* m_statusPanel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QWidget* m_numberListPanel = nullptr;
    QListWidget* m_numberList = nullptr;
    QPushButton* m_closeListButton = nullptr;
    QAction* m_finishListAction = nullptr;
    QAction* m_rotationAction = nullptr;
    QAction* m_totalLapsAction = nullptr;
    QAction* m_jubileeAction = nullptr;
    QAction* m_coursesAction = nullptr;
    QAction* m_numberListAction = nullptr;
    QAction* m_refreshAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_optionsAction = nullptr;
    QAction* m_maximisedAction = nullptr;

    static constexpr int MinLabelFont = 6;
    static constexpr int MaxLabelFont = 1000;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A grid's viewport that changes its width (a scroll bar for more rows than fit comes or goes)
    // has its columns fitted again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    void switchMode(infodisplay::Anzeigemodus modus);
    void fillGrid(QTableWidget* grid, const QStringList& kopf, const QList<QStringList>& zeilen, int markiert);
    void setColumnWidths();
    void updateRowsPerPage();

    Session& m_session;
    infodisplay::InfoDisplay* m_display = nullptr;
    bool m_unregistered = false;
    bool m_fitPending = false; // a fit of the columns waits for the event loop
};

} // namespace velocan
