#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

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
    // on to this station's server, which would go on sending into whatever event it then holds);
    // the reason is shown as status.
    [[nodiscard]] bool StartSilentUpload() { return startSilent(Transfer::Upload); }
    [[nodiscard]] bool StartSilentDownload() { return startSilent(Transfer::Download); }
    bool transferRunning() const { return m_process.state() != QProcess::NotRunning; }

    // A status text of the outside program: shown with the time of day, logged; a completed
    // download reloads the event file and the relay file when they hold the open event, and
    // leaves a file of another event to be opened as such (EventDocument::otherEventAtPath).
    void WMCopyData(const QString& text);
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
    QString logPath() const;
    void transferEnded(int exitCode, QProcess::ExitStatus status);

    Session& m_session;
    QString m_receiverClass;
    platform::ProgramMessageReceiver* m_receiver;
    QProcess m_process;
    QTimer m_timer;
    Transfer m_automatic = Transfer::None;
    // A transfer asked for by a click while another ran; started when that one ends.
    Transfer m_pending = Transfer::None;
    QString m_statusText;
};

} // namespace velocan
