/*
 * Talks to a timing program on the same machine through program messages instead of a device port.
 * oeffnen registers this side as a receiver under its own class name. The poll timer then sends
 * "in" and StoppuhrAbgleichen sends "time" to the program's class. Every text that arrives goes to
 * WMCopyData, which sorts it into a clock change, a clock reset, a clock reply or a detection
 * line. Only the text of a message is used. The poll and the clock request share one UhrAnfrage,
 * and the poll skips its send while a request waits.
 */
#include "capture/links/outside_program_link.h"

#include "platform/program_messages.h"

#include <QTimer>

namespace velocan {

OutsideProgramLink::OutsideProgramLink(
    DeviceClock& clock, const QString& programmKlasse, const QString& eigeneKlasse, QObject* parent)
    : TimingLink(clock, parent)
    , m_programmKlasse(programmKlasse)
    , m_eigeneKlasse(eigeneKlasse)
    , m_empfang(new platform::ProgramMessageReceiver(this))
    , m_poll(new QTimer(this))
    , m_uhr(new UhrAnfrage(this))
{
    m_poll->setInterval(m_intervall);
    connect(m_poll, &QTimer::timeout, this, &OutsideProgramLink::poll);
    connect(m_empfang, &platform::ProgramMessageReceiver::messageReceived, this,
        [this](const QString& text, const QString&, quint64) { WMCopyData(text); });
    connect(m_uhr, &UhrAnfrage::beendet, this, [this](bool mitAntwort) {
        if (!mitAntwort)
            emit uhrAnfrageOhneAntwort();
    });
}

OutsideProgramLink::~OutsideProgramLink()
{
    // Signals are blocked so that the verbindungGeaendert emitted by schliessen reaches no
    // listener while the link is being destroyed.
    blockSignals(true);
    schliessen();
}

bool OutsideProgramLink::oeffnen()
{
    // Already receiving counts as open, so startLesen can call oeffnen on every start.
    if (m_empfang->isListening())
        return true;
    if (!m_empfang->listen(m_eigeneKlasse)) {
        emit fehler(QStringLiteral("Die Nachrichten des Zeitmessprogramms können nicht empfangen werden, weil bereits "
                                   "ein anderes Fenster der Zeitmessung geöffnet ist."));
        emit verbindungGeaendert(Verbindung::Getrennt, QStringLiteral("kein Empfang vom Zeitmessprogramm"));
        return false;
    }
    emit verbindungGeaendert(Verbindung::Verbunden, QStringLiteral("Empfang vom Zeitmessprogramm bereit"));
    return true;
}

void OutsideProgramLink::schliessen()
{
    stopLesen();
    if (m_empfang->isListening()) {
        m_empfang->close();
        emit verbindungGeaendert(Verbindung::Getrennt, QStringLiteral("kein Empfang vom Zeitmessprogramm"));
    }
}

TimingLink::Verbindung OutsideProgramLink::verbindung() const
{
    return m_empfang->isListening() ? Verbindung::Verbunden : Verbindung::Getrennt;
}

bool OutsideProgramLink::programmLaeuft() const { return platform::receiverExists(m_programmKlasse); }

bool OutsideProgramLink::startLesen(Lesemodus modus)
{
    // Unlike the network link, reading never waits for the connection: if receiving cannot start,
    // false comes back and the poll is not started.
    if (modus != Lesemodus::Fortlaufend || !oeffnen())
        return false;
    stopLesen();
    m_liest = true;
    m_poll->setInterval(m_intervall);
    m_poll->start();
    return true;
}

void OutsideProgramLink::stopLesen()
{
    m_liest = false;
    m_poll->stop();
    m_uhr->abbrechen();
}

void OutsideProgramLink::setPollIntervall(int ms)
{
    m_intervall = qMax(1, ms);
    m_poll->setInterval(m_intervall);
}

void OutsideProgramLink::setUhrFrist(int ms) { m_uhr->setFrist(ms); }

bool OutsideProgramLink::senden(const QString& text)
{
    // Without a window of the program's class nothing is sent.
    return platform::sendProgramMessage(m_programmKlasse, text, m_eigeneKlasse) == platform::SendResult::Sent;
}

void OutsideProgramLink::poll()
{
    // While a clock request waits, no "in" goes out, so the program's clock reply is not mixed
    // with detections.
    if (m_uhr->wartet())
        return;
    senden(QStringLiteral("in"));
}

void OutsideProgramLink::StoppuhrAbgleichen()
{
    clock().anfrage();
    m_uhr->starten([this] { senden(QStringLiteral("time")); });
}

void OutsideProgramLink::geraeteuhrStellen(const QTime&) { }

void OutsideProgramLink::WMCopyData(const QString& text)
{
    // A clock change triggers a new clock request only while reading runs; otherwise the notice is
    // dropped.
    if (text.startsWith(QStringLiteral("ChangeTime"))) {
        if (m_liest)
            StoppuhrAbgleichen();
        return;
    }
    if (text.startsWith(QStringLiteral("ResetTime"))) {
        // Clearing the adjusted flag lets the next clock text be taken, because clock texts are
        // ignored while the clock counts as adjusted.
        clock().setUhrAbgeglichen(false);
        emit uhrZurueckgesetzt();
        return;
    }
    // Clock replies are recognised by colons at indexes 2 and 5, as in "12:34:56,78". Checking the
    // size first keeps index 5 inside the text.
    if (text.size() >= 6 && text[2] == u':' && text[5] == u':') {
        if (clock().UhrAbgeglichen())
            return;
        const std::optional<qint64> t = DeviceClock::uhrtextLesen(text.trimmed(), 3);
        if (!t) {
            emit zeileAbgewiesen(text, QStringLiteral("Uhrzeit des Zeitmessprogramms ist nicht lesbar"));
            return;
        }
        clock().setzeGeraetezeit(*t);
        m_uhr->beantwortet();
        emit uhrAbgeglichen();
        return;
    }
    // A detection has "S" at index 20. Only its first 34 characters are checked with three
    // fraction digits and queued; anything after them never reaches the queue. A refusal reports
    // the whole received text. Texts that match none of the four shapes are dropped without any
    // signal.
    if (text.size() >= 21 && text[20] == u'S') {
        const QString zeile = text.left(34);
        const QString grund = empfangszeilePruefen(zeile, 3);
        if (!grund.isEmpty()) {
            emit zeileAbgewiesen(text, grund);
            return;
        }
        emit zeileEmpfangen(zeile);
        // The acknowledgement sound plays only for an accepted detection.
        emit quittung();
    }
}

} // namespace velocan
