#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace velocan {

class Session;
namespace platform {
    class ProgramMessageReceiver;
}

// Publishes or fetches the event file through the outside FTP program "Transfix" in the program
// folder: starts it with its command line, repeats uploads or downloads at the configured
// interval, and shows and logs the status texts the program sends to the main window's class
// name; a completed download reloads the event.
//
// One silent transfer runs at a time: the program is started as a child process, and a tick of
// the interval while it still runs starts nothing.
class FtpHandOff : public QObject {
    Q_OBJECT
public:
    enum class Transfer { None, Upload, Download };

    // The name by which the outside program finds the window that receives its status texts.
    inline static const QString kMainWindowClass = QStringLiteral("TForm5");
    inline static const QString kDownloadComplete = QStringLiteral("Velocan Download complete");
    // Longer status texts are cut: they go into a status panel and one log line.
    static constexpr qsizetype kMaxStatusLength = 256;
    // Shorter intervals (0 above all) would start transfers without pause.
    static constexpr int kMinIntervalMs = 1000;

    // `receiverClass` is the class name the status texts are addressed to (another one in tests,
    // so that they do not meet a running program).
    explicit FtpHandOff(Session& session, const QString& receiverClass = kMainWindowClass, QObject* parent = nullptr);
    ~FtpHandOff() override;

    // Starts receiving the status texts. False when another program of this user receives them.
    bool listen();
    QString receiverClass() const { return m_receiverClass; }

    // The outside program in `programFolder` (found without regard to case), empty when missing.
    static QString programPath(const QString& programFolder);

    // The automatic transfer that runs ("Daten-Upload" or "Daten-Download" checked).
    Transfer automatic() const { return m_automatic; }
    // "Daten-Upload" / "Daten-Download": switches the automatic transfer of this kind on or off;
    // switching one on switches the other off, starts a transfer at once and then at the interval.
    // Refused with a message (nothing switched on) without an event, without the outside program
    // or with an interval below kMinIntervalMs.
    void toggleUpload() { toggle(Transfer::Upload); }
    void toggleDownload() { toggle(Transfer::Download); }

    // "FTP-Client": the outside program for interactive use.
    void startFtpClient();

    // One silent transfer. False when none was started (another one runs, the program is
    // missing or could not be started, or a download was asked for while workstations are logged
    // on to this station's server, which would go on sending into whatever event it then holds, or
    // while a capture window is open, or the event could not be kept before it); the reason is
    // shown as status and logged.
    [[nodiscard]] bool StartSilentUpload() { return startSilent(Transfer::Upload); }
    [[nodiscard]] bool StartSilentDownload() { return startSilent(Transfer::Download); }
    bool transferRunning() const { return m_process.state() != QProcess::NotRunning; }

    // A status text of the outside program: shown with the time of day, logged; a completed
    // download is settled (settleDownload).
    void WMCopyData(const QString& text);

    // A capture window (the timing window, a manual result window) is open (its title), or none
    // (empty): no download starts while one is, since it would replace the file the window stores
    // into; an automatic download switched on before is switched off, and the status line and the
    // FTP log say so.
    void setCaptureWindowOpen(const QString& title);

    // While another event opens (the windows of the open one are asked, its files kept beside), no
    // download starts and none that completes is settled: it waits until the opening is done.
    void holdTransfers(bool hold);

    // What a download of the open event would take away from what this station stored: runners it
    // holds that the download lacks, results (a time or a status) the download lacks or holds
    // otherwise, and other changes of runners both hold. With `before` (the event as it was at the
    // last transfer), only what was stored here since then counts.
    struct Loss {
        int runners = 0;
        int results = 0;
        int changed = 0;
        bool none() const { return runners == 0 && results == 0 && changed == 0; }
        // "5 Teilnehmer, 383 Ergebnisse und Änderungen an 2 Teilnehmern"
        QString text() const;
    };
    static Loss lossOf(const QStringList& open, const QStringList& downloaded, const QStringList* before = nullptr);

    // A download has replaced the event file: what came is read as the open event only when it
    // holds it and takes away nothing stored here; a download that is no event (empty, an error
    // page, a cut file) changes nothing: it is kept beside under a name that says so and the open
    // event written back at once. A download of the same event that would take away what was
    // stored asks first when started by hand ("Ja" keeps the station's version beside, "Nein" and
    // Escape keep it open and the download beside); an automatic one is set beside and named. A
    // download of another event started by hand opens it as any other event
    // (EventDocument::otherEventAtPath, the open one kept beside with its files); an automatic one
    // is set beside. While a capture window is open every download counts as automatic.
    void settleDownload();
    // Appends one line to the FTP log (FTPLogDatei, or the current event's folder when no
    // transfer item was clicked yet; nowhere without an event). A line that cannot be written is
    // named in the status text.
    void SaveLogFile(const QString& logText);

    // The text of the status bar's third panel.
    const QString& statusText() const { return m_statusText; }
    // The timer's interval in milliseconds.
    int intervalMs() const { return m_timer.interval(); }

signals:
    void statusChanged(const QString& text);
    void automaticChanged(velocan::FtpHandOff::Transfer transfer);
    // The event file and relay file were read again after a download.
    void eventReloaded();
    // A download was settled (settleDownload): read, set beside, asked about, or handed to the
    // opening of another event.
    void downloadSettled();

private:
    struct FtpData {
        QString server;
        QString user;
        QString password;
        int intervalMs = 0;
    };
    FtpData GetFTPData() const;
    bool workstationsLoggedOn() const;
    void toggle(Transfer transfer);
    bool startSilent(Transfer transfer);
    void FTPTimerTimer();
    void showStatus(const QString& text);
    // `status` with the time of day in the status bar's panel, `log` (or `status`) in the FTP log.
    void tell(const QString& status, const QString& log = {});
    QString logPath() const;
    void transferEnded(int exitCode, QProcess::ExitStatus status);
    // Moves what the download brought aside under `base` (the same bytes once) and writes the open
    // event back at its path.
    struct Beside {
        QString name; // for the status line: ": „<file>“", or what went wrong
        QString said; // for the log: where it lies, and the open event written back
    };
    Beside setDownloadBeside(const QString& base);

    Session& m_session;
    QString m_receiverClass;
    platform::ProgramMessageReceiver* m_receiver;
    QProcess m_process;
    QTimer m_timer;
    Transfer m_automatic = Transfer::None;
    // A transfer asked for by a click while another ran; started when that one ends.
    Transfer m_pending = Transfer::None;
    QString m_statusText;
    // The transfer that runs (or ran last).
    Transfer m_running = Transfer::None;
    // The download that runs was started by a click ("Daten-Download"), not by the interval.
    bool m_byHand = false;
    bool m_startByHand = false;
    // A download was started and is not settled yet.
    bool m_downloadOpen = false;
    // The title of the capture window that is open; empty: none.
    QString m_captureWindow;
    // The open event as it was at the last transfer (uploaded, or downloaded and read).
    QStringList m_lastTransferred;
    // The user is asked about a download; one completed meanwhile is settled afterwards.
    bool m_asking = false;
    bool m_settleAfterAsking = false;
    // Openings of another event that hold the transfers (holdTransfers).
    int m_holds = 0;
};

} // namespace velocan
