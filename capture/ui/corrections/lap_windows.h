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
    ~LapEntryDialog() override;
    // False when the window refused to open (no lap event, damaged file, no lap length).
    bool geoeffnet() const { return m_geoeffnet; }
    float rundenlaenge() const { return m_laenge; }

    void showParticipant();
    void leaveLaps();
    void leaveRemainingMetres();
    void leaveTotal();
    void toggleTotalEntry();
    void save(); // "Speichern"
    void deleteResult();
    void changeLapLength(); // "Rundenlänge ändern"
    void searchParticipant(); // "Teilnehmer suchen"

    QLineEdit* m_startNumberEdit = nullptr;
    QPushButton* m_searchButton = nullptr; // "Teilnehmer suchen"
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_firstNameLabel = nullptr;
    QLabel* m_clubLabel = nullptr;
    QLabel* m_courseLabel = nullptr;
    QLineEdit* m_lapsEdit = nullptr;
    QPushButton* m_lapLengthButton = nullptr;
    QLabel* m_lapLengthLabel = nullptr;
    QLineEdit* m_lapsDistanceEdit = nullptr;
    QLabel* m_lapsUnitLabel = nullptr; // "m" or "km" after the laps distance
    QLabel* m_plusLabel = nullptr; // "+"
    QLineEdit* m_remainingEdit = nullptr;
    QLabel* m_remainingUnitLabel = nullptr; // " m"
    QLineEdit* m_totalEdit = nullptr;
    QLabel* m_totalUnitLabel = nullptr;
    QToolButton* m_totalModeButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr; // "Abbrechen"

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

    void showRunners();
    void showTeams();
    void runnerChosen(bool mitRundenzeit = true);
    void scoringChosen();
    void clubChosen(bool mitRundenzeit = true);
    void analyseAllRunners();
    void analyseAllTeams();
    // "<< &Prüfen", a click or a double click on the check list: shows the entry of `row` again.
    void pruefen(int row);
    bool exportieren(const QString& path);
    // The export after the save dialog: writes the file (".CSV" added when the name has none) and
    // offers to show that file.
    void exportierenUndAnzeigen(const QString& gewaehlt);
    static QString exportDateiName(const QString& gewaehlt);

    QToolButton* m_exportButton = nullptr;
    QToolButton* m_allRunnersButton = nullptr;
    QToolButton* m_allTeamsButton = nullptr;
    QRadioButton* m_singleRadio = nullptr;
    QRadioButton* m_teamRadio = nullptr;
    QComboBox* m_startNumberBox = nullptr;
    QComboBox* m_scoringBox = nullptr;
    QComboBox* m_clubBox = nullptr;
    QLineEdit* m_startNumbersEdit = nullptr;
    QCheckBox* m_ignoreFirstLapCheck = nullptr;
    QTableWidget* m_lapGrid = nullptr;
    QGroupBox* m_checkGroup = nullptr; // " bitte überprüfen "
    QTableWidget* m_checkGrid = nullptr;
    QPushButton* m_checkButton = nullptr; // "<< &Prüfen"
    QFrame* m_progressPanel = nullptr; // progress of the export
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressLabel = nullptr;
    QLabel* m_averageLabel = nullptr;

private:
    void tabelleZeigen(QList<RundenAnalyse::Zeile> zeilen, bool pruefen, const QString& nr, const QString& name,
        const QString& strecke);
    void openLapEntry(int row);

    Session& m_session;
    TeilnehmerSuche m_teilnehmerSuche;
    RundenAnalyse m_analyse;
    bool m_geoeffnet = false;
};

} // namespace velocan
