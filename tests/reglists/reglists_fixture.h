/*
 * Builds the inputs and reads back the outputs for the registration-list and label tests.
 * veranstaltung wraps participant lines in a fixed event file, and teilnehmer assembles one such
 * line from its fields. pdfSeiten and zeileMit turn a written PDF back into searchable text. A
 * test first lets the code under test write a PDF, then closes the writer, and only then calls
 * pdfSeiten, because the file must be complete on disk before the external pdftotext tool reads
 * it.
 */
#pragma once

#include <QPdfWriter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace reglists_test {

// An event with a timed run (capture mask 1), an hour run counted in metres (mask 3) and one
// special scoring; `teilnehmer` are the participant lines.
inline QStringList veranstaltung(const QStringList& teilnehmer)
{
    QStringList z {
        QStringLiteral("VELOCAN - WETTKAMPFDATEI[10]"),
        QStringLiteral("[Veranstaltung]"),
        QStringLiteral("Stadtlauf Nord"),
        QStringLiteral("LG Veranstalter"),
        QStringLiteral("Musterstadt"),
        QStringLiteral("14.06.2025"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("True;1"),
        QStringLiteral("1"),
        QStringLiteral("1"),
        QStringLiteral("[Altersklassenmapping]"),
        QStringLiteral("[Startgeldsaetze]"),
        QStringLiteral("[Startgeldkorrektur]"),
        QStringLiteral("[Nummernkreise]"),
        QStringLiteral("[Klassen]"),
        QStringLiteral("M 30"),
        QStringLiteral("30"),
        QStringLiteral("39"),
        QStringLiteral("1"),
        QStringLiteral("[Wettbewerbe]"),
        QStringLiteral("10 km"),
        QStringLiteral("1;0;0;10:00;0;"),
        QStringLiteral("0:00:00,0;0;0;"),
        QStringLiteral("M 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("Stundenlauf"),
        QStringLiteral("3;0;0;11:00;0;"),
        QStringLiteral("0:00:00,0;0;0;"),
        QStringLiteral("M 30"),
        QStringLiteral("[----------]"),
        QStringLiteral("[Sonderwertung]"),
        QStringLiteral("[1]"),
        QStringLiteral("Firmenlauf"),
        QStringLiteral("10 km;"),
        QStringLiteral("M 30;"),
        QStringLiteral("[-------]"),
        QStringLiteral("[Mannschaftswertung]"),
        QStringLiteral("[Negativliste]"),
        QStringLiteral("[Teilnehmer]"),
    };
    // Participants go between the "[Teilnehmer]" header and "[Ende]". An empty list yields an
    // event without participants, which the label test uses to expect no labels.
    z.append(teilnehmer);
    z.append(QStringLiteral("[Ende]"));
    return z;
}

// A participant line of 20 fields.
inline QString teilnehmer(const QString& nr, const QString& name, const QString& vorname, const QString& verein,
    const QString& wettbewerb = QStringLiteral("10 km"), const QString& startgeld = QStringLiteral("00,00{00,00}"),
    const QString& leistung = QStringLiteral("99:99:99,99"), const QString& sonder = {}, const QString& firma = {})
{
    // Field positions are what the readers index. vorname goes to field 1 and name to field 2,
    // although the parameters take name first; the sort test reads them back with section 2 and
    // section 1. leistung lands in field 7, sonder in 8, startgeld in 11 and firma in 15. The
    // trailing ';' leaves an empty last field.
    return QStringList { nr, vorname, name, verein, QStringLiteral("1990"), wettbewerb, QStringLiteral("M 30"),
        leistung, sonder, QStringLiteral("0"), QStringLiteral("0"), startgeld, QStringLiteral("D"),
        QStringLiteral("-1"), QString(), firma, QString(), QString(), QStringLiteral("0"), QStringLiteral("0") }
               .join(u';')
        + u';';
}

// The pages of a PDF as `pdftotext -layout` lays them out.
inline QStringList pdfSeiten(const QString& pfad)
{
    QProcess p;
    // The output path "-" sends the text to standard output, which is read below.
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pfad, QStringLiteral("-") });
    // A start failure, a run over 30 s or a nonzero exit code gives an empty list, so the callers'
    // page-count assertions fail instead of inspecting partial text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // Each page ends in a form feed, so splitting at '\f' leaves a blank last piece, which is
    // removed next.
    QStringList seiten = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!seiten.isEmpty() && seiten.last().trimmed().isEmpty())
        seiten.removeLast();
    return seiten;
}

// The line of a page that contains `text`, blanks squeezed; empty when none does.
inline QString zeileMit(const QString& seite, const QString& text)
{
    // Only the first matching line is returned. simplified() collapses the column padding that
    // -layout inserts, so tests can compare whole lines such as "bezahlt: 20,00 €".
    for (const QString& z : seite.split(u'\n')) {
        if (z.contains(text))
            return z.simplified();
    }
    return {};
}

} // namespace reglists_test
