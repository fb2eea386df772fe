#pragma once

#include "capture/detection_processing.h"
#include "core/serial_port_settings.h"
#include "core/settings.h"
#include "core/time_text.h"
#include "core/timing_system.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace velocan {

class EventDocument;

// The four parts of the device address [IPTimeSystem] "Adress". A stored address that does not
// read as four numbers 0 to 255 keeps its text in the parts it has, so nothing of it is lost.
struct IpAdresse {
    std::array<QString, 4> segmente;

    static IpAdresse parse(const QString& text);
    QString text() const; // the four parts joined by "."
    // The German notice for segment `nummer` (1 to 4) when it is not a number from 0 to 255;
    // empty when it is one.
    static QString segmentFehler(int nummer, const QString& text);
};

// The values of the options dialog `TimingOptionsDialog`, read from and written to the configuration file:
// the poll interval, the lock rules, the device address and the serial port.
struct TimingOptions {
    static constexpr int kHoechstesIntervall = 10000;
    static constexpr int kHoechsteSperre = 30000;
    static constexpr int kQueueZuschlagMs = 50;

    int abfrageintervall = keys::Zordex::BrindleIntervall.fallback; // ms
    int sperrintervall = keys::Zordex::Sperrintervall.fallback; // seconds
    bool sperre = keys::Zordex::Sperre.fallback;
    bool endsperre = keys::Zordex::Endsperre.fallback;
    IpAdresse adresse = IpAdresse::parse(keys::IPTimeSystem::Adress.fallback.toString());
    SerialPortSettings seriell;

    static TimingOptions load(const Settings& settings);

    // The smallest poll interval: 350 ms for the systems below 2 (none and serial), 100 ms for the
    // network systems.
    static int minimalesIntervall(TimingSystem zeitmesssystem);

    // Leaving the interval field: the interval text without "." as a number, 0 when it is none.
    static int intervallAusText(const QString& text);
    // The range notice for an interval outside minimum to 10000 ms; empty when inside.
    static QString intervallHinweis(int intervall, int minimum);
    // Leaving the lock field: the lock text without "." as a number; none when it is not a number.
    static std::optional<int> sperreAusText(const QString& text);
    static QString sperreHinweis(); // "Bitte geben Sie einen gültigen Wert in Sekunden ein."

    // Whether the dialog's values may be stored: a German refusal for a poll interval of 0 or
    // less, a lock interval outside 0 to 30000 s, an address segment outside 0 to 255 and serial
    // settings no port takes; empty when they may. An interval outside the range is warned about
    // (intervallHinweis) but stored.
    QString pruefen() const;

    // "&Speichern": writes "BrindleIntervall", "SperrIntervall", "Sperre", "Endsperre" to [Zordex],
    // the address to [IPTimeSystem] "Adress" and, with `seriellSpeichern`, the port to [ComPort1].
    // Refuses (returns the German refusal, writes nothing) when pruefen() does; returns the
    // settings' error when a write fails; empty on success.
    [[nodiscard]] QString speichern(Settings& settings, bool seriellSpeichern) const;

    // The interval of the receive queue after the dialog: the poll interval + 50 ms.
    int queueIntervall() const { return abfrageintervall + kQueueZuschlagMs; }
    // The caption of "&Sperre nach Zwischenzeit": "Sperre nach Zieldurchlauf (60 sec)".
    QString sperreMenuText() const;
};

// The values of the settings notice `TimingNoticeDialog`.
struct TimingNotice {
    QString abfrageintervall; // "500 msec"
    QString sperrintervall; // "60 sec"
    bool sperrintervallAktiv = true; // label and value disabled when `Sperre` is off
    QString sperre; // "Ja" / "Nein"
    QString endsperre;
    QString zeitmesssystem; // the display name, empty without timing system

    static TimingNotice from(const TimingOptions& options, TimingSystem zeitmesssystem);
};

// --- Staggered starts (`StaggeredStartDialog`) ----------------------------------------------------------------

// One row of the staggered-start grid.
struct StaggeredStartRow {
    QString strecke; // the course name
    Laufzeit versatz = 0; // the start offset
    int zwischenzeiten = 0; // the split count shown (without the start slot of net timing)
};

namespace staggeredstarts {
    // The rows of `Streckenliste`, in its order.
    QList<StaggeredStartRow> rows(const QList<TStreckenSatz>& strecken);
    // Column texts: the course followed by three blanks; the offset "0:05:00,0 h" (hours without
    // leading zero, any number of them); the split count.
    QString streckeText(const QString& name);
    QString versatzText(Laufzeit versatz);
    // The offset as the edit shows it: "h:mm:ss,t" with at least two hour digits ("00:05:00,0").
    QString versatzEingabe(Laufzeit versatz);
    // Reads an offset text ("10:00:00,0", "0:05:00,0 h"); none when it is no time with minutes and
    // seconds below 60.
    std::optional<Laufzeit> versatzLesen(const QString& text);

    struct SaveResult {
        QList<TStreckenSatz> strecken; // the new `Streckenliste`
        int geaendert = 0; // competitions whose line was rewritten
        QString message; // German failure (nothing written); empty on success
        bool ok() const { return message.isEmpty(); }
    };
    // "&Speichern": `strecken` takes the offsets of `rows` (same order and names); the third line of
    // every competition whose offset changed gets the new offset as its first field and the event
    // file is saved once. Rows whose offset did not change leave their lines as they are. When the
    // save fails, the lines in memory are put back.
    SaveResult speichern(EventDocument& document, const QList<TStreckenSatz>& strecken,
        const QList<StaggeredStartRow>& rows, Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel);
}

// --- Clock dialog (`ClockDialog`) --------------------------------------------------------------------

namespace clockentry {
    // The time entered in "hh:mm:ss"; none for hours above 23, minutes or seconds above 59.
    std::optional<Laufzeit> lesen(const QString& text);
    // Where the caret goes back to after a digit that cannot stand where it was typed in
    // "hh:mm:ss" (the beep rule of the time edits): a tens digit of 6 to 9 in minutes (3) or seconds
    // (6) and, for a time of day, a first hour digit of 3 to 9 (0) or hours 24 to 29 (1). None when
    // every digit may stay.
    std::optional<int> ungueltigeStelle(const QString& text, bool tageszeit = true);
}

} // namespace velocan
