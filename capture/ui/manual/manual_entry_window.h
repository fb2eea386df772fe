#pragma once

#include "capture/manual/manual_entry.h"
#include "capture/manual/speaker_ranking.h"
#include "capture/manual/stopwatch.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace velocan {

class ResultTransfer;
class Session;
class StopwatchStation;
class TimeTextEdit;

// The manual result window: results typed by start number (mode 1), taken with the internal
// stopwatch when the number is entered (mode 2) or by a button after it (mode 3), and the speaker
// information (mode 4). Results go to the server as requests; the window never writes the event
// file. A result counts as done when the server confirmed it.
class ManualEntryWindow : public QWidget {
    Q_OBJECT
public:
    using Modus = manualentry::Modus;

    // `clock`: the time of day for the stopwatch (the system clock when none is given).
    ManualEntryWindow(Session& session, Modus modus, QWidget* parent = nullptr, const StopwatchClock* clock = nullptr);
    ~ManualEntryWindow() override;

    // How the user names a stopwatch server after a failed synchronisation (the server choice in
    // its stopwatch mode); nothing when cancelled. Unset: the window falls back to single mode.
    std::function<std::optional<QString>(QWidget*)> stoppuhrServerWaehlen;
    // The backup file to resume from; empty when cancelled. Unset: a file dialog.
    std::function<QString(QWidget*)> sicherungWaehlen;
    // The participant search: the chosen start number, or nothing. Unset: the button is hidden.
    std::function<std::optional<QString>(QWidget*)> teilnehmerSuche;
    // After the window has closed (the main window enables its result-entry button again).
    std::function<void(bool stoppuhrLief)> geschlossen;

    Modus modus() const { return m_modus; }
    Stopwatch& stopwatch() { return m_stopwatch; }
    StopwatchStation& stopwatchStation() { return *m_station; }
    const manualentry::Fehlerliste& Erfassungsfehlerliste() const { return m_fehlerliste; }
    bool nurGanzeSekunden() const;
    Zeitaufloesung speicherAufloesung() const;
    // The number of the result sent last and not confirmed yet; empty when none waits.
    const QString& wartetAuf() const { return m_wartetAuf; }

    // Handlers, public so that tests drive the window as a user would.
    void Edit5Exit(); // the lookup of the typed number
    void BitBtn1Click(); // "&Speichern"
    void Button1Click(); // annul (mode 1) or correct (modes 2, 3)
    void Button2Click(); // single mode
    void Button3Click(); // start and synchronise
    void Button4Click(); // the error list
    void Button5Click(); // "&Zeit einstoppen"
    void Button6Click(); // resume from a backup
    void BitCheckBox1Click();
    void BitBtn3Click(); // search

    QLabel* Panel1 = nullptr; // the head: event name
    QLineEdit* Edit5 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Button5 = nullptr;
    QGroupBox* GroupTeilnehmer = nullptr;
    QLabel* LabelStartnummer = nullptr;
    QLabel* LabelName = nullptr;
    QLabel* LabelVerein = nullptr;
    QLabel* LabelAltersklasse = nullptr;
    QLabel* LabelWettbewerb = nullptr;
    QLabel* LabelErgebnis = nullptr; // mode 4: the large result label
    QGroupBox* GroupLeistung = nullptr;
    TimeTextEdit* MaskEdit1 = nullptr;
    QLabel* LabelEinheit = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QGroupBox* GroupSonderfunktionen = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* BitCheckBox1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupFehler = nullptr;
    QLabel* LabelFehlerAnzahl = nullptr;
    QPushButton* Button4 = nullptr;
    QGroupBox* GroupLaufzeit = nullptr;
    QLabel* LabelLaufzeit = nullptr;
    QGroupBox* GroupSicherung = nullptr;
    QPushButton* Button6 = nullptr;
    QTableWidget* StringGrid1 = nullptr; // mode 4: the class ranking
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void arrange();
    void TeilnehmerLaden();
    void reloadIfResults();
    void SetEditMask();
    void showParticipant(const manualentry::Teilnehmer& t);
    void clearParticipant();
    void fileNotFound(const QString& nr, const QString& zeit);
    void updateErrorCount();
    // Sends the result (or the annulment) for the shown participant.
    void send(const QString& startnummer, const std::optional<QString>& ergebnistext);
    void confirmed(qint32 startnummer);
    void ErgebnisseAnzeigen(const QString& reading);
    void openStopwatch();
    void noOtherStopwatch(const QString& text);
    void singleModeFallback();
    void writeBackups();
    void displayTick();
    void error(const QString& text);

    Session& m_session;
    Modus m_modus;
    std::unique_ptr<StopwatchClock> m_ownClock;
    const StopwatchClock& m_clock;
    Stopwatch m_stopwatch;
    StopwatchStation* m_station = nullptr;
    ResultTransfer* m_transfer = nullptr;
    SpeakerRanking* m_ranking = nullptr;
    QStringList m_kopie;
    std::optional<manualentry::Teilnehmer> m_teilnehmer;
    manualentry::Fehlerliste m_fehlerliste;
    int m_ersteMaske = 1;
    QString m_wartetAuf;
    bool m_annulliert = false;
};

} // namespace velocan
