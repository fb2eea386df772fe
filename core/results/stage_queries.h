#pragma once

#include "core/time_text.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace velocan::results {

// The stage-total grid of a stage race as rows of cells, as the stage-total window shows it:
// row 0 holds the captions; every further row starts with the participant's start number,
// followed by `anzEtappen` columns of stage times, `anzEtappen` columns of stage net times (net
// mode only) and, last, the total ("Gesamt"). Columns count from 0, the start number's column.
using StageGrid = QList<QStringList>;

// What a stage's performance cell of a participant holds.
enum class Etappenstand : quint8 {
    Leer, // no line in the stage, or an empty performance: no result for the stage
    KeinErgebnis, // "99:99:99,99"
    Unlesbar, // a text StrToLaufzeit refuses
    Zeit,
};

// How a total ranks: every stage with a time, a stage without result (the partial sum), no time at all.
enum class Gesamtart : quint8 { ImZiel, DNF, DNS };

// A participant's status in a stage race: the status (1 AW, 2 disq., 3 DNF, 4 ZL, 5 DNS) of the
// first stage whose line holds one other than 0, and that stage (from 1); 0 and 0 without one.
struct Etappenstatus {
    int status = 0;
    int etappe = 0;
    friend bool operator==(const Etappenstatus&, const Etappenstatus&) = default;
};

// The stage totals of a stage race as numbers: per participant the start number, each stage's
// performance (its text as the stage file holds it and the time read from it), the net times in
// net mode, the total and how it ranks. Rows are held in ranked order once `ordnen` ran. The
// texts of the grid are made only when asked for (`zelle`, `toGrid`).
//
// Stage texts are views into the stage files' lines, which the value keeps (the lists are shared,
// not copied): a caller may change or drop its own lines afterwards.
class StageTotals {
public:
    // No captions, no rows: the value of a stage race without any scoring.
    StageTotals() = default;
    StageTotals(int anzEtappen, bool netto, Zeitaufloesung aufloesung);

    // --- building ---
    // Room for this many rows more.
    void reservieren(qsizetype zeilen);
    // Keeps the lines that the views of `zeileAnfuegen` and `bruttoSetzen` point into.
    void quelleBehalten(const QStringList& zeilen);
    // A new row behind the others, every stage `Leer`; `startnummer` must stay valid like the
    // stage texts. Returns the row's index, valid until `ordnen`.
    qsizetype zeileAnfuegen(QStringView startnummer);
    // A row of texts the value keeps itself (`brutto` and `netto` per stage from 1, missing ones
    // empty); the row still needs `ordnen`.
    qsizetype zeileAnfuegen(const QString& startnummer, const QStringList& brutto, const QStringList& netto = {});
    // Stage `etappe` (from 1) of row `zeile`: the performance text as the stage line holds it.
    void bruttoSetzen(qsizetype zeile, int etappe, QStringView leistung);
    void nettoSetzen(qsizetype zeile, int etappe, const QString& nettozeit);
    // The status of the row's line in stage `etappe` (from 1); the first stage with a status other
    // than 0 is kept. A status keeps the participant from any ranking, whatever the total.
    void statusSetzen(qsizetype zeile, int etappe, int status);
    // For a reader that fills several stages side by side, one thread a stage: stage `etappe` of
    // row `zeile`, its performance text and its line's status, leaving the row's sums and status
    // to `nachrechnen`. Distinct cells may be set from distinct threads at once, while nothing
    // else changes the value.
    void zelleSetzen(qsizetype zeile, int etappe, QStringView leistung, int status);
    // Settles every row from its cells, as `bruttoSetzen` and `statusSetzen` would have: for rows
    // whose stages were all set with `zelleSetzen`, before `ordnen`.
    void nachrechnen();
    // Decides how each row's total ranks (the sums follow the stages as they are set) and orders
    // the rows: finishers by total, then rows with a stage without result by their partial sums,
    // then rows without any time; equal keys keep the order the rows were added in. Until then
    // the rows read in the order added, every total as "DNS_".
    void ordnen();
    // The rows of `andere` behind these, in their order, each keeping its own columns; the
    // captions stay the first value's (`andere`'s when this one has none).
    void anhaengen(const StageTotals& andere);

    // --- reading; rows count from 0, the captions are no row ---
    bool hatKopf() const { return m_anzEtappen >= 0; }
    int anzEtappen() const { return m_anzEtappen < 0 ? 0 : m_anzEtappen; }
    qsizetype size() const { return qsizetype(m_ordnung.size()); }
    bool isEmpty() const { return m_ordnung.empty(); }
    QStringList kopf() const;

    QStringView startnummer(qsizetype zeile) const { return z(zeile).startnummer; }
    Etappenstand stand(qsizetype zeile, int etappe) const { return zelle_(zeile, etappe).stand; }
    // The time of a stage in `Zeit` state; 0 otherwise.
    Laufzeit bruttozeit(qsizetype zeile, int etappe) const { return zelle_(zeile, etappe).zeit; }
    QStringView bruttoText(qsizetype zeile, int etappe) const { return zelle_(zeile, etappe).text; }
    QString nettoText(qsizetype zeile, int etappe) const;
    bool netto(qsizetype zeile) const { return z(zeile).netto; }
    Laufzeit gesamtzeit(qsizetype zeile) const { return z(zeile).summe; }
    Gesamtart art(qsizetype zeile) const { return z(zeile).art; }
    Etappenstatus status(qsizetype zeile) const { return z(zeile).status; }
    // "DNS_99:99:99,99", "DNF_" and the partial sum, or the total, all hours written.
    QString gesamtText(qsizetype zeile) const;

    // The row as a grid row has cells: start number, stages, net stages in net mode, total.
    int spaltenzahl(qsizetype zeile) const;
    // The text of the grid cell; empty outside the row.
    QString zelle(qsizetype zeile, int spalte) const;
    // The last row of the start number text (a participant written twice counts by the later
    // row); -1 when there is none.
    qsizetype letzteZeile(QStringView startnummer) const;
    // Captions and rows as text; empty without captions.
    StageGrid toGrid() const;

private:
    struct Zelle {
        QStringView text;
        Laufzeit zeit = 0;
        Etappenstand stand = Etappenstand::Leer;
        int status = 0; // of the line, from `zelleSetzen`
    };
    struct Zeile {
        QStringView startnummer;
        std::size_t erste = 0; // its first cell in m_zellen
        int anzEtappen = 0; // the stage count of the value it was added to
        bool netto = false;
        Zeitaufloesung aufloesung = Zeitaufloesung::Zehntel;
        Gesamtart art = Gesamtart::DNS;
        int offen = 0; // stages without result
        Etappenstatus status;
        Laufzeit summe = 0; // of the stages with a time
    };
    const Zeile& z(qsizetype zeile) const { return m_zeilen[std::size_t(m_ordnung[std::size_t(zeile)])]; }
    const Zelle& zelle_(qsizetype zeile, int etappe) const;

    int m_anzEtappen = -1;
    bool m_nettoKopf = false;
    bool m_netto = false; // rows added from now on have net times
    Zeitaufloesung m_aufloesung = Zeitaufloesung::Zehntel;
    std::vector<Zeile> m_zeilen; // in the order added
    std::vector<Zelle> m_zellen; // the stages of each row, in the order added
    std::vector<QString> m_nettozeiten; // like m_zellen, once a row has net times (else empty)
    std::vector<int> m_ordnung; // ranked position -> row
    QList<QStringList> m_quellen; // the lines the views point into
};

// Start number text -> total as the "Gesamt" column holds it ("DNF_" and "DNS_" mark a total that
// is no result), and start number text -> status for the participants with one in some stage. A
// start number written twice counts by its later row.
QHash<QString, QString> EtappenGesamtzeiten(const StageTotals& summen);
QHash<QString, Etappenstatus> EtappenStatus(const StageTotals& summen);

// The cell of `spalte` in the (last) row of the start number; "0" when it holds the no-result
// time "99:99:99,99"; empty when no row has the start number or the row has no such column.
QString EtappenzeitLesen(const StageTotals& summen, const QString& startnummer, int spalte);

// The net time of stage `etappe` (from 1) of the start number, as its cell stands; for stage 0 the
// sum of the net times of all stages (each rounded up to the full second first when `zeitRunden`),
// written with all its hours, also beyond 24. Empty when the start number has no row, or, for the
// sum, when a stage's net time cannot be read: a missing stage must not shorten the total.
QString EtappenGesamtzeit(
    const StageTotals& summen, int anzEtappen, const QString& startnummer, int etappe, bool zeitRunden);
// That sum for row `zeile` of the totals, for callers that walk every row.
QString NettoGesamtzeit(const StageTotals& summen, int anzEtappen, qsizetype zeile, bool zeitRunden);

// Where the sections of stage-race lines stand (-1: missing). Each is found after the one before
// it, "[Etappen]" first where the file writes it (after the five values of the head), so that a
// value of the head that reads like a section line ("[Strecken]" as the organiser) stays a value.
struct Etappenlaufaufbau {
    qsizetype veranstaltung = -1; // "[Veranstaltung]"
    qsizetype etappen = -1; // "[Etappen]"
    qsizetype etappenEnde = -1; // "[Ende_Etappen]"
    qsizetype strecken = -1; // "[Strecken]"
    qsizetype streckenEnde = -1; // "[Ende_Strecken]"
    // The lines are a stage-race file: "[Veranstaltung]" in line 1 (the header line is not
    // checked) and every section in its order.
    bool gueltig() const;
};
Etappenlaufaufbau EtappenlaufAufbau(const QStringList& lines);

// The course of stage `n` (from 1) of the stage scoring `name` in the [Strecken] section of the
// stage-race lines: the n-th line below the scoring's name line. Empty when the scoring is not
// there or its block has fewer courses.
QString EtappenstreckeLesen(const QStringList& etapKonfigListe, int n, const QString& name);

// The name of the stage scoring whose block in [Strecken] holds `name` (a course, or the scoring
// name itself): the first line of that block. Empty when the name is not in the section.
QString StreckenblockName(const QStringList& etapKonfigListe, const QString& name);

} // namespace velocan::results
