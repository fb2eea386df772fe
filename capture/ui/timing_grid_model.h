#pragma once

#include "core/time_text.h"
#include "core/timing_records.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace velocan {

// The grid " bisher registrierte Läufer " of the timing window: one row per start number, the
// runner written last at the bottom. A detection moves or appends exactly one row; rows are found
// by start number in logarithmic time, so a grid of thousands of runners is never rebuilt.
class TimingGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Spalte {
        Leer = 0, // a narrow empty column
        Startnr,
        Name,
        Vorname,
        Verein,
        Altersklasse,
        Strecke,
        Zwischenzeiten,
        Laufzeit,
        SpaltenAnzahl
    };

    explicit TimingGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // `StringGridEinlesen`: shows the record as the last row, with the participant's data from its
    // event-file line (empty names when there is none) and `zwischenzeit` in "Zw.-zeiten". The
    // runner's old row, if any, is moved to the bottom and changed there. Returns the row.
    int zeigen(const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit);
    // Replaces all rows at once (`showGrid` when the window opens).
    struct Eintrag {
        TZwischenZeiten record;
        QString teilnehmerzeile;
        QString zwischenzeit;
    };
    void fuellen(const QList<Eintrag>& eintraege);
    // Removes the runner's row; false when it has none.
    bool entfernen(qint32 startnummer);
    // `clearGrid`.
    void leeren();

    // The row of a start number, -1 when it has none.
    int zeileVon(qint32 startnummer) const;
    // The start number of a row, 0 for a row outside the grid.
    qint32 startnummerIn(int row) const;
    // The text of a cell as the grid shows it.
    QString text(int row, int column) const;

    // How times appear: tenths, or hundredths for the family QVX.
    void setAufloesung(Zeitaufloesung aufloesung) { m_aufloesung = aufloesung; }

    // The cell texts of the columns "Zw.-zeiten" and "Laufzeit" of a record.
    static QString zwischenzeitText(const TZwischenZeiten& record, bool netto);
    static QString laufzeitText(const TZwischenZeiten& record, Zeitaufloesung aufloesung);

private:
    struct Zeile {
        qint32 startnummer = 0;
        bool lebt = true;
        QStringList zellen;
    };
    Zeile zeileBauen(const TZwischenZeiten& record, const QString& teilnehmerzeile, const QString& zwischenzeit) const;

    // Rows live in append-only slots: a runner written again gets a new slot at the end and its old
    // slot is marked dead. A Fenwick tree over the live marks turns a slot into its row and a row
    // into its slot in logarithmic time; dead slots are dropped when the slots are full.
    int zeileVonSlot(int slot) const;
    int slotVonZeile(int row) const;
    void baumAendern(int slot, int delta);
    void anhaengen(Zeile zeile);
    void verdichten(qsizetype platz);

    std::vector<Zeile> m_slots;
    std::vector<int> m_baum; // Fenwick tree, 1-based, over the capacity of m_slots
    QHash<qint32, int> m_slotVon; // start number -> slot of its row
    int m_lebende = 0;
    Zeitaufloesung m_aufloesung = Zeitaufloesung::Zehntel;
};

} // namespace velocan
