#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <deque>
#include <functional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace velocan::platform {
class ProgramMessageReceiver;
}

// Peers of the timing links, written from the devices' byte descriptions. Each runs on the thread
// that owns it; times are ms since midnight of the device's clock.
namespace velocan::test {

// "hh:mm:ss.t" (`dezimalen` 1) or "hh:mm:ss.ttt" (3) of a time of day.
QString geraetezeit(qint64 ms, int dezimalen = 1);
// The reader's clock reply "hh:mm:ss,t".
QString uhrText(qint64 ms);
// A queue line as the Brindle reader sends it: "000012 10:15:30.4 S0000123L0011010".
QString brindleZeile(int lfd, qint64 ms, qint32 startnummer, const QString& quelle = QStringLiteral("0011010"));
// A Corvane code of 16 characters: "C", eight characters, the number in six digits, "D".
QString corvaneCode(qint32 startnummer);

// The commands a reader takes ("i", "t", "S", "OI", "R04" and the clock setting "x0 …"), cut out of
// the bytes it received (the readers send no separators).
QStringList leserBefehle(QByteArray& puffer);

// Common clock of the simulated devices: set to a time of day, then running.
class GeraeteUhr {
public:
    void stellen(qint64 ms)
    {
        m_ms = ms;
        m_seit.start();
    }
    qint64 jetzt() const { return m_seit.isValid() ? (m_ms + m_seit.elapsed()) % (24LL * 3600 * 1000) : m_ms; }

private:
    qint64 m_ms = 10LL * 3600 * 1000;
    QElapsedTimer m_seit;
};

// --- The serial reader on a pseudo-terminal pair ------------------------------------------------
// The link opens `path()` (the slave side); the simulator reads and writes the master side.
// Detections wait for the next poll ("i"); handheld ids for the next "S".
class SerialReaderSimulator : public QObject {
    Q_OBJECT
public:
    enum class Geraet { Brindle, Corvane };

    explicit SerialReaderSimulator(Geraet geraet = Geraet::Brindle, QObject* parent = nullptr);
    ~SerialReaderSimulator() override;

    bool start();
    QString path() const { return m_path; }

    // A detection, sent on the next poll.
    void sendDetection(qint32 startnummer, qint64 ms);
    // A handheld id line (six hex digits + "000"), sent on the next "S".
    void sendHandheldId(quint32 id);
    // Raw bytes, sent at once.
    void write(const QByteArray& bytes);

    void setClock(qint64 ms) { m_uhr.stellen(ms); }
    // false: "t" gets no answer.
    void setAnswerClock(bool on) { m_uhrAntwort = on; }

    QStringList befehle() const { return m_befehle; }
    int anzahl(const QString& befehl) const { return static_cast<int>(m_befehle.count(befehl)); }
    qsizetype wartend() const { return static_cast<qsizetype>(m_wartend.size()); }

signals:
    void befehlEmpfangen(const QString& befehl);

private:
    void lesen();
    void befehl(const QString& b);

    Geraet m_geraet;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_puffer;
    QStringList m_befehle;
    std::deque<QByteArray> m_wartend;
    std::deque<QByteArray> m_handIds;
    GeraeteUhr m_uhr;
    bool m_uhrAntwort = true;
    int m_lfd = 0;
};

// --- The Corvane reader on the network (TCP, 127.0.0.1, port 0) ----------------------------------
class NetworkReaderSimulator : public QObject {
    Q_OBJECT
public:
    explicit NetworkReaderSimulator(QObject* parent = nullptr);
    ~NetworkReaderSimulator() override;

    bool start();
    quint16 port() const;
    bool hasClient() const { return m_client != nullptr; }

    // A detection as "lfd time code", sent on the next "i".
    void sendDetection(qint32 startnummer, qint64 ms);
    void write(const QByteArray& bytes);
    void setClock(qint64 ms) { m_uhr.stellen(ms); }
    void setAnswerClock(bool on) { m_uhrAntwort = on; }
    // Drops the connection (the reader switched off).
    void trennen();
    void stop();

    QStringList befehle() const { return m_befehle; }
    int anzahl(const QString& befehl) const { return static_cast<int>(m_befehle.count(befehl)); }

private:
    void lesen();

    QTcpServer* m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_puffer;
    QStringList m_befehle;
    std::deque<QByteArray> m_wartend;
    GeraeteUhr m_uhr;
    bool m_uhrAntwort = true;
    int m_lfd = 0;
};

// --- The Pacemark decoder on the network (TCP, 127.0.0.1, port 0) --------------------------------
// Passings are numbered from 1 in the order they were added. A request "n" CRLF is answered with
// the passings from n on, at most `batch` of them, or with "ONLY;" + the count when there are none.
class NetworkDecoderSimulator : public QObject {
    Q_OBJECT
public:
    explicit NetworkDecoderSimulator(QObject* parent = nullptr);
    ~NetworkDecoderSimulator() override;

    bool start();
    quint16 port() const;
    bool hasClient() const { return m_client != nullptr; }

    // Adds a passing; returns its number.
    qint64 sendDetection(qint64 transponder, qint64 ms, int treffer = 1);
    void reservePassings(qsizetype n) { m_passagen.reserve(n); }
    qint64 passings() const { return m_passagen.size(); }
    void setBatch(int n) { m_batch = qMax(1, n); }
    void write(const QByteArray& bytes);
    void setClock(qint64 ms) { m_uhr.stellen(ms); }
    // false: "GETTIME" gets no answer.
    void setAnswerClock(bool on) { m_uhrAntwort = on; }
    // "SETTIME" is refused with "SETTIME;ERROR" this many times, then accepted.
    void setRefuseSetTime(int mal) { m_verweigern = mal; }
    void trennen();

    // Every line received, without its CRLF.
    QStringList befehle() const { return m_befehle; }
    int anzahl(const QString& befehl) const { return static_cast<int>(m_befehle.count(befehl)); }
    int anfragen() const { return m_anfragen; }
    // Passings sent, counting repeats.
    qint64 gesendet() const { return m_gesendet; }

private:
    struct Passage {
        qint64 transponder;
        qint64 ms;
        int treffer;
    };
    void lesen();
    void befehl(const QByteArray& zeile);

    QTcpServer* m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_puffer;
    QStringList m_befehle;
    QList<Passage> m_passagen;
    GeraeteUhr m_uhr;
    bool m_uhrAntwort = true;
    int m_batch = 50;
    int m_verweigern = 0;
    int m_anfragen = 0;
    qint64 m_gesendet = 0;
};

// --- The outside timing program on the program messages -------------------------------------------
// Receives for its class name; answers "in" with the waiting detections and "time" with its clock,
// both sent to the class name the request came from.
class OutsideProgramSimulator : public QObject {
    Q_OBJECT
public:
    explicit OutsideProgramSimulator(const QString& klasse, QObject* parent = nullptr);
    ~OutsideProgramSimulator() override;

    bool start();
    void stop();
    QString klasse() const { return m_klasse; }

    // A detection text "000001 10:00:00.123 S0001234L0000000 Kanal 1", sent on the next "in".
    void sendDetection(qint32 startnummer, qint64 ms);
    // A text sent at once to `an` (empty: the class of the last request).
    bool sendText(const QString& text, const QString& an = {});
    void setClock(qint64 ms) { m_uhr.stellen(ms); }
    void setAnswerClock(bool on) { m_uhrAntwort = on; }

    QStringList empfangen() const { return m_empfangen; }
    int anzahl(const QString& text) const { return static_cast<int>(m_empfangen.count(text)); }
    QString letzterAbsender() const { return m_absender; }

private:
    void nachricht(const QString& text, const QString& absender);

    QString m_klasse;
    platform::ProgramMessageReceiver* m_empfang;
    QStringList m_empfangen;
    QString m_absender;
    std::deque<QString> m_wartend;
    GeraeteUhr m_uhr;
    bool m_uhrAntwort = true;
    int m_lfd = 0;
};

} // namespace velocan::test
