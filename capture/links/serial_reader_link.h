#pragma once

#include "capture/links/device_clock.h"
#include "capture/links/timing_link.h"
#include "core/timing_family.h"

#include <QSerialPort>

class QTimer;

namespace velocan {

// The serial port a setting names, as a device path of this machine: "COMn" (any case) is
// "/dev/ttyS" + (n - 1); a path (beginning with "/") is used as it is; another name ("ttyUSB0")
// is taken below "/dev". An empty setting is "COM1".
QString serialDevicePath(const QString& setting);

// The transponder reader on a serial port: the Brindle reader (`Zeitmesssystem` 0) or the Corvane
// reader (1), polled continuously with "i", or, for the handheld memory reader, with "S".
// Received bytes are cut at every line feed; each complete line is handled in order.
class SerialReaderLink : public TimingLink {
    Q_OBJECT
public:
    enum class System { Brindle = 0, Corvane = 1 };

    // Baud rates of the two modes.
    static constexpr qint32 kBaudFortlaufend = 38400;
    static constexpr qint32 kBaudHandlesegeraet = 9600;
    // Poll of the handheld reader and the pause after its "OI".
    static constexpr int kHandPollMs = 400;
    static constexpr int kPauseNachOiMs = 500;

    // `devicePath`: see serialDevicePath. `familie` is `Zeitmessfamilie` (the "OK" prefix of
    // the reader's replies is dropped for the family Zordex only).
    SerialReaderLink(DeviceClock& clock, const QString& devicePath, System system,
        TimingFamily familie = TimingFamily::Zordex, QObject* parent = nullptr);
    ~SerialReaderLink() override;

    // `GetComPortHandle`: whether the port can be opened for reading and writing, exclusively.
    static bool schnittstelleVorhanden(const QString& devicePath);

    QString devicePath() const { return m_path; }
    // Another port (the port setting changed); closes the old one.
    void setDevicePath(const QString& devicePath);
    QSerialPort& port() { return *m_port; }

    bool oeffnen() override;
    void schliessen() override;
    Verbindung verbindung() const override;

    bool unterstuetztHandlesegeraet() const override { return true; }
    bool startLesen(Lesemodus modus) override;
    void stopLesen() override;
    bool liestGerade() const override { return m_liest; }
    Lesemodus lesemodus() const override { return m_modus; }
    void setPollIntervall(int ms) override;
    int pollIntervall() const override { return m_intervall; }
    void setUhrFrist(int ms) override;

    void StoppuhrAbgleichen() override;
    void geraeteuhrStellen(const QTime& zeit) override;

    // Handles one received line (without its line feed); public for the line rules' tests.
    void zeileBehandeln(QString zeile);

private:
    void empfangen();
    void poll();
    void schreiben(const QByteArray& bytes);
    void setBaud(qint32 baud);
    void portFehler(QSerialPort::SerialPortError code);

    QString m_path;
    System m_system;
    TimingFamily m_familie;
    QSerialPort* m_port;
    QTimer* m_poll;
    QTimer* m_pause;
    UhrAnfrage* m_uhr;
    ZeilenPuffer m_puffer;
    Lesemodus m_modus = Lesemodus::Fortlaufend;
    bool m_liest = false;
    int m_intervall = kStandardPollMs;
    QString m_letzteHandleserkennung; // `LetzteHandleserkennung`
};

} // namespace velocan
