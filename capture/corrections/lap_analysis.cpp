/*
 * Reads the lap records of a lap event from the results file that belongs to the event document,
 * together with the participants' names and clubs and the team scoring competitions. It then
 * builds table rows for one runner or for a club's team, averages the lap times, marks laps that
 * deviate, and exports the rows as semicolon text. laden() must run first: it clears and fills the
 * lists and maps that every other method reads. Times in the rows are milliseconds on one day's
 * clock.
 */
#include "capture/corrections/lap_analysis.h"

#include "capture/corrections/corrections_common.h"
#include "capture/corrections/lap_capture.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/team_scoring_blocks.h"
#include "core/teilnehmerzeile.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velocan {

namespace el = eventlines;

namespace {
    // 86 400 000 ms.
    constexpr Laufzeit kTag = 24LL * 3'600'000;

    // The time from `frueher` to `spaeter` on the clock of one day: a passing after midnight
    // wraps, equal times are no lap at all (not a whole day).
    Laufzeit spanne(Laufzeit frueher, Laufzeit spaeter)
    {
        // For example, 23:59:00 (86 340 000) to 00:01:00 (60 000) gives 86 400 000 − 86 340 000 +
        // 60 000 = 120 000 ms.
        return spaeter >= frueher ? spaeter - frueher : kTag - frueher + spaeter;
    }
} // namespace

QStringList RundenAnalyse::spaltenKoepfe()
{
    // Ten columns, in the same order as `zellen` in zeilen(); index 9 is the lap time.
    return { "Lfd.-Nr.", "Startnr", "Name", "Runden", "Restmeter", "Gesamt", "Startzeit", "Laufzeit", "Uhrzeit",
        "Rundenzeit" };
}

QString RundenAnalyse::laden(const EventDocument& document)
{
    m_saetze.clear();
    m_laeufer.clear();
    m_wertungen.clear();
    const QStringList& lines = document.Wettkampfdatei();
    // A non-empty text is the reason the event cannot be analysed, and it is passed back as it is.
    if (const QString nein = rundenEventPruefen(lines); !nein.isEmpty())
        return nein;
    RundenDatei datei(Zeitdateiname(document.WettkampfDateiName()));
    if (const QString fehler = datei.laden(); !fehler.isEmpty())
        return fehler;
    m_saetze = datei.saetze();

    // Only numbers with at least one lap record get a name entry; for a repeated number the first
    // participant line is kept.
    QSet<qint32> mitSatz;
    for (const TRundenSatz& r : std::as_const(m_saetze))
        mitSatz.insert(r.Startnr);
    m_teilnehmerzeilen.clear();
    const el::Section s = el::readingSection(lines, el::Teilnehmer);
    if (s.valid()) {
        // Reading stops at the section's end or its "Ende" line. Every participant line is kept
        // for the team lookups, including lines without lap records.
        for (int i = s.begin; i < s.end && lines.at(i) != el::Ende; ++i) {
            m_teilnehmerzeilen.append(lines.at(i));
            const std::optional<int> nr = el::startNumber(lines.at(i));
            if (!nr || !mitSatz.contains(*nr) || m_laeufer.contains(*nr))
                continue;
            const Teilnehmerzeile z = Teilnehmerzeile::parse(lines.at(i));
            // Name, first name and club get a leading blank for display; the competition does not.
            m_laeufer.insert(*nr, { u' ' + z.Name, u' ' + z.Vorname, u' ' + z.Verein, z.Wettbewerb });
        }
    }
    for (const TeamScoringBlock& b : teamscoringblocks::all(lines))
        if (!m_wertungen.contains(b.competition))
            m_wertungen.append(b.competition);
    return {};
}

// Each number once, in ascending order.
QList<qint32> RundenAnalyse::startnummern() const
{
    QList<qint32> nummern;
    QSet<qint32> gesehen;
    for (const TRundenSatz& r : m_saetze)
        if (!gesehen.contains(r.Startnr)) {
            gesehen.insert(r.Startnr);
            nummern.append(r.Startnr);
        }
    std::sort(nummern.begin(), nummern.end());
    return nummern;
}

QString RundenAnalyse::anzeigeName(qint32 startnr) const
{
    const auto it = m_laeufer.constFind(startnr);
    // Because of the stored blanks, "Muster" and "Max" give " Muster,  Max". An unknown number
    // gives an empty text.
    return it == m_laeufer.cend() ? QString() : it->name + QStringLiteral(", ") + it->vorname;
}

QString RundenAnalyse::wettbewerbVon(qint32 startnr) const
{
    // The competition of the runner's first record in file order.
    for (const TRundenSatz& r : m_saetze)
        if (r.Startnr == startnr)
            return r.Disziplin;
    return {};
}

Laufzeit RundenAnalyse::tageszeit(double storedDays)
{
    if (!std::isfinite(storedDays))
        return 0;
    const std::optional<qint64> ms = timingrecords::daysToMilliseconds(storedDays);
    if (!ms)
        return 0;
    // The double modulo also folds negative values: −3 600 000 becomes 82 800 000 (23:00).
    // Non-finite or unconvertible values give 0.
    return ((*ms % kTag) + kTag) % kTag;
}

QString RundenAnalyse::zeitText(Laufzeit ms)
{
    // Negative values are shown as 0. The tenth digit is cut off, not rounded: 3 723 450 gives
    // "1:02:03,4".
    ms = std::max<Laufzeit>(0, ms);
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3'600'000)
        .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000 / 100);
}

// This reverses zeitText(). Hours are taken modulo 24, unreadable parts count as 0, and only the
// first digit after the comma is read. For example, "25:10:05,37" gives 4 205 300 ms.
Laufzeit RundenAnalyse::zeitErmitteln(const QString& text)
{
    const qsizetype komma = text.indexOf(u',');
    const QStringList teile = text.left(komma < 0 ? text.size() : komma).split(u':');
    const auto zahl = [](const QString& t) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        return ok ? n : 0;
    };
    const int stunden = teile.size() > 0 ? zahl(teile.at(0)) % 24 : 0;
    const int minuten = teile.size() > 1 ? zahl(teile.at(1)) : 0;
    const int sekunden = teile.size() > 2 ? zahl(teile.at(2)) : 0;
    const int zehntel = komma < 0 ? 0 : zahl(text.mid(komma + 1, 1));
    return ((stunden * 60LL + minuten) * 60 + sekunden) * 1000 + zehntel * 100;
}

QList<RundenAnalyse::Zeile> RundenAnalyse::zeilen(
    const std::function<bool(const TRundenSatz&)>& auswahl, bool mitRundenzeit, const QString& vereinPraefix) const
{
    QList<Zeile> zeilen;
    for (const TRundenSatz& r : m_saetze) {
        // Records without laps or outside the selection are skipped, and the row number counts
        // only the rows kept.
        if (r.Runden <= 0 || !auswahl(r))
            continue;
        Zeile z;
        z.startnr = r.Startnr;
        z.startzeit = tageszeit(r.Startzeit);
        z.laufzeit = tageszeit(r.Laufzeit);
        QString name = anzeigeName(r.Startnr);
        // Only whether the prefix is null matters: any non-null prefix, even an empty one, puts
        // the club and " - " before the name, and its own text is never inserted.
        if (!vereinPraefix.isNull()) {
            const auto it = m_laeufer.constFind(r.Startnr);
            name = (it == m_laeufer.cend() ? QString() : it->verein) + QStringLiteral(" - ") + name;
        }
        // Non-finite distances are shown as 0. Remaining metres have no decimals and the total has
        // three.
        const double gesamt = std::isfinite(r.Gesamtstrecke) ? static_cast<double>(r.Gesamtstrecke) : 0.0;
        const double rest = std::isfinite(r.Restmeter) ? static_cast<double>(r.Restmeter) : 0.0;
        z.zellen = { QString::number(zeilen.size() + 1), QString::number(r.Startnr), name, QString::number(r.Runden),
            deutscheZahl(rest, 0), deutscheZahl(gesamt, 3), zeitText(z.startzeit), zeitText(z.laufzeit),
            zeitText(tageszeit(r.Uhrzeit)), QString() };
        if (mitRundenzeit) {
            // The first row's lap runs from its start time; every later row's lap runs from the
            // previous kept row's run time.
            z.rundenzeit
                = zeilen.isEmpty() ? spanne(z.startzeit, z.laufzeit) : spanne(zeilen.last().laufzeit, z.laufzeit);
            z.zellen[9] = zeitText(z.rundenzeit);
        }
        zeilen.append(z);
    }
    return zeilen;
}

QList<RundenAnalyse::Zeile> RundenAnalyse::einzel(qint32 startnr, bool mitRundenzeit) const
{
    // Start number 0 selects every record.
    return zeilen([startnr](const TRundenSatz& r) { return startnr == 0 || r.Startnr == startnr; }, mitRundenzeit);
}

QStringList RundenAnalyse::teamWertungen() const { return m_wertungen; }

QStringList RundenAnalyse::vereine(const QString& wertung) const
{
    QStringList vereine;
    for (const QString& line : m_teilnehmerzeilen) {
        const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
        if (z.Wettbewerb == wertung && !vereine.contains(z.Verein))
            vereine.append(z.Verein);
    }
    std::sort(vereine.begin(), vereine.end());
    return vereine;
}

QString RundenAnalyse::startnummernFeld(const QString& wertung, const QString& verein) const
{
    // The result has the form "-12-15-", so team() can match whole numbers: "-1-" does not occur
    // in "-12-".
    QString feld = QStringLiteral("-");
    for (const QString& line : m_teilnehmerzeilen) {
        const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
        if (z.Wettbewerb == wertung && z.Verein == verein)
            feld += z.Startnummer + u'-';
    }
    return feld;
}

QList<RundenAnalyse::Zeile> RundenAnalyse::team(const QString& wertung, const QString& verein, bool mitRundenzeit) const
{
    if (verein.isEmpty())
        return zeilen([&](const TRundenSatz& r) { return r.Disziplin == wertung; }, mitRundenzeit, QStringLiteral(""));
    const QString feld = startnummernFeld(wertung, verein);
    return zeilen([&](const TRundenSatz& r) { return feld.contains(u'-' + QString::number(r.Startnr) + u'-'); },
        mitRundenzeit, QStringLiteral(""));
}

std::optional<Laufzeit> RundenAnalyse::durchschnitt(const QList<Zeile>& zeilen, bool ersteIgnorieren)
{
    const qsizetype n = zeilen.size();
    // Fewer than two rows give no average.
    if (n < 2)
        return std::nullopt;
    if (ersteIgnorieren)
        return spanne(zeilen.first().laufzeit, zeilen.last().laufzeit) / (n - 1);
    return spanne(zeilen.first().startzeit, zeilen.last().laufzeit) / n;
}

bool RundenAnalyse::markieren(QList<Zeile>& zeilen, Laufzeit durchschnitt, bool ersteIgnorieren)
{
    bool markiert = false;
    for (qsizetype i = ersteIgnorieren ? 1 : 0; i < zeilen.size(); ++i) {
        Zeile& z = zeilen[i];
        const double abweichung = std::abs(static_cast<double>(z.rundenzeit - durchschnitt));
        z.markierung = 0;
        // With an average of 900 000, a lap of 1 200 000 is 300 000 off (over 270 000) and gets
        // level 1; a lap of 1 500 000 is 600 000 off (over 540 000) and gets level 2. A skipped
        // first row keeps its marking as it was.
        if (abweichung > 0.3 * static_cast<double>(durchschnitt))
            z.markierung = 1;
        if (abweichung > 0.6 * static_cast<double>(durchschnitt))
            z.markierung = 2;
        markiert = markiert || z.markierung > 0;
    }
    return markiert;
}

QStringList RundenAnalyse::exportZeilen(bool teamModus, const Fortschritt& fortschritt) const
{
    QStringList lines;
    lines.append(spaltenKoepfe().join(u';') + QStringLiteral(";Strecke;"));
    const auto zeileText
        = [](const Zeile& z, const QString& strecke) { return z.zellen.join(u';') + u';' + strecke + u';'; };
    // In single mode each runner's rows, with lap times, are followed by one blank line, and
    // progress is reported once per runner.
    if (!teamModus) {
        const QList<qint32> nummern = startnummern();
        int schritt = 0;
        for (qint32 nr : nummern) {
            const QList<Zeile> rows = einzel(nr, true);
            for (const Zeile& z : rows)
                lines.append(zeileText(z, QString()));
            if (!rows.isEmpty())
                lines.append(QString());
            if (fortschritt)
                fortschritt(++schritt, static_cast<int>(nummern.size()));
        }
        return lines;
    }
    int schritt = 0;
    // In team mode the rows are grouped by competition and club, the competition fills the
    // "Strecke" column, and progress is reported once per competition.
    for (const QString& wertung : m_wertungen) {
        for (const QString& verein : vereine(wertung)) {
            const QList<Zeile> rows = team(wertung, verein, true);
            if (rows.isEmpty())
                continue;
            for (const Zeile& z : rows)
                lines.append(zeileText(z, wertung));
            lines.append(QString());
        }
        if (fortschritt)
            fortschritt(++schritt, static_cast<int>(m_wertungen.size()));
    }
    return lines;
}

textfile::Status RundenAnalyse::exportieren(const QString& path, bool teamModus, const Fortschritt& fortschritt) const
{
    // All lines are built in memory first, then written in one go; the writer's status is
    // returned.
    return textfile::writeLines(path, exportZeilen(teamModus, fortschritt));
}

} // namespace velocan
