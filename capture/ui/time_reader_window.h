#pragma once

#include "capture/detection_processing.h"
#include "capture/links/device_clock.h"
#include "capture/links/timing_link.h"
#include "capture/results_file.h"
#include "core/network/server_requests.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

namespace velocan {

class Session;
class Settings;
class TBitCheckBox;
class TimingFileImport;
class TimingGridModel;

// Which link the event's timing system (`Zeitmesssystem`) and the family setting
// (`Zeitmessfamilie`) choose.
enum class LinkArt {
    Keine, // no timing system: only text files can be read
    Quadrel, // the outside timing program, family "QVX"
    BrindleSeriell, // system 0 on the serial port
    CorvaneSeriell, // system 1 on the serial port
    CorvaneNetzwerk, // system 2, TCP 45320
    PacemarkNetzwerk, // system 3, TCP 3601
};
LinkArt linkArtFuer(const QString& zeitmessfamilie, int zeitmesssystem);

// Creates the link of the timing system (nullptr when the event has none). The program uses
// erstelleTimingLink; tests hand in a link connected to a simulator.
using TimingLinkFactory = std::function<std::unique_ptr<TimingLink>(Session&, DeviceClock&)>;
std::unique_ptr<TimingLink> erstelleTimingLink(Session& session, DeviceClock& uhr);
// Gives a link of erstelleTimingLink the address or serial port the settings name now (after the
// options dialog); other links are left as they are.
void linkEinstellungenUebernehmen(TimingLink& link, const Settings& settings);

// The windows of other parts of the program that the timing window opens. Each is optional; a
// command whose window is not supplied stays disabled.
struct TimingWindowHooks {
    // The participant search (caller tag 1); the chosen start number, empty when cancelled.
    std::function<QString(QWidget* parent)> teilnehmerSuche;
    // The time-correction window, non-modal: tag -1 and mode 0 to add, the start number and mode 1
    // to correct.
    std::function<void(QWidget* parent, int tag, int modus)> zeitkorrektur;
    // The error-list editor, modal: the records it hands back for the results file, or nothing
    // when it was cancelled. It has rewritten the error file itself.
    std::function<std::optional<QList<TZwischenZeiten>>(QWidget* parent)> fehlerlistenEditor;
    // The split-time import, modal.
    std::function<void(QWidget* parent)> zwischenzeitImport;
    // The time calculator, non-modal.
    std::function<void(QWidget* parent)> zeitenrechner;
};

// "Datenübernahme Zeitmessanlage": takes the detections of a timing system during a race. It
// owns the link to the device, the receive queue's processing, the results file, the error file
// and the timing log; shows the device clock, the runner registered last, all registered runners
// and the log; and releases courses and timing points. While it exists it is the server part's
// timing window, so forced results and laps of other stations reach its queue. Created non-modal;
// closing it deletes it.
class TTimeReader : public QMainWindow, public DetectionView, public TimingWindowLink {
    Q_OBJECT
public:
    explicit TTimeReader(Session& session, QWidget* parent = nullptr);
    TTimeReader(Session& session, const TimingLinkFactory& linkFactory, QWidget* parent = nullptr);
    ~TTimeReader() override;

    void setHooks(TimingWindowHooks hooks);

    // --- Reading ----------------------------------------------------------------------------
    void Button3Click(); // "&Start"
    void BitBtn3Click(); // "Sto&p"
    void RadioButtonClick(int lesemodus); // RadioButton1Click to RadioButton3Click
    bool liestGerade() const { return m_liest; }

    // --- Courses and timing points ------------------------------------------------------------
    void BitCheckBox0Click(); // the idle box
    void BitCheckBoxClick(); // any competition box
    void RxCheckListBox1ClickCheck(int item);
    // The competition boxes in file order (without the idle box).
    const QList<TBitCheckBox*>& competitionBoxes() const { return m_strecken; }

    // --- Runners ------------------------------------------------------------------------------
    void ToolButton1Click(); // search
    void Lufereinfgen1Click(); // add
    void Luferndern1Click(); // correct
    void Luferlschen1Click(); // delete the selected runner
    void Bearbeiten1Click(); // error list editor
    void Lschen1Click(); // empty the error list
    void ShowStringGrid();
    void StringGridLeeren();
    void StaffelBestimmen();

    // --- Options, clock and tools ------------------------------------------------------------
    void Einstellungen1Click();
    void Button1Click(); // "&zeitversetzter Start"
    // The clock dialog: `geraet` for the device clock, otherwise the internal stopwatch.
    void Stoppuhr2Click(bool geraet);
    void SperrenachZieldurchlauf1Click();
    void SperrenachEndzeit1Click();
    void AkustischeQuittierung1Click();
    void StoppuhrabgleichmitBrindle1Click();
    void Verbindungffnen1Click();
    void Verbindungtrennen1Click();
    void Zeitdateianzeigen1Click();
    void ToolButton9Click(); // the timing log in the text editor
    void ToolButton10Click(); // time calculator
    void ImportZZ1Click(); // split-time import
    void ImportStartzeiten1Click(); // start times from a text or CSV file
    void Image1Click(); // closes the stopped notice

    // --- Timing log ---------------------------------------------------------------------------
    void BitBtn1Click(); // "Suchen"
    // Looks upwards from the item above the selected one (from the bottom when none is selected).
    void SearchLog();
    void ListBox1DblClick();
    void BitBtn2Click(); // save the log
    void BitBtn4Click(); // "Logdatei löschen"
    void Eintragloeschen1Click();

    // --- Parts for tests and the program ------------------------------------------------------
    DetectionProcessing& verarbeitung() { return *m_verarbeitung; }
    TimingLink* link() { return m_link.get(); }
    DeviceClock& uhr() { return m_uhr; }
    TimingGridModel& gridModel() { return *m_grid; }
    ResultsFile& zeitenliste() { return m_zeiten; }
    ResultsFile& fehlerliste() { return m_fehler; }
    TimingLog& timingLog() { return m_log; }
    QString statusText(int panel) const;
    // Starts reading the file of detections at `path` (text-file mode, without the file dialog).
    bool dateiEinlesen(const QString& path);

    // --- TimingWindowLink ---------------------------------------------------------------------
    bool ZeitmessungOffen() const override { return true; }
    QString uhrzeitText() const override;
    ErzwungeneEndzeit endzeitErzwingen(qint32 startnummer, const QString& laufzeit) override;

    // --- DetectionView ------------------------------------------------------------------------
    void recordWritten(
        const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit, bool neu) override;
    void showRunner(const LaeuferAnzeige& anzeige) override;
    void errorListChanged(qsizetype count) override;
    void lineRejected(const QString& line, const QString& reason) override;
    void unsentResultsChanged(qsizetype count, const QString& text) override;
    void setStatusText(int panel, const QString& text) override;

    // Components (member name = objectName).
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr; // "Teilnehmer suchen"
    QToolButton* ToolButton4 = nullptr; // "Teilnehmer einfügen"
    QToolButton* ToolButton5 = nullptr; // "Teilnehmer korrigieren"
    QToolButton* ToolButton2 = nullptr; // "Teilnehmer löschen"
    QToolButton* ToolButton7 = nullptr; // "Stoppuhr TimeSystem stellen"
    QToolButton* ToolButton9 = nullptr; // "Logdatei der Zeitmessung anzeigen"
    QToolButton* ToolButton10 = nullptr; // "Zeitenrechner"
    QGroupBox* GroupBox1 = nullptr; // " Laufzeiten einlesen "
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QPushButton* Button3 = nullptr; // "&Start"
    QPushButton* BitBtn3 = nullptr; // "Sto&p"
    QGroupBox* GroupBox2 = nullptr; // " Kontrollanzeige Stoppuhr "
    QLabel* Label1 = nullptr; // the clock
    QPushButton* Button1 = nullptr; // "&zeitversetzter Start"
    QGroupBox* GroupBox3 = nullptr; // " zuletzt registrierter Läufer "
    QLabel* Label3 = nullptr; // start number
    QLabel* Label8 = nullptr; // name
    QLabel* Label9 = nullptr; // age class
    QLabel* Label6 = nullptr; // run time
    QLabel* Label4 = nullptr; // "Status"
    QFrame* Panel7 = nullptr;
    QLabel* Label5 = nullptr; // status letter
    QGroupBox* GroupBox4 = nullptr; // " freigegebene Strecken "
    QScrollArea* ScrollBox1 = nullptr;
    TBitCheckBox* MyBitCheckBox0 = nullptr; // "Leerlauf Zeitmessanlage"
    QGroupBox* GroupBox5 = nullptr; // " freigegebene Zeitmesspunkte "
    QListWidget* RxCheckListBox1 = nullptr;
    TBitCheckBox* BitCheckBox1 = nullptr; // "für Staffeln nur Endzeit"
    QGroupBox* GroupBox6 = nullptr; // " bisher registrierte Läufer "
    QTableView* StringAlignGrid1 = nullptr;
    QGroupBox* GroupBox7 = nullptr; // " Startnummer suchen "
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Suchen"
    QLabel* Panel8 = nullptr; // run time found
    QPushButton* BitBtn2 = nullptr; // "Logfile speichern"
    QGroupBox* GroupBox8 = nullptr; // " Logdatei Zeitmessung "
    QListWidget* ListBox1 = nullptr;
    QPushButton* BitBtn4 = nullptr; // "Logdatei löschen"
    QLabel* StatusPanels[6] = {};
    QFrame* PopUpPanel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* PopUpPanel5 = nullptr; // "Auslesen der Daten ist gestoppt"
    QToolButton* Image1 = nullptr; // "Meldung schließen"
    QFrame* Panel9 = nullptr;
    QLabel* Panel9Status = nullptr;
    QTimer* Timer3 = nullptr; // clock display, 100 ms
    QTimer* Timer4 = nullptr; // re-synchronisation of the outside program, 600000 ms

    QMenu* Verbindung1 = nullptr;
    QAction* Verbindungffnen1 = nullptr;
    QAction* Verbindungtrennen1 = nullptr;
    QMenu* Optionen1 = nullptr;
    QAction* Einstellungen1 = nullptr;
    QAction* SperrenachZieldurchlauf1 = nullptr;
    QAction* SperrenachEndzeit1 = nullptr;
    QAction* StoppuhrabgleichmitBrindle1 = nullptr;
    QAction* AkustischeQuittierung1 = nullptr;
    QMenu* Tools1 = nullptr;
    QAction* Zeitdateianzeigen1 = nullptr;
    QAction* LogdateiZeitmessunganzeigen1 = nullptr;
    QAction* Stoppuhr1 = nullptr; // "interne Velocan-Stoppuhr stellen"
    QAction* Stoppuhr2 = nullptr; // "Stoppuhr TimeSystem stellen"
    QAction* ImportStartzeiten1 = nullptr;
    QAction* ImportZZ1 = nullptr;
    QMenu* Fehlerliste1 = nullptr;
    QAction* Bearbeiten1 = nullptr;
    QAction* Lschen1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // the grid's pop-up
    QAction* Lufereinfgen1 = nullptr;
    QAction* Luferndern1 = nullptr;
    QAction* Luferlschen1 = nullptr;
    QMenu* PopupMenu2 = nullptr; // the log's pop-up
    QAction* Eintragloeschen1 = nullptr;

signals:
    // The window has closed: the main window enables "Ergebnisse erfassen" and the event commands.
    void geschlossen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const TimingLinkFactory& linkFactory);
    void komponentenErstellen();
    void menusErstellen();
    void linkVerbinden();
    void streckenErstellen();
    void punkteFuellen();
    void punkteFreigabeAnwenden();
    void punkteUebernehmen();
    void dateienOeffnen();
    void FormActivate();
    void FormClose();
    void Timer3Timer();
    void Timer4Timer();
    void uhrAnzeigeZuruecksetzen();
    void zeileVomLink(const QString& zeile);
    void logAnsichtNachziehen();
    void logAnsichtNeu();
    void runnerLabelsLeeren();
    void teilnehmerzahlZeigen();
    void auswahlGeaendert();
    void quittieren();
    bool istStartzeitStation() const;
    bool hatStartzeitPunkt() const;
    int gewaehlteStartnummer() const;
    QString teilnehmerzeileVon(qint32 startnummer) const;
    bool nettoStrecke(const QString& name) const;
    TimingFileImport& dateiImport();
    void dateiImportEinstellungen();

    Session& m_session;
    DeviceClock m_uhr;
    ResultsFile m_zeiten;
    ResultsFile m_fehler;
    TimingLog m_log;
    SessionResultLink m_resultLink;
    std::unique_ptr<DetectionProcessing> m_verarbeitung;
    std::unique_ptr<TimingLink> m_link;
    std::unique_ptr<TimingFileImport> m_import;
    TimingGridModel* m_grid = nullptr;
    TimingWindowHooks m_hooks;

    LinkArt m_linkArt = LinkArt::Keine;
    QList<TBitCheckBox*> m_strecken;
    QStringList m_staffelstrecken;
    int m_groessteZwischenzeiten = 0;
    bool m_nettoImEvent = false;
    int m_lesemodus = 0;
    bool m_liest = false;
    bool m_geschlossen = false;
    bool m_aktiviert = false;
    bool m_punkteWerdenGesetzt = false;
    qsizetype m_gezeigteLogZeilen = 0;
};

} // namespace velocan
