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

    using Farbwahl = ListenFarbwahl;
    using Schriftwahl = ListenSchriftwahl;
    void setFarbwahl(Farbwahl wahl) { m_farbwahl = std::move(wahl); }
    void setSchriftwahl(Schriftwahl wahl) { m_schriftwahl = std::move(wahl); }

    // Fills the competition list (the start-list run gives every competition of the event).
    void setWettbewerbe(const QStringList& namen);

    int medium() const; // 0 screen, 1 printer, 2 HTML
    // After OK: the chosen competitions (printer, HTML) or the one competition (screen).
    const QStringList& WettbewerbsAuswahl() const { return m_wettbewerbsAuswahl; }
    const QString& AktDisziplin() const { return m_aktDisziplin; }
    const QString& Schriftname() const { return m_schrift; }

    void RadioGroup1Click(); // the medium handler
    void ListBox1MouseUp();
    void BitBtn3Click(); // font
    void Button3Click(); // HTML background colour
    void Button1Click(); // head text
    void Button2Click(); // foot text
    void BitBtn1Click(); // OK

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* Bildschirm = nullptr;
    QRadioButton* Drucker = nullptr;
    QRadioButton* HtmlDatei = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QRadioButton* AlleDrucken = nullptr;
    QRadioButton* NurBezahlte = nullptr;
    QRadioButton* NurNichtBezahlte = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TBitCheckBox* BitCheckBox9 = nullptr;
    TBitCheckBox* BitCheckBox5 = nullptr;
    TBitCheckBox* BitCheckBox8 = nullptr;
    TBitCheckBox* BitCheckBox1 = nullptr;
    TBitCheckBox* BitCheckBox6 = nullptr;
    TBitCheckBox* BitCheckBox3 = nullptr;
    TBitCheckBox* BitCheckBox4 = nullptr;
    TBitCheckBox* BitCheckBox7 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TBitCheckBox* BitCheckBox2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    Session& m_session;
    Listenoptionen& m_optionen;
    QButtonGroup* m_medien = nullptr;
    QString m_schrift;
    QStringList m_wettbewerbsAuswahl;
    QString m_aktDisziplin;
    Farbwahl m_farbwahl;
    Schriftwahl m_schriftwahl;
};

// The input of a head text (Tag 1), a foot text (Tag 2) or the width of split-time columns
// (Tag 3). Shown without waiting; OK puts the value into the list options, and with "Text für
// spätere Ausdrucke speichern" the texts into the configuration file too.
class ListTextDialog : public QDialog {
    Q_OBJECT
public:
    ListTextDialog(Session& session, Listenoptionen& optionen, QWidget* parent = nullptr);

    // Sets captions, field length, visible controls and the current values for the use `tag`.
    void einrichten(int tag);
    int tag() const { return m_tag; }

    void BitBtn1Click();

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* Linksbuendig = nullptr;
    QRadioButton* Zentriert = nullptr;
    QRadioButton* Rechtsbuendig = nullptr;
    TBitCheckBox* BitCheckBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    int ausrichtung() const;
    void setAusrichtung(int index);

    Session& m_session;
    Listenoptionen& m_optionen;
    int m_tag = 0;
};

// The orientation question before an intermediate-standings result list is printed.
class OrientationDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrientationDialog(QWidget* parent = nullptr);

    // Landscape for "Querformat"; portrait otherwise, also when the window was closed without
    // a choice.
    QPageLayout::Orientation ausrichtung() const;

    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* Button1 = nullptr;
};

} // namespace velocan
