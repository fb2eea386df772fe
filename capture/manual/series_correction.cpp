/*
 * Builds the changed results of a series correction, and the time calculator's sums, from the
 * event file's lines. planen shifts the stored run time of every participant line of one
 * competition with ZeitenAddieren. It returns either every new result or none, with a German
 * reason. A Lauf then holds that plan and marks start numbers as confirmed, refused or left out,
 * so offen yields only what is still to send. Every time text passes zeitLesen's shape check
 * before StrToLaufzeit reads it.
 */
#include "capture/manual/series_correction.h"

#include "core/competition_block.h"
#include "core/event_lines.h"
#include "core/teilnehmerzeile.h"

#include <QRegularExpression>

namespace velocan {

namespace {
    // The first value that would need three hour digits; ZeitenAddieren and rechnen refuse any
    // result at or above it, and any negative one.
    constexpr Laufzeit kGrenze = 100LL * 3'600'000; // two hour digits

    // StrToLaufzeit counts unreadable parts as 0; a stored result that is no time at all must
    // not become a shifted zero, so the text is checked for the shape of a time first.
    std::optional<Laufzeit> zeitLesen(const QString& text)
    {
        // One or two digits, up to two more colon groups of one or two digits, and an optional
        // comma with one to three digits: "5", "1:02:03,4" and "12:30,05" pass; "123", "1:2:3:4"
        // and an empty text do not.
        static const QRegularExpression form(QStringLiteral("^\\d{1,2}(:\\d{1,2}){0,2}(,\\d{1,3})?$"));
        const QString t = text.trimmed();
        if (!form.match(t).hasMatch())
            return std::nullopt;
        return StrToLaufzeit(t);
    }
}

namespace seriescorrection {

    std::optional<Korrekturmaske> maskFor(int erfassungsmaske, TimingFamily zeitmessfamilie)
    {
        const bool qvx = zeitmessfamilie == TimingFamily::QVX;
        // QVX masks take two fraction digits, the others one; capture mask 0 counts in minutes, 1
        // and 2 in hours, and mask 2 has two hour digits where mask 1 has one.
        switch (erfassungsmaske) {
        case 0:
            return Korrekturmaske { qvx ? QStringLiteral("!00:00,00;1;_") : QStringLiteral("!00:00,0;1;_"),
                QStringLiteral("min") };
        case 1:
            return Korrekturmaske { qvx ? QStringLiteral("!0:00:00,00;1;_") : QStringLiteral("!0:00:00,0;1;_"),
                QStringLiteral("h") };
        case 2:
            return Korrekturmaske { qvx ? QStringLiteral("!00:00:00,00;1;_") : QStringLiteral("!00:00:00,0;1;_"),
                QStringLiteral("h") };
        // Every value besides 0, 1 and 2 falls here, not only the distance masks.
        default:
            return std::nullopt;
        }
    }

    QString distanzMeldung()
    {
        return QStringLiteral("Bei dieser Disziplin k\u00F6nnen Sie keine Zeiten \u00E4ndern, da die gew\u00E4hlte\n\r"
                              "Disziplin nach zur\u00FCckgelegter Strecke ausgewertet wird.");
    }

    std::optional<QString> ZeitenAddieren(
        const QString& laufZeit, const QString& laufZeitOld, bool addition, Zeitaufloesung aufloesung)
    {
        const std::optional<Laufzeit> korrektur = zeitLesen(laufZeit);
        const std::optional<Laufzeit> alt = zeitLesen(laufZeitOld);
        if (!korrektur || !alt)
            return std::nullopt;
        const Laufzeit neu = addition ? *alt + *korrektur : *alt - *korrektur;
        // A shift below zero is refused, so 0:10,0 minus 0:20,0 yields nothing rather than a
        // negative time.
        if (neu < 0 || neu >= kGrenze)
            return std::nullopt;
        return LaufzeitFormatieren(neu, aufloesung);
    }

    Plan planen(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& korrektur, bool addition,
        Zeitaufloesung aufloesung)
    {
        Plan plan;
        // The correction is checked once up front, so a bad value is reported as such and not as
        // the first runner whose time cannot be corrected.
        if (!zeitLesen(korrektur)) {
            plan.fehler = QStringLiteral("Der Korrekturwert \"%1\" ist keine g\u00FCltige Laufzeit.").arg(korrektur);
            return plan;
        }
        const eventlines::Section s = eventlines::readingSection(wettkampfdatei, eventlines::Teilnehmer);
        for (int i = s.valid() ? s.begin : 0; s.valid() && i < s.end; ++i) {
            const QString& line = wettkampfdatei.at(i);
            if (line == eventlines::Ende)
                break;
            // Field 6 names the competition, field 8 holds the stored result and field 1 the start
            // number; lines of other competitions and lines without a result are passed over.
            if (eventlines::field(line, 6) != wettbewerb)
                continue;
            const QString alt = eventlines::field(line, 8);
            if (alt == kNoResult)
                continue;
            const QString nr = eventlines::field(line, 1);
            bool ok = false;
            const qint32 startnummer = nr.toInt(&ok);
            const std::optional<QString> neu = ZeitenAddieren(korrektur, alt, addition, aufloesung);
            // All or nothing: the first line that fails empties the plan and leaves only the
            // reason, so a plan never holds part of a competition.
            if (!ok || !neu) {
                plan.ergebnisse.clear();
                plan.vorher.clear();
                // The reason is chosen in this order: a start number that is no integer, then a
                // stored time that fails the check, otherwise a shift that leaves the range.
                plan.fehler = !ok
                    ? QStringLiteral("Die Startnummer \"%1\" ist keine Zahl; es wurde keine Zeit korrigiert.").arg(nr)
                    : !zeitLesen(alt)
                    ? QStringLiteral("Die Laufzeit \"%1\" der Startnummer %2 kann nicht gelesen werden; es wurde keine "
                                     "Zeit korrigiert.")
                          .arg(alt, nr)
                    : QStringLiteral(
                        "Die Korrektur ergibt f\u00FCr die Startnummer %1 (Laufzeit %2) keine g\u00FCltige Laufzeit; "
                        "es wurde keine Zeit korrigiert.")
                          .arg(nr, alt);
                return plan;
            }
            // vorher keeps the old text by start number, and letzteZeit ends as the time of the
            // last matching line in file order.
            plan.ergebnisse.append({ startnummer, *neu + u';' });
            plan.vorher.insert(startnummer, alt);
            plan.letzteZeit = *neu;
        }
        return plan;
    }

    QString ergebnisMeldung(qsizetype anzahl)
    {
        return QStringLiteral("Es wurden ") + QString::number(anzahl) + QStringLiteral(" Zeiten korrigiert.");
    }

    Lauf::Lauf(QString wettbewerb, QString korrektur, bool addition, Plan plan)
        : m_wettbewerb(std::move(wettbewerb))
        , m_korrektur(std::move(korrektur))
        , m_addition(addition)
        , m_plan(std::move(plan))
    {
    }

    bool Lauf::fuer(const QString& wettbewerb, const QString& korrektur, bool addition) const
    {
        return wettbewerb == m_wettbewerb && korrektur == m_korrektur && addition == m_addition;
    }

    QList<QPair<qint32, QString>> Lauf::offen() const
    {
        // Keeps the plan's order and drops every entry whose start number is in any of the three
        // marked lists; a number is marked as a whole, whatever its text.
        QList<QPair<qint32, QString>> out;
        for (const QPair<qint32, QString>& e : m_plan.ergebnisse)
            if (!m_bestaetigt.contains(e.first) && !m_abgelehnt.contains(e.first) && !m_ausgelassen.contains(e.first))
                out.append(e);
        return out;
    }

    bool Lauf::offen(qint32 startnummer, const QString& ergebnistext) const
    {
        // Builds the open list anew on each call; only an exact pair of number and text still open
        // counts, so a second mark of the same result returns false.
        return offen().contains(qMakePair(startnummer, ergebnistext));
    }

    bool Lauf::bestaetigen(qint32 startnummer, const QString& ergebnistext)
    {
        if (!offen(startnummer, ergebnistext))
            return false;
        m_bestaetigt.append(startnummer);
        return true;
    }

    bool Lauf::ablehnen(qint32 startnummer, const QString& ergebnistext)
    {
        if (!offen(startnummer, ergebnistext))
            return false;
        m_abgelehnt.append(startnummer);
        return true;
    }

    bool Lauf::auslassen(qint32 startnummer, const QString& ergebnistext)
    {
        if (!offen(startnummer, ergebnistext))
            return false;
        m_ausgelassen.append(startnummer);
        return true;
    }

} // namespace seriescorrection

namespace timecalculator {

    QStringList kursstarts(const QStringList& wettkampfdatei, TimingFamily zeitmessfamilie)
    {
        QStringList out;
        // A block's first line is its name, and field 1 of the line two below is its start offset;
        // QList::value gives an empty text past the file's end.
        for (const eventlines::Block& b : competitionblocks::list(wettkampfdatei)) {
            const QString name = wettkampfdatei.value(b.first);
            QString start = eventlines::field(wettkampfdatei.value(b.first + 2), 1);
            if (zeitmessfamilie == TimingFamily::QVX) {
                const qsizetype komma = start.indexOf(u',');
                // With QVX a single fraction digit is padded to two, so "0:05,3" shows as
                // "0:05,30"; offsets without a comma, or with two digits, stay as they are.
                if (komma >= 0 && start.size() - komma - 1 == 1)
                    start += u'0';
            }
            out.append(QStringLiteral("  ") + start + QStringLiteral(" - ") + name);
        }
        return out;
    }

    QString startAusEintrag(const QString& eintrag)
    {
        // "  0:05,30 - 10km" gives "0:05,30"; without the separator the rest is returned whole.
        const QString rest = eintrag.mid(2);
        const qsizetype bis = rest.indexOf(QStringLiteral(" - "));
        return bis >= 0 ? rest.left(bis) : rest;
    }

    std::optional<QString> rechnen(const QString& zeit1, const QString& zeit2, bool addieren, Zeitaufloesung aufloesung)
    {
        // Same checks as ZeitenAddieren, but zeit2 is added to or taken from zeit1.
        const std::optional<Laufzeit> a = zeitLesen(zeit1);
        const std::optional<Laufzeit> b = zeitLesen(zeit2);
        if (!a || !b)
            return std::nullopt;
        const Laufzeit r = addieren ? *a + *b : *a - *b;
        if (r < 0 || r >= kGrenze)
            return std::nullopt;
        return LaufzeitFormatieren(r, aufloesung);
    }

} // namespace timecalculator
} // namespace velocan
