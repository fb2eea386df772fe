#pragma once

#include "output/list_options.h"
#include "output/ui/list_dialog_parts.h"

#include <QDialog>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velocan {

class Session;
class TBitCheckBox;

// "Startlistenausgabe": medium, registration filter, layout options and competitions of a start
// list. OK writes the choices into the list options (and, with "O&ptionen speichern", into the
// configuration file); the run reads the chosen competitions afterwards.
class StartListDialog : public QDialog {
    Q_OBJECT
public:
    StartListDialog(Session& session, Listenoptionen& optionen, QWidget* parent = nullptr);

    using ColourChoice = ListColourChoice;
    using FontChoice = ListFontChoice;
    void setColourChoice(ColourChoice wahl) { m_colourChoice = std::move(wahl); }
    void setFontChoice(FontChoice wahl) { m_fontChoice = std::move(wahl); }

    // Fills the competition list (the start-list run gives every competition of the event).
    void setCompetitions(const QStringList& namen);

    int medium() const; // 0 screen, 1 printer, 2 HTML
    // After OK: the chosen competitions (printer, HTML) or the one competition (screen).
    const QStringList& chosenCompetitions() const { return m_chosenCompetitions; }
    const QString& currentCompetition() const { return m_currentCompetition; }
    const QString& fontFamily() const { return m_fontFamily; }

    void mediumChanged();
    void competitionsChosen();
    void chooseFont();
    void chooseBackground();
    void editHeadText();
    void editFootText();
    void confirm();

    QGroupBox* m_mediumGroup = nullptr;
    QRadioButton* m_screenRadio = nullptr;
    QRadioButton* m_printerRadio = nullptr;
    QRadioButton* m_htmlRadio = nullptr;
    QGroupBox* m_filterGroup = nullptr;
    QRadioButton* m_allRadio = nullptr;
    QRadioButton* m_paidRadio = nullptr;
    QRadioButton* m_unpaidRadio = nullptr;
    QCheckBox* m_alphabeticalCheck = nullptr;
    TBitCheckBox* m_byAgeClassCheck = nullptr;
    TBitCheckBox* m_feeCheck = nullptr;
    TBitCheckBox* m_specialScoringsCheck = nullptr;
    TBitCheckBox* m_continuousCheck = nullptr;
    TBitCheckBox* m_headOnFirstPageCheck = nullptr;
    TBitCheckBox* m_headTextCheck = nullptr;
    TBitCheckBox* m_footTextCheck = nullptr;
    TBitCheckBox* m_headLogoCheck = nullptr;
    QGroupBox* m_competitionGroup = nullptr;
    QListWidget* m_competitionList = nullptr;
    QPushButton* m_backgroundButton = nullptr;
    QPushButton* m_headTextButton = nullptr;
    QPushButton* m_footTextButton = nullptr;
    QPushButton* m_fontButton = nullptr;
    TBitCheckBox* m_saveOptionsCheck = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

private:
    Session& m_session;
    Listenoptionen& m_options;
    QButtonGroup* m_media = nullptr;
    QString m_fontFamily;
    QStringList m_chosenCompetitions;
    QString m_currentCompetition;
    ColourChoice m_colourChoice;
    FontChoice m_fontChoice;
};

// The input of a head text, a foot text or the width of split-time columns. Shown without waiting; OK puts the value
// into the list options, and with "Text für spätere Ausdrucke speichern" the texts into the configuration file too.
class ListTextDialog : public QDialog {
    Q_OBJECT
public:
    ListTextDialog(Session& session, Listenoptionen& optionen, QWidget* parent = nullptr);

    // Sets captions, field length, visible controls and the current values for `use`.
    void setUse(ListTextUse use);
    ListTextUse use() const { return m_use; }

    void confirm();

    QGroupBox* m_inputGroup = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLineEdit* m_widthEdit = nullptr;
    QSpinBox* m_widthSpin = nullptr;
    QGroupBox* m_alignmentGroup = nullptr;
    QRadioButton* m_leftRadio = nullptr;
    QRadioButton* m_centreRadio = nullptr;
    QRadioButton* m_rightRadio = nullptr;
    TBitCheckBox* m_saveTextCheck = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

private:
    int alignment() const;
    void setAlignment(int index);

    Session& m_session;
    Listenoptionen& m_options;
    ListTextUse m_use = ListTextUse::HeadText;
};

// The orientation question before an intermediate-standings result list is printed.
class OrientationDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrientationDialog(QWidget* parent = nullptr);

    // Landscape for "Querformat"; portrait otherwise, also when the window was closed without
    // a choice.
    QPageLayout::Orientation orientation() const;

    QLabel* m_questionLabel = nullptr;
    QRadioButton* m_portraitRadio = nullptr;
    QRadioButton* m_landscapeRadio = nullptr;
    QPushButton* m_acceptButton = nullptr;
};

} // namespace velocan
