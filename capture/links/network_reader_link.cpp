#include "capture/links/network_reader_link.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace velocan {

std::optional<QString> ReadBibID(const QString& zeile)
{
    // The first two tokens keep their trailing blanks; the rest is the code.
    qsizetype pos = 0;
    for (int token = 0; token < 2; ++token) {
        const qsizetype blank = zeile.indexOf(u' ', pos);
        if (blank < 0)
            return std::nullopt;
        pos = blank;
        while (pos < zeile.size() && zeile[pos] == u' ')
            ++pos;
    }
    const QString kopf = zeile.left(pos);
    QString code = zeile.mid(pos).trimmed();
    if (code.isEmpty())
        return std::nullopt;
    if (code.size() > 16) {
        const qsizetype c = code.indexOf(u'C');
        if (c >= 0 && code.indexOf(u'D', c + 1) > c) {
            code = code.mid(c);
            code.chop(2);
            if (code.size() >= 17 && code.startsWith(u'C') && code.endsWith(u'D'))
                code = QStringLiteral("C") + code.right(15);
        }
    }
    qint32 nummer = 99998;
    if (code.size() == 16 && code.startsWith(u'C') && code.endsWith(u'D')) {
        bool ok = false;
        const QString ziffern = code.mid(9, 6);
        const int n = ziffern.toInt(&ok);
        const bool nurZiffern = std::all_of(ziffern.cbegin(), ziffern.cend(), [](QChar ch) { return ch.isDigit(); });
        nummer = ok && nurZiffern ? n : 99999;
    }
    return kopf + QStringLiteral("S%1L0000000").arg(nummer, 7, 10, QLatin1Char('0'));
}

namespace netztexte {
    QString verbinde(const QString& adresse)
    {
        return QStringLiteral("versuche Verbindungsaufbau mit TimeSystem (IP %1)").arg(adresse);
    }
    QString verbunden(const QString& adresse)
    {
        return QStringLiteral("Verbunden mit TimeSystem (IP %1)").arg(adresse);
    }
    QString getrennt() { return QStringLiteral("Verbindung zu TimeSystem getrennt"); }
    QString keineVerbindung() { return QStringLiteral("keine Verbindung zu TimeSystem"); }
    QString fehlermeldung(int code, const QString& adresse)
    {
        return QStringLiteral("Fehler beim Datenempfang vom TimeSystem (Fehler %1).\r\n\r\n"
                              "Mögliche Fehlerquellen:\r\n"
                              "- Zeitmessanlage noch nicht gestartet\r\n"
                              "- IP-Adresse der Zeitmessanlage lautet nicht %2\r\n"
                              "- keine physische Netzwerkverbindung zur Zeitmessanlage vorhanden\r\n\r\n"
                              "Bitte beseitigen Sie die Fehler und starten den Datenabruf erneut.")
            .arg(code)
            .arg(adresse);
    }
} // namespace netztexte

NetworkReaderLink::NetworkReaderLink(DeviceClock& clock, const QString& host, quint16 port, QObject* parent)
    : TimingLink(clock, parent)
    , m_host(host)
    , m_port(port)
    , m_socket(new QTcpSocket(this))
    , m_poll(new QTimer(this))
    , m_uhr(new UhrAnfrage(this))
{
    m_poll->setInterval(m_intervall);
    connect(m_poll, &QTimer::timeout, this, &NetworkReaderLink::poll);
    connect(m_socket, &QTcpSocket::readyRead, this, &NetworkReaderLink::empfangen);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_letzterFehler = -1;
        emit verbindungGeaendert(Verbindung::Verbunden, netztexte::verbunden(m_host));
        if (m_startNachVerbindung) {
            m_startNachVerbindung = false;
            if (m_liest)
                m_poll->start();
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this,
        [this] { emit verbindungGeaendert(Verbindung::Getrennt, netztexte::getrennt()); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &NetworkReaderLink::socketFehler);
    connect(m_uhr, &UhrAnfrage::beendet, this, [this](bool mitAntwort) {
        if (!mitAntwort)
            emit uhrAnfrageOhneAntwort();
    });
}

NetworkReaderLink::~NetworkReaderLink()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

void NetworkReaderLink::setZiel(const QString& host, quint16 port)
{
    schliessen();
    m_host = host;
    m_port = port;
    m_letzterFehler = -1;
}

bool NetworkReaderLink::oeffnen()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return true;
    m_puffer.leeren();
    emit verbindungGeaendert(Verbindung::Verbinde, netztexte::verbinde(m_host));
    m_socket->connectToHost(m_host, m_port);
    return true;
}

void NetworkReaderLink::schliessen()
{
    stopLesen();
    m_startNachVerbindung = false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_puffer.leeren();
}

TimingLink::Verbindung NetworkReaderLink::verbindung() const
{
    switch (m_socket->state()) {
    case QAbstractSocket::ConnectedState:
        return Verbindung::Verbunden;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return Verbindung::Verbinde;
    default:
        return Verbindung::Getrennt;
    }
}

bool NetworkReaderLink::startLesen(Lesemodus modus)
{
    if (modus != Lesemodus::Fortlaufend)
        return false;
    stopLesen();
    m_liest = true;
    m_poll->setInterval(m_intervall);
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_poll->start();
        return true;
    }
    // The poll starts when the connection is up, instead of waiting for it.
    m_startNachVerbindung = true;
    return oeffnen();
}

void NetworkReaderLink::stopLesen()
{
    m_liest = false;
    m_poll->stop();
    m_uhr->abbrechen();
}

void NetworkReaderLink::setPollIntervall(int ms)
{
    m_intervall = qMax(1, ms);
    m_poll->setInterval(m_intervall);
}

void NetworkReaderLink::setUhrFrist(int ms) { m_uhr->setFrist(ms); }

void NetworkReaderLink::senden(const QByteArray& bytes)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(bytes);
}

void NetworkReaderLink::poll()
{
    if (m_uhr->wartet())
        return;
    senden("i");
}

void NetworkReaderLink::StoppuhrAbgleichen()
{
    clock().anfrage();
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_uhr->starten([this] { senden("t"); });
}

void NetworkReaderLink::geraeteuhrStellen(const QTime& zeit)
{
    senden(DeviceClock::zeitSetzBefehlLeser(QDate::currentDate(), zeit));
}

void NetworkReaderLink::empfangen()
{
    bool ueberlauf = false;
    const QStringList zeilen = m_puffer.zeilen(m_socket->readAll(), &ueberlauf);
    if (ueberlauf)
        emit zeileAbgewiesen(QString(), QStringLiteral("Daten ohne Zeilenende von der Zeitmessanlage verworfen"));
    for (const QString& z : zeilen)
        zeileBehandeln(z);
}

void NetworkReaderLink::zeileBehandeln(const QString& zeile)
{
    if (zeile.size() < 12) {
        if (clock().StoppUhrStellen(zeile)) {
            m_uhr->beantwortet();
            emit uhrAbgeglichen();
        }
        return;
    }
    if (zeile.size() == 12 || zeile.contains(u'-') || zeile.contains(u'x')
        || zeile.contains(QStringLiteral("S0000000L0000000")))
        return;
    const std::optional<QString> eintrag = ReadBibID(zeile);
    if (!eintrag) {
        emit zeileAbgewiesen(zeile, QStringLiteral("Zeile des Lesegeräts enthält keinen Transpondercode"));
        return;
    }
    const QString grund = empfangszeilePruefen(*eintrag);
    if (!grund.isEmpty()) {
        emit zeileAbgewiesen(zeile, grund);
        return;
    }
    emit zeileEmpfangen(*eintrag);
    emit quittung();
}

void NetworkReaderLink::socketFehler(QAbstractSocket::SocketError code)
{
    // The device closing the connection is a disconnect, reported as such.
    if (code == QAbstractSocket::RemoteHostClosedError)
        return;
    const bool lief = m_liest;
    stopLesen();
    m_startNachVerbindung = false;
    m_socket->abort();
    emit verbindungGeaendert(Verbindung::Getrennt, netztexte::keineVerbindung());
    if (static_cast<int>(code) != m_letzterFehler) {
        m_letzterFehler = static_cast<int>(code);
        emit quittung();
        emit fehler(netztexte::fehlermeldung(static_cast<int>(code), m_host));
    }
    if (lief)
        emit lesenAngehalten();
}

} // namespace velocan
