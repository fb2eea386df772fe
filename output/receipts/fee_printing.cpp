/*
 * Prints fee receipts and club fee settlements on portrait pages through the print engine, with
 * positions in millimetres. `Quittung` prints one receipt: two address blocks, place and date,
 * title, then either detail rows per price with an optional special price, discount or surcharge
 * and a total, or a single fee line, and finally a signature line and the footer. `Abrechnung`
 * prints one table row per club, breaking pages and repeating the headings, then a sums row. Each
 * starts its document with `DruckInitialisieren` and returns the result of `DruckBeenden`.
 */
#include "output/receipts/fee_printing.h"

#include <QPainter>
#include <QPen>

namespace velocan::feeprinting {

namespace {

    const QString kTeilnehmer = QStringLiteral("Teilnehmer");

    // Stores `y` as the page's current Y even when there is no painter, then draws a 4-pixel black
    // rule in device coordinates and resets the pen to the default so later text is unaffected.
    void linie(PrintEngine& e, int von, int bis, int y)
    {
        e.seite().Y = y;
        QPainter* p = e.painter();
        if (!p)
            return;
        QPen stift(Qt::black);
        stift.setWidth(4);
        p->setPen(stift);
        p->drawLine(e.geraetX(von), e.geraetY(y), e.geraetX(bis), e.geraetY(y));
        p->setPen(Qt::black);
    }

    // An address block: lines 4 mm apart, the postcode 6 mm lower in bold with the town 2 mm after it.
    void adresse(PrintEngine& e, int x, int y, const QStringList& zeilen, const QString& plz, const QString& ort)
    {
        // The first line is always drawn, even when empty; a later empty line is skipped without
        // moving down, so {A, "", B} puts B 4 mm below A.
        e.TextAus(x, y, zeilen.value(0));
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            if (!zeilen.at(i).isEmpty()) {
                y += 4;
                e.TextAus(x, y, zeilen.at(i));
            }
        }
        e.setSchrift(10, true);
        // The town follows the postcode's measured width plus 2 mm in device units; without a
        // postcode it takes the postcode's place. Both are bold.
        if (!plz.isEmpty()) {
            y += 6;
            e.TextAus(x, y, plz);
            e.TextAusGeraet(e.geraetX(x) + e.textBreite(plz) + e.laengeX(2), y, ort);
        } else {
            e.TextAus(x, y + 6, ort);
        }
        e.setSchrift(10, false);
    }

    // Double rule at 277 and 278 mm and the print time right-aligned at 283 mm; both lists call
    // this on every page.
    void fuss(PrintEngine& e, const FeePrintData& d)
    {
        e.setFarbe(Qt::black);
        linie(e, 10, 200, 277);
        linie(e, 10, 200, 278);
        e.setSchrift(6, false);
        e.TextRechts(200, 283,
            d.druckZeit.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                + d.druckZeit.toString(QStringLiteral("HH:mm:ss")));
    }

    // Trims the currency so stray spaces never widen the gap after the amount.
    QString mitWaehrung(const QString& betragText, const QString& waehrung)
    {
        return betragText + u' ' + waehrung.trimmed();
    }

    // Used for the first page at 58 mm and for each continuation page at 33 mm.
    void spaltenkoepfe(PrintEngine& e, int y)
    {
        e.setSchrift(10, true);
        e.TextAus(20, y, QStringLiteral("  Verein"));
        e.TextAus(80, y, QStringLiteral("Meldungen"));
        e.TextAus(115, y, QStringLiteral("Gesamt"));
        e.TextAus(145, y, QStringLiteral("Offen"));
        e.TextAus(175, y, QStringLiteral("Bezahlt"));
    }

    bool beenden(PrintEngine& e) { return e.DruckBeenden(); }

} // namespace

// A zero amount gives an empty text, so zero cells stay blank. Otherwise the grouped amount is
// padded with leading spaces to at least six characters; longer texts are not cut.
QString betrag(qint64 cents, const QString& waehrung)
{
    if (cents == 0)
        return {};
    return mitWaehrung(feeadmin::groupedAmount(cents).rightJustified(6), waehrung);
}

bool Quittung(PrintEngine& e, const FeePrintData& d)
{
    if (!e.DruckInitialisieren(QPageLayout::Portrait))
        return false;
    const QString waehrung = d.waehrung.trimmed();

    // Head: organiser, recipient, place and date, title.
    e.setFarbe(Qt::black);
    e.setSchrift(10, false);
    adresse(e, 150, 30, { d.Zeile1, d.Zeile2, d.Zeile3, d.Strasse }, d.PLZ, d.Ort);
    adresse(e, 25, 50, { d.empfaenger, d.empfaenger2, d.empfaengerStrasse }, d.empfaengerPLZ, d.empfaengerOrt);
    e.TextRechts(190, 80, d.veranstaltungsort + QStringLiteral(", den ") + d.veranstaltungsdatum);
    e.setSchrift(18, true);
    e.TextAus(25, 95, QStringLiteral("Quittung"));

    // Body.
    e.setSchrift(16, true);
    e.TextAus(25, 120, d.veranstaltung);
    e.setSchrift(12, false);
    e.TextAus(25, 129, d.veranstaltungsdatum);
    e.TextAus(25, 136, QStringLiteral("Startgeldabrechnung"));
    e.setSchrift(10, false);
    linie(e, 25, 190, 143);
    int y = 145;
    const QString bezahlt = mitWaehrung(d.bezahlt, waehrung);
    // Detail rows with a zero amount are skipped; `zeilen` records whether any was printed, so the
    // separating rule and the bold total appear only after real rows.
    if (d.vereinsansicht) {
        bool zeilen = false;
        for (const feeadmin::DetailRow& r : d.details) {
            if (r.amountCents() == 0)
                continue;
            zeilen = true;
            y += 5;
            e.TextRechts(80, y, QString::number(r.count) + QStringLiteral("  ") + kTeilnehmer);
            e.TextRechts(130, y, QStringLiteral("á ") + betrag(r.dueCents, waehrung));
            e.TextRechts(190, y, betrag(r.amountCents(), waehrung));
        }
        if (d.sonderpreis) {
            e.setSchrift(10, true);
            y += 7;
            linie(e, 25, 190, y);
            y += 3;
            e.TextRechts(190, y, QStringLiteral("Sonderpreis :  ") + mitWaehrung(d.gesamt, waehrung));
            e.setSchrift(10, false);
        }
        if (d.differenzCents != 0) {
            y += 5;
            // The sign picks the label: below zero is "Nachlass", above zero "Zuschlag". The
            // amount is padded on the right here, unlike in `betrag`.
            e.TextRechts(80, y, d.differenzCents < 0 ? QStringLiteral("Nachlass") : QStringLiteral("Zuschlag"));
            e.TextRechts(190, y, mitWaehrung(feeadmin::groupedAmount(d.differenzCents).leftJustified(6), waehrung));
        }
        if (zeilen) {
            y += 7;
            linie(e, 25, 190, y);
            e.setSchrift(10, true);
        }
        y += 4;
        e.TextRechts(80, y, QString::number(d.anzahl) + QStringLiteral("  ") + kTeilnehmer);
        e.TextRechts(190, y, bezahlt);
        e.setSchrift(10, false);
    } else {
        y += 5;
        e.TextAus(25, y, QStringLiteral("Startgeld ") + d.wettbewerb);
        e.TextRechts(190, y, bezahlt);
    }
    e.TextAus(25, 235, QStringLiteral("Betrag dankend erhalten"));
    linie(e, 25, 75, 260);
    e.setSchrift(8, false);
    e.TextAus(40, 261, QStringLiteral("Unterschrift"));
    fuss(e, d);
    return beenden(e);
}

bool Abrechnung(PrintEngine& e, const FeePrintData& d)
{
    if (!e.DruckInitialisieren(QPageLayout::Portrait))
        return false;
    const QString waehrung = d.waehrung.trimmed();
    int seite = 1;

    e.setFarbe(Qt::black);
    e.setSchrift(16, true);
    e.TextAus(20, 20, QStringLiteral("Startgeldabrechnung"));
    e.TextAus(20, 30, d.veranstaltung);
    e.setSchrift(10, false);
    e.TextRechts(190, 40, d.veranstaltungsort + QStringLiteral(", ") + d.veranstaltungsdatum);
    linie(e, 20, 190, 47);
    linie(e, 20, 190, 48);

    int y = 58;
    spaltenkoepfe(e, y);
    y += 5;
    linie(e, 20, 190, y);
    y += 2;
    // Rows are 5 mm apart from 65 mm, so the first page holds 42 rows (65 to 270) and each
    // continuation page 47 (40 to 270).
    for (const feeadmin::ClubRow& r : d.vereine) {
        // The footer and the already incremented page number go onto the finished page before
        // `NeueSeite`, so that page shows the number of the page that follows.
        if (y > 270) {
            fuss(e, d);
            ++seite;
            e.setSchrift(10, false);
            e.TextRechts(190, 279, QStringLiteral("Seite %1").arg(seite));
            e.NeueSeite();
            e.setSchrift(12, true);
            e.TextAus(20, 20, QStringLiteral("Fortsetzung Startgeldabrechnung"));
            e.setSchrift(10, false);
            e.TextRechts(190, 25, QStringLiteral("Seite %1").arg(seite));
            linie(e, 20, 190, 30);
            linie(e, 20, 190, 31);
            spaltenkoepfe(e, 33);
            linie(e, 20, 190, 38);
            y = 40;
        }
        e.setSchrift(10, false);
        e.TextAus(20, y, QStringLiteral("  ") + r.club);
        e.TextRechts(95, y, QString::number(r.count) + QStringLiteral("  "));
        e.TextRechts(132, y, betrag(r.totalCents(), waehrung));
        e.TextRechts(158, y, betrag(r.openCents, waehrung));
        e.TextRechts(191, y, betrag(r.paidCents, waehrung));
        y += 5;
    }
    // The sums row is bold and each amount gets a trailing space, which moves the right-aligned
    // sums one character left of the club rows.
    linie(e, 20, 190, y);
    linie(e, 20, 190, y + 1);
    y += 3;
    e.setSchrift(10, true);
    e.TextAus(78, y, QStringLiteral("%1 Meldungen").arg(d.summen.registrations));
    e.TextRechts(132, y, betrag(d.summen.totalCents, waehrung) + u' ');
    e.TextRechts(158, y, betrag(d.summen.openCents, waehrung) + u' ');
    e.TextRechts(191, y, betrag(d.summen.paidCents, waehrung) + u' ');
    fuss(e, d);
    return beenden(e);
}

} // namespace velocan::feeprinting
