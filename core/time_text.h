#pragma once

#include "core/timing_family.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>

namespace velocan {

// Performances travel through the system as text (participant lines, lists, certificates, CSV).
// These free functions read, write, shorten, round and label those texts; they keep no state.

// A run time as whole milliseconds. A duration, not a time of day: 25 hours stay 25 hours.
using Laufzeit = qint64;

// How many fraction digits a written run time carries: the timing family QVX writes
// hundredths, every other family (and none) tenths.
enum class Zeitaufloesung { Zehntel, Hundertstel };

Zeitaufloesung zeitaufloesungFuerFamilie(TimingFamily zeitmessfamilie);

// Reads "h:mm:ss,f" and its shorter forms from the right. Unreadable parts count 0; parts out of
// range (minutes or seconds 60 or more, a fraction of more than three digits, a negative part)
// give no value. The fraction's meaning follows its digit count in every timing family: one digit
// tenths, two hundredths, three milliseconds. Hours up to 99 are read, so long runs keep them.
std::optional<Laufzeit> StrToLaufzeit(const QString& text);
// The same reading on a view, without allocating: for fields read straight out of event lines.
// `LaufzeitWert` gives -1 for no value (a time read is never negative), which code reading whole
// files takes back in one register.
Laufzeit LaufzeitWert(QStringView text);
inline std::optional<Laufzeit> LaufzeitLesen(QStringView text)
{
    const Laufzeit zeit = LaufzeitWert(text);
    return zeit < 0 ? std::nullopt : std::optional<Laufzeit>(zeit);
}

// "hh:mm:ss,t" (or ",hh" in hundredths); a negative value is written as its absolute value. This is
// the one form in which every run time is stored (participant lines, requests that carry results).
QString LaufzeitFormatieren(Laufzeit zeit, Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel);

// The absolute difference of the two run time texts; no value when one of them cannot be read.
std::optional<QString> ZeitDifferenz(
    const QString& von, const QString& bis, Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel);

// Shortens a performance for display: leading zeros (and colons of times) go, the zero time
// "0:00:00,0" becomes empty.
QString LeistungKuerzen(const QString& text, int erfassungsmaske);

// Rounds a run time text up to the full second and drops the fraction ("23:45,3" gives "23:46").
QString ZeitAufSekundeRunden(const QString& text);

// Adds the unit: " sec", " min", " h" for times, " m" or " km" (with thousands point and three
// decimals) for distances.
QString LeistungFormatieren(const QString& text, int erfassungsmaske);

// The unit LeistungFormatieren adds to a time of the capture masks 0 to 2, by the colons in it:
// " sec", " min" or " h"; nothing for more colons.
QStringView Zeiteinheit(QStringView zeit);

// LeistungFormatieren for the writers of lists of many thousand rows: a time of the capture masks
// 0 to 2 gets its unit in a buffer of its own rather than in a string on the heap; every other
// performance is formatted as LeistungFormatieren formats it. The text is a view into the object.
class FormatierteLeistung {
public:
    FormatierteLeistung(const QString& text, int erfassungsmaske);
    FormatierteLeistung(const FormatierteLeistung&) = delete;
    FormatierteLeistung& operator=(const FormatierteLeistung&) = delete;

    QStringView text() const
    {
        return m_kurzLaenge > 0 ? QStringView(m_kurz.data(), m_kurzLaenge) : QStringView(m_text);
    }

private:
    std::array<char16_t, 32> m_kurz;
    qsizetype m_kurzLaenge = 0;
    QString m_text;
};

// Appends hours, minutes and seconds as two-character texts to `teile`; always true.
bool ZeitZerlegen(const QString& text, QStringList& teile);

// Turns a displayed time with unit back into a plain "hh:mm:ss.f" for CSV output.
QString ZeitNormieren(const QString& text);

// The status (field 20) of a participant line of which `entfernteFelder` fields were already
// taken off the front; 0 (OK) when the field is missing or not an integer.
int TeilnehmerStatusLesen(const QString& rest, int entfernteFelder);

// Result status codes 0 to 5 of a participant, indexed by the status.
inline constexpr int StatusAnzahl = 6;
inline constexpr std::array<QStringView, StatusAnzahl> Statuskuerzel
    = { u"OK", u"AW", u"disq.", u"DNF", u"ZL", u"DNS" };
inline constexpr std::array<QStringView, StatusAnzahl> Statustexte = {
    u"OK",
    u"au\u00DFer Wertung",
    u"disqualifiziert",
    u"DNF",
    u"au\u00DFer Wertung (Zeitlimit \u00FCberschritten)",
    u"nicht angetreten",
};
// Colours in blue-green-red order, 0x00BBGGRR.
inline constexpr std::array<quint32, StatusAnzahl> Statusfarben
    = { 0x408000, 0x6C3E1E, 0x0000E8, 0x0000E8, 0x0000E8, 0x0000E8 };

// A colour of `Statusfarben` as 0xRRGGBB, the order QColor::fromRgb takes.
constexpr quint32 statusfarbeAlsRgb(quint32 bgr)
{
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

} // namespace velocan
