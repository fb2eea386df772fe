#pragma once

#include "registration/competitions.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velocan {

namespace platform {
    class Sound;
}

class Prompter;
class TBitCheckBox;

// The competition dialog "Wettbewerb anlegen" / "Wettbewerb ändern": name, start time, capture
// mask and the options of distance, lap and relay runs of one competition.
class CompetitionDialog : public QDialog {
    Q_OBJECT
public:
    // Whether the dialog creates a new competition or changes the one being edited.
    enum class Purpose { Create, Change };

    CompetitionDialog(Purpose purpose, const CompetitionAttributes& attributes, Prompter& prompter,
        platform::Sound& sound, QWidget* parent = nullptr);

    // The attributes the dialog accepted with "&OK".
    const CompetitionAttributes& attributes() const { return m_attributes; }

    void captureMaskChosen();
    void splitTimingToggled(); // "&Zwischenzeitnahme"
    void leaveSplitCount();
    void leaveRelaySize();
    void acceptCompetition(); // "&OK"

    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_startTimeEdit = nullptr; // "Startzeit", hh:mm
    QGroupBox* m_captureMaskGroup = nullptr;
    QRadioButton* m_captureMaskRadios[5] = {};
    QGroupBox* m_distanceGroup = nullptr; // " Zusatzoptionen Distanzläufe "
    TBitCheckBox* m_splitTimingCheck = nullptr;
    QLabel* m_splitCountLabel = nullptr;
    QLineEdit* m_splitCountEdit = nullptr;
    QGroupBox* m_legGroup = nullptr;
    QLineEdit* m_legEdits[5] = {}; // names of the legs (objects "Edit3" .. "Edit7")
    TBitCheckBox* m_grossNetCheck = nullptr;
    TBitCheckBox* m_netOnlyCheck = nullptr;
    QGroupBox* m_lapGroup = nullptr; // " Zusatzoptionen Rundenläufe "
    TBitCheckBox* m_extraTimeScoringCheck = nullptr;
    QLineEdit* m_extraTimeLapsEdit = nullptr;
    TBitCheckBox* m_timeScoringOnlyCheck = nullptr;
    QLineEdit* m_timeScoringOnlyLapsEdit = nullptr;
    TBitCheckBox* m_relayCheck = nullptr; // "Lauf ist Staffellauf"
    QLineEdit* m_relaySizeEdit = nullptr;
    QPushButton* m_cancelButton = nullptr; // "&Abbruch"
    QPushButton* m_okButton = nullptr; // "&OK"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare();
    int captureMask() const;
    void setLegFields();
    void lapBoxClicked(TBitCheckBox* box, TBitCheckBox* other);
    void setLapField(QLineEdit* field, bool enabled);

    CompetitionAttributes m_attributes;
    Prompter& m_prompter;
    platform::Sound& m_sound;
    Purpose m_purpose;
    QList<QLabel*> m_roundLabels;
};

} // namespace velocan
