#include "capture/links/network_decoder_link.h"

#include "capture/links/network_reader_link.h"

#include <QTcpSocket>
#include <QTimer>

namespace velocan {

namespace {
    const QString kTransponderfehler = QStringLiteral("Transponderfehler");
    constexpr int kNachfrageMs = 0;
} // namespace

std::optional<QString> KonvertPMK2Zordex(const QString& zeile)
{
    const QStringList f = zeile.split(u';');
    if (f.size() < 5)
        return std::nullopt;
    const qint64 passage = f[0].trimmed().toLongLong();
    const qint64 transponder = f[1].trimmed().toLongLong();
    QString zeit = f[3].trimmed();
    zeit.chop(2);
    const qint64 treffer = f[4].trimmed().toLongLong();
    const QString kopf = QStringLiteral("%1 %2").arg(passage, 6, 10, QLatin1Char('0')).arg(zeit);
    if (transponder <= 0)
        return kopf + u' ' + kTransponderfehler;
    return kopf
        + QStringLiteral(" S%1L%2").arg(transponder, 7, 10, QLatin1Char('0')).arg(treffer, 7, 10, QLatin1Char('0'));
}

NetworkDecoderLink::NetworkDecoderLink(DeviceClock& clock, const QString& host, quint16 port, QObject* parent)
    : TimingLink(clock, parent)
    , m_host(host)
    , m_port(port)
    , m_socket(new QTcpSocket(this))
    , m_poll(new QTimer(this))
    , m_uhr(new UhrAnfrage(this))
{
    m_poll->setInterval(m_intervall);
    connect(m_poll, &QTimer::timeout, this, &NetworkDecoderLink::poll);
    connect(m_socket, &QTcpSocket::readyRead, this, &NetworkDecoderLink::empfangen);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_letzterFehler = -1;
        m_anfrageOffen = false;
        senden("SETPROTOCOL;1.4\r\n");
        emit verbindungGeaendert(Verbindung::Verbunden, netztexte::verbunden(m_host));
        if (m_startNachVerbindung) {
            m_startNachVerbindung = false;
            if (m_liest)
                pollStarten();
        }
    });
    connect(m_socket, &QTcpSocket::disconnected, this,
        [this] { emit verbindungGeaendert(Verbindung::Getrennt, netztexte::getrennt()); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &NetworkDecoderLink::socketFehler);
    connect(m_uhr, &UhrAnfrage::beendet, this, [this](bool mitAntwort) {
        if (!mitAntwort)
            emit uhrAnfrageOhneAntwort();
    });
}

NetworkDecoderLink::~NetworkDecoderLink()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

void NetworkDecoderLink::setZiel(const QString& host, quint16 port)
{
    schliessen();
    m_host = host;
    m_port = port;
    m_letzterFehler = -1;
}

bool NetworkDecoderLink::oeffnen()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return true;
    m_puffer.leeren();
    emit verbindungGeaendert(Verbindung::Verbinde, netztexte::verbinde(m_host));
    m_socket->connectToHost(m_host, m_port);
    return true;
}

void NetworkDecoderLink::schliessen()
{
    stopLesen();
    m_startNachVerbindung = false;
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_puffer.leeren();
}

TimingLink::Verbindung NetworkDecoderLink::verbindung() const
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

bool NetworkDecoderLink::startLesen(Lesemodus modus)
{
    if (modus != Lesemodus::Fortlaufend)
        return false;
    stopLesen();
    m_liest = true;
    m_betriebGestoppt = false;
    m_anfrageOffen = false;
    m_poll->setInterval(m_intervall);
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        pollStarten();
        return true;
    }
    m_startNachVerbindung = true;
    return oeffnen();
}

void NetworkDecoderLink::pollStarten()
{
    // The first request goes out at once; what waits in the decoder need not wait an interval.
    m_poll->start();
    QTimer::singleShot(kNachfrageMs, this, &NetworkDecoderLink::poll);
}

void NetworkDecoderLink::stopLesen()
{
    m_liest = false;
    m_poll->stop();
    m_uhr->abbrechen();
    m_anfrageOffen = false;
}

void NetworkDecoderLink::setPollIntervall(int ms)
{
    m_intervall = qMax(1, ms);
    m_poll->setInterval(m_intervall);
}

void NetworkDecoderLink::setUhrFrist(int ms) { m_uhr->setFrist(ms); }

void NetworkDecoderLink::senden(const QByteArray& bytes)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(bytes);
}

void NetworkDecoderLink::poll()
{
    if (!m_liest || m_betriebGestoppt || m_uhr->wartet())
        return;
    if (m_anfrageOffen && m_anfrageSeit.elapsed() < kAnfrageFristMs)
        return;
    m_anfrageOffen = true;
    m_anfrageSeit.start();
    senden(QByteArray::number(m_naechste) + "\r\n");
}

void NetworkDecoderLink::StoppuhrAbgleichen()
{
    clock().anfrage();
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_uhr->starten([this] { senden("GETTIME\r\n"); });
}

void NetworkDecoderLink::geraeteuhrStellen(const QTime& zeit)
{
    m_zeitSetzBefehl = DeviceClock::zeitSetzBefehlDecoder(QDate::currentDate(), zeit);
    m_zeitSetzVersuche = 1;
    senden(m_zeitSetzBefehl);
}

void NetworkDecoderLink::empfangen()
{
    bool ueberlauf = false;
    const QStringList zeilen = m_puffer.zeilen(m_socket->readAll(), &ueberlauf);
    if (ueberlauf)
        emit zeileAbgewiesen(QString(), QStringLiteral("Daten ohne Zeilenende vom Decoder verworfen"));
    if (zeilen.isEmpty())
        return;
    m_anfrageOffen = false;
    m_nachfragen = false;
    for (const QString& z : zeilen)
        zeileBehandeln(z);
    if (m_nachfragen && m_liest) {
        // The answer brought passings: there may be more waiting, ask for them now.
        m_nachfragen = false;
        QTimer::singleShot(kNachfrageMs, this, &NetworkDecoderLink::poll);
    }
}

void NetworkDecoderLink::zeileBehandeln(const QString& zeile)
{
    if (zeile.isEmpty())
        return;
    if (zeile.startsWith(QStringLiteral("GETTIME;"))) {
        if (clock().GetAktTime_PMK(zeile)) {
            m_uhr->beantwortet();
            emit uhrAbgeglichen();
        } else {
            emit zeileAbgewiesen(zeile, QStringLiteral("Uhrzeit des Decoders ist nicht lesbar"));
        }
        return;
    }
    if (zeile.startsWith(QStringLiteral("SETTIME;"))) {
        if (zeile == QStringLiteral("SETTIME;OPERATIONMODE") || zeile == QStringLiteral("SETTIME;ERROR")) {
            clock().setUhrAbgeglichen(false);
            senden("STOPOPERATION\r\n");
        } else {
            senden("STARTOPERATION\r\n");
            m_naechste = 1;
            m_betriebGestoppt = false;
            m_zeitSetzVersuche = 0;
            emit naechstePassageGeaendert(0);
            clock().setUhrAbgeglichen(true);
        }
        return;
    }
    if (zeile.startsWith(QStringLiteral("STOPOPERATION;"))) {
        // The decoder stopped operation to take the clock setting: send it again, a bounded
        // number of times, so a decoder that keeps refusing does not keep us in a loop.
        if (!clock().UhrAbgeglichen() && !m_zeitSetzBefehl.isEmpty()) {
            if (m_zeitSetzVersuche < kMaxZeitSetzVersuche) {
                ++m_zeitSetzVersuche;
                senden(m_zeitSetzBefehl);
            } else if (m_zeitSetzVersuche == kMaxZeitSetzVersuche) {
                ++m_zeitSetzVersuche;
                emit fehler(QStringLiteral("Der Decoder hat die Uhrzeit nicht übernommen und den Betrieb angehalten. "
                                           "Bitte stellen Sie die Uhr der Zeitmessanlage erneut."));
            }
        }
        m_betriebGestoppt = true;
        return;
    }
    if (zeile.startsWith(QStringLiteral("ONLY"))) {
        bool ok = false;
        qint64 k = zeile.mid(5).trimmed().toLongLong(&ok);
        if (!ok)
            k = 0;
        if (k == 0 || k < m_naechste - 1) {
            m_naechste = 1;
            emit naechstePassageGeaendert(0);
        }
        return;
    }
    static const QStringList ignoriert
        = { QStringLiteral("GETSTATUS;"), QStringLiteral("GETMODE;"), QStringLiteral("STARTOPERATION;"),
              QStringLiteral("SETPROTOCOL;"), QStringLiteral("GETPROTOCOL;"), QStringLiteral("PASSINGS") };
    for (const QString& p : ignoriert) {
        if (zeile.startsWith(p))
            return;
    }

    const std::optional<QString> eintrag = KonvertPMK2Zordex(zeile);
    if (!eintrag) {
        emit zeileAbgewiesen(zeile, QStringLiteral("Durchgang des Decoders hat nicht die erwartete Form"));
        return;
    }
    bool nummerOk = false;
    const qint64 passage = eintrag->section(u' ', 0, 0).toLongLong(&nummerOk);
    if (nummerOk && passage > 0 && passage < m_naechste) {
        // Asked twice (a late answer overlapped the next request): taken already.
        return;
    }
    const bool fehlerhaft = eintrag->contains(kTransponderfehler);
    if (!fehlerhaft) {
        const QString grund = empfangszeilePruefen(*eintrag);
        if (!grund.isEmpty()) {
            emit zeileAbgewiesen(zeile, grund);
            return;
        }
    }
    emit naechstePassageGeaendert(m_naechste);
    emit quittung();
    if (fehlerhaft)
        emit logZeile(*eintrag);
    else
        emit zeileEmpfangen(*eintrag);
    if (m_naechste % 10 == 0)
        emit logSpeichern();
    m_naechste = nummerOk ? passage + 1 : m_naechste + 1;
    m_nachfragen = true;
}

void NetworkDecoderLink::socketFehler(QAbstractSocket::SocketError code)
{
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
