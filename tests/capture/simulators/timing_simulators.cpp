/*
 * Simulates timing devices for tests: a serial reader on a pseudo-terminal, a network reader and a
 * network decoder behind loopback TCP servers, and an outside program reached through program
 * messages. Detections a test gives are queued and handed out only when the code under test asks
 * for them ("i", "in", or a passing number), and clock queries are answered from the simulator's
 * clock while clock answers are on. Both readers split their input with leserBefehle, which keeps
 * an incomplete command for the next read; the decoder works line by line. The free helpers format
 * the device times and detection lines they all share.
 */
#include "tests/capture/simulators/timing_simulators.h"

#include "platform/program_messages.h"

#include <QDate>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace velocan::test {

namespace {
    QString zweistellig(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

    // Wraps at one day: 90,061,500 ms is 90,061 s, and 90,061 % 86,400 = 3,661 s, which gives
    // "01:01:01".
    QString hhmmss(qint64 ms)
    {
        const qint64 s = (ms / 1000) % 86400;
        return zweistellig(s / 3600) + u':' + zweistellig((s / 60) % 60) + u':' + zweistellig(s % 60);
    }

    // Returns null when nothing is pending. The disconnect handler holds `client` by reference, so
    // the pointer it refers to must live as long as the connection, as the simulators' member
    // fields do.
    QTcpSocket* annehmen(QTcpServer* server, QTcpSocket*& client, QObject* ziel, const std::function<void()>& lesen)
    {
        QTcpSocket* neu = server->nextPendingConnection();
        if (!neu)
            return nullptr;
        // One device, one client: a new connection replaces the old one.
        if (client)
            client->deleteLater();
        client = neu;
        QObject::connect(neu, &QTcpSocket::readyRead, ziel, lesen);
        // Clears the pointer only if it still holds this socket, so the late hang-up of a replaced
        // client cannot drop the newer one.
        QObject::connect(neu, &QTcpSocket::disconnected, ziel, [&client, neu] {
            if (client == neu)
                client = nullptr;
            neu->deleteLater();
        });
        return neu;
    }
} // namespace

QString geraetezeit(qint64 ms, int dezimalen)
{
    // With 3 decimals the fraction is milliseconds, otherwise tenths: 3,723,456 ms gives
    // "01:02:03.456" with 3 and "01:02:03.4" with 1.
    const qint64 bruch = dezimalen == 3 ? ms % 1000 : (ms % 1000) / 100;
    return hhmmss(ms) + u'.' + QStringLiteral("%1").arg(bruch, dezimalen, 10, QLatin1Char('0'));
}

// Tenths after a comma: 3,723,456 ms gives "01:02:03,4".
QString uhrText(qint64 ms) { return hhmmss(ms) + u',' + QString::number((ms % 1000) / 100); }

QString brindleZeile(int lfd, qint64 ms, qint32 startnummer, const QString& quelle)
{
    // The running number is kept to six digits (1,234,567 becomes "234567"), and the start number
    // is padded to seven after "S", followed by the source after "L".
    return QStringLiteral("%1 %2 S%3L%4")
        .arg(lfd % 1000000, 6, 10, QLatin1Char('0'))
        .arg(geraetezeit(ms))
        .arg(startnummer, 7, 10, QLatin1Char('0'))
        .arg(quelle);
}

QString corvaneCode(qint32 startnummer)
{
    // The start number is padded to six digits inside the fixed code; larger numbers make the code
    // longer.
    return QStringLiteral("CE2003412%1D").arg(startnummer, 6, 10, QLatin1Char('0'));
}

// Takes commands off the front of the buffer and removes only the bytes used: "x0 " commands of 32
// characters, "OI", "R04", and any other byte as a one-character command. For example, "iOIx"
// yields "i" and "OI" and keeps "x".
QStringList leserBefehle(QByteArray& puffer)
{
    QStringList befehle;
    qsizetype pos = 0;
    while (pos < puffer.size()) {
        const QByteArray rest = puffer.mid(pos);
        if (rest.startsWith("x0 ")) {
            // "x0 " + stamp + " " + stamp: 32 characters.
            if (rest.size() < 32)
                break;
            befehle.append(QString::fromLatin1(rest.left(32)));
            pos += 32;
        } else if (rest.startsWith("OI")) {
            befehle.append(QStringLiteral("OI"));
            pos += 2;
        } else if (rest.startsWith("R04")) {
            befehle.append(QStringLiteral("R04"));
            pos += 3;
        } else if (rest == "x" || rest == "O" || rest == "R" || rest == "R0") {
            break; // the rest of a command comes with the next read
        } else {
            befehle.append(QString::fromLatin1(rest.left(1)));
            pos += 1;
        }
    }
    puffer.remove(0, pos);
    return befehle;
}

// --- Serial reader ---------------------------------------------------------------------------------

SerialReaderSimulator::SerialReaderSimulator(Geraet geraet, QObject* parent)
    : QObject(parent)
    , m_geraet(geraet)
{
}

SerialReaderSimulator::~SerialReaderSimulator()
{
    // The notifier goes before the descriptors, so it never watches a closed descriptor.
    delete m_notifier;
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool SerialReaderSimulator::start()
{
    // The master is non-blocking, so the read loop in lesen ends when no data is left instead of
    // blocking.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return false;
    const char* name = ::ptsname(m_master);
    if (!name)
        return false;
    m_path = QString::fromLocal8Bit(name);
    // The slave stays open here too, so the master never sees a hang-up while the link reopens
    // the port; it is raw at once, so nothing written is echoed back.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0)
        return false;
    termios t {};
    if (::tcgetattr(m_slave, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    if (::tcsetattr(m_slave, TCSANOW, &t) != 0)
        return false;
    // The notifier watches the master, so it fires whenever the code under test writes to the
    // slave path.
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SerialReaderSimulator::lesen);
    return true;
}

void SerialReaderSimulator::write(const QByteArray& bytes)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        // Continues after partial writes; EINTR and EAGAIN are retried at once, and any other
        // error drops the rest of the bytes silently.
        const ssize_t n = ::write(m_master, bytes.constData() + pos, static_cast<size_t>(bytes.size() - pos));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        pos += n;
    }
}

void SerialReaderSimulator::sendDetection(qint32 startnummer, qint64 ms)
{
    ++m_lfd;
    // Only queues the line; it is sent on the next "i" command.
    const QString zeile = m_geraet == Geraet::Brindle ? brindleZeile(m_lfd, ms, startnummer)
                                                      : QStringLiteral("%1 %2 %3")
                                                            .arg(m_lfd, 6, 10, QLatin1Char('0'))
                                                            .arg(geraetezeit(ms))
                                                            .arg(corvaneCode(startnummer));
    m_wartend.push_back(zeile.toLatin1() + '\n');
}

void SerialReaderSimulator::sendHandheldId(quint32 id)
{
    // The id is written as six upper-case hex digits plus "000", so 0xab12 becomes "00AB12000\n";
    // each "S" command sends one.
    m_handIds.push_back(QStringLiteral("%1").arg(id, 6, 16, QLatin1Char('0')).toUpper().toLatin1() + "000\n");
}

void SerialReaderSimulator::lesen()
{
    char buf[512];
    for (;;) {
        // Reads until read returns zero or an error, which includes the empty non-blocking case.
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        m_puffer.append(buf, n);
    }
    for (const QString& b : leserBefehle(m_puffer))
        befehl(b);
}

void SerialReaderSimulator::befehl(const QString& b)
{
    // Every command is recorded and signalled, even one that gets no answer.
    m_befehle.append(b);
    if (b == QStringLiteral("i")) {
        QByteArray antwort;
        // "i" sends all queued detections in one write, and nothing when the queue is empty.
        while (!m_wartend.empty()) {
            antwort += m_wartend.front();
            m_wartend.pop_front();
        }
        if (!antwort.isEmpty())
            write(antwort);
    } else if (b == QStringLiteral("t")) {
        // "t" is answered only while clock answers are on; otherwise the query goes unanswered.
        if (m_uhrAntwort)
            write(uhrText(m_uhr.jetzt()).toLatin1() + '\n');
    } else if (b == QStringLiteral("S")) {
        if (!m_handIds.empty()) {
            write(m_handIds.front());
            m_handIds.pop_front();
        }
    }
    emit befehlEmpfangen(b);
}

// --- Network reader --------------------------------------------------------------------------------

NetworkReaderSimulator::NetworkReaderSimulator(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // A new client starts with an empty buffer, so a partial command left by the old client
        // cannot join the new client's bytes.
        if (annehmen(m_server, m_client, this, [this] { lesen(); }))
            m_puffer.clear();
    });
}

NetworkReaderSimulator::~NetworkReaderSimulator() { stop(); }

// Port 0 lets the system pick a free port; port() reports it.
bool NetworkReaderSimulator::start() { return m_server->listen(QHostAddress::LocalHost, 0); }

quint16 NetworkReaderSimulator::port() const { return m_server->serverPort(); }

void NetworkReaderSimulator::stop()
{
    trennen();
    m_server->close();
}

void NetworkReaderSimulator::trennen()
{
    if (m_client) {
        QTcpSocket* c = m_client;
        m_client = nullptr;
        // Detaching this object's connections first keeps the disconnect handler set up in
        // annehmen from running on the socket being torn down.
        c->disconnect(this);
        c->abort();
        c->deleteLater();
    }
}

void NetworkReaderSimulator::sendDetection(qint32 startnummer, qint64 ms)
{
    ++m_lfd;
    m_wartend.push_back(QStringLiteral("%1 %2 %3\n")
                            .arg(m_lfd, 6, 10, QLatin1Char('0'))
                            .arg(geraetezeit(ms))
                            .arg(corvaneCode(startnummer))
                            .toLatin1());
}

void NetworkReaderSimulator::write(const QByteArray& bytes)
{
    if (m_client)
        m_client->write(bytes);
}

void NetworkReaderSimulator::lesen()
{
    if (!m_client)
        return;
    m_puffer.append(m_client->readAll());
    // Unlike the serial reader, this one does not answer "S" and emits no signal.
    for (const QString& b : leserBefehle(m_puffer)) {
        m_befehle.append(b);
        if (b == QStringLiteral("i")) {
            QByteArray antwort;
            while (!m_wartend.empty()) {
                antwort += m_wartend.front();
                m_wartend.pop_front();
            }
            write(antwort);
        } else if (b == QStringLiteral("t") && m_uhrAntwort) {
            write(uhrText(m_uhr.jetzt()).toLatin1() + '\n');
        }
    }
}

// --- Network decoder -------------------------------------------------------------------------------

NetworkDecoderSimulator::NetworkDecoderSimulator(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        if (annehmen(m_server, m_client, this, [this] { lesen(); }))
            m_puffer.clear();
    });
}

NetworkDecoderSimulator::~NetworkDecoderSimulator()
{
    trennen();
    m_server->close();
}

bool NetworkDecoderSimulator::start() { return m_server->listen(QHostAddress::LocalHost, 0); }

quint16 NetworkDecoderSimulator::port() const { return m_server->serverPort(); }

void NetworkDecoderSimulator::trennen()
{
    if (m_client) {
        QTcpSocket* c = m_client;
        m_client = nullptr;
        c->disconnect(this);
        c->abort();
        c->deleteLater();
    }
}

qint64 NetworkDecoderSimulator::sendDetection(qint64 transponder, qint64 ms, int treffer)
{
    // Passing numbers start at 1 and equal the count, so the value returned is the new passing's
    // number.
    m_passagen.append(Passage { transponder, ms, treffer });
    return m_passagen.size();
}

void NetworkDecoderSimulator::write(const QByteArray& bytes)
{
    if (m_client)
        m_client->write(bytes);
}

void NetworkDecoderSimulator::lesen()
{
    if (!m_client)
        return;
    m_puffer.append(m_client->readAll());
    qsizetype anfang = 0;
    // Each complete line, with a trailing '\r' stripped, becomes a command; bytes after the last
    // '\n' wait for the next read.
    for (qsizetype i = 0; i < m_puffer.size(); ++i) {
        if (m_puffer[i] == '\n') {
            QByteArray zeile = m_puffer.mid(anfang, i - anfang);
            if (zeile.endsWith('\r'))
                zeile.chop(1);
            anfang = i + 1;
            befehl(zeile);
        }
    }
    m_puffer.remove(0, anfang);
}

void NetworkDecoderSimulator::befehl(const QByteArray& zeile)
{
    m_befehle.append(QString::fromLatin1(zeile));
    bool istZahl = false;
    const qint64 ab = zeile.toLongLong(&istZahl);
    // A numeric line asks for passings from that number on. Any number outside 1 to the count,
    // including 0 and negatives, gets "ONLY;<count>" but still counts as a request.
    if (istZahl) {
        ++m_anfragen;
        if (ab < 1 || ab > m_passagen.size()) {
            write("ONLY;" + QByteArray::number(m_passagen.size()) + "\r\n");
            return;
        }
        const QByteArray datum = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        QByteArray antwort;
        // Sends at most m_batch passings: from 3 with a batch of 5 and 4 passings, it sends 3 and
        // 4.
        const qint64 bis = qMin<qint64>(m_passagen.size(), ab + m_batch - 1);
        antwort.reserve((bis - ab + 1) * 48);
        for (qint64 n = ab; n <= bis; ++n) {
            const Passage& p = m_passagen[n - 1];
            // Each line holds the number, transponder, today's date, the time with milliseconds,
            // the hit count and a fixed 1.
            antwort += QByteArray::number(n) + ';' + QByteArray::number(p.transponder) + ';' + datum + ';'
                + geraetezeit(p.ms, 3).toLatin1() + ';' + QByteArray::number(p.treffer) + ";1\r\n";
        }
        m_gesendet += bis - ab + 1;
        write(antwort);
        return;
    }
    if (zeile == "GETTIME") {
        if (m_uhrAntwort)
            write("GETTIME;" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ';'
                + geraetezeit(m_uhr.jetzt(), 3).toLatin1() + "\r\n");
    } else if (zeile.startsWith("SETTIME;")) {
        // Refuses as many settings as m_verweigern holds, counting down with each refusal.
        if (m_verweigern > 0) {
            --m_verweigern;
            write("SETTIME;ERROR\r\n");
        } else {
            // The accepted setting restarts the decoder's passing numbers.
            const QList<QByteArray> teile = zeile.split(';');
            // The time is the third field, read as HH:mm:ss.zzz; a missing or invalid time leaves
            // the clock as it is, but passings are still cleared and "OK" is sent.
            if (teile.size() >= 3) {
                const QTime t = QTime::fromString(QString::fromLatin1(teile[2]), QStringLiteral("HH:mm:ss.zzz"));
                if (t.isValid())
                    m_uhr.stellen(t.msecsSinceStartOfDay());
            }
            m_passagen.clear();
            write("SETTIME;OK\r\n");
        }
    } else if (zeile == "STOPOPERATION") {
        write("STOPOPERATION;OK\r\n");
    } else if (zeile == "STARTOPERATION") {
        write("STARTOPERATION;OK\r\n");
    } else if (zeile.startsWith("SETPROTOCOL;")) {
        // Echoes the requested protocol back.
        write("SETPROTOCOL;" + zeile.mid(12) + "\r\n");
    }
}

// --- Outside program -------------------------------------------------------------------------------

OutsideProgramSimulator::OutsideProgramSimulator(const QString& klasse, QObject* parent)
    : QObject(parent)
    , m_klasse(klasse)
    , m_empfang(new platform::ProgramMessageReceiver(this))
{
    connect(m_empfang, &platform::ProgramMessageReceiver::messageReceived, this,
        [this](const QString& text, const QString& absender, quint64) { nachricht(text, absender); });
}

OutsideProgramSimulator::~OutsideProgramSimulator() { stop(); }

bool OutsideProgramSimulator::start() { return m_empfang->listen(m_klasse); }

void OutsideProgramSimulator::stop() { m_empfang->close(); }

void OutsideProgramSimulator::sendDetection(qint32 startnummer, qint64 ms)
{
    ++m_lfd;
    // The device time has milliseconds, and the fields after the start number are fixed.
    m_wartend.push_back(QStringLiteral("%1 %2 S%3L0000000 Kanal 1")
                            .arg(m_lfd, 6, 10, QLatin1Char('0'))
                            .arg(geraetezeit(ms, 3))
                            .arg(startnummer, 7, 10, QLatin1Char('0')));
}

bool OutsideProgramSimulator::sendText(const QString& text, const QString& an)
{
    // An empty target means the sender of the last message received.
    const QString ziel = an.isEmpty() ? m_absender : an;
    return platform::sendProgramMessage(ziel, text, m_klasse) == platform::SendResult::Sent;
}

void OutsideProgramSimulator::nachricht(const QString& text, const QString& absender)
{
    m_empfangen.append(text);
    // Remembers the sender, so replies go back to whoever asked last.
    m_absender = absender;
    if (text == QStringLiteral("in")) {
        // "in" sends each queued detection as a message of its own.
        while (!m_wartend.empty()) {
            sendText(m_wartend.front());
            m_wartend.pop_front();
        }
    } else if (text == QStringLiteral("time") && m_uhrAntwort) {
        const qint64 ms = m_uhr.jetzt();
        // Hundredths after a comma: 3,723,456 ms gives "01:02:03,45".
        sendText(hhmmss(ms) + u',' + QStringLiteral("%1").arg((ms % 1000) / 10, 2, 10, QLatin1Char('0')));
    }
}

} // namespace velocan::test
