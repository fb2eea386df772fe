/*
 * Runs the network decoder protocol on top of the shared network link. It turns passing answers
 * into queue lines, tracks the number of the next passing to ask for, and handles replies to clock
 * reads, clock settings and operation stops. zeilenErhalten hands each received line to
 * zeileBehandeln; if any passing was taken, the batch ends with an immediate new poll.
 * m_anfrageOffen keeps one request in flight, and m_betriebGestoppt halts polling from a
 * STOPOPERATION reply until a clock setting is accepted or reading starts again.
 */
#include "capture/links/network_decoder_link.h"

#include <QTcpSocket>
#include <QTimer>

namespace velocan {

namespace {
    const QString kTransponderfehler = QStringLiteral("Transponderfehler");
    // A zero delay runs the poll from the event loop after the current handling returns, not
    // inside it.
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
    // Dropping two characters turns "hh:mm:ss.ttt" into "hh:mm:ss.t".
    zeit.chop(2);
    const qint64 treffer = f[4].trimmed().toLongLong();
    const QString kopf = QStringLiteral("%1 %2").arg(passage, 6, 10, QLatin1Char('0')).arg(zeit);
    // An unparsable field reads as 0, so a transponder field that is not a number also gives the
    // error line.
    if (transponder <= 0)
        return kopf + u' ' + kTransponderfehler;
    // Example: "12;1234;d;10:20:30.456;5" gives "000012 10:20:30.4 S0001234L0000005".
    return kopf
        + QStringLiteral(" S%1L%2").arg(transponder, 7, 10, QLatin1Char('0')).arg(treffer, 7, 10, QLatin1Char('0'));
}

NetworkDecoderLink::NetworkDecoderLink(DeviceClock& clock, const QString& host, quint16 port, QObject* parent)
    : NetworkTimingLink(clock, host, port, true, parent)
{
}

void NetworkDecoderLink::verbindungSteht()
{
    m_anfrageOffen = false;
    senden("SETPROTOCOL;1.4\r\n");
}

void NetworkDecoderLink::leseStart()
{
    m_betriebGestoppt = false;
    m_anfrageOffen = false;
}

void NetworkDecoderLink::leseStop() { m_anfrageOffen = false; }

void NetworkDecoderLink::pollStarten()
{
    // The first request goes out at once; what waits in the decoder need not wait an interval.
    NetworkTimingLink::pollStarten();
    QTimer::singleShot(kNachfrageMs, this, &NetworkDecoderLink::poll);
}

void NetworkDecoderLink::poll()
{
    if (!liestGerade() || m_betriebGestoppt || uhr().wartet())
        return;
    // A request left unanswered for kAnfrageFristMs (1000 ms) stops blocking, and the same number
    // is asked for again.
    if (m_anfrageOffen && m_anfrageSeit.elapsed() < kAnfrageFristMs)
        return;
    m_anfrageOffen = true;
    m_anfrageSeit.start();
    senden(QByteArray::number(m_naechste) + "\r\n");
}

void NetworkDecoderLink::StoppuhrAbgleichen()
{
    clock().anfrage();
    if (!verbunden())
        return;
    uhr().starten([this] { senden("GETTIME\r\n"); });
}

void NetworkDecoderLink::geraeteuhrStellen(const QTime& zeit)
{
    m_zeitSetzBefehl = DeviceClock::zeitSetzBefehlDecoder(QDate::currentDate(), zeit);
    m_zeitSetzVersuche = 1;
    senden(m_zeitSetzBefehl);
}

void NetworkDecoderLink::zeilenErhalten(const QStringList& zeilen, bool ueberlauf)
{
    if (ueberlauf)
        emit zeileAbgewiesen(QString(), QStringLiteral("Daten ohne Zeilenende vom Decoder verworfen"));
    if (zeilen.isEmpty())
        return;
    // Any answer, a clock reply included, ends the open request.
    m_anfrageOffen = false;
    m_nachfragen = false;
    for (const QString& z : zeilen)
        zeileBehandeln(z);
    if (m_nachfragen && liestGerade()) {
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
            uhr().beantwortet();
            emit uhrAbgeglichen();
        } else {
            emit zeileAbgewiesen(zeile, QStringLiteral("Uhrzeit des Decoders ist nicht lesbar"));
        }
        return;
    }
    if (zeile.startsWith(QStringLiteral("SETTIME;"))) {
        // A refused setting clears the synchronised flag and asks the decoder to stop; its
        // STOPOPERATION reply then resends the stored command.
        if (zeile == QStringLiteral("SETTIME;OPERATIONMODE") || zeile == QStringLiteral("SETTIME;ERROR")) {
            clock().setUhrAbgeglichen(false);
            senden("STOPOPERATION\r\n");
        } else {
            senden("STARTOPERATION\r\n");
            // An accepted setting restarts operation and restarts the passing count at 1.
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
            // geraeteuhrStellen counts the first send as 1, so with a limit of 3 the command goes
            // out at most three times. The counter then moves to 4, so the error is emitted only
            // once.
            if (m_zeitSetzVersuche < kMaxZeitSetzVersuche) {
                ++m_zeitSetzVersuche;
                senden(m_zeitSetzBefehl);
            } else if (m_zeitSetzVersuche == kMaxZeitSetzVersuche) {
                ++m_zeitSetzVersuche;
                emit fehler(QStringLiteral("Der Decoder hat die Uhrzeit nicht übernommen und den Betrieb angehalten. "
                                           "Bitte stellen Sie die Uhr der Zeitmessanlage erneut."));
            }
        }
        // This is set in every case: poll sends nothing until an accepted setting or leseStart
        // clears it.
        m_betriebGestoppt = true;
        return;
    }
    if (zeile.startsWith(QStringLiteral("ONLY"))) {
        bool ok = false;
        qint64 k = zeile.mid(5).trimmed().toLongLong(&ok);
        if (!ok)
            k = 0;
        // A count of 0, or one below m_naechste - 1, restarts numbering at 1. With m_naechste 50,
        // "ONLY;20" resets it and "ONLY;49" keeps 50.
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
    // Lines with a transponder error skip the form check and go only to the log.
    const bool fehlerhaft = eintrag->contains(kTransponderfehler);
    if (!fehlerhaft) {
        const QString grund = empfangszeilePruefen(*eintrag);
        if (!grund.isEmpty()) {
            emit zeileAbgewiesen(zeile, grund);
            return;
        }
    }
    // The signal carries the number being taken, before it is advanced.
    emit naechstePassageGeaendert(m_naechste);
    emit quittung();
    if (fehlerhaft)
        emit logZeile(*eintrag);
    else
        emit zeileEmpfangen(*eintrag);
    if (m_naechste % 10 == 0)
        emit logSpeichern();
    // The next number follows the passing's own number, so a gap in the decoder's numbering is
    // skipped. Passing 12 taken while asking for 10 sets 13.
    m_naechste = nummerOk ? passage + 1 : m_naechste + 1;
    m_nachfragen = true;
}

} // namespace velocan
