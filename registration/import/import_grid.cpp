/*
 * Builds the import grid and fills it from a file. gridHeadings() joins the six fixed columns, the
 * ticked optional columns and the scoring columns into one heading list. importLines() turns the
 * file's bytes into lines. missingHeadings() and columnMap() compare the first line with those
 * headings, and readRows() turns the remaining lines into rows of cells ordered like the grid.
 * Cells are always reached by heading through column(), so setHeadings() can add, drop or reorder
 * columns without breaking lookups.
 */
#include "registration/import/import_grid.h"

#include "registration/special_scorings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace velocan::registrationimport {

const QList<OptionalColumn>& optionalColumns()
{
    // Built once on the first call. The order fixes where the optional columns stand in the grid
    // and which optional column each flag of gridHeadings' `optionalTicked` belongs to.
    static const QList<OptionalColumn> columns {
        { QStringLiteral("BitCheckBox1"), QStringLiteral("Startgeld"), kStartgeld, 80 },
        { QStringLiteral("BitCheckBox6"), QStringLiteral("Startnummer"), kStartnummer, 75 },
        { QStringLiteral("BitCheckBox4"), QStringLiteral("Int. Länderkz. (GER, FRA, etc.)"), kLkz, 45 },
        { QStringLiteral("BitCheckBox5"), QStringLiteral("Bundesland (Dtschl.)"), kBundesland, 80 },
        { QStringLiteral("BitCheckBox7"), QStringLiteral("Postleitzahl"), kPlz, 45 },
        { QStringLiteral("BitCheckBox8"), QStringLiteral("Wohnort"), kOrt, 80 },
        { QStringLiteral("BitCheckBox9"), QStringLiteral("Straße, Hausnr."), kStrasse, 100 },
        { QStringLiteral("BitCheckBox10"), QStringLiteral("Telefonnummer"), kTelefon, 70 },
        { QStringLiteral("BitCheckBox11"), QStringLiteral("Teilnehmerurk. gewünscht"), kUrkunde, 50 },
        { QStringLiteral("BitCheckBox12"), QStringLiteral("Startpassinhaber DLV"), kDlv, 50 },
    };
    return columns;
}

QList<ScoringColumn> scoringColumns(const QStringList& eventLines)
{
    QList<ScoringColumn> result;
    // The heading is the block's id line alone; rowRequest later reads the scoring id back from
    // such a bracketed heading. The caption adds two spaces and the name.
    for (const SpecialScoringBlock& b : SpecialScorings::read(eventLines))
        result.append({ b.idLine + QStringLiteral("  ") + b.Bezeichnung, b.idLine });
    return result;
}

QStringList gridHeadings(const QList<bool>& optionalTicked, const QStringList& scoringHeadings)
{
    QStringList headings { kName, kVorname, kVerein, kGeburtsjahr, kGeschlecht, kStrecke };
    const QList<OptionalColumn>& optional = optionalColumns();
    // A flag list shorter than the table leaves the remaining columns unticked; extra flags are
    // ignored.
    for (qsizetype i = 0; i < optional.size() && i < optionalTicked.size(); ++i)
        if (optionalTicked.at(i))
            headings.append(optional.at(i).heading);
    headings.append(scoringHeadings);
    return headings;
}

bool ImportRow::hasFault() const
{
    for (const Cell& c : cells)
        if (c.faulty)
            return true;
    return false;
}

QStringList ImportRow::texts() const
{
    QStringList t;
    t.reserve(cells.size());
    for (const Cell& c : cells)
        t.append(c.text);
    return t;
}

QString ImportGrid::text(int row, const QString& heading) const
{
    const int c = column(heading);
    // A missing column, a row out of range and a short row all give the same empty text as an
    // empty cell.
    if (c < 0 || row < 0 || row >= rows.size() || c >= rows.at(row).cells.size())
        return {};
    return rows.at(row).cells.at(c).text;
}

bool ImportGrid::hasFaultyCell() const
{
    for (const ImportRow& r : rows)
        if (r.hasFault())
            return true;
    return false;
}

void ImportGrid::setHeadings(const QStringList& newHeadings)
{
    for (ImportRow& r : rows) {
        // Each row is rebuilt with columns matched by heading text, not by position. Moving from
        // [..., Strecke, PLZ] to [..., Strecke, Startgeld, PLZ] moves the PLZ cell from index 6 to
        // index 7 and leaves Startgeld empty. A repeated heading copies the first cell that
        // carries it.
        QVector<Cell> cells(newHeadings.size());
        for (qsizetype c = 0; c < newHeadings.size(); ++c) {
            const qsizetype old = headings.indexOf(newHeadings.at(c));
            if (old >= 0 && old < r.cells.size())
                cells[c] = r.cells.at(old);
        }
        r.cells = cells;
    }
    // The old headings must stay in place until every row is rebuilt, because the loop looks up
    // the old positions in them.
    headings = newHeadings;
}

ImportRow ImportGrid::makeRow(int number, const QStringList& texts) const
{
    ImportRow r;
    r.number = number;
    // Cells follow the headings: texts beyond the heading count are dropped.
    r.cells.resize(headings.size());
    for (qsizetype c = 0; c < headings.size() && c < texts.size(); ++c)
        r.cells[c].text = texts.at(c);
    return r;
}

void ImportGrid::renumber()
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].number = static_cast<int>(i + 1);
}

std::optional<QString> separatorForExtension(const QString& path)
{
    // The suffix is compared in lower case, so ".CSV" also gives ";".
    if (QFileInfo(path).suffix().toLower() == u"csv")
        return QStringLiteral(";");
    return std::nullopt;
}

QStringList importLines(const QByteArray& bytes)
{
    // A byte-order mark in either byte order marks UTF-16.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uchar>(c) < 0x80; });
    // Plain ASCII needs no decoding and goes to the shared text-file reader.
    if (!utf16 && ascii)
        return textfile::splitLines(bytes);
    // Spreadsheets save "CSV UTF-8", with or without a byte-order mark, and "Unicode text" as
    // UTF-16 with one. Windows-1252 text with umlauts is practically never valid UTF-8.
    QStringDecoder decoder(utf16 ? QStringConverter::Utf16 : QStringConverter::Utf8);
    QString text = decoder(bytes);
    // Bytes that are not valid UTF-8, such as a single umlaut byte from Windows-1252, fall back to
    // the shared reader.
    if (decoder.hasError())
        return textfile::splitLines(bytes);
    // CR LF, LF or CR end a line, as in the other text files; the end of the last line adds none.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // "a\r\nb\r\n" splits into "a", "b", "", and only that final empty entry is removed. Blank
    // lines inside the text stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

textfile::Status readImportFile(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    const textfile::Status status = textfile::readBytes(path, bytes);
    // On a read failure `lines` is left as the caller passed it.
    if (status)
        lines = importLines(bytes);
    return status;
}

QStringList missingHeadings(const QString& headingLine, const QString& separator, const QStringList& headings)
{
    // Fields are neither trimmed nor unquoted here: a heading written as "Name " or in quotes
    // counts as missing.
    const QStringList fields = headingLine.split(separator);
    QStringList missing;
    for (const QString& h : headings)
        if (!fields.contains(h))
            missing.append(h);
    return missing;
}

QString missingHeadingsMessage(const QStringList& missing)
{
    // Lines are broken with "\n\r", as in the program's other messages.
    QString text = QStringLiteral(
        "Bei der Überprüfung der zu importierenden Meldedaten wurde festgestellt, dass nicht alle Spalten eindeutig "
        "durch ihre Überschrift identifiziert werden konnten. Es fehlen nachfolgende Spaltenüberschriften:\n\r\n\r");
    for (const QString& h : missing)
        text += h + QStringLiteral("\n\r");
    text += QStringLiteral("\n\r")
        + QStringLiteral("Bitte legen Sie in Ihrer Tabelle alle Spaltenüberschriften so an, dass Sie exakt mit")
        + QStringLiteral(" den zu importierenden Spalten übereinstimmen.");
    return text;
}

QVector<int> columnMap(const QString& headingLine, const QString& separator, const QStringList& headings)
{
    const QStringList fields = headingLine.split(separator);
    QVector<int> map;
    map.reserve(headings.size());
    for (const QString& h : headings)
        map.append(static_cast<int>(fields.indexOf(h)));
    return map;
}

QVector<ImportRow> readRows(const QStringList& lines, const QString& separator, const QVector<int>& map)
{
    QVector<ImportRow> rows;
    rows.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Every double quote is removed, including quotes inside a field. A separator inside
        // quotes therefore still splits the line.
        line.remove(u'"');
        // With an empty separator the whole line is one field.
        const QStringList fields = separator.isEmpty() ? QStringList { line } : line.split(separator);
        ImportRow row;
        row.number = static_cast<int>(i);
        row.cells.resize(map.size());
        for (qsizetype c = 0; c < map.size(); ++c) {
            const int at = map.at(c);
            // Columns that are unmapped or lie beyond a short line stay empty instead of failing.
            if (at >= 0 && at < fields.size())
                row.cells[c].text = fields.at(at).trimmed();
        }
        rows.append(row);
    }
    return rows;
}

QString participantCountText(int rows)
{
    // Zero or a negative count gives the empty text.
    return rows > 0 ? QStringLiteral("   Teilnehmer: ") + QString::number(rows) : QString();
}

} // namespace velocan::registrationimport
