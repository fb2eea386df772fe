/*
 * Builds the merge grid from a finish order, a time list and the competition file's lines. Each
 * finisher gets one row, pairing the n-th finisher with the n-th time or with the placeholder once
 * the times run out; each time left over then gets a surplus row. Names come from a start-number
 * index into the competition lines. statusSetzen derives a row's status column from its kind and
 * time and is rerun after each change. The count of times at construction is kept, so the
 * difference message and the first notable row stay put when zeitAendern lengthens the list.
 */
#include "capture/timelists/time_list_merge.h"

#include "core/event_lines.h"

namespace velocan {

namespace el = eventlines;

TimeListMerge::TimeListMerge(
    finishorderfile::FinishOrder zieleinlauf, timelistfile::TimeList zeitliste, const QStringList& wettkampfdatei)
    : m_zieleinlauf(std::move(zieleinlauf))
    , m_zeitliste(std::move(zeitliste))
{
    // Recorded before any change, so later edits do not alter the reported difference.
    m_zeitenBeimZusammenfuehren = zeitAnzahl();
    const QHash<int, int> index = participantresults::teilnehmerIndex(wettkampfdatei);
    const int t = zeitAnzahl();
    // The grid has max(times, finishers) rows; for example, 5 finishers and 7 times give 5
    // finisher rows and 2 surplus rows.
    m_zeilen.reserve(std::max(t, einlaufAnzahl()));
    for (int n = 1; n <= einlaufAnzahl(); ++n) {
        Zeile z;
        z.startnummer = m_zieleinlauf.at(n - 1).number();
        // A finisher beyond the last time shows the placeholder; the time list itself is not
        // lengthened here.
        z.zeit = n <= t ? m_zeitliste.times.at(n - 1) : QString(timelistfile::kPlaceholder);
        const auto zeile = index.constFind(z.startnummer);
        // An unknown start number gets kind NichtGefunden and empty names; a known one keeps the
        // default kind Teilnehmer.
        if (zeile == index.cend()) {
            z.art = Zeilenart::NichtGefunden;
        } else {
            const QString& line = wettkampfdatei.at(*zeile);
            z.vorname = el::field(line, 2);
            z.name = el::field(line, 3);
            z.verein = el::field(line, 4);
        }
        statusSetzen(z);
        m_zeilen.append(z);
    }
    // Surplus rows keep start number 0 and have no names.
    for (int n = einlaufAnzahl() + 1; n <= t; ++n) {
        Zeile z;
        z.art = Zeilenart::Ueberzaehlig;
        z.zeit = m_zeitliste.times.at(n - 1);
        statusSetzen(z);
        m_zeilen.append(z);
    }
}

QString TimeListMerge::laden(const QString& zeitdatei, const QString& zieleinlaufdatei,
    finishorderfile::FinishOrder& zieleinlauf, timelistfile::TimeList& zeitliste)
{
    finishorderfile::FinishOrder einlauf;
    // The finish order is read first, and its failure is returned without reading the time list.
    // The output parameters are set only when both reads succeed.
    const finishorderfile::Status e = finishorderfile::read(zieleinlaufdatei, einlauf);
    if (!e)
        return e.message;
    timelistfile::TimeList zeiten;
    const timelistfile::Status z = timelistfile::read(zeitdatei, zeiten);
    if (!z)
        return z.message;
    zieleinlauf = std::move(einlauf);
    zeitliste = std::move(zeiten);
    return {};
}

void TimeListMerge::statusSetzen(Zeile& z) const
{
    switch (z.art) {
    case Zeilenart::Teilnehmer:
        // A placeholder time means no run time; otherwise the column shows "name, first name" with
        // the same four leading blanks as the constant texts.
        z.status = z.zeit == timelistfile::kPlaceholder
            ? kKeineLaufzeit
            : QStringLiteral("    ") + z.name + QStringLiteral(", ") + z.vorname;
        break;
    case Zeilenart::NichtGefunden:
        z.status = kNichtGefunden;
        break;
    case Zeilenart::Ueberzaehlig:
        z.status = kKeinZieleinlauf;
        break;
    }
}

QString TimeListMerge::abweichungsMeldung() const
{
    // Uses the count from construction; for example, 10 times and 8 finishers report 2 surplus
    // times.
    const int t = m_zeitenBeimZusammenfuehren;
    const int f = einlaufAnzahl();
    if (f < t)
        return QStringLiteral("Es wurde festgestellt, dass ") + QString::number(t - f)
            + QStringLiteral(" Laufzeiten mehr gestoppt wurden, als Läufer das Ziel erreicht haben. ")
            + QStringLiteral("Bitte überprüfen Sie diese Abweichung.");
    if (f > t)
        return QStringLiteral("Es wurde festgestellt, dass ") + QString::number(f - t)
            + QStringLiteral(" Laufzeiten weniger gestoppt wurden, als Läufer das Ziel erreicht haben. ")
            + QStringLiteral("Bitte überprüfen Sie diese Abweichung.");
    return {};
}

int TimeListMerge::ersteAuffaelligeZeile() const
{
    if (m_zeilen.isEmpty())
        return 0;
    const int t = m_zeitenBeimZusammenfuehren;
    const int f = einlaufAnzahl();
    // With more times, row f+1 is the first surplus row; with fewer, row t+1 is the first finisher
    // shown with the placeholder. For example, t=8 and f=10 select row 9.
    if (f < t)
        return f + 1;
    if (f > t)
        return t + 1;
    return 1;
}

QString TimeListMerge::statuszeile(int zeile) const
{
    if (zeile < 1 || zeile > m_zeilen.size())
        return {};
    const Zeile& z = m_zeilen.at(zeile - 1);
    // Finishers with a real time show number, names and club; every other row shows its status
    // text.
    if (z.art == Zeilenart::Teilnehmer && z.zeit != timelistfile::kPlaceholder)
        return QString::number(z.startnummer) + QStringLiteral("  ") + z.vorname + u' ' + z.name + QStringLiteral(",  ")
            + z.verein;
    return z.status;
}

bool TimeListMerge::zeitAendern(int zeile, const QString& zeit)
{
    if (zeile < 1 || zeile > m_zeilen.size() || !timelistfile::isTimeLine(zeit))
        return false;
    const QString text = zeit.trimmed();
    // The count of times as it is now: an earlier change may have lengthened the list.
    const int t = zeitAnzahl();
    if (zeile <= t) {
        m_zeitliste.times[zeile - 1] = text;
    } else {
        // Fills a gap with placeholders. With 3 times, setting row 6 appends placeholders at 4 and
        // 5 and then the time at 6.
        for (int n = t + 1; n < zeile; ++n)
            m_zeitliste.times.append(QString(timelistfile::kPlaceholder));
        m_zeitliste.times.append(text);
    }
    Zeile& z = m_zeilen[zeile - 1];
    z.zeit = text;
    // Rerun so that a placeholder replaced by a real time turns the status from kKeineLaufzeit
    // into the name.
    statusSetzen(z);
    return true;
}

QList<participantresults::Ergebnis> TimeListMerge::ergebnisse() const
{
    QList<participantresults::Ergebnis> liste;
    for (const Zeile& z : m_zeilen) {
        // Only participant rows give results, rows with the placeholder included; NichtGefunden
        // and surplus rows give none.
        if (z.art == Zeilenart::Teilnehmer)
            liste.append({ z.startnummer, z.zeit });
    }
    return liste;
}

QList<int> TimeListMerge::nichtSchreibbar(Zeitaufloesung aufloesung) const
{
    QList<int> zeilen;
    for (int n = 1; n <= m_zeilen.size(); ++n) {
        const Zeile& z = m_zeilen.at(n - 1);
        // Row numbers are 1-based to match the grid.
        if (z.art == Zeilenart::Teilnehmer && !participantresults::leistungstext(z.zeit, aufloesung))
            zeilen.append(n);
    }
    return zeilen;
}

QString TimeListMerge::nichtSchreibbarFrage(Zeitaufloesung aufloesung) const
{
    const QList<int> zeilen = nichtSchreibbar(aufloesung);
    if (zeilen.isEmpty())
        return {};
    QString liste;
    for (const int n : zeilen) {
        const Zeile& z = m_zeilen.at(n - 1);
        // Participant rows lie among the first einlaufAnzahl rows, so the row number n is also the
        // finishing place.
        liste += QStringLiteral("\n\rStartnummer %1 (Platz %2): %3").arg(z.startnummer).arg(n).arg(z.zeit);
    }
    return QStringLiteral("Die folgenden Laufzeiten können nicht als Ergebnis übernommen werden:") + liste
        + QStringLiteral("\n\r\n\rDiese Teilnehmer behalten ihr bisheriges Ergebnis. Sie können die Zeiten mit "
                         "\"Zeit ändern\" korrigieren.\n\r\n\rMöchten Sie die übrigen Laufzeiten trotzdem speichern?");
}

} // namespace velocan
