#pragma once

#include "core/text_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace velocan::registrationimport {

// The fixed columns 1 to 6 of the import grid.
inline const QString kName = QStringLiteral("Name");
inline const QString kVorname = QStringLiteral("Vorname");
inline const QString kVerein = QStringLiteral("Verein");
inline const QString kGeburtsjahr = QStringLiteral("Geburtsjahr");
inline const QString kGeschlecht = QStringLiteral("Geschlecht");
inline const QString kStrecke = QStringLiteral("Strecke");
// Headings of the optional columns.
inline const QString kStartgeld = QStringLiteral("Startgeld");
inline const QString kStartnummer = QStringLiteral("Startnummer");
inline const QString kLkz = QStringLiteral("LKZ");
inline const QString kBundesland = QStringLiteral("Bundesl.");
inline const QString kPlz = QStringLiteral("PLZ");
inline const QString kOrt = QStringLiteral("Ort");
inline const QString kStrasse = QStringLiteral("Straße");
inline const QString kTelefon = QStringLiteral("Tel.");
inline const QString kUrkunde = QStringLiteral("Urkunde");
inline const QString kDlv = QStringLiteral("DLV");

// One optional column: its check box, the box's caption, the heading and the width.
struct OptionalColumn {
    QString boxName;
    QString caption;
    QString heading;
    int width = 0;
};
// The optional columns in their fixed order.
const QList<OptionalColumn>& optionalColumns();

// One check box of a special scoring: caption "[<id>]  <name>", heading "[<id>]".
struct ScoringColumn {
    QString caption;
    QString heading;
};
// One per block of "[Sonderwertung]", in block order.
QList<ScoringColumn> scoringColumns(const QStringList& eventLines);

// The grid's headings: the six fixed ones, the ticked optional ones in table order, the ticked
// scoring headings in box order. `optionalTicked` has one flag per optional column.
QStringList gridHeadings(const QList<bool>& optionalTicked, const QStringList& scoringHeadings);

// One data cell: its text and its state (a faulty cell carries the broken rule's message as hint;
// a valid cell may carry a note). `edited` marks a text the user changed.
struct Cell {
    QString text;
    bool faulty = false;
    QString hint;
    bool edited = false;
    void valid(const QString& note = {})
    {
        faulty = false;
        hint = note;
    }
    void fault(const QString& message)
    {
        faulty = true;
        hint = message;
    }
};

// One data row: its running number and a cell per grid column (index 0 is column 1).
struct ImportRow {
    int number = 0;
    QVector<Cell> cells;
    // Sent in a run whose registration the server did not confirm in time: the key of that
    // request while the server may still store it (0: none).
    quint64 awaitingReply = 0;
    bool hasFault() const;
    QStringList texts() const;
};

// The data of the import grid: headings and rows. Columns are found by heading.
struct ImportGrid {
    QStringList headings;
    QVector<ImportRow> rows;

    int column(const QString& heading) const { return static_cast<int>(headings.indexOf(heading)); }
    bool hasColumn(const QString& heading) const { return headings.contains(heading); }
    // Text of the cell of `heading` in `row`; empty when the column is absent.
    QString text(int row, const QString& heading) const;
    bool hasFaultyCell() const;
    // Sets new headings: cells of kept columns stay, new columns are empty, dropped ones go.
    void setHeadings(const QStringList& newHeadings);
    // A row with the given texts (missing ones empty), numbered `number`.
    ImportRow makeRow(int number, const QStringList& texts) const;
    void renumber();
};

// The separator of a file by its extension: ";" for ".csv"; none for any other extension (the
// user is asked for the separator of a text file).
std::optional<QString> separatorForExtension(const QString& path);

// The lines of an import file's bytes: Windows-1252, or UTF-8 (with or without a byte-order
// mark) when the bytes are UTF-8, or UTF-16 with a byte-order mark; CR LF, LF or CR end a line.
QStringList importLines(const QByteArray& bytes);
// Reads the file's lines as importLines() does.
textfile::Status readImportFile(const QString& path, QStringList& lines);

// The grid headings that the heading line lacks (exact comparison), in grid order.
QStringList missingHeadings(const QString& headingLine, const QString& separator, const QStringList& headings);
// The information text about missing headings.
QString missingHeadingsMessage(const QStringList& missing);
// For each heading, the 0-based position of the first field of the heading line equal to it
// (-1 when none).
QVector<int> columnMap(const QString& headingLine, const QString& separator, const QStringList& headings);
// The rows from line 1 on: quotes removed, split at the separator, each column's field trimmed.
QVector<ImportRow> readRows(const QStringList& lines, const QString& separator, const QVector<int>& map);

// "   Teilnehmer: <n>", empty for none.
QString participantCountText(int rows);

} // namespace velocan::registrationimport
