/*
 * Fills the display's rows. Finish-time courses get a finish list with overall and age-class
 * places. For lap-counting courses, the finish-list mode shows each runner's latest lap with the
 * leaderboards, Gesamtrunden keeps a jubilee text and any other mode a list of every n-th lap
 * overall. `zeitmeldung` and `rundenmeldung` apply single queue lines. `neuAufbauen` and
 * `rundenZaehlen` rebuild from the timing file and then clear the client's queue. Later code
 * matches column text (start number in column 1, course in 5, split in 6), so the padding written
 * here matters.
 */
#include "output/infodisplay/info_display.h"

#include "core/class_sex.h"
#include "core/network/client_part.h"
#include "core/session.h"
#include "output/infodisplay/info_display_text.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cmath>

// The rows of the finish list, the lap list and the jubilee list: filled from the queue's messages
// and rebuilt from the timing file.
namespace velocan::infodisplay {

namespace {

    // The time of day of a record in the long time format.
    QString uhrzeitText(double tage)
    {
        // The value counts days from 30 December 1899, the base used below. A value that cannot be
        // converted gives an empty text.
        const std::optional<qint64> ms = timingrecords::daysToMilliseconds(tage);
        if (!ms)
            return {};
        const QDateTime basis(QDate(1899, 12, 30), QTime(0, 0));
        return basis.addMSecs(*ms).time().toString(QStringLiteral("HH:mm:ss"));
    }

} // namespace

// --- rows from the queue -------------------------------------------------------------------------

void InfoDisplay::zeitmeldung(const QString& zeile)
{
    const std::optional<Zeitmeldung> m = zeitmeldungLesen(zeile);
    if (!m)
        return;
    const std::optional<Teilnehmer> t = teilnehmer(m->startnummer);
    // Messages for start numbers not found among the participants, or for courses not chosen, are
    // dropped.
    if (!t || !m_gewaehlt.contains(t->wettbewerb))
        return;
    zeitZeileFuellen(*m, *t, zeittextLesen(m->zeittext, aufloesung()), m->zeittext);
}

void InfoDisplay::zeitZeileFuellen(const Zeitmeldung& m, const Teilnehmer& t, qint64 zeitMs, const QString& zeittext)
{
    // Each start number enters m_nummern once, however many splits it reports, and statusSetzen
    // counts that list for finish-time courses.
    AddNumber(m_nummern, m.startnummer);
    Zeile z(8);
    QString ak = u' ' + t.altersklasse + u' ';
    if (m.ziel()) {
        const int akPlatz = m_akPlaetze.platz(t.wettbewerb, t.altersklasse, zeitMs);
        int platz = 1;
        // The overall place counts the earlier finish rows of the same course: column 5 trimmed is
        // the course, and column 6 is "E  " only for finishes. A split row leaves the place column
        // empty.
        for (const Zeile& r : std::as_const(m_zeilen))
            if (r.at(5).trimmed() == t.wettbewerb && r.at(6) == u"E  ")
                ++platz;
        z[0] = QStringLiteral("  %1  ").arg(platz);
        // Finish rows add the age-class place in brackets, for example " M40  (2.) ".
        ak = QStringLiteral(" %1  (%2.) ").arg(t.altersklasse, QString::number(akPlatz));
    }
    z[1] = QStringLiteral("  %1  ").arg(m.startnummer);
    z[2] = QStringLiteral("  ") + t.name + QStringLiteral(", ") + t.vorname;
    z[3] = ak;
    z[4] = QStringLiteral("  ") + t.verein;
    z[5] = u' ' + t.wettbewerb + u' ';
    z[6] = m.split + QStringLiteral("  ");
    z[7] = u' ' + zeittext + QStringLiteral("   ");
    m_zeilen.append(z);
    // The newest row becomes the marked row.
    m_markiert = static_cast<int>(m_zeilen.size()) - 1;
    statusSetzen();
}

float InfoDisplay::rundenlaenge()
{
    // A positive lap length is cached. While none has been found, every call reads the timing file
    // again.
    if (m_rundenlaenge > 0.0F)
        return m_rundenlaenge;
    QList<TRundenSatz> saetze;
    // The first record with a positive lap length sets the value.
    if (timingrecords::readFile(Zeitdateiname(m_session.document().WettkampfDateiName()), saetze).ok())
        for (const TRundenSatz& s : std::as_const(saetze))
            if (s.Rundenlaenge > 0.0F) {
                m_rundenlaenge = s.Rundenlaenge;
                break;
            }
    return m_rundenlaenge;
}

QString InfoDisplay::distanz(double meter, int erfassungsmaske) const
{
    // Mask 4 shows kilometres with three decimals, so 12345 m shows as 12.345 km. Any other mask
    // shows rounded metres.
    if (erfassungsmaske == 4)
        return deutsch().toString(meter / 1000.0, 'f', 3) + QStringLiteral(" km ");
    return deutsch().toString(std::round(meter), 'f', 0) + QStringLiteral(" m ");
}

void InfoDisplay::rundenmeldung(const QString& zeile)
{
    const std::optional<Rundenmeldung> m = rundenmeldungLesen(zeile);
    if (!m || !m_gewaehlt.contains(m->wettbewerb))
        return;
    // The message carries the laps before this passage, so the lap just run is one more. For
    // example, 9 laps before at 400 m give lap 10 and 4000 m.
    const int runde = m->runden + 1;
    const double meter = runde * double(rundenlaenge());
    const int erfassungsmaske = maske(m->wettbewerb);
    // In the finish-list mode, each lap replaces the runner's row at the top and offers the runner
    // to a leaderboard. The other modes count the lap first.
    if (m_modus == Anzeigemodus::Einlaufliste) {
        std::optional<Teilnehmer> t = teilnehmer(m->startnummer);
        if (!t)
            return;
        rundenZeileOben(m->startnummer, *t, runde, meter, m->uhrzeit, erfassungsmaske);
        leaderboard(*t, m->startnummer, runde, meter, erfassungsmaske);
        statusSetzen();
        return;
    }
    ++m_rundenGesamt;
    // Only every AnzJubiRunden-th lap overall is shown, and lesen keeps that value at least 1. A
    // lap counts even when its runner is not found.
    if (m_rundenGesamt % m_optionen.AnzJubiRunden != 0)
        return;
    const std::optional<Teilnehmer> t = teilnehmer(m->startnummer);
    // Mode Gesamtrunden keeps only the latest jubilee as text, and any other mode appends a row.
    if (m_modus == Anzeigemodus::Gesamtrunden) {
        if (t)
            m_jubilaeum = FormatGesamtRunden(m_rundenGesamt) + QStringLiteral(". Runde   ") + t->name
                + QStringLiteral(", ") + t->vorname;
    } else if (t) {
        jubilaeumsZeile(m->startnummer, *t, runde, meter, m->uhrzeit, erfassungsmaske);
    }
}

void InfoDisplay::rundenZeileOben(
    int startnummer, const Teilnehmer& t, int runde, double meter, const QString& uhrzeit, int erfassungsmaske)
{
    const QString nr = QString::number(startnummer) + QStringLiteral("   ");
    // The runner's older row is found by the padded start number in column 1. Each runner
    // therefore keeps one row, with the newest first.
    m_zeilen.removeIf([&](const Zeile& z) { return z.at(1) == nr; });
    Zeile z { t.altersklasse, nr, t.name + QStringLiteral(", ") + t.vorname, t.verein,
        QString::number(runde) + QStringLiteral("   "), distanz(meter, erfassungsmaske),
        uhrzeit + QStringLiteral("   ") };
    m_zeilen.prepend(z);
    m_markiert = 0;
}

void InfoDisplay::jubilaeumsZeile(
    int, const Teilnehmer& t, int runden, double meter, const QString& uhrzeit, int erfassungsmaske)
{
    // Column 1 holds the overall lap count at which the jubilee fell, not a start number.
    m_zeilen.append({ t.altersklasse, QString::number(m_rundenGesamt) + QStringLiteral("   "),
        t.name + QStringLiteral(", ") + t.vorname, t.verein, QString::number(runden), distanz(meter, erfassungsmaske),
        uhrzeit });
    m_markiert = static_cast<int>(m_zeilen.size()) - 1;
}

void InfoDisplay::leaderboard(const Teilnehmer& t, int startnummer, int runden, double meter, int erfassungsmaske)
{
    const LeaderboardEintrag e { t.wettbewerb, erfassungsmaske == 4 ? meter / 1000.0 : meter, runden, startnummer,
        t.name + QStringLiteral(", ") + t.vorname, erfassungsmaske };
    // A class the event does not place counts on the women's board, as every runner not male does.
    const bool maennlich
        = classSex(m_session.document().Wettkampfdatei(), t.wettbewerb, t.altersklasse) == ClassSex::Male;
    leaderboardAnbieten(maennlich ? m_maennlich : m_weiblich, e, m_optionen.AnzTopResult);
}

void InfoDisplay::statusSetzen()
{
    // Lap-counting courses count the rows shown, and finish-time courses count the distinct start
    // numbers.
    const qsizetype n = m_courseKind == CourseKind::LapCounting ? m_zeilen.size() : m_nummern.size();
    m_status = QStringLiteral("  %1 Teilnehmer").arg(n);
}

// --- rebuilding ----------------------------------------------------------------------------------

void InfoDisplay::neuAufbauen()
{
    // Every rebuild starts from an empty list, a zero lap total and empty age-class counters, so
    // places are worked out again from the file.
    m_zeilen.clear();
    m_markiert = -1;
    m_rundenGesamt = 0;
    m_akPlaetze.clear();
    const QString pfad = Zeitdateiname(m_session.document().WettkampfDateiName());
    if (m_courseKind == CourseKind::FinishTimes) {
        m_titel = QStringLiteral("Einlaufliste");
        QList<TZwischenZeiten> saetze;
        if (timingrecords::readFile(pfad, saetze).ok()) {
            // Records are sorted by time of day. The sort is stable, so equal times keep their
            // file order, because places depend on arrival order.
            std::stable_sort(saetze.begin(), saetze.end(),
                [](const TZwischenZeiten& a, const TZwischenZeiten& b) { return a.Uhrzeit < b.Uhrzeit; });
            for (const TZwischenZeiten& s : std::as_const(saetze)) {
                const std::optional<Teilnehmer> t = teilnehmer(s.Startnr);
                if (!t || !m_gewaehlt.contains(t->wettbewerb))
                    continue;
                // The split count is clamped to the slot range, and that count minus one indexes
                // LaufZeit. A count of 0 gives 0 ms.
                const int slot = std::clamp(s.ZwischenZeiten, 0, TZwischenZeiten::SlotCount);
                const qint64 ms = slot > 0
                    ? timingrecords::daysToMilliseconds(s.LaufZeit.at(static_cast<std::size_t>(slot - 1))).value_or(0)
                    : 0;
                // A split count beyond the maximum marks a finish. For example, 3 splits with at
                // most 2 read as "E".
                const bool ziel = s.ZwischenZeiten > s.MaxZwischenZeiten;
                const Zeitmeldung m { s.Startnr, ziel ? QStringLiteral("E") : QString::number(s.ZwischenZeiten), {} };
                zeitZeileFuellen(m, *t, ms, LaufzeitFormatieren(ms, aufloesung()));
            }
        }
        statusSetzen();
    } else {
        QList<TRundenSatz> saetze;
        if (timingrecords::readFile(pfad, saetze).ok()) {
            // Records with a zero total distance are left out of every view.
            saetze.removeIf([](const TRundenSatz& s) { return s.Gesamtstrecke == 0.0F; });
            if (m_modus == Anzeigemodus::Einlaufliste) {
                m_maennlich.clear();
                m_weiblich.clear();
                m_titel = QStringLiteral("Top %1").arg(m_optionen.AnzTopResult);
                QList<int> gezeigt;
                // Walking back from the last record keeps only the last record in the file for
                // each runner.
                for (qsizetype i = saetze.size() - 1; i >= 0; --i) {
                    const TRundenSatz& s = saetze.at(i);
                    if (gezeigt.contains(s.Startnr) || !m_gewaehlt.contains(s.Disziplin))
                        continue;
                    const std::optional<Teilnehmer> t = teilnehmer(s.Startnr);
                    if (!t)
                        continue;
                    gezeigt.append(s.Startnr);
                    // The first positive lap length seen fills the cache that rundenlaenge reads
                    // later.
                    if (s.Rundenlaenge > 0.0F && m_rundenlaenge <= 0.0F)
                        m_rundenlaenge = s.Rundenlaenge;
                    const double meter = s.Runden * double(s.Rundenlaenge);
                    // A record's own positive capture mask wins over the course's mask.
                    const int em = s.Charakter > 0 ? s.Charakter : maske(s.Disziplin);
                    QString dist = distanz(meter, em);
                    // Masks above 100 show laps times the participant's feld15, divided by 100, as
                    // an amount with two decimals instead of a distance. For example, 25 laps at
                    // 40 give 10.00.
                    if (em > 100)
                        dist = deutsch().toCurrencyString(s.Runden * zahl(t->feld15) / 100.0, QString(), 2);
                    m_zeilen.append({ t->altersklasse, QString::number(s.Startnr) + QStringLiteral("   "),
                        t->name + QStringLiteral(", ") + t->vorname, t->verein,
                        QString::number(s.Runden) + QStringLiteral("   "), dist, uhrzeitText(s.Uhrzeit) });
                    leaderboard(*t, s.Startnr, s.Runden, meter, em);
                }
                statusSetzen();
            } else {
                m_titel = jubilaeumsTitel(m_optionen.AnzJubiRunden);
                for (const TRundenSatz& s : std::as_const(saetze)) {
                    if (!m_gewaehlt.contains(s.Disziplin))
                        continue;
                    // Every chosen lap record counts toward the total, and the same modulo then
                    // picks the jubilee rows.
                    ++m_rundenGesamt;
                    if (m_rundenGesamt % m_optionen.AnzJubiRunden != 0)
                        continue;
                    if (const std::optional<Teilnehmer> t = teilnehmer(s.Startnr))
                        jubilaeumsZeile(s.Startnr, *t, s.Runden, s.Runden * double(s.Rundenlaenge),
                            uhrzeitText(s.Uhrzeit), s.Charakter > 0 ? s.Charakter : maske(s.Disziplin));
                }
            }
        }
    }
    // Starting the queue timer here resumes message handling, which rotationStarten stops.
    m_tickTimer->start();
    // Everything queued so far is in the file.
    m_session.client().clearEinlaufmeldungen();
}

void InfoDisplay::rundenZaehlen()
{
    // Recounts the lap total from the timing file and leaves the rows alone. The jubilee text
    // names the last jubilee reached: with interval 100 and 250 laps, it names the runner of lap
    // 200.
    m_rundenGesamt = 0;
    m_jubilaeum.clear();
    QList<TRundenSatz> saetze;
    // When the read fails, the total stays 0, the text stays empty and the queue is kept.
    if (!timingrecords::readFile(Zeitdateiname(m_session.document().WettkampfDateiName()), saetze).ok())
        return;
    for (const TRundenSatz& s : std::as_const(saetze)) {
        if (s.Gesamtstrecke == 0.0F || !m_gewaehlt.contains(s.Disziplin))
            continue;
        ++m_rundenGesamt;
        if (m_rundenGesamt % m_optionen.AnzJubiRunden == 0)
            if (const std::optional<Teilnehmer> t = teilnehmer(s.Startnr))
                m_jubilaeum = FormatGesamtRunden(m_rundenGesamt) + QStringLiteral(". Runde   ") + t->name
                    + QStringLiteral(", ") + t->vorname;
    }
    // Clearing the queue afterwards keeps the laps already counted from the file from counting
    // twice.
    m_session.client().clearEinlaufmeldungen();
}

} // namespace velocan::infodisplay
