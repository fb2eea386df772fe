/*
 * Helpers shared by the timelist tests: they build a small event file, read fixture lines, and
 * read back the result field of one participant from a saved file. participantLine fills a
 * Teilnehmerzeile and turns it into a line, eventWith puts such lines between a fixed event header
 * and "[Ende]", and leistungInFile parses the saved file again. Tests write eventWith's lines to
 * disk, adopt them into a session, and then compare leistungInFile with the expected texts.
 */
#pragma once

#include "core/teilnehmerzeile.h"
#include "core/text_file.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace velocan::test {

// The folder comes from the build-defined VELOCAN_TIMELIST_FIXTURES, not from the working
// directory.
inline QString timelistFixture(const QString& name) { return QStringLiteral(VELOCAN_TIMELIST_FIXTURES "/") + name; }

inline QStringList fixtureLines(const QString& name)
{
    QStringList lines;
    // A failed read fails the test but does not stop it; the list is returned as readLines left
    // it.
    EXPECT_TRUE(textfile::readLines(timelistFixture(name), lines).ok());
    return lines;
}

// A participant line of a small event; the result is field 8.
inline QString participantLine(
    int startnummer, const QString& competition, const QString& leistung = kNoResult.toString())
{
    Teilnehmerzeile z;
    // Every text field comes from the start number, e.g. 117 gives Vorname117, Name117 and
    // Verein117, so a test can tell the lines apart.
    z.Startnummer = QString::number(startnummer);
    z.Vorname = QStringLiteral("Vorname%1").arg(startnummer);
    z.Name = QStringLiteral("Name%1").arg(startnummer);
    z.Verein = QStringLiteral("Verein%1").arg(startnummer);
    z.Geburtsjahr = QStringLiteral("1990");
    z.Wettbewerb = competition;
    z.Altersklasse = QStringLiteral("M30");
    z.Leistung = leistung;
    return z.toLine();
}

// An event with the competitions "10 km" and "5 km" and the given participant lines.
inline QStringList eventWith(const QStringList& participants)
{
    // The header defines "10 km" and "5 km", each with class M30, and ends in "[Teilnehmer]", so
    // the given lines follow directly.
    QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2024", "0", "-1", "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10 km", "0;0;0;00:00;0;",
        "0:00:00,0;0;0;", "M30", "[----------]", "5 km", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]",
        "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" };
    e << participants << "[Ende]";
    return e;
}

// Field 8 of the participant line of `startnummer` in the file at `path`; "-" when missing.
inline QString leistungInFile(const QString& path, int startnummer)
{
    QStringList lines;
    const velocan::Status read = textfile::readLines(path, lines);
    // A missing file is accepted and gives no lines, so the lookup ends with "-".
    EXPECT_TRUE(read.ok() || read.error == velocan::Status::Error::NotFound)
        << read.message.toStdString(); // none: empty
    // The ';' keeps start number 1 from matching the line of 11 or 117.
    const QString prefix = QString::number(startnummer) + u';';
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return Teilnehmerzeile::parse(line).Leistung;
    }
    return QStringLiteral("-");
}

} // namespace velocan::test
