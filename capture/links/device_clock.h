#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <functional>
#include <optional>

class QTimer;

namespace velocan {

// The timing window's clock: the time of day of this computer minus `Stoppuhrversatz`, the
// offset to the device clock taken from the last clock reply. `UhrAbgeglichen` is set when a
// reply was taken; while it is set further replies are ignored until the next request.
class DeviceClock {
public:
    // The computer's time of day; injected for tests.
    using Now = std::function<QTime()>;

    static constexpr qint64 kTagMs = 24LL * 60 * 60 * 1000;

    explicit DeviceClock(Now now = {});

    // --- Offset and state ---------------------------------------------------------------------
    // Time of day minus device clock, in ms (0 until a reply was taken).
    qint64 Stoppuhrversatz() const { return m_versatzMs; }
    bool UhrAbgeglichen() const { return m_abgeglichen; }
    void setUhrAbgeglichen(bool on) { m_abgeglichen = on; }

    // A new clock request: further replies are taken again.
    void anfrage() { m_abgeglichen = false; }
    // Stop of reading and the clock dialog: offset 0, not synchronised.
    void reset();
    // The device clock shows `msSeitMitternacht` now (a clock reply, or the internal stopwatch
    // set by hand): the offset follows and the clock counts as synchronised.
    void setzeGeraetezeit(qint64 msSeitMitternacht);

    // --- Clock replies ------------------------------------------------------------------------
    // A clock text "hh:mm:ss,t" (or "hh:mm:ss.t"): exactly ten characters, hours 0-23, minutes and
    // seconds 0-59, one tenths digit. Returns the ms since midnight; nothing for any other text.
    // `dezimalen`: how many fraction digits may follow (the outside program sends up to three).
    static std::optional<qint64> uhrtextLesen(QStringView text, int dezimalen = 1);
    // `StoppUhrStellen`: takes a reply of the serial readers or the network reader. Returns true
    // when the offset was set; false when the text is no clock text or a reply was taken already.
    bool StoppUhrStellen(QStringView antwort);
    // `GetAktTime_PMK`: takes the decoder's line "GETTIME;date;hh:mm:ss.ttt". A new reply always
    // counts (the flag is cleared first). False when the time after the second ";" is not
    // well-formed (its first ten characters must form a clock text).
    bool GetAktTime_PMK(QStringView zeile);

    // --- Reading the clock ----------------------------------------------------------------------
    // The device time now, ms since midnight.
    qint64 geraetezeitMs() const;
    // The clock display: "h:mm:ss,t"; with `hundertstel` (family QVX) a "0" follows the tenths.
    QString anzeige(bool hundertstel = false) const;
    // The clock as a queue line takes it: "hh:mm:ss.t".
    QString queueZeit() const;
    static QString queueZeit(qint64 msSeitMitternacht);

    // --- Setting the device clock ---------------------------------------------------------------
    // For the serial readers and the network reader: "x0 " + yyyymmddhhmmss + " " + the same stamp.
    static QByteArray zeitSetzBefehlLeser(const QDate& datum, const QTime& zeit);
    // For the network decoder: "SETTIME;yyyy-mm-dd;hh:mm:ss.000" + CRLF (`ZeitSetzBefehl`).
    static QByteArray zeitSetzBefehlDecoder(const QDate& datum, const QTime& zeit);

private:
    qint64 jetztMs() const;

    Now m_now;
    qint64 m_versatzMs = 0;
    bool m_abgeglichen = false;
};

// One clock request of a link: sent at once and, when no reply comes within the time-out, sent
// again a bounded number of times. The link holds its poll back while the request waits and
// resumes it on `beendet`, with or without a reply; nothing else waits for it.
class UhrAnfrage : public QObject {
    Q_OBJECT
public:
    using Senden = std::function<void()>;

    explicit UhrAnfrage(QObject* parent = nullptr);

    void setFrist(int ms);
    void setMaxAnfragen(int n) { m_max = qMax(1, n); }
    // Sends the request (again from the first attempt when one was waiting).
    void starten(Senden senden);
    // The reply came: ends the request.
    void beantwortet();
    // Ends the request without a signal (stop of reading).
    void abbrechen();
    bool wartet() const { return m_wartet; }
    // Requests sent for the current (or last) request.
    int gesendet() const { return m_gesendet; }

signals:
    void beendet(bool mitAntwort);

private:
    void abgelaufen();

    QTimer* m_timer;
    Senden m_senden;
    int m_max = 3;
    int m_gesendet = 0;
    bool m_wartet = false;
};

} // namespace velocan
