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
    static constexpr int Anlegen = 0; // tag 0: create
    static constexpr int Aendern = 1; // tag 1: change

    CompetitionDialog(int tag, const CompetitionAttributes& attributes, Prompter& prompter, platform::Sound& sound,
        QWidget* parent = nullptr);

    // The attributes the dialog accepted with "&OK".
    const CompetitionAttributes& attributes() const { return m_attributes; }

    void RadioGroup1Click();
    void BitCheckBox1Click(); // "&Zwischenzeitnahme"
    void Edit2Exit();
    void Edit10Exit();
    void BitBtn2Click(); // "&OK"

    QLineEdit* Edit1 = nullptr; // name
    QLineEdit* MaskEdit1 = nullptr; // "Startzeit", hh:mm
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioItems[5] = {};
    QGroupBox* GroupBoxDistanz = nullptr; // " Zusatzoptionen Distanzläufe "
    TBitCheckBox* BitCheckBox1 = nullptr;
    QLabel* LabelAnzahl = nullptr;
    QLineEdit* Edit2 = nullptr; // split count
    QGroupBox* GroupBoxEinzelstrecken = nullptr;
    QLineEdit* LegEdits[5] = {}; // Edit3 .. Edit7
    TBitCheckBox* BitCheckBox2 = nullptr; // net: gross/net
    TBitCheckBox* BitCheckBox3 = nullptr; // net only
    QGroupBox* GroupBoxRunden = nullptr; // " Zusatzoptionen Rundenläufe "
    TBitCheckBox* BitCheckBox4 = nullptr;
    QLineEdit* Edit8 = nullptr;
    TBitCheckBox* BitCheckBox5 = nullptr;
    QLineEdit* Edit9 = nullptr;
    TBitCheckBox* BitCheckBox6 = nullptr; // "Lauf ist Staffellauf"
    QLineEdit* Edit10 = nullptr; // relay size
    QPushButton* BitBtn1 = nullptr; // "&Abbruch"
    QPushButton* BitBtn2 = nullptr; // "&OK"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    int captureMask() const;
    void setLegFields();
    void lapBoxClicked(TBitCheckBox* box, TBitCheckBox* other);
    void setLapField(QLineEdit* field, bool enabled);

    CompetitionAttributes m_attributes;
    Prompter& m_prompter;
    platform::Sound& m_sound;
    int m_tag;
    QList<QLabel*> m_roundLabels;
};

} // namespace velocan
