#pragma once

#include "capture/corrections/lap_analysis.h"
#include "capture/corrections/lap_capture.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QProgressBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;

// The participant search of the program: the start number chosen, empty when cancelled.
using TeilnehmerSuche = std::function<QString(QWidget* parent)>;

// "Ergebniserfassung Stundenläufe" / "Restmetererfassung": laps and remaining metres (or the total)
// of one start number, kept in its lap record and sent to the server. Modal.
class LapEntryDialog : public QDialog {
    Q_OBJECT
public:
    // `tag`: a start number to show at once, -1 for none. `laengeFragen` asks for a lap length
    // (the input box; tests answer it). `teilnehmerSuche` serves "Teilnehmer suchen" (disabled
    // without it).
    LapEntryDialog(Session& session, RundenModus modus, int tag, QWidget* parent = nullptr,
        std::function<std::optional<QString>()> laengeFragen = {}, TeilnehmerSuche teilnehmerSuche = {});
    // False when the window refused to open (no lap event, damaged file, no lap length).
    bool geoeffnet() const { return m_geoeffnet; }
    float rundenlaenge() const { return m_laenge; }

    void Edit5Exit();
    void Edit1Exit();
    void Edit3Exit();
    void Edit4Exit();
    void SpeedButton1Click();
    void BitBtn2Click(); // "Speichern"
    void BitBtn4Click(); // delete the result
    void BitBtn3Click(); // "Rundenlänge ändern"
    void BitBtn5Click(); // "Teilnehmer suchen"

    QLineEdit* Edit5 = nullptr;
    QPushButton* BitBtn5 = nullptr; // "Teilnehmer suchen"
    QPushButton* BitBtn4 = nullptr;
    QLabel* LabelName = nullptr;
    QLabel* LabelVorname = nullptr;
    QLabel* LabelVerein = nullptr;
    QLabel* LabelStrecke = nullptr;
    QLineEdit* Edit1 = nullptr; // laps
    QPushButton* BitBtn3 = nullptr;
    QLabel* Label6 = nullptr; // lap length
    QLineEdit* Edit2 = nullptr; // laps distance
    QLabel* LabelRundenEinheit = nullptr; // "m" or "km" after the laps distance
    QLabel* LabelPlus = nullptr; // "+"
    QLineEdit* Edit3 = nullptr; // remaining metres
    QLabel* LabelRestEinheit = nullptr; // " m"
    QLineEdit* Edit4 = nullptr; // total
    QLabel* Label11 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Abbrechen"

private:
    bool RundenlaengeAngeben();
    void DatenLesen();
    void DatenSpeichern(bool loeschenBestaetigt);
    void felderLeeren();
    void eingabenAktiv(bool aktiv);
    bool kilometer() const { return kilometerMaske(m_maske); }

    Session& m_session;
    RundenModus m_modus;
    int m_tag;
    std::function<std::optional<QString>()> m_laengeFragen;
    TeilnehmerSuche m_teilnehmerSuche;
    RundenDatei m_datei;
    float m_laenge = 0;
    int m_maske = -1;
    int m_gespeicherteRunden = 0;
    QString m_wettbewerb;
    bool m_gesamtModus = false;
    bool m_geoeffnet = false;
};

// "Rundenanalyse": lap times of one runner or team, the average, marked laps and the CSV export.
class LapAnalysisWindow : public QWidget {
    Q_OBJECT
public:
    explicit LapAnalysisWindow(Session& session, QWidget* parent = nullptr, TeilnehmerSuche teilnehmerSuche = {});
    bool geoeffnet() const { return m_geoeffnet; }
    const RundenAnalyse& analyse() const { return m_analyse; }

    void RadioButton1Click();
    void RadioButton2Click();
    void ComboBox1Click(bool mitRundenzeit = true);
    void ComboBox3Click();
    void ComboBox2Click(bool mitRundenzeit = true);
    void ToolButton2Click(); // all runners
    void ToolButton3Click(); // all teams
    // "<< &Prüfen", a click or a double click on the check list: shows the entry of `row` again.
    void pruefen(int row);
    bool exportieren(const QString& path);
    // The export after the save dialog: writes the file (".CSV" added when the name has none) and
    // offers to show that file.
    void exportierenUndAnzeigen(const QString& gewaehlt);
    static QString exportDateiName(const QString& gewaehlt);

    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QTableWidget* StringAlignGrid1 = nullptr;
    QGroupBox* GroupBox2 = nullptr; // " bitte überprüfen "
    QTableWidget* StringAlignGrid2 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "<< &Prüfen"
    QFrame* PopUpPanel1 = nullptr; // progress of the export
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LabelFortschritt = nullptr;
    QLabel* StatusDurchschnitt = nullptr;

private:
    void tabelleZeigen(QList<RundenAnalyse::Zeile> zeilen, bool pruefen, const QString& nr, const QString& name,
        const QString& strecke);
    void StringAlignGrid1DblClick(int row);

    Session& m_session;
    TeilnehmerSuche m_teilnehmerSuche;
    RundenAnalyse m_analyse;
    bool m_geoeffnet = false;
};

} // namespace velocan
