/*
 * Reads, writes and reshapes run times and results. Times are held as milliseconds (Laufzeit).
 * LaufzeitWert reads text through a fast path for the usual stored form, or else through a general
 * reading from the right. LaufzeitFormatieren writes milliseconds back in hundredths or tenths,
 * and ZeitDifferenz reads two texts and writes their difference. The remaining functions work on
 * the texts directly: shortening, rounding up to whole seconds, adding units, splitting,
 * normalising and reading a participant line's status field.
 */
#include "core/time_text.h"

#include "core/digits.h"

#include <algorithm>
#include <cstdlib>

namespace velocan {

namespace {

    constexpr Laufzeit MsProSekunde = 1000;
    constexpr Laufzeit MsProMinute = 60 * MsProSekunde;
    constexpr Laufzeit MsProStunde = 60 * MsProMinute;

    // Reads any text QStringView::toInt accepts in base 10; empty or non-numeric text gives
    // nullopt.
    std::optional<int> integerOf(QStringView text)
    {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        return ok ? std::optional<int>(value) : std::nullopt;
    }

    // A part of a time as QString::toInt reads it (a sign and blanks allowed); the one or two plain
    // digits a part nearly always is are read directly, since whole stage files go through here.
    std::optional<int> zeitteilLesen(QStringView text)
    {
        const qsizetype n = text.size();
        // One or two ASCII digits: "7" gives 7, "07" gives 7 and "42" gives 42. A single digit is
        // paired with '0' so that one check serves both lengths.
        if (n == 1 || n == 2) {
            const char16_t a = text[0].unicode();
            const char16_t b = n == 2 ? text[1].unicode() : u'0';
            if (a >= u'0' && a <= u'9' && b >= u'0' && b <= u'9')
                return n == 1 ? a - u'0' : (a - u'0') * 10 + (b - u'0');
        }
        return integerOf(text);
    }

    // What `schlichteZeit` gives besides a time.
    constexpr Laufzeit AndereForm = -2;
    constexpr Laufzeit KeineZeit = -1;

    // The form nearly every stored time has, "h:mm:ss,f" or "hh:mm:ss,f" with up to three fraction
    // digits, read directly; the general reading below gives the same for it. `KeineZeit` for a
    // time out of range, `AndereForm` when the text has another form.
    Laufzeit schlichteZeit(QStringView text)
    {
        const qsizetype n = text.size();
        if (n < 9 || n > 12)
            return AndereForm;
        const char16_t* const t = text.utf16();
        // With 9 to 12 characters t[1] always exists; a colon there means one hour digit,
        // otherwise two are assumed and the separator checks decide.
        const qsizetype h = t[1] == u':' ? 1 : 2; // hour digits
        // The fraction may have at most three digits, so "1:02:03,4567" is left to the general
        // reading.
        if (t[h] != u':' || t[h + 3] != u':' || t[h + 6] != u',' || n - (h + 7) > 3)
            return AndereForm;
        const auto ziffer = [t](qsizetype i) { return unsigned(t[i]) - unsigned(u'0'); };
        bool ziffern = true;
        unsigned stunden = 0;
        for (qsizetype i = 0; i < h; ++i) {
            stunden = stunden * 10 + ziffer(i);
            ziffern = ziffern && ziffer(i) <= 9;
        }
        const unsigned minuten = ziffer(h + 1) * 10 + ziffer(h + 2);
        const unsigned sekunden = ziffer(h + 4) * 10 + ziffer(h + 5);
        ziffern = ziffern && ziffer(h + 1) <= 9 && ziffer(h + 2) <= 9 && ziffer(h + 4) <= 9 && ziffer(h + 5) <= 9;
        unsigned bruch = 0;
        for (qsizetype i = h + 7; i < n; ++i) {
            bruch = bruch * 10 + ziffer(i);
            ziffern = ziffern && ziffer(i) <= 9;
        }
        // "1:02:03,4" has h=1 and n=9, so bruch 4 is multiplied twice to 400 ms, giving 3723400 in
        // all.
        for (qsizetype i = n; i < h + 10; ++i) // in milliseconds
            bruch *= 10;
        // Characters below '0' wrap to far above 9.
        if (!ziffern)
            return AndereForm;
        // Hours are not capped; only minutes or seconds of 60 or more make the time invalid.
        if (minuten >= 60 || sekunden >= 60)
            return KeineZeit;
        return Laufzeit(stunden) * MsProStunde + Laufzeit(minuten) * MsProMinute + Laufzeit(sekunden) * MsProSekunde
            + bruch;
    }

    // Pads to two digits but never cuts, so 123 stays "123".
    QString twoDigits(Laufzeit value) { return QString::number(value).rightJustified(2, u'0'); }

    // Removes leading characters as long as they are one of `zeichen`.
    QString withoutLeading(const QString& text, QStringView zeichen)
    {
        qsizetype i = 0;
        while (i < text.size() && zeichen.contains(text.at(i)))
            ++i;
        return text.mid(i);
    }

} // namespace

Zeitaufloesung zeitaufloesungFuerFamilie(TimingFamily zeitmessfamilie)
{
    // Only QVX gets hundredths; every other family gets tenths.
    return zeitmessfamilie == TimingFamily::QVX ? Zeitaufloesung::Hundertstel : Zeitaufloesung::Zehntel;
}

std::optional<Laufzeit> StrToLaufzeit(const QString& text) { return LaufzeitLesen(text); }

// Returns milliseconds or KeineZeit (-1), never AndereForm: the general reading below yields only
// KeineZeit or a sum of non-negative parts.
Laufzeit LaufzeitWert(QStringView text)
{
    if (const Laufzeit zeit = schlichteZeit(text); zeit != AndereForm)
        return zeit;

    QStringView rest = text;
    Laufzeit ms = 0;
    int sekunden = 0;
    int minuten = 0;
    int stunden = 0;

    // A plain scan: the texts are short, and whole stage files are read through here.
    qsizetype komma = 0;
    while (komma < rest.size() && rest[komma] != u',')
        ++komma;
    // Only a fraction that isDigits accepts counts; any other text after the comma is dropped, and
    // ms stays 0.
    if (komma < rest.size()) {
        const QStringView bruch = rest.sliced(komma + 1);
        // The digit count says what the fraction means, whatever family wrote it, so "34,5" is
        // always half a second and "03,45" never turns into 45 tenths.
        if (isDigits(bruch)) {
            if (bruch.size() > 3)
                return KeineZeit;
            int wert = 0;
            for (const QChar c : bruch)
                wert = wert * 10 + (c.unicode() - u'0');
            // One digit means tenths, two mean hundredths and three thousandths: "34,5" gives 500
            // ms, "03,45" gives 450.
            ms = bruch.size() == 1 ? wert * 100 : bruch.size() == 2 ? wert * 10 : wert;
        }
        rest.truncate(komma);
    }

    // Parts are taken from the right, two characters each with one separator between them, so
    // missing leading parts stay 0; "2:03,45" gives seconds 3, then minutes 2, so 123450 ms.
    if (rest.size() >= 2) {
        sekunden = zeitteilLesen(rest.right(2)).value_or(0);
        rest.chop(2);
    } else if (rest.size() == 1) {
        // The single character stays and goes as the separator below.
        sekunden = zeitteilLesen(rest).value_or(0);
    }

    // With one character left, this chop removes it and the empty part fails to read, so minutes
    // stay 0 and "5,3" gives 5300 ms.
    if (!rest.isEmpty()) {
        rest.chop(1);
        minuten = zeitteilLesen(rest.right(2)).value_or(0);
        if (rest.size() >= 2)
            rest.chop(2);
        else
            rest = QStringView();
    }

    if (!rest.isEmpty()) {
        rest.chop(1);
        if (!rest.isEmpty())
            stunden = zeitteilLesen(rest.right(2)).value_or(0);
    }

    // A part read with a sign can be negative; such a part, or minutes or seconds of 60 or more,
    // refuses the whole text.
    if (stunden < 0 || minuten < 0 || minuten >= 60 || sekunden < 0 || sekunden >= 60 || ms < 0 || ms >= 1000)
        return KeineZeit;
    return stunden * MsProStunde + minuten * MsProMinute + sekunden * MsProSekunde + ms;
}

QString LaufzeitFormatieren(Laufzeit zeit, Zeitaufloesung aufloesung)
{
    // A negative time, e.g. a difference whose `bis` lies before `von`, is written as its absolute
    // value without a sign.
    const Laufzeit betrag = zeit < 0 ? -zeit : zeit;
    const Laufzeit stunden = betrag / MsProStunde;
    const Laufzeit minuten = betrag / MsProMinute % 60;
    const Laufzeit sekunden = betrag / MsProSekunde % 60;
    const Laufzeit ms = betrag % MsProSekunde;
    QString text = twoDigits(stunden) + u':' + twoDigits(minuten) + u':' + twoDigits(sekunden) + u',';
    // Both resolutions cut the milliseconds rather than round: 3723456 gives "01:02:03,45" in
    // hundredths and "01:02:03,4" otherwise.
    if (aufloesung == Zeitaufloesung::Hundertstel)
        text += twoDigits(ms / 10);
    else
        text += QString::number(ms / 100);
    return text;
}

std::optional<QString> ZeitDifferenz(const QString& von, const QString& bis, Zeitaufloesung aufloesung)
{
    const std::optional<Laufzeit> a = StrToLaufzeit(von);
    const std::optional<Laufzeit> b = StrToLaufzeit(bis);
    // If either text does not read, the result is nullopt rather than a difference.
    if (!a || !b)
        return std::nullopt;
    return LaufzeitFormatieren(*b - *a, aufloesung);
}

QString LeistungKuerzen(const QString& text, int erfassungsmaske)
{
    // Masks 3 and above strip only leading zeros; lower masks also strip leading colons, so
    // "0:01:23,4" becomes "1:23,4", and an all-zero time becomes empty.
    if (erfassungsmaske >= 3)
        return withoutLeading(text, u"0");
    if (text == u"0:00:00,0")
        return {};
    return withoutLeading(text, u"0:");
}

QString ZeitAufSekundeRunden(const QString& text)
{
    const qsizetype komma = text.indexOf(u',');
    // Without a comma there is no fraction to round, so the text is returned as it is.
    if (komma < 0)
        return text;
    QString rest = text;
    const QString bruchText = rest.mid(komma + 1, 2);
    // Takes out the comma and up to two fraction digits after it.
    rest.remove(komma, 1 + bruchText.size());

    // Takes the last two-digit part and its colon off the end; the whole rest when it is short.
    auto teilNehmen = [&rest]() {
        QString teil;
        if (rest.size() > 2) {
            teil = rest.right(2);
            rest.chop(3);
        } else {
            teil = rest;
            rest.clear();
        }
        return integerOf(teil).value_or(-1);
    };
    int sekunden = teilNehmen();
    int minuten = teilNehmen();
    // Missing minutes or hours read as -1, which marks them absent when the text is rebuilt below.
    int stunden = rest.isEmpty() ? -1 : integerOf(rest).value_or(-1);

    // Any fraction above zero rounds up to the next second, while ",0" or ",00" leaves the time as
    // it is; "0:59:59,1" carries through seconds and minutes to "1:00:00".
    if (integerOf(bruchText).value_or(0) > 0) {
        if (sekunden == 59) {
            sekunden = 0;
            minuten = (minuten < 0 ? 0 : minuten) + 1;
            if (minuten == 60) {
                minuten = 0;
                stunden = stunden < 0 ? 1 : stunden + 1;
            }
        } else {
            ++sekunden;
        }
    }

    QString ergebnis = twoDigits(sekunden);
    // A text without minutes ("5,3", a shortened short time) keeps having none, rather than
    // showing a minute part of -1.
    if (minuten >= 0 || stunden >= 0)
        ergebnis = twoDigits(minuten < 0 ? 0 : minuten) + u':' + ergebnis;
    // The hour part is written without padding.
    if (stunden >= 0)
        ergebnis = QString::number(stunden) + u':' + ergebnis;
    // Drops one leading zero, so "06" becomes "6" and "02:05" becomes "2:05".
    if (ergebnis.startsWith(u'0'))
        ergebnis.remove(0, 1);
    return ergebnis;
}

QString LeistungFormatieren(const QString& text, int erfassungsmaske)
{
    if (text.isEmpty())
        return text;
    // Masks above 2 are distances. Leading zeros go, and a value longer than three characters gets
    // a '.' before the last three digits of its whole part; a comma value also has its fraction
    // padded to three digits, so "01234,5" becomes "1.234,500".
    if (erfassungsmaske > 2) {
        QString wert = withoutLeading(text, u"0");
        if (wert.size() > 3) {
            const qsizetype komma = wert.indexOf(u',');
            if (komma >= 0) {
                QString vorne = wert.left(komma);
                const QString hinten = wert.mid(komma + 1);
                if (vorne.size() > 3)
                    vorne.insert(vorne.size() - 3, u'.');
                wert = vorne + u',' + hinten.leftJustified(3, u'0');
            } else if (!wert.contains(u'.')) {
                wert.insert(wert.size() - 3, u'.');
            }
        }
        // Masks 3, 13 and 103 append " m", masks 4, 14 and 104 append " km"; other distance masks
        // keep the bare number.
        switch (erfassungsmaske) {
        case 3:
        case 13:
        case 103:
            return wert + QStringLiteral(" m");
        case 4:
        case 14:
        case 104:
            return wert + QStringLiteral(" km");
        default:
            return wert;
        }
    }
    // Negative masks leave the text as it is; masks 0 to 2 are times and get the unit Zeiteinheit
    // picks.
    if (erfassungsmaske < 0)
        return text;
    const QStringView einheit = Zeiteinheit(text);
    if (einheit.isEmpty())
        return text;
    QString mitEinheit = text;
    mitEinheit.append(einheit);
    return mitEinheit;
}

// The colon count chooses the unit: "5,3" is seconds, "1:23,4" minutes and "1:02:03,4" hours; more
// colons give no unit.
QStringView Zeiteinheit(QStringView zeit)
{
    // Counted in place: lists ask it for every row.
    switch (std::count(zeit.utf16(), zeit.utf16() + zeit.size(), u':')) {
    case 0:
        return u" sec";
    case 1:
        return u" min";
    case 2:
        return u" h";
    default:
        return {};
    }
}

FormatierteLeistung::FormatierteLeistung(const QString& text, int erfassungsmaske)
{
    // Gives the same text as LeistungFormatieren. Only for a time mask with a unit, where text and
    // unit fit m_kurz, is the result built in that fixed buffer instead of m_text.
    if (text.isEmpty() || erfassungsmaske < 0 || erfassungsmaske > 2) {
        m_text = LeistungFormatieren(text, erfassungsmaske);
        return;
    }
    const QStringView einheit = Zeiteinheit(text);
    if (einheit.isEmpty()) {
        m_text = text;
        return;
    }
    const QStringView zeit(text);
    // Too long for the buffer, so the result falls back to a QString.
    if (zeit.size() + einheit.size() > qsizetype(m_kurz.size())) {
        m_text = LeistungFormatieren(text, erfassungsmaske);
        return;
    }
    // Copies the time, then the unit, into m_kurz; m_kurzLaenge records how many characters are
    // used.
    char16_t* ende = std::copy(zeit.utf16(), zeit.utf16() + zeit.size(), m_kurz.data());
    ende = std::copy(einheit.utf16(), einheit.utf16() + einheit.size(), ende);
    m_kurzLaenge = ende - m_kurz.data();
}

bool ZeitZerlegen(const QString& text, QStringList& teile)
{
    // Anything from the first blank on, such as a unit, is ignored.
    const qsizetype blank = text.indexOf(u' ');
    const QString zeit = blank >= 0 ? text.left(blank) : text;
    const QStringList stuecke = zeit.split(u':');
    QString stunden = QStringLiteral("00");
    QString minuten = QStringLiteral("00");
    QString sekunden = zeit;
    // One piece is all seconds, two are minutes and seconds, three or more are hours, minutes and
    // seconds with later pieces ignored; "1:23,4 min" gives "00", "01", "23,4".
    if (stuecke.size() == 2) {
        minuten = stuecke.at(0);
        sekunden = stuecke.at(1);
    } else if (stuecke.size() >= 3) {
        stunden = stuecke.at(0);
        minuten = stuecke.at(1);
        sekunden = stuecke.at(2);
    }
    // A part shorter than two characters gets one '0' in front; the three parts are appended to
    // `teile`, which is not cleared, and the result is always true.
    for (QString* teil : { &stunden, &minuten, &sekunden }) {
        if (teil->size() < 2)
            teil->prepend(u'0');
        teile.append(*teil);
    }
    return true;
}

QString ZeitNormieren(const QString& text)
{
    QString wert = text;
    // A minutes value gets an hour part: "1:23,4 min" becomes "00:01:23,4 min".
    if (wert.contains(QStringLiteral("min"))) {
        if (wert.indexOf(u':') == 1)
            wert.prepend(u'0');
        wert.prepend(QStringLiteral("00:"));
    }
    // An hours value with a one-digit hour is padded: "1:02:03,4 h" becomes "01:02:03,4 h".
    if (wert.contains(u'h') && wert.indexOf(u':') == 1)
        wert.prepend(u'0');
    const qsizetype komma = wert.indexOf(u',');
    // Only the first comma becomes '.', and the unit after the first blank is cut, so the examples
    // end as "00:01:23.4" and "01:02:03.4".
    if (komma >= 0)
        wert[komma] = u'.';
    const qsizetype blank = wert.indexOf(u' ');
    if (blank >= 0)
        wert.truncate(blank);
    return wert;
}

// `rest` is a participant line with its first `entfernteFelder` fields already removed; the loop
// skips fields up to the 20th, Teilnehmerstatus, so with 5 removed it skips 14 more.
int TeilnehmerStatusLesen(const QString& rest, int entfernteFelder)
{
    QStringView feld(rest);
    for (int i = entfernteFelder; i < 19 && !feld.isEmpty(); ++i) {
        const qsizetype ende = feld.indexOf(u';');
        // A line that ends early has no field 20.
        feld = ende < 0 ? QStringView() : feld.sliced(ende + 1);
    }
    const qsizetype ende = feld.indexOf(u';');
    if (ende >= 0)
        feld = feld.left(ende);
    // A missing or unreadable status reads as 0, the default of Teilnehmerstatus.
    return integerOf(feld).value_or(0);
}

} // namespace velocan
