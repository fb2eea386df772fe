#include "capture/timelists/time_export_converters.h"

#include "core/digits.h"

namespace velocan::timeexport {

namespace {

    // One line of the export with the line number it had in the file, so that a refusal names the
    // line the user can find.
    struct Zeile {
        QString text;
        int nummer = 0;
    };
    using Zeilen = QList<Zeile>;

    // Numbers are taken before any line is removed, so after empty lines go a refusal still names
    // the line as counted in the file; for example, the third line of the file keeps nummer 3.
    Zeilen nummeriert(const QStringList& zeilen)
    {
        Zeilen z;
        z.reserve(zeilen.size());
        for (qsizetype i = 0; i < zeilen.size(); ++i)
            z.append({ zeilen.at(i), static_cast<int>(i + 1) });
        return z;
    }

    void leereEntfernen(Zeilen& zeilen)
    {
        zeilen.removeIf([](const Zeile& z) { return z.text.isEmpty(); });
    }

    // Leaves ok false and zeile 0, so the refusal is about the file as a whole.
    Konvertierung abgelehnt(Quelle quelle)
    {
        Konvertierung k;
        k.meldung = ablehnungsText(quelle);
        return k;
    }

    Konvertierung fehler(const QString& text, int zeile = 0)
    {
        Konvertierung k;
        k.meldung = text;
        k.zeile = zeile;
        return k;
    }

    // Quotes at most 40 characters of the line so that a long line does not swamp the message.
    Konvertierung keineZeit(const Zeile& z)
    {
        return fehler(QStringLiteral("Zeile %1 der ausgewählten Datei (\"%2\") enthält keine gültige Laufzeit. "
                                     "Die Konvertierung wurde abgebrochen.")
                          .arg(z.nummer)
                          .arg(z.text.left(40)),
            z.nummer);
    }

    // A normalised time, rounded as set, appended to the list; false when it is no time.
    bool aufnehmen(Konvertierung& k, const QString& normalisiert, Rundung rundung)
    {
        // With Rundung::Keine the text comes back unchanged, so only isTimeLine decides; rounding
        // happens before that check, so a rounded result such as "0:00:10,0" is what gets
        // validated.
        const std::optional<QString> zeit = runden(normalisiert, rundung);
        if (!zeit || !timelistfile::isTimeLine(*zeit) || *zeit == timelistfile::kPlaceholder)
            return false;
        k.zeitliste.times.append(*zeit);
        return true;
    }

    struct Teile {
        int stunden = 0;
        int minuten = 0;
        int sekunden = 0;
        int zehntel = 0;
        bool restUeberZehntel = false; // a digit after the tenths that is not 0
    };

    // Accepts hours of any length, and minutes and seconds of at most two digits up to 59; a
    // fraction must follow a comma and have 1 to 3 digits. For example, "1:05:09,95" gives 1, 5,
    // 9, tenths 9 and restUeberZehntel true, while "1:60:00" and "1:05:09," give no value.
    std::optional<Teile> zerlegen(const QString& zeit)
    {
        const qsizetype doppel1 = zeit.indexOf(u':');
        const qsizetype doppel2 = doppel1 < 0 ? -1 : zeit.indexOf(u':', doppel1 + 1);
        if (doppel2 < 0)
            return std::nullopt;
        const qsizetype komma = zeit.indexOf(u',', doppel2 + 1);
        const QStringView text(zeit);
        const QStringView h = text.left(doppel1);
        const QStringView m = text.mid(doppel1 + 1, doppel2 - doppel1 - 1);
        const QStringView s = komma < 0 ? text.mid(doppel2 + 1) : text.mid(doppel2 + 1, komma - doppel2 - 1);
        const QStringView bruch = komma < 0 ? QStringView() : text.mid(komma + 1);
        const std::optional<int> stunden = digitsToInt(h);
        const std::optional<int> minuten = digitsToInt(m);
        const std::optional<int> sekunden = digitsToInt(s);
        if (!stunden || !minuten || !sekunden || *minuten > 59 || *sekunden > 59 || m.size() > 2 || s.size() > 2)
            return std::nullopt;
        // A comma with nothing after it, or four or more fraction digits, makes the text no time
        // rather than being cut short.
        if (komma >= 0 && (bruch.isEmpty() || bruch.size() > 3 || !isDigits(bruch)))
            return std::nullopt;
        Teile t { *stunden, *minuten, *sekunden, 0, false };
        if (!bruch.isEmpty()) {
            t.zehntel = bruch.at(0).digitValue();
            for (qsizetype i = 1; i < bruch.size(); ++i)
                t.restUeberZehntel = t.restUeberZehntel || bruch.at(i) != u'0';
        }
        return t;
    }

    // Carries through seconds and minutes only; hours grow without limit, so 0:59:59 becomes
    // 1:00:00.
    void sekundeDazu(Teile& t)
    {
        if (++t.sekunden == 60) {
            t.sekunden = 0;
            if (++t.minuten == 60) {
                t.minuten = 0;
                ++t.stunden;
            }
        }
    }

    QString zweistellig(int wert) { return QString::number(wert).rightJustified(2, u'0'); }

    QString ohneBruch(const Teile& t)
    {
        return QString::number(t.stunden) + u':' + zweistellig(t.minuten) + u':' + zweistellig(t.sekunden);
    }

    // --- The sources ---------------------------------------------------------------------------

    Konvertierung digi110(Zeilen zeilen, Rundung rundung)
    {
        leereEntfernen(zeilen);
        // Index 1 is the second non-empty line, because empty lines were removed just before.
        if (zeilen.size() < 2 || zeilen.at(1).text != u"START")
            return abgelehnt(Quelle::DigiPc110);
        qsizetype start = -1;
        qsizetype ende = -1;
        // "AVERAGE LAP" counts only after "LAP/SPLIT" has been found, and the first one after it
        // ends the search.
        for (qsizetype i = 2; i < zeilen.size(); ++i) {
            if (start < 0 && zeilen.at(i).text == u"LAP/SPLIT")
                start = i + 1;
            else if (start >= 0 && zeilen.at(i).text == u"AVERAGE LAP") {
                ende = i;
                break;
            }
        }
        if (start < 0 || ende < 0)
            return fehler(QStringLiteral("Die ausgewählte Datei enthält nicht die Zeilen \"LAP/SPLIT\" und \"AVERAGE "
                                         "LAP\", zwischen denen die Laufzeiten stehen. Die Konvertierung wurde "
                                         "abgebrochen."));
        // Every second line after "LAP/SPLIT", from the second on, holds a time; so does the line
        // right before "AVERAGE LAP".
        QList<qsizetype> zeitZeilen;
        for (qsizetype i = start + 1; i < ende; i += 2)
            zeitZeilen.append(i);
        // Example: with "LAP/SPLIT" at index 4, start is 5 and ende 10; the loop takes 6 and 8,
        // and 9 is added here. When "AVERAGE LAP" directly follows "LAP/SPLIT", ende equals start,
        // no line is read, and the result is ok with an empty list.
        if (ende > start && (zeitZeilen.isEmpty() || zeitZeilen.last() != ende - 1))
            zeitZeilen.append(ende - 1);
        Konvertierung k;
        for (const qsizetype i : std::as_const(zeitZeilen)) {
            const Zeile& z = zeilen.at(i);
            // Drops the first three characters, puts a colon at the fifth position and turns
            // spaces into commas, so that the text can pass aufnehmen.
            QString text = z.text.mid(3);
            if (text.size() < 5)
                return keineZeit(z);
            text[4] = u':';
            text.replace(u' ', u',');
            if (!aufnehmen(k, text, rundung))
                return keineZeit(z);
        }
        k.ok = true;
        return k;
    }

    Konvertierung digi111(Zeilen zeilen, Rundung rundung, const QString& gewaehlt)
    {
        // Recognition needs a line beginning with "MCH-", while digi111Stoppungen lists every line
        // that merely contains "MCH".
        bool mch = false;
        for (const Zeile& z : std::as_const(zeilen))
            mch = mch || z.text.startsWith(u"MCH-");
        if (!mch)
            return abgelehnt(Quelle::DigiPc111);
        const Konvertierung unvollstaendig = fehler(QStringLiteral(
            "Die ausgewählte Stoppung enthält keine Zeile \"Stop time\". Die Konvertierung wurde abgebrochen."));

        if (!gewaehlt.isEmpty()) {
            // Only the chosen stopping: from the line above its "MCH" line to the last "time" line
            // after its "Stop time".
            qsizetype gefunden = -1;
            // The search starts at the second line, so the line above the match, which is kept,
            // always exists.
            for (qsizetype i = 1; i < zeilen.size() && gefunden < 0; ++i) {
                if (zeilen.at(i).text.contains(gewaehlt))
                    gefunden = i;
            }
            if (gefunden < 0)
                return unvollstaendig;
            // Removes gefunden - 1 lines, which leaves the line above the chosen "MCH" line at
            // index 0 and that line itself at index 1.
            zeilen.remove(0, gefunden - 1);
            qsizetype stop = -1;
            for (qsizetype i = 1; i < zeilen.size() && stop < 0; ++i) {
                if (zeilen.at(i).text.contains(u"Stop time"))
                    stop = i;
            }
            if (stop < 0)
                return unvollstaendig;
            qsizetype letzte = stop;
            // Extends the cut over the run of consecutive "time" lines after "Stop time" and ends
            // it at the first line without "time".
            while (letzte + 1 < zeilen.size() && zeilen.at(letzte + 1).text.contains(u"time"))
                ++letzte;
            zeilen.resize(letzte + 1);
        }

        leereEntfernen(zeilen);
        // Appends the closing pair with line number 0 when it is missing, so that the reading loop
        // below always meets an "Average time" line and stops there; because "Fastest time"
        // follows it, no added line is ever read as a time.
        if (zeilen.isEmpty() || !zeilen.last().text.contains(u"Fastest time"))
            zeilen.append({ QStringLiteral("Fastest time"), 0 });
        if (zeilen.size() < 2 || !zeilen.at(zeilen.size() - 2).text.contains(u"Average time"))
            zeilen.insert(zeilen.size() - 1, { QStringLiteral("Average time"), 0 });
        // Control characters are stripped before the columns are cut, so the fixed offsets below
        // count only printable characters.
        for (Zeile& z : zeilen)
            z.text.removeIf([](QChar c) { return c.unicode() < 31; });
        leereEntfernen(zeilen);

        Konvertierung k;
        bool stopGefunden = false;
        // The first three lines after the clean-up are never read as times.
        for (qsizetype i = 3; i < zeilen.size(); ++i) {
            const Zeile& z = zeilen.at(i);
            if (z.text.contains(u"Average time"))
                break;
            QString text;
            // Lines without "time" take ten characters from column 21, and "Stop time" lines take
            // ten from column 15. Other "time" lines, such as the lap summaries, are skipped; in
            // the cut text the fifth and eighth characters become ':' and ','.
            if (!z.text.contains(u"time"))
                text = z.text.mid(21, 10);
            else if (z.text.contains(u"Stop time")) {
                text = z.text.mid(15, 10);
                stopGefunden = true;
            } else
                continue;
            if (text.size() < 8)
                return keineZeit(z);
            text[4] = u':';
            text[7] = u',';
            if (!aufnehmen(k, text.trimmed(), rundung))
                return keineZeit(z);
        }
        // A file or stopping whose lines all convert but contain no "Stop time" line is still
        // refused.
        if (!stopGefunden)
            return unvollstaendig;
        k.ok = true;
        return k;
    }

    Konvertierung laManager(Zeilen zeilen, Rundung rundung)
    {
        leereEntfernen(zeilen);
        if (zeilen.isEmpty() || zeilen.first().text != u"LA-Zeitnahme")
            return abgelehnt(Quelle::LaManager);
        Konvertierung k;
        // The version is decided by the second non-empty line alone; all lines are then treated
        // alike.
        k.antwerpen = zeilen.size() > 1 && zeilen.at(1).text.contains(u';');
        // The last line closes the export and holds no time.
        for (qsizetype i = 1; i + 1 < zeilen.size(); ++i) {
            const Zeile& z = zeilen.at(i);
            QString text = z.text;
            if (k.antwerpen) {
                // The version "Antwerpen" stores a start number after each time; it is dropped.
                text = text.left(text.indexOf(u';'));
                const qsizetype punkt = text.indexOf(u'.');
                if (punkt >= 0)
                    text[punkt] = u',';
                if (text.startsWith(u'0'))
                    text.remove(0, 1);
            } else {
                // Pads the short forms up to "H:MM:SS,..."; for example, "5,23" becomes "05,23"
                // and then "0:00:05,23", "1:05,23" becomes "0:01:05,23", and "12:05,23" becomes
                // "0:12:05,23".
                if (text.indexOf(u',') == 1)
                    text.prepend(u'0');
                if (!text.contains(u':'))
                    text.prepend(QStringLiteral("0:00:"));
                if (text.indexOf(u':') == 1 && text.size() == 7)
                    text.prepend(QStringLiteral("0:0"));
                if (text.indexOf(u':') == 2)
                    text.prepend(QStringLiteral("0:"));
            }
            if (!aufnehmen(k, text, rundung))
                return keineZeit(z);
        }
        k.ok = true;
        return k;
    }

    Konvertierung stopWatch(Zeilen zeilen, Rundung rundung)
    {
        // The marker is looked for before empty lines go, as the export puts it first.
        if (zeilen.isEmpty() || !zeilen.first().text.contains(QStringLiteral("===")))
            return abgelehnt(Quelle::StopWatch);
        leereEntfernen(zeilen);
        Konvertierung k;
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            const Zeile& z = zeilen.at(i);
            QString text = z.text;
            // Lines with "=  " lose their first four characters; other lines lose everything up to
            // the ')' and one character after it, and a line without ')' is refused.
            if (text.contains(QStringLiteral("=  "))) {
                text.remove(0, 4);
            } else {
                const qsizetype klammer = text.indexOf(u')');
                if (klammer < 0)
                    return keineZeit(z);
                text.remove(0, klammer + 2);
            }
            if (text.indexOf(u',') == 1)
                text.prepend(u'0');
            if (!text.contains(u'.'))
                text.prepend(QStringLiteral("00."));
            if (text.indexOf(u'.') == 1)
                text.prepend(u'0');
            if (!text.contains(u':'))
                text.prepend(QStringLiteral("0:"));
            text[text.indexOf(u'.')] = u':';
            if (!aufnehmen(k, text, rundung))
                return keineZeit(z);
        }
        k.ok = true;
        return k;
    }

} // namespace

QString quellenName(Quelle quelle)
{
    switch (quelle) {
    case Quelle::DigiPc110:
        return QStringLiteral("DIGI PC-110");
    case Quelle::DigiPc111:
        return QStringLiteral("DIGI PC-111");
    case Quelle::LaManager:
        return QStringLiteral("LA-Manager");
    case Quelle::StopWatch:
        return QStringLiteral("StopWatch");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString dateiFilter(Quelle quelle)
{
    switch (quelle) {
    case Quelle::DigiPc110:
        return QStringLiteral("Zeitdatei DIGI PC 110 (*.TXT *.txt)");
    case Quelle::DigiPc111:
        return QStringLiteral("Zeitdatei DIGI PC 111 (*.TXT *.txt)");
    case Quelle::LaManager:
        return QStringLiteral("LA Manager Zeitdatei (*.LAZ *.laz)");
    case Quelle::StopWatch:
        return QStringLiteral("StopWatch Zeitdatei (*.TXT *.txt)");
    }
    return {};
}

QString ablehnungsText(Quelle quelle)
{
    switch (quelle) {
    case Quelle::DigiPc110:
        return QStringLiteral("Bei der ausgewählten Datei handelt es sich nicht um eine mit der Stoppuhr \"DIGI "
                              "PC-110\" erstellte Zeitdatei.");
    case Quelle::DigiPc111:
        return QStringLiteral("Bei der ausgewählten Datei handelt es sich nicht um eine mit der Stoppuhr \"DIGI "
                              "PC-111\" erstellte Zeitdatei.");
    case Quelle::LaManager:
        return QStringLiteral("Bei der ausgewählten Datei handelt es sich nicht um eine mit dem Programm "
                              "\"Leichathletik-Manager\" erstellt Zeitdatei.");
    case Quelle::StopWatch:
        return QStringLiteral("Bei der ausgewählten Datei handelt es sich nicht um eine mit dem Programm "
                              "\"StopWatch\" erstellte Zeitdatei.");
    }
    return {};
}

// Any value other than 1 or 2, including negative ones, means no rounding.
Rundung rundungAusEinstellung(int wert)
{
    switch (wert) {
    case 1:
        return Rundung::Zehntel;
    case 2:
        return Rundung::Sekunde;
    default:
        return Rundung::Keine;
    }
}

std::optional<QString> RundenZehntel(const QString& zeit)
{
    std::optional<Teile> t = zerlegen(zeit);
    if (!t)
        return std::nullopt;
    // Rounding up happens only when a digit after the tenths is not 0: "0:00:09,91" becomes
    // "0:00:10,0", while "0:00:09,90" stays "0:00:09,9". A missing fraction gives ",0".
    if (t->restUeberZehntel && ++t->zehntel == 10) {
        t->zehntel = 0;
        sekundeDazu(*t);
    }
    return ohneBruch(*t) + u',' + QString::number(t->zehntel);
}

std::optional<QString> RundenSekunde(const QString& zeit)
{
    std::optional<Teile> t = zerlegen(zeit);
    if (!t)
        return std::nullopt;
    // Any non-zero fraction digit adds a second; for example, "1:59:59,01" becomes "2:00:00".
    if (t->zehntel != 0 || t->restUeberZehntel)
        sekundeDazu(*t);
    return ohneBruch(*t);
}

std::optional<QString> runden(const QString& zeit, Rundung rundung)
{
    switch (rundung) {
    case Rundung::Zehntel:
        return RundenZehntel(zeit);
    case Rundung::Sekunde:
        return RundenSekunde(zeit);
    case Rundung::Keine:
        break;
    }
    // Rundung::Keine returns the text without parsing it.
    return zeit;
}

QStringList digi111Stoppungen(const QStringList& zeilen)
{
    QStringList stoppungen;
    for (const QString& z : zeilen) {
        // Takes the raw lines, empty ones included, so the index chosen by the user matches this
        // list rather than the cleaned lines.
        if (z.contains(QStringLiteral("MCH")))
            stoppungen.append(z);
    }
    return stoppungen;
}

QString antwerpenHinweis()
{
    return QStringLiteral("Sie haben die Zeiten mit der Version \"Antwerpen\" des LA-Managers gestoppt. Die bei den "
                          "Stoppungen eventuell zusätzlich erfassten Startnummern werden beim Importvorgang in das "
                          "Velocan-Zeitformat nicht berücksichtigt.");
}

Konvertierung konvertieren(Quelle quelle, const QStringList& zeilen, Rundung rundung, int stoppung)
{
    const Zeilen z = nummeriert(zeilen);
    switch (quelle) {
    case Quelle::DigiPc110:
        return digi110(z, rundung);
    case Quelle::DigiPc111: {
        const QStringList stoppungen = digi111Stoppungen(zeilen);
        // An index outside the list, such as -1, leaves gewaehlt empty, and digi111 then reads the
        // whole file.
        const QString gewaehlt = stoppung >= 0 && stoppung < stoppungen.size() ? stoppungen.at(stoppung) : QString();
        return digi111(z, rundung, gewaehlt);
    }
    case Quelle::LaManager:
        return laManager(z, rundung);
    case Quelle::StopWatch:
        return stopWatch(z, rundung);
    }
    // Reached only for a value outside the enumerators.
    return abgelehnt(quelle);
}

} // namespace velocan::timeexport
