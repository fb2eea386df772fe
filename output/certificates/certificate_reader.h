#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSerialPort;
class QTimer;

namespace velocan::certificates {

// The transponder reader of the certificate desk on a serial port: polled with "S" every 250 ms;
// a 19-character line beginning with "I" is acknowledged with "R04", a 10-character line carries
// the transponder's start number in its first six hexadecimal characters. Lengths count every
// character up to and including the line feed. While held (a certificate is printing), numbers
// wait and follow in their order when the hold ends.
class UrkundenLeser : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 250;
    static constexpr qint32 kBaud = 9600;
    static constexpr qsizetype kMaxZeile = 256;

    explicit UrkundenLeser(QObject* parent = nullptr);
    ~UrkundenLeser() override;

    // Opens the port (8 data bits, no parity, one stop bit, no flow control) and starts polling.
    // False with `fehler()` when the port cannot be opened.
    bool oeffnen(const QString& geraetepfad, qint32 baud = kBaud);
    void schliessen();
    bool offen() const;
    bool pollt() const;
    QString fehler() const { return m_fehler; }

    void setAngehalten(bool an);
    bool angehalten() const { return m_angehalten; }

    // Received characters, as the port delivers them.
    void empfangen(const QByteArray& bytes);

signals:
    void startnummerGelesen(int startnummer);
    // A line that fit no rule (logged by the window, never read past its end).
    void zeileVerworfen(const QString& zeile);

private:
    void zeile(const QByteArray& z);
    void poll();
    void schreiben(const QByteArray& bytes);

    QSerialPort* m_port = nullptr;
    QTimer* m_timer = nullptr;
    QByteArray m_puffer;
    QList<int> m_wartend;
    bool m_angehalten = false;
    QString m_fehler;
};

} // namespace velocan::certificates
