/*
 * Builds a delimited text export of the event file's participant lines: one output line per
 * participant of each checked competition, with columns taken from a fixed standard list plus one
 * column per special scoring. Fields are picked with moveField, which keeps standard fields in
 * their standard order. loadResults reads the results file only when the first checked
 * competition's capture mask is below 3. Those records go to exportLines, where they decide
 * between DNS and DNF, and writeExport stores the lines. The fee column always expands to two
 * columns: the stored fee text and its amount.
 */
#include "registration/import/registration_export.h"

#include "core/event_lines.h"
#include "core/event_lookups.h"
#include "core/starter_database.h"
#include "core/teilnehmerzeile.h"
#include "registration/fee_text.h"
#include "registration/participants/registration_rules.h"
#include "registration/special_scorings.h"

#include <QHash>

namespace velocan::registrationexport {

namespace el = eventlines;

const QStringList& standardFields()
{
    // The position of a name in this list is its case number in exportLines' switch and its rank
    // in moveField, so inserting or reordering entries changes which participant field each column
    // reads.
    static const QStringList fields { QStringLiteral("Startnummer"), QStringLiteral("Name"), QStringLiteral("Vorname"),
        QStringLiteral("Geburtsjahr"), QStringLiteral("Geschlecht"), QStringLiteral("Verein"),
        QStringLiteral("Strecke"), QStringLiteral("Altersklasse"), QStringLiteral("Leistung"), kStartgeldsatz,
        QStringLiteral("Länderkz."), QStringLiteral("Bundesland"), QStringLiteral("Postleitzahl"),
        QStringLiteral("Ort"), QStringLiteral("Straße"), QStringLiteral("Telefonnr.") };
    return fields;
}

QStringList specialScoringFields(const QStringList& eventLines)
{
    QStringList fields;
    // Each column name is the block's id line, a blank and its name; exportLines' default branch
    // reads the number between the first character and ']' back out of this name.
    for (const SpecialScoringBlock& b : SpecialScorings::read(eventLines))
        fields.append(b.idLine + u' ' + b.Bezeichnung);
    return fields;
}

void moveField(QString field, QStringList& source, QStringList& target)
{
    // The parameter is a copy because `field` may refer to the entry of `source` that removeAt
    // below destroys.
    const qsizetype from = source.indexOf(field);
    if (from < 0)
        return;
    source.removeAt(from);
    const qsizetype place = standardFields().indexOf(field);
    if (place < 0) {
        target.append(field);
        return;
    }
    // Walks past standard fields ranked at or before `field`. For target ["Name","Verein"] and
    // field "Geburtsjahr" (place 3), "Name" (1) is passed and "Verein" (5) stops the walk, giving
    // ["Name","Geburtsjahr","Verein"]. Any non-standard entry stops the walk, so standard fields
    // land before special scorings.
    qsizetype at = 0;
    while (at < target.size()) {
        const qsizetype other = standardFields().indexOf(target.at(at));
        if (other < 0 || other > place)
            break;
        ++at;
    }
    target.insert(at, field);
}

const QStringList& separators()
{
    static const QStringList list { QStringLiteral(";"), QStringLiteral(","), QStringLiteral("&"), QStringLiteral("$"),
        QStringLiteral("§") };
    return list;
}

QString feeAmount(const QString& feeText)
{
    const FeeText fee = FeeText::parse(feeText);
    qint64 cents = 0;
    // Both branches pick the same value: the open amount when it is nonzero, otherwise the due
    // amount.
    if (fee.plain)
        cents = fee.openCents != 0 ? fee.openCents : fee.dueCents;
    else
        cents = fee.openCents == 0 ? fee.dueCents : fee.openCents;
    // The sign is split off so that division and remainder work on a non-negative number: -505
    // cents gives "-5,05", 7 gives "0,07", 1234 gives "12,34".
    const qint64 whole = (cents < 0 ? -cents : cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 100) + u','
        + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString sexLetter(const QStringList& eventLines, const QString& competition, const QString& ageClass)
{
    // A class with no stored sex for this competition falls back to the lookup without a
    // competition. Only 1 and 0 give a letter; anything else, including a second negative result,
    // leaves the column empty.
    int sex = registrationrules::storedParticipantSex(eventLines, competition, ageClass);
    if (sex < 0)
        sex = registrationrules::storedParticipantSex(eventLines, QString(), ageClass);
    if (sex == 1)
        return QStringLiteral("m");
    if (sex == 0)
        return QStringLiteral("w");
    return {};
}

bool needsResults(const QStringList& eventLines, const ExportOptions& options)
{
    if (options.competitions.isEmpty())
        return false;
    bool ok = false;
    // Only the first checked competition's mask counts; a mask that is not a number means no
    // results are read.
    const int mask = ErfassungsmaskeLesen(eventLines, options.competitions.first()).toInt(&ok);
    return ok && mask < 3;
}

textfile::Status loadResults(
    const QStringList& eventLines, const ExportOptions& options, const QString& path, QList<TZwischenZeiten>& results)
{
    results.clear();
    if (path.isEmpty() || !needsResults(eventLines, options))
        return {};
    // A missing results file counts as success with an empty list, so every participant without a
    // result becomes "DNS".
    const timingrecords::ReadStatus read = timingrecords::readFile(path, results);
    // No results file yet: nobody has a time, nobody gave up.
    if (read.ok() || read.file.error == textfile::Error::NotFound)
        return {};
    return read.file;
}

namespace {

    QString stateName(const QString& field)
    {
        bool ok = false;
        const int n = field.toInt(&ok);
        // Field 13 is an index into the state names; text that is not a number, or an index
        // outside the list, gives an empty column.
        return ok && n >= 0 && n < StarterDatabase::kBundeslaender.size() ? StarterDatabase::kBundeslaender.at(n)
                                                                          : QString();
    }

} // namespace

QStringList exportLines(
    const QStringList& eventLines, const QList<TZwischenZeiten>& results, const ExportOptions& options)
{
    const QString& sep = options.separator;
    QStringList out;
    // The heading has the same shape as the data lines: every name is followed by the separator,
    // and the fee-rate heading gets an extra "Startgeld" heading for the amount column that case 9
    // adds.
    if (options.withHeadings) {
        QString heading;
        for (const QString& f : options.fields) {
            heading += f + sep;
            if (f == kStartgeldsatz)
                heading += kStartgeld + sep;
        }
        out.append(heading);
    }
    // The first record of each start number decides whether a run without result was given up.
    QHash<int, QString> status;
    // Only the first record of a start number is kept; later records never overwrite its status.
    for (const TZwischenZeiten& r : results)
        if (!status.contains(r.Startnr))
            status.insert(r.Startnr, r.Status);
    const QStringList& standard = standardFields();
    const el::Section participants = el::readingSection(eventLines, el::Teilnehmer);
    for (const QString& competition : options.competitions) {
        bool okMask = false;
        const int mask = ErfassungsmaskeLesen(eventLines, competition).toInt(&okMask);
        // Unlike needsResults, the split-time check is made per competition, so DNF appears only
        // where that competition's own mask is below 3.
        const bool splitTimes = okMask && mask < 3;
        // An invalid participants section yields no lines; a line equal to the end marker stops
        // the scan before the section end.
        for (int i = participants.begin; participants.valid() && i < participants.end; ++i) {
            const QString& line = eventLines.at(i);
            if (line == el::Ende)
                break;
            const QStringList f = el::fields(line);
            // Field 5 holds the competition; a participant appears once, under its own
            // competition, in the order of the checked list.
            if (f.value(5) != competition)
                continue;
            if (options.skipWithoutResult && f.value(7) == kNoResult)
                continue;
            QString text;
            for (const QString& name : options.fields) {
                // A name outside the standard list gives -1 and falls to the default branch, which
                // handles special-scoring columns.
                switch (standard.indexOf(name)) {
                case 0:
                    text += f.value(0);
                    break;
                case 1:
                    text += f.value(2);
                    break;
                case 2:
                    text += f.value(1);
                    break;
                case 3:
                    text += f.value(4);
                    break;
                case 4:
                    text += sexLetter(eventLines, competition, f.value(6));
                    break;
                case 5:
                    text += f.value(3);
                    break;
                case 6:
                    text += f.value(5);
                    break;
                case 7:
                    text += f.value(6);
                    break;
                case 8: {
                    QString result = f.value(7);
                    // A missing result becomes "DNS", or "DNF" when the competition takes split
                    // times, the start number parses and that number's first results record has
                    // status "Zwzeit".
                    if (result == kNoResult) {
                        result = QStringLiteral("DNS");
                        bool okNumber = false;
                        const int number = f.value(0).toInt(&okNumber);
                        if (splitTimes && okNumber && status.value(number, QString()) == u"Zwzeit")
                            result = QStringLiteral("DNF");
                    }
                    text += result;
                    break;
                }
                case 9:
                    // Writes two columns: the stored fee text, then its amount as formatted by
                    // feeAmount.
                    text += f.value(11) + sep + feeAmount(f.value(11));
                    break;
                case 10:
                    text += f.value(12);
                    break;
                case 11:
                    text += stateName(f.value(13));
                    break;
                case 12:
                    text += f.value(14);
                    break;
                case 13:
                    text += f.value(15);
                    break;
                case 14:
                    text += f.value(16);
                    break;
                case 15:
                    text += f.value(17);
                    break;
                default: {
                    // "[<id>] <name>": "x" when field 9 carries the scoring's mark.
                    // Marks are compared whole: "[1]" is no mark inside "[11]$".
                    bool okId = false;
                    // For "[12] Team" this reads the two characters after the opening bracket,
                    // giving 12; bracket text that is not a number leaves the column empty.
                    const int id = name.mid(1, name.indexOf(u']') - 1).toInt(&okId);
                    if (okId && scoringmarks::contains(f.value(8), id))
                        text += QStringLiteral("x");
                    break;
                }
                }
                // Every column, the last one included, ends with the separator.
                text += sep;
            }
            out.append(text);
        }
    }
    return out;
}

textfile::Status writeExport(const QString& path, const QStringList& lines)
{
    return textfile::writeLines(path, lines);
}

} // namespace velocan::registrationexport
