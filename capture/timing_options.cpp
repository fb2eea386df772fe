/*
 * Turns what the timing options and two smaller dialogs show as text into values and back.
 * TimingOptions::load reads the values from Settings, the hint and check functions judge typed
 * text, and speichern runs pruefen (and the serial check) before it writes anything. Staggered
 * starts build one row per course, format and read offsets as h:mm:ss,f, and write changed offsets
 * into the event file's definition lines, putting the earlier lines back when a replacement or the
 * save fails. The clock entry reads a time of day as hh:mm:ss and points to the first digit that
 * cannot belong to a valid time.
 */
#include "capture/timing_options.h"

#include "core/competition_block.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/shared_state.h"

#include <QRegularExpression>

namespace velocan {

namespace el = eventlines;

namespace {

    // A number from its text with "." as thousands separators removed; none when it is none.
    std::optional<int> zahlOhnePunkte(const QString& text)
    {
        // Only "." is removed, so "10.000" reads as 10000, while "10,5" or an empty text gives
        // none.
        QString t = text.trimmed();
        t.remove(u'.');
        bool ok = false;
        const int v = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return v;
    }

    // A segment is one to three digits after trimming, at most 255: "007" gives 7, while "256",
    // "-1" and "" give none.
    std::optional<int> segmentWert(const QString& text)
    {
        const QString t = text.trimmed();
        if (t.isEmpty() || t.size() > 3)
            return std::nullopt;
        for (QChar c : t)
            if (!c.isDigit())
                return std::nullopt;
        const int v = t.toInt();
        if (v > 255)
            return std::nullopt;
        return v;
    }

    // Pads with zeros to at least two digits: 5 gives "05", 123 stays "123".
    QString zweistellig(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

// --- IpAdresse -----------------------------------------------------------------------------------

IpAdresse IpAdresse::parse(const QString& text)
{
    IpAdresse a;
    // Fewer than four parts leave the rest empty: "10.0" gives "10", "0", "", "", which text()
    // joins to "10.0..".
    const QStringList teile = text.trimmed().split(u'.');
    for (qsizetype i = 0; i < teile.size(); ++i) {
        // More than four parts stay together in the last one, so the text comes back whole.
        if (i < 3)
            a.segmente[static_cast<size_t>(i)] = teile.at(i);
        else
            a.segmente[3] = teile.mid(3).join(u'.');
    }
    return a;
}

// The segments are joined unchecked, so an invalid address survives the round trip and
// segmentFehler can name the bad part.
QString IpAdresse::text() const { return segmente[0] + u'.' + segmente[1] + u'.' + segmente[2] + u'.' + segmente[3]; }

// `nummer` is only put into the message; pruefen passes the segment's position counted from 1.
QString IpAdresse::segmentFehler(int nummer, const QString& text)
{
    if (segmentWert(text))
        return {};
    return QStringLiteral("Die IP-Adresse in Segment %1 muss einen Wert zwischen <b>0</b> und <b>255</b> haben!")
        .arg(nummer);
}

// --- TimingOptions -------------------------------------------------------------------------------

TimingOptions TimingOptions::load(const Settings& settings)
{
    TimingOptions o;
    o.abfrageintervall = settings.get(keys::Zordex::BrindleIntervall);
    o.sperrintervall = settings.get(keys::Zordex::Sperrintervall);
    o.sperre = settings.get(keys::Zordex::Sperre);
    o.endsperre = settings.get(keys::Zordex::Endsperre);
    o.adresse = IpAdresse::parse(settings.get(keys::IPTimeSystem::Adress));
    o.seriell = SerialPortSettings::load(settings);
    return o;
}

int TimingOptions::minimalesIntervall(TimingSystem zeitmesssystem)
{
    // The lower bound that callers pass to intervallHinweis.
    return isNetworkTimingSystem(zeitmesssystem) ? 100 : 350;
}

// Text that is no number gives 0, which is below both minimums from minimalesIntervall and so
// draws the hint.
int TimingOptions::intervallAusText(const QString& text) { return zahlOhnePunkte(text).value_or(0); }

QString TimingOptions::intervallHinweis(int intervall, int minimum)
{
    // Both bounds count as valid: with minimum 100, 100 passes and 99 gets the hint.
    if (intervall >= minimum && intervall <= kHoechstesIntervall)
        return {};
    return QStringLiteral("Bitte geben Sie einen Wert zwischen %1 und 10.000 Millisekunden ein.").arg(minimum);
}

// None, rather than 0, lets the caller tell wrong text from a real 0.
std::optional<int> TimingOptions::sperreAusText(const QString& text) { return zahlOhnePunkte(text); }

QString TimingOptions::sperreHinweis()
{
    return QStringLiteral("Bitte geben Sie einen gültigen Wert in Sekunden ein.");
}

QString TimingOptions::pruefen() const
{
    // Only a positive interval is required here; the lower bound that depends on the timing system
    // is not checked in this function.
    if (abfrageintervall <= 0)
        return QStringLiteral("Ein Abfrageintervall von %1 Millisekunden kann nicht gespeichert werden. Bitte geben "
                              "Sie einen Wert zwischen 100 und 10.000 Millisekunden ein.")
            .arg(abfrageintervall);
    if (sperrintervall < 0 || sperrintervall > kHoechsteSperre)
        return sperreHinweis();
    // Checks the segments at indexes 2 and 3, reported as segments 3 and 4; the first error found
    // is returned.
    for (int i = 2; i < 4; ++i) {
        const QString fehler = IpAdresse::segmentFehler(i + 1, adresse.segmente[static_cast<size_t>(i)]);
        if (!fehler.isEmpty())
            return fehler;
    }
    return {};
}

QString TimingOptions::speichern(Settings& settings, bool seriellSpeichern) const
{
    // Nothing is written while either check refuses.
    QString refusal = pruefen();
    if (refusal.isEmpty() && seriellSpeichern)
        refusal = seriell.check();
    if (!refusal.isEmpty())
        return refusal;
    // The serial settings are written first; when a later set fails, they stay saved.
    if (seriellSpeichern && !seriell.save(settings))
        return settings.lastError();
    // && stops at the first set that fails and returns its error; keys set before it stay written.
    const bool ok = settings.set(keys::Zordex::BrindleIntervall, abfrageintervall)
        && settings.set(keys::Zordex::Sperrintervall, sperrintervall) && settings.set(keys::Zordex::Sperre, sperre)
        && settings.set(keys::Zordex::Endsperre, endsperre) && settings.set(keys::IPTimeSystem::Adress, adresse.text());
    return ok ? QString() : settings.lastError();
}

QString TimingOptions::sperreMenuText() const
{
    return QStringLiteral("Sperre nach Zieldurchlauf (%1 sec)").arg(sperrintervall);
}

TimingNotice TimingNotice::from(const TimingOptions& options, TimingSystem zeitmesssystem)
{
    TimingNotice n;
    n.abfrageintervall = QString::number(options.abfrageintervall) + QStringLiteral(" msec");
    n.sperrintervall = QString::number(options.sperrintervall) + QStringLiteral(" sec");
    n.sperrintervallAktiv = options.sperre;
    n.sperre = options.sperre ? QStringLiteral("Ja") : QStringLiteral("Nein");
    n.endsperre = options.endsperre ? QStringLiteral("Ja") : QStringLiteral("Nein");
    n.zeitmesssystem = timingSystemName(zeitmesssystem);
    return n;
}

// --- Staggered starts ----------------------------------------------------------------------------

namespace staggeredstarts {

    QList<StaggeredStartRow> rows(const QList<TStreckenSatz>& strecken)
    {
        QList<StaggeredStartRow> result;
        // A net course counts one intermediate time fewer, never below 0: 3 gives 2, and 0 stays
        // 0.
        for (const TStreckenSatz& s : strecken)
            result.append({ s.name, s.start, qMax(0, s.zwischenzeiten - (s.netto() ? 1 : 0)) });
        return result;
    }

    QString streckeText(const QString& name) { return name + QStringLiteral("   "); }

    namespace {
        QString offsetText(Laufzeit versatz, bool zweistelligeStunden, Zeitaufloesung aufloesung)
        {
            // The sign is dropped and the fraction is cut, not rounded: 3'723'456 ms gives
            // 1:02:03,4 in tenths and 1:02:03,45 in hundredths.
            const Laufzeit v = qAbs(versatz);
            const qint64 stunden = v / 3'600'000;
            const qint64 minuten = v / 60'000 % 60;
            const qint64 sekunden = v / 1000 % 60;
            const QString bruch = aufloesung == Zeitaufloesung::Hundertstel ? zweistellig(v % 1000 / 10)
                                                                            : QString::number(v % 1000 / 100);
            return (zweistelligeStunden ? zweistellig(stunden) : QString::number(stunden)) + u':' + zweistellig(minuten)
                + u':' + zweistellig(sekunden) + u',' + bruch;
        }
    }

    QString versatzText(Laufzeit versatz)
    {
        // Hours are not padded here, and " h" follows the time.
        return offsetText(versatz, false, Zeitaufloesung::Zehntel) + QStringLiteral(" h");
    }

    // Two-digit hours and no unit, e.g. "01:02:03,4", which versatzLesen reads back.
    QString versatzEingabe(Laufzeit versatz) { return offsetText(versatz, true, Zeitaufloesung::Zehntel); }

    std::optional<Laufzeit> versatzLesen(const QString& text)
    {
        // Accepts hours of 1 to 3 digits, minutes and seconds of 1 or 2 digits, an optional
        // fraction after a comma and an optional "h".
        static const QRegularExpression form(
            QStringLiteral(R"(^\s*(\d{1,3}):(\d{1,2}):(\d{1,2})(?:,(\d{0,3}))?\s*(?:h)?\s*$)"));
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        const qint64 h = m.captured(1).toLongLong();
        const qint64 min = m.captured(2).toLongLong();
        const qint64 s = m.captured(3).toLongLong();
        if (min > 59 || s > 59)
            return std::nullopt;
        qint64 ms = 0;
        const QString bruch = m.captured(4);
        if (!bruch.isEmpty())
            ms = QString(bruch + QStringLiteral("00")).left(3).toLongLong();
        // For example, "1:02:03,4 h" gives 3'723'400.
        return ((h * 60 + min) * 60 + s) * 1000 + ms;
    }

    SaveResult speichern(EventDocument& document, const QList<TStreckenSatz>& strecken,
        const QList<StaggeredStartRow>& rows, Zeitaufloesung aufloesung)
    {
        SaveResult r;
        r.strecken = strecken;
        // The rows must match the courses one to one; otherwise nothing is written.
        if (rows.size() != strecken.size()) {
            r.message = QStringLiteral("Die Liste der Strecken hat sich geändert. Bitte öffnen Sie den Dialog erneut.");
            return r;
        }
        const QStringList vorher = document.Wettkampfdatei();
        const QStringList vorherStaffel = document.Staffelliste();
        struct Aenderung {
            int zeile;
            QString text;
        };
        QList<Aenderung> aenderungen;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const StaggeredStartRow& row = rows.at(i);
            if (row.strecke != strecken.at(i).name) {
                r.message = QStringLiteral("Die Strecke „%1“ passt nicht zur Liste der Strecken.").arg(row.strecke);
                return r;
            }
            if (row.versatz < 0) {
                r.message = QStringLiteral("Der versetzte Start der Strecke „%1“ ist ungültig.").arg(row.strecke);
                return r;
            }
            // The result carries every row's offset, changed or not.
            r.strecken[i].start = row.versatz;
            if (row.versatz == strecken.at(i).start)
                continue;
            const std::optional<CompetitionBlock> c = competitionblocks::find(vorher, row.strecke);
            // The offset line lies two lines after the block's first line; it must come before the
            // block's last line and lie within the file.
            const int zeile = c ? c->block.first + 2 : -1;
            if (!c || zeile >= c->block.last || zeile >= vorher.size()) {
                r.message = QStringLiteral("Der Wettbewerb „%1“ hat in der Veranstaltungsdatei keine Zeile für den "
                                           "versetzten Start. Es wurde nichts gespeichert.")
                                .arg(row.strecke);
                return r;
            }
            // Only field 1 of that line is replaced. The changes are first gathered, so a course
            // without such a line refuses the save before anything is changed.
            QString text = vorher.at(zeile);
            el::replaceField(text, 1, offsetText(row.versatz, false, aufloesung));
            aenderungen.append({ zeile, text });
        }
        // With no offset changed, nothing is replaced or saved.
        if (aenderungen.isEmpty())
            return r;
        for (const Aenderung& a : aenderungen) {
            // At the first replacement that fails, both lists go back to the copies taken before
            // the loop, and the result gets the courses as they were passed in.
            if (!document.replaceDefinitionLine(a.zeile, a.text)) {
                document.restoreLines(vorher, vorherStaffel);
                r.message = QStringLiteral("Die Veranstaltungsdatei konnte nicht geändert werden.");
                r.strecken = strecken;
                return r;
            }
        }
        // The event file is saved under its own name.
        document.setSpeicherDateiName(document.WettkampfDateiName());
        const textfile::Status s = document.TeilnehmerSpeichern();
        if (!s.ok()) {
            document.restoreLines(vorher, vorherStaffel);
            r.message = QStringLiteral("Die Veranstaltungsdatei konnte nicht gespeichert werden: ") + s.message;
            r.strecken = strecken;
            return r;
        }
        // Counts the courses whose offset line was replaced.
        r.geaendert = static_cast<int>(aenderungen.size());
        return r;
    }

} // namespace staggeredstarts

// --- Clock dialog ----------------------------------------------------------------------------------

namespace clockentry {

    std::optional<Laufzeit> lesen(const QString& text)
    {
        // A time of day without a fraction, checked to 0:00:00 through 23:59:59 and returned in
        // milliseconds.
        static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2}):(\d{1,2})\s*$)"));
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        const qint64 h = m.captured(1).toLongLong();
        const qint64 min = m.captured(2).toLongLong();
        const qint64 s = m.captured(3).toLongLong();
        if (h > 23 || min > 59 || s > 59)
            return std::nullopt;
        return ((h * 60 + min) * 60 + s) * 1000;
    }

    std::optional<int> ungueltigeStelle(const QString& text, bool tageszeit)
    {
        // -1 for a position that is past the end or holds no digit, so such a position never
        // counts as invalid.
        auto ziffer = [&text](int i) { return i < text.size() && text.at(i).isDigit() ? text.at(i).digitValue() : -1; };
        // The positions assume the hh:mm:ss layout: with `tageszeit`, "25:00:00" gives 1 and
        // "31:00:00" gives 0, and without it the hours are not checked.
        if (tageszeit) {
            if (ziffer(0) >= 3)
                return 0;
            if (ziffer(0) == 2 && ziffer(1) >= 4)
                return 1;
        }
        // Position 3 holds the first digit of the minutes and position 6 the first digit of the
        // seconds: "12:70:00" gives 3.
        if (ziffer(3) >= 6)
            return 3;
        if (ziffer(6) >= 6)
            return 6;
        return std::nullopt;
    }

} // namespace clockentry

} // namespace velocan
