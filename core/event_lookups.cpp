#include "core/event_lookups.h"

#include "core/event_lines.h"

#include <algorithm>

namespace velocan {

namespace {

    const QString Wettbewerbe = QStringLiteral("[Wettbewerbe]");
    const QString Sonderwertung = QStringLiteral("[Sonderwertung]");

    std::optional<int> ganzzahl(const QString& text)
    {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        return ok ? std::optional<int>(value) : std::nullopt;
    }

    // Index of the first line equal to `text` at or after `from` and before the line `ende`
    // (or the end of the list); -1 when there is none.
    qsizetype zeileSuchen(const QStringList& zeilen, const QString& text, qsizetype from, const QString& ende = {})
    {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < zeilen.size(); ++i) {
            if (zeilen.at(i) == text)
                return i;
            if (!ende.isEmpty() && zeilen.at(i) == ende)
                return -1;
        }
        return -1;
    }

    // Line `nummer` (1 = the name line) of a competition's block in [Wettbewerbe].
    std::optional<QString> wettbewerbsZeile(const QStringList& zeilen, const QString& wettbewerb, qsizetype nummer)
    {
        const qsizetype abschnitt = zeileSuchen(zeilen, Wettbewerbe, 0);
        if (abschnitt < 0)
            return std::nullopt;
        const qsizetype name = zeileSuchen(zeilen, wettbewerb, abschnitt + 1, Sonderwertung);
        if (name < 0 || name + nummer - 1 >= zeilen.size())
            return std::nullopt;
        return zeilen.at(name + nummer - 1);
    }

    // The competition's split count as read from its third line; 0 when it has none.
    int zwischenzeitenOderNull(const QStringList& zeilen, const QString& wettbewerb)
    {
        const std::optional<QString> zeile = wettbewerbsZeile(zeilen, wettbewerb, 3);
        return zeile ? ganzzahl(FeldLesen(*zeile, 1)).value_or(0) : 0;
    }

    std::optional<int> klasseImMapping(const QStringList& zeilen, const QString& wettbewerb, const QString& klasse)
    {
        const QString ende = QStringLiteral("[Startgeldsaetze]");
        const qsizetype abschnitt = zeileSuchen(zeilen, QStringLiteral("[Altersklassenmapping]"), 0);
        if (abschnitt < 0)
            return std::nullopt;
        const qsizetype block = zeileSuchen(zeilen, wettbewerb, abschnitt + 1, ende);
        if (block < 0)
            return std::nullopt;
        for (qsizetype i = block + 1; i < zeilen.size(); ++i) {
            const QString& zeile = zeilen.at(i);
            if (zeile == u"[------]" || zeile == ende)
                break;
            if (FeldLesen(zeile, 0) == klasse)
                return FeldLesen(zeile, 1) == u"1" ? 1 : 0;
        }
        return std::nullopt;
    }

    int klasseInKlassen(const QStringList& zeilen, const QString& klasse)
    {
        const qsizetype abschnitt = zeileSuchen(zeilen, QStringLiteral("[Klassen]"), 0);
        if (abschnitt < 0)
            return 0;
        const qsizetype zeile = zeileSuchen(zeilen, klasse, abschnitt + 1, Wettbewerbe);
        // The sex is the fourth line of the class's block.
        if (zeile < 0 || zeile + 3 >= zeilen.size())
            return 0;
        return zeilen.at(zeile + 3) == u"1" ? 1 : 0;
    }

} // namespace

QString FeldLesen(const QString& zeile, int n) { return eventlines::field(zeile, n + 1); }

QString ErfassungsmaskeLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const std::optional<QString> zeile = wettbewerbsZeile(wettkampfdatei, wettbewerb, 2);
    return zeile ? FeldLesen(*zeile, 0) : QString();
}

std::optional<int> ErsteErfassungsmaske(const QStringList& wettkampfdatei)
{
    const qsizetype abschnitt = zeileSuchen(wettkampfdatei, Wettbewerbe, 0);
    if (abschnitt < 0 || abschnitt + 1 >= wettkampfdatei.size() || wettkampfdatei.at(abschnitt + 1) == Sonderwertung)
        return -1;
    if (abschnitt + 2 >= wettkampfdatei.size())
        return std::nullopt;
    return ganzzahl(FeldLesen(wettkampfdatei.at(abschnitt + 2), 0));
}

QString StartzeitLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const std::optional<QString> zeile = wettbewerbsZeile(wettkampfdatei, wettbewerb, 2);
    const QString startzeit = zeile ? FeldLesen(*zeile, 3) : QString();
    return startzeit.isEmpty() ? QStringLiteral("00:00") : startzeit;
}

int StaffelgroesseLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const std::optional<QString> zeile = wettbewerbsZeile(wettkampfdatei, wettbewerb, 2);
    return zeile ? ganzzahl(FeldLesen(*zeile, 4)).value_or(0) : 0;
}

std::optional<int> ZwischenzeitenAnzahl(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const std::optional<QString> zeile = wettbewerbsZeile(wettkampfdatei, wettbewerb, 3);
    if (!zeile)
        return 0;
    return ganzzahl(FeldLesen(*zeile, 1));
}

int NettomodusLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const std::optional<QString> zeile = wettbewerbsZeile(wettkampfdatei, wettbewerb, 3);
    return zeile ? ganzzahl(FeldLesen(*zeile, 2)).value_or(0) : 0;
}

int KlasseMaennlich(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& altersklasse)
{
    if (const std::optional<int> gemappt = klasseImMapping(wettkampfdatei, wettbewerb, altersklasse))
        return *gemappt;
    return klasseInKlassen(wettkampfdatei, altersklasse);
}

bool TeilnehmerMaennlich(const QStringList& wettkampfdatei, const QString& startnummer)
{
    const qsizetype abschnitt = zeileSuchen(wettkampfdatei, QStringLiteral("[Teilnehmer]"), 0);
    if (abschnitt < 0)
        return false;
    for (qsizetype i = abschnitt + 1; i < wettkampfdatei.size(); ++i) {
        const QString& zeile = wettkampfdatei.at(i);
        if (zeile == u"[Ende]")
            break;
        if (FeldLesen(zeile, 0) == startnummer)
            return KlasseMaennlich(wettkampfdatei, FeldLesen(zeile, 5), FeldLesen(zeile, 6)) == 1;
    }
    return false;
}

std::optional<QString> NettozeitErmitteln(
    int startnummer, const QString& laufzeit, const QList<TZwischenZeiten>& zeitliste, Zeitaufloesung aufloesung)
{
    const std::optional<Laufzeit> brutto = StrToLaufzeit(laufzeit);
    if (!brutto)
        return std::nullopt;
    Laufzeit start = 0;
    for (const TZwischenZeiten& satz : zeitliste) {
        if (satz.Startnr == startnummer) {
            // A slot that holds no time (damaged bytes) counts as empty.
            start = timingrecords::daysToMilliseconds(satz.LaufZeit[0]).value_or(0);
            break;
        }
    }
    return LaufzeitFormatieren(*brutto - start, aufloesung);
}

bool InZeitlisteEnthalten(int startnummer, const QList<TZwischenZeiten>& zeitliste)
{
    return std::any_of(zeitliste.cbegin(), zeitliste.cend(),
        [startnummer](const TZwischenZeiten& satz) { return satz.Startnr == startnummer; });
}

bool InRundenlisteEnthalten(int startnummer, const QList<TRundenSatz>& rundenliste)
{
    return std::any_of(rundenliste.cbegin(), rundenliste.cend(),
        [startnummer](const TRundenSatz& satz) { return satz.Startnr == startnummer; });
}

TZwischenZeiten ZeitDatensatzHolen(
    const QStringList& wettkampfdatei, const QString& startnummer, QList<TZwischenZeiten>& zeitliste)
{
    const std::optional<int> nummer = ganzzahl(startnummer);
    if (!nummer)
        return {};
    for (TZwischenZeiten& satz : zeitliste) {
        if (satz.Startnr != *nummer)
            continue;
        if (satz.MaxZwischenZeiten > TZwischenZeiten::SlotCount)
            satz.MaxZwischenZeiten = zwischenzeitenOderNull(wettkampfdatei, satz.Disziplin);
        return satz;
    }
    return {};
}

} // namespace velocan
