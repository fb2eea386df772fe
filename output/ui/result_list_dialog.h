#pragma once

#include "output/ui/list_dialogs.h"
#include "output/ui/output_window.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace velocan {

class Session;
class TBitCheckBox;

// The result-list dialog: medium, layout options, competitions and classes of a result list, or
// a special evaluation of several competitions by one recorded time. `wahl.kind` gives the kind and `wahl.caption` the
// title. OK writes the choices into `wahl.options` (and, with "O&ptionen speichern", into the configuration file) and
// fills the two selections of `wahl`.
class ResultListDialog : public QDialog {
    Q_OBJECT
public:
    ResultListDialog(Session& session, ResultListChoice& wahl, QWidget* parent = nullptr);

    using ColourChoice = ListColourChoice;
    using FontChoice = ListFontChoice;
    void setColourChoice(ColourChoice wahl) { m_colourChoice = std::move(wahl); }
    void setFontChoice(FontChoice wahl) { m_fontChoice = std::move(wahl); }

    ResultListKind kind() const { return m_kind; }
    int medium() const; // 0 screen, 1 printer, 2 HTML, 3 CSV, 4 online certificates
    bool specialPageActive() const; // the page "Spezialwertungen" is the active one

    void mediumChanged();
    void competitionChanged();
    void classesChanged(); // the class lists of both pages
    void specialClassesChanged();
    void completeRecordToggled(); // "Komplettprotokoll"
    void specialScoringChanged();
    void splitIndexChanged(); // the recorded time of a special evaluation
    void pageChanged();
    void singleRunnersToggled();
    void ceremonyListToggled();
    void confirm();
    void confirmTitle(); // OK of the title panel
    void editPageDivision();
    void editHeadText();
    void editFootText();
    void chooseBackground();
    void chooseFont();

    QMenuBar* m_menuBar = nullptr;
    QAction* m_pageDivisionAction = nullptr;
    QAction* m_headTextAction = nullptr;
    QAction* m_footTextAction = nullptr;
    QAction* m_backgroundAction = nullptr;
    QAction* m_htmlFrameAction = nullptr;
    QAction* m_presentationAction = nullptr;
    QAction* m_fontAction = nullptr;

    QGroupBox* m_mediumGroup = nullptr;
    QList<QRadioButton*> m_mediumButtons; // "&Bildschirm" ... "&Online-Urkunde" (mode 0 only)

    QGroupBox* m_recordGroup = nullptr; // " Protokolloptionen "
    QCheckBox* m_completeRecordCheck = nullptr;
    TBitCheckBox* m_coverSheetCheck = nullptr;
    TBitCheckBox* m_headOnFirstPageCheck = nullptr;
    TBitCheckBox* m_headTextCheck = nullptr;
    TBitCheckBox* m_footTextCheck = nullptr;
    TBitCheckBox* m_headLogoCheck = nullptr;
    QCheckBox* m_continuousCheck = nullptr;
    TBitCheckBox* m_ceremonyListCheck = nullptr;
    QLineEdit* m_ceremonyPlacesEdit = nullptr;

    QGroupBox* m_layoutGroup = nullptr; // " Listengestaltung "
    TBitCheckBox* m_overallPlaceCheck = nullptr;
    TBitCheckBox* m_sexPlaceCheck = nullptr;
    TBitCheckBox* m_classPlaceCheck = nullptr;
    TBitCheckBox* m_splitTimesCheck = nullptr;
    TBitCheckBox* m_triathlonCheck = nullptr;
    TBitCheckBox* m_dnfCheck = nullptr;
    TBitCheckBox* m_dnsCheck = nullptr;
    TBitCheckBox* m_startNumbersCheck = nullptr;
    TBitCheckBox* m_stateCheck = nullptr;
    TBitCheckBox* m_nationCheck = nullptr;
    TBitCheckBox* m_ageClassCheck = nullptr;
    TBitCheckBox* m_roundTimesCheck = nullptr;
    TBitCheckBox* m_dlvPassCheck = nullptr;
    TBitCheckBox* m_singleRunnersCheck = nullptr;
    TBitCheckBox* m_singleTimesCheck = nullptr;

    TBitCheckBox* m_saveOptionsCheck = nullptr; // "O&ptionen speichern"

    QTabWidget* m_pages = nullptr;
    QWidget* m_standardPage = nullptr; // "Standardwertungen"
    QGroupBox* m_competitionGroup = nullptr;
    QComboBox* m_specialScoringBox = nullptr;
    QListWidget* m_competitionList = nullptr;
    QGroupBox* m_classGroup = nullptr;
    QListWidget* m_classList = nullptr;
    QWidget* m_specialPage = nullptr; // "Spezialwertungen"
    QGroupBox* m_splitGroup = nullptr;
    QLineEdit* m_splitIndexEdit = nullptr;
    QSpinBox* m_splitIndexSpin = nullptr;
    QScrollArea* m_competitionBoxArea = nullptr;
    QGroupBox* m_specialClassGroup = nullptr;
    QListWidget* m_specialClassList = nullptr;

    QFrame* m_titlePanel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QPushButton* m_titleCancelButton = nullptr;
    QPushButton* m_titleOkButton = nullptr;

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    // The check boxes generated in m_competitionBoxArea, one per competition, in file order.
    const QList<TBitCheckBox*>& competitionBoxes() const { return m_competitionBoxes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The media of "Ausgabeform", in button order.
    enum Medium { Bildschirm = 0, Drucker = 1, Html = 2, Csv = 3, Urkunde = 4 };

    void buildControls();
    void showOptions();
    void createCompetitionBoxes();
    void tidyTriStateBoxes(); // tidies the states of the tri-state boxes
    void showSpecialPage(bool sichtbar);
    void lockCompleteRecord(bool gesperrt);
    void classSelectionChanged(QListWidget* liste);
    void applyChoices();
    bool saveOptions() const;
    // A box of the two option groups and the option it sets, named as in `Listenoptionen::GraueHaken`.
    struct BoxOption {
        QString name;
        TBitCheckBox* box;
        bool& option;
    };
    QList<BoxOption> boxOptions();
    bool isTeamSpecialScoring() const { return m_kind == ResultListKind::Special && m_options.Teamliste; }

    Session& m_session;
    ResultListChoice& m_choice;
    Listenoptionen& m_options;
    ResultListKind m_kind = ResultListKind::Individual;
    QButtonGroup* m_media = nullptr;
    QString m_fontFamily;
    QList<TBitCheckBox*> m_competitionBoxes;
    QList<int> m_boxSplits; // split count of each generated box's competition; -1 unreadable
    bool m_filling = false; // the lists are being filled by the dialog itself
    ColourChoice m_colourChoice;
    FontChoice m_fontChoice;
};

// The result-list dialog as the list output window's service: true when confirmed with OK.
bool showResultListDialog(Session& session, ResultListChoice& wahl, QWidget* parent);

} // namespace velocan
