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
// a special evaluation of several competitions by one recorded time. `wahl.tag` gives the kind
// (0 individual, 1 team, 2 special, 4 stage scorings) and `wahl.caption` the title. OK writes the
// choices into `wahl.optionen` (and, with "O&ptionen speichern", into the configuration file)
// and fills the two selections of `wahl`.
class ResultListDialog : public QDialog {
    Q_OBJECT
public:
    ResultListDialog(Session& session, ErgebnislistenWahl& wahl, QWidget* parent = nullptr);

    using Farbwahl = ListenFarbwahl;
    using Schriftwahl = ListenSchriftwahl;
    void setFarbwahl(Farbwahl wahl) { m_farbwahl = std::move(wahl); }
    void setSchriftwahl(Schriftwahl wahl) { m_schriftwahl = std::move(wahl); }

    int modus() const { return m_modus; }
    int medium() const; // 0 screen, 1 printer, 2 HTML, 3 CSV, 4 online certificates
    bool spezialwertung() const; // the page "Spezialwertungen" is the active one

    void RadioGroup1Click(); // the medium handler
    void ListBox1Click(); // the competition handler
    void ListBox2Click(); // the class handlers
    void ListBox3Click();
    void CheckBox2Click(); // "Komplettprotokoll"
    void ComboBox1Change(); // the special scoring
    void UpDown1Click(); // the recorded time of a special evaluation
    void PageControl1Change();
    void BitCheckBox12Click();
    void BitCheckBox16Click();
    void BitBtn1Click(); // OK
    void BitBtn5Click(); // OK of the title panel
    void Seitenaufteilung1Click();
    void Kopftext1Click();
    void Fusstext1Click();
    void Hintergrundfarbe1Click();
    void Schriftart1Click();

    QMenuBar* MainMenu1 = nullptr;
    QAction* Seitenaufteilung1 = nullptr;
    QAction* Kopftext1 = nullptr;
    QAction* Fusstext1 = nullptr;
    QAction* HTMLHintergrundfarbe1 = nullptr;
    QAction* HTMLRahmen1 = nullptr;
    QAction* HTMLPraesentationsmodus1 = nullptr;
    QAction* Schriftart1 = nullptr;

    QGroupBox* RadioGroup1 = nullptr;
    QList<QRadioButton*> Medien; // "&Bildschirm" ... "&Online-Urkunde" (mode 0 only)

    QGroupBox* GroupBox1 = nullptr; // " Protokolloptionen "
    QCheckBox* CheckBox2 = nullptr;
    TBitCheckBox* BitCheckBox5 = nullptr;
    TBitCheckBox* BitCheckBox6 = nullptr;
    TBitCheckBox* BitCheckBox3 = nullptr;
    TBitCheckBox* BitCheckBox4 = nullptr;
    TBitCheckBox* BitCheckBox13 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TBitCheckBox* BitCheckBox16 = nullptr;
    QLineEdit* Edit3 = nullptr;

    QGroupBox* GroupBox2 = nullptr; // " Listengestaltung "
    TBitCheckBox* BitCheckBox7 = nullptr;
    TBitCheckBox* BitCheckBox8 = nullptr;
    TBitCheckBox* BitCheckBox11 = nullptr;
    TBitCheckBox* BitCheckBox17 = nullptr;
    TBitCheckBox* BitCheckBox18 = nullptr;
    TBitCheckBox* BitCheckBox19 = nullptr;
    TBitCheckBox* BitCheckBox21 = nullptr;
    TBitCheckBox* BitCheckBox1 = nullptr;
    TBitCheckBox* BitCheckBox9 = nullptr;
    TBitCheckBox* BitCheckBox10 = nullptr;
    TBitCheckBox* BitCheckBox15 = nullptr;
    TBitCheckBox* BitCheckBox14 = nullptr;
    TBitCheckBox* BitCheckBox22 = nullptr;
    TBitCheckBox* BitCheckBox12 = nullptr;
    TBitCheckBox* BitCheckBox20 = nullptr;

    TBitCheckBox* BitCheckBox2 = nullptr; // "O&ptionen speichern"

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Standardwertungen"
    QGroupBox* GroupBox6 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QWidget* TabSheet2 = nullptr; // "Spezialwertungen"
    QGroupBox* GroupBox4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QListWidget* ListBox3 = nullptr;

    QFrame* PopUpPanel1 = nullptr;
    QLabel* PopUpLabel1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // The check boxes generated in ScrollBox1, one per competition, in file order.
    const QList<TBitCheckBox*>& wettbewerbsBoxen() const { return m_boxen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void aufbauen();
    void anzeigen();
    void boxenErzeugen();
    void aufraeumen(); // tidies the states of the tri-state boxes
    void spezialSeiteZeigen(bool sichtbar);
    void checkBox2Sperren(bool gesperrt);
    void klassenHandler(QListWidget* liste);
    void anwenden();
    bool speichern() const;
    bool teamSonderwertung() const { return m_modus == 2 && m_optionen.Teamliste; }

    Session& m_session;
    ErgebnislistenWahl& m_wahl;
    Listenoptionen& m_optionen;
    int m_modus = 0;
    QButtonGroup* m_medien = nullptr;
    QString m_schrift;
    QList<TBitCheckBox*> m_boxen;
    QList<int> m_boxSplits; // split count of each generated box's competition; -1 unreadable
    bool m_fuellen = false; // the lists are being filled by the dialog itself
    Farbwahl m_farbwahl;
    Schriftwahl m_schriftwahl;
};

// The result-list dialog as the list output window's service: true when confirmed with OK.
bool ergebnislistenDialogZeigen(Session& session, ErgebnislistenWahl& wahl, QWidget* parent);

} // namespace velocan
