#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan {

// The participant search: which participant lines of the event match one criterion, and the
// order of the hits by a column of the result grid.
namespace participantsearch {

    enum class Criterion { Startnummer, Name, Vorname, Verein };

    // One hit as the grid shows it. `startnummer` is the first field with one blank appended.
    struct Hit {
        QString startnummer;
        QString name, vorname, geburtsjahr, altersklasse, verein, wettbewerb;
        bool operator==(const Hit&) const = default;
    };

    // The participant lines (after "[Teilnehmer]" up to "[Ende]") that match, in file order.
    // Startnummer: the first field equals `text` exactly. Name, Vorname, Verein: the field holds
    // `text`, both lower-cased. An empty `text` finds nothing.
    QList<Hit> search(const QStringList& wettkampfdatei, Criterion criterion, const QString& text);

    // The grid's columns, in their order.
    enum class Column { Startnummer, Name, Vorname, Geburtsjahr, Altersklasse, Verein, Wettbewerb };
    inline constexpr int ColumnCount = 7;
    // The text of a hit in a column.
    QString cell(const Hit& hit, Column column);
    // A hit's cells in column order.
    QStringList cells(const Hit& hit);
    // Sorts ascending by the column's text without regard to case, stable; start numbers by their
    // value (a start number cell that is no number sorts first). Cells keep their text.
    void sortByColumn(QList<Hit>& hits, Column column);
    // Sorts rows of cells (in column order) the same way: the grid keeps its rows as texts.
    void sortRows(QList<QStringList>& rows, Column column);

} // namespace participantsearch
} // namespace velocan
