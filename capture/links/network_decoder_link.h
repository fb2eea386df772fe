#pragma once

#include "capture/links/network_timing_link.h"

#include <QElapsedTimer>

#include <optional>

namespace velocan {

// `KonvertPMK2Zordex`: a decoder passing "number;transponder;date;time;hits;…" as a queue line:
// the passing number in 6 digits, the time cut to tenths, "S" + transponder in 7 digits, "L" +
// hits in 7 digits; a transponder of 0 or less gives "… Transponderfehler". Nothing when the line
// has fewer than five fields.
std::optional<QString> KonvertPMK2Zordex(const QString& zeile);

// The Pacemark decoder on the network (`Zeitmesssystem` 3): TCP port 3601. The poll asks for the
// passings from `NaechstePassage` on (the number and CRLF); the clock is asked with "GETTIME" and
// set with "SETTIME". Lines end with CR, LF or both.
//
// One request is in flight at a time: the next poll waits for an answer (or a time-out), and when
// an answer brought passings the link asks again at once, so a backlog is fetched as fast as the
// decoder sends it. A passing whose number was taken already is not queued twice.
class NetworkDecoderLink : public NetworkTimingLink {
    Q_OBJECT
public:
    static constexpr quint16 kStandardPort = 3601;
    // How long an unanswered poll blocks the next one.
    static constexpr int kAnfrageFristMs = 1000;
    // How often a refused clock setting is sent again.
    static constexpr int kMaxZeitSetzVersuche = 3;

    NetworkDecoderLink(
        DeviceClock& clock, const QString& host, quint16 port = kStandardPort, QObject* parent = nullptr);

    void StoppuhrAbgleichen() override;
    void geraeteuhrStellen(const QTime& zeit) override;

    void setNaechstePassage(qint64 nummer) override { m_naechste = qMax<qint64>(1, nummer); }
    qint64 naechstePassage() const override { return m_naechste; }
    // `ZeitSetzBefehl`: the last clock-setting command, kept for a resend.
    QByteArray ZeitSetzBefehl() const { return m_zeitSetzBefehl; }
    // Whether the decoder's operation was stopped (the poll waits for "STARTOPERATION").
    bool betriebGestoppt() const { return m_betriebGestoppt; }

    void zeileBehandeln(const QString& zeile);

private:
    void verbindungSteht() override;
    void leseStart() override;
    void leseStop() override;
    void pollStarten() override;
    void poll() override;
    void zeilenErhalten(const QStringList& zeilen, bool ueberlauf) override;

    qint64 m_naechste = 1; // `NaechstePassage`
    QByteArray m_zeitSetzBefehl;
    int m_zeitSetzVersuche = 0;
    bool m_betriebGestoppt = false;
    bool m_anfrageOffen = false;
    bool m_nachfragen = false;
    QElapsedTimer m_anfrageSeit;
};

} // namespace velocan
