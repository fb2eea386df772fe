#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

namespace velocan {

class DeviceClock;

// One timing system as the timing window sees it: a serial transponder reader, a reader or a
// decoder on the network, or the outside timing program. A link polls its device while reading
// runs, turns what it receives into queue lines (`Empfangszeile`, the form
// DetectionProcessing::appendLine takes) and keeps the window's clock (`DeviceClock`, owned by
// the window and shared with the link) in step with the device clock.
//
// Everything runs on the thread that owns the link; nothing blocks or sleeps. Pauses the devices
// need (after a handheld reader's "OI", after connecting) are timers.
class TimingLink : public QObject {
    Q_OBJECT
public:
    // Reading modes of `Lesemodus` a link can run (text-file reading needs no link).
    enum class Lesemodus {
        Fortlaufend = 0, // continuous polling
        Handlesegeraet = 1, // the handheld memory reader (serial reader only)
    };

    enum class Verbindung {
        Getrennt, // closed, or the device could not be reached
        Verbinde, // a network connect is under way
        Verbunden, // port open, socket connected, or the outside program listening
    };

    // Poll interval while no interval was set ("BrindleIntervall").
    static constexpr int kStandardPollMs = 500;
    // How long polling waits for a clock reply before it resumes without one.
    static constexpr int kStandardUhrFristMs = 1000;
    // How many times a clock request is sent before the link gives up until the next request.
    static constexpr int kMaxUhrAnfragen = 3;

    explicit TimingLink(DeviceClock& clock, QObject* parent = nullptr)
        : QObject(parent)
        , m_clock(clock)
    {
    }
    ~TimingLink() override = default;

    DeviceClock& clock() { return m_clock; }
    const DeviceClock& clock() const { return m_clock; }

    // --- Connection ("Verbindung &öffnen" / "Verbindung &trennen", socket connect) ------------
    // Opens the port, connects the socket, or looks for the outside program. Returns false when
    // it failed at once (the reason went out through `fehler`); a network connect reports its
    // end through `verbindungGeaendert`.
    virtual bool oeffnen() = 0;
    virtual void schliessen() = 0;
    virtual Verbindung verbindung() const = 0;
    bool istVerbunden() const { return verbindung() == Verbindung::Verbunden; }

    // --- Reading ("&Start" / "Sto&p") ---------------------------------------------------------
    virtual bool unterstuetztHandlesegeraet() const { return false; }
    // Starts polling in the given mode; opens the connection first when it is not open. Returns
    // false when the mode is not supported or the connection cannot be opened.
    virtual bool startLesen(Lesemodus modus) = 0;
    // Stops polling; the clock is reset by the window (`DeviceClock::reset`).
    virtual void stopLesen() = 0;
    virtual bool liestGerade() const = 0;
    virtual Lesemodus lesemodus() const = 0;
    // The poll interval in ms, for continuous reading.
    virtual void setPollIntervall(int ms) = 0;
    virtual int pollIntervall() const = 0;
    // How long a clock request holds the poll back at most.
    virtual void setUhrFrist(int ms) = 0;

    // --- Clock ----------------------------------------------------------------------------------
    // `StoppuhrAbgleichen`: asks the device for its clock. The poll pauses until the reply or
    // the time-out, then resumes; the receive queue is never stopped.
    virtual void StoppuhrAbgleichen() = 0;
    // Sets the device clock to `zeit` (today's date), the clock dialog's "&Senden".
    virtual void geraeteuhrStellen(const QTime& zeit) = 0;

    // `NaechstePassage`, for the decoder (taken from the timing log when the window opens); other
    // links have no passing numbers.
    virtual void setNaechstePassage(qint64 /*nummer*/) { }
    virtual qint64 naechstePassage() const { return 0; }

signals:
    // A detection, as one queue line for `Empfangsliste` (DetectionProcessing logs it).
    void zeileEmpfangen(const QString& empfangszeile);
    // A text for the timing log view that is not queued (e.g. a passing with "Transponderfehler").
    void logZeile(const QString& text);
    // A received line that was refused (wrong shape or length), with the German reason.
    void zeileAbgewiesen(const QString& zeile, const QString& grund);
    // The acknowledgement sound should play (the window applies "&Akustische Quittierung").
    void quittung();

    // A clock reply was taken: `DeviceClock` holds the new offset; the window starts its clock
    // display.
    void uhrAbgeglichen();
    // The outside program reset its clock ("ResetTime"): the clock display stops and shows
    // zeros.
    void uhrZurueckgesetzt();
    // No clock reply came after the bounded resends; polling runs on without one.
    void uhrAnfrageOhneAntwort();

    // Connection state with the status text of the window's strip (e.g. "Verbunden mit
    // TimeSystem (IP 192.168.1.2)").
    void verbindungGeaendert(velocan::TimingLink::Verbindung zustand, const QString& statustext);
    // A German error text for a message box (caption "Fehler"); sent once per distinct error.
    void fehler(const QString& text);
    // Reading stopped without the window's "Sto&p": the connection failed (after `fehler`).
    void lesenAngehalten();

    // The number the sixth status panel shows for the decoder's passings.
    void naechstePassageGeaendert(qint64 nummer);
    // The timing log should be saved (every tenth passing of the decoder).
    void logSpeichern();

private:
    DeviceClock& m_clock;
};

// Received bytes of a link, kept until their line end. `zeilen` cuts at every line feed (and, for
// the decoder, at carriage returns too) and hands back each complete line in order without its
// break; the tail stays for the next read. A tail that grows beyond `kMaxZeile` without a line end
// is no line of any device: it is dropped and reported once.
class ZeilenPuffer {
public:
    static constexpr qsizetype kMaxZeile = 4096;

    explicit ZeilenPuffer(bool auchCr = false)
        : m_auchCr(auchCr)
    {
    }

    // Appends `bytes` and returns the complete lines (8-bit text), oldest first. `ueberlauf` is
    // set when a tail without line end was dropped.
    QStringList zeilen(const QByteArray& bytes, bool* ueberlauf = nullptr)
    {
        QStringList fertig;
        m_puffer.append(bytes);
        qsizetype anfang = 0;
        for (qsizetype i = 0; i < m_puffer.size(); ++i) {
            const char c = m_puffer[i];
            if (c == '\n' || (m_auchCr && c == '\r')) {
                QByteArray zeile = m_puffer.mid(anfang, i - anfang);
                if (!m_auchCr && zeile.endsWith('\r'))
                    zeile.chop(1);
                if (!m_auchCr || !zeile.isEmpty())
                    fertig.append(QString::fromLatin1(zeile));
                anfang = i + 1;
            }
        }
        m_puffer.remove(0, anfang);
        if (m_puffer.size() > kMaxZeile) {
            m_puffer.clear();
            if (ueberlauf)
                *ueberlauf = true;
        }
        return fertig;
    }
    void leeren() { m_puffer.clear(); }
    const QByteArray& rest() const { return m_puffer; }

private:
    bool m_auchCr;
    QByteArray m_puffer;
};

// Checks the shape of a queue line as a device sends it: six digits, a blank, the time
// "hh:mm:ss.t" (with `dezimalen` fraction digits), a blank, "S", seven digits, "L" and seven
// characters, then at most one mark ("E" or "M"). Returns the German reason of a refusal, or an
// empty text. Never looks past the line's end.
QString empfangszeilePruefen(QStringView zeile, int dezimalen = 1);

} // namespace velocan
