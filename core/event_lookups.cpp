/*
 * Answers questions about one event from its file lines and its timing lists: what a competition's
 * block says (capture mask, start time, relay size, split count, net mode), whether a class or
 * participant is male, a participant's net time, and whether a start number has a timing record.
 * Competition lookups go through competitionblocks, and a competition that is not found gives a
 * fixed fallback value instead of an error.
 */
#include "core/event_lookups.h"
#include "core/digits.h"

#include "core/class_sex.h"
#include "core/competition_block.h"
#include "core/event_lines.h"

#include <algorithm>

namespace velocan {

namespace {

    namespace el = eventlines;

} // namespace

// Counts fields from 0, unlike eventlines::field, which counts from 1: n = 0 gives the start
// number field.
QString FeldLesen(const QString& zeile, int n) { return eventlines::field(zeile, n + 1); }

QString ErfassungsmaskeLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const auto block = competitionblocks::find(wettkampfdatei, wettbewerb);
    return block ? block->captureMaskText : QString();
}

// An event without any competition gives -1 rather than an empty value.
std::optional<int> ErsteErfassungsmaske(const QStringList& wettkampfdatei)
{
    const auto block = competitionblocks::first(wettkampfdatei);
    if (!block)
        return -1;
    return block->captureMask;
}

QString StartzeitLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const auto block = competitionblocks::find(wettkampfdatei, wettbewerb);
    return block ? block->startTime : QStringLiteral("00:00");
}

int StaffelgroesseLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const auto block = competitionblocks::find(wettkampfdatei, wettbewerb);
    return block ? block->relaySize : 0;
}

// A competition that is not found gives 0 rather than an empty value.
std::optional<int> ZwischenzeitenAnzahl(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const auto block = competitionblocks::find(wettkampfdatei, wettbewerb);
    if (!block)
        return 0;
    return block->splitCount;
}

int NettomodusLesen(const QStringList& wettkampfdatei, const QString& wettbewerb)
{
    const auto block = competitionblocks::find(wettkampfdatei, wettbewerb);
    return block ? block->netMode : 0;
}

// Gives 1 only for ClassSex::Male and 0 for every other answer, including a class that is not
// found.
int KlasseMaennlich(const QStringList& wettkampfdatei, const QString& wettbewerb, const QString& altersklasse)
{
    return classSex(wettkampfdatei, wettbewerb, altersklasse) == ClassSex::Male ? 1 : 0;
}

bool TeilnehmerMaennlich(const QStringList& wettkampfdatei, const QString& startnummer)
{
    // Walked up to the match rather than through eventlines::section, which would first look for
    // "[Ende]" behind every participant: lists ask this for each of them.
    const int header = el::findLine(wettkampfdatei, el::Teilnehmer, 1);
    if (header < 0)
        return false;
    for (qsizetype i = header + 1; i < wettkampfdatei.size(); ++i) {
        const QString& line = wettkampfdatei.at(i);
        if (line == el::Ende)
            break;
        // Compares the start number text as written, so a line starting "07;" does not match "7".
        if (el::startNumberText(line) == startnummer)
            return KlasseMaennlich(
                       wettkampfdatei, el::field(line, el::FeldWettbewerb), el::field(line, el::FeldAltersklasse))
                == 1;
    }
    return false;
}

// Subtracts the first slot of the first record with this start number from the gross time. For
// example, 1:00:00 with a first slot of 5:00 gives 55:00. When no record exists the start is 0 and
// the net time equals the gross time. Gives an empty value only when the gross time does not
// parse.
std::optional<QString> NettozeitErmitteln(
    int startnummer, const QString& laufzeit, const QList<TZwischenZeiten>& zeitliste, Zeitaufloesung aufloesung)
{
    const std::optional<Laufzeit> gross = StrToLaufzeit(laufzeit);
    if (!gross)
        return std::nullopt;
    Laufzeit start = 0;
    for (const TZwischenZeiten& record : zeitliste) {
        if (record.Startnr == startnummer) {
            // A slot that holds no time (damaged bytes) counts as empty.
            start = timingrecords::daysToMilliseconds(record.LaufZeit[0]).value_or(0);
            break;
        }
    }
    return LaufzeitFormatieren(*gross - start, aufloesung);
}

bool InZeitlisteEnthalten(int startnummer, const QList<TZwischenZeiten>& zeitliste)
{
    return std::any_of(zeitliste.cbegin(), zeitliste.cend(),
        [startnummer](const TZwischenZeiten& record) { return record.Startnr == startnummer; });
}

bool InRundenlisteEnthalten(int startnummer, const QList<TRundenSatz>& rundenliste)
{
    return std::any_of(rundenliste.cbegin(), rundenliste.cend(),
        [startnummer](const TRundenSatz& record) { return record.Startnr == startnummer; });
}

TZwischenZeiten ZeitDatensatzHolen(
    const QStringList& wettkampfdatei, const QString& startnummer, QList<TZwischenZeiten>& zeitliste)
{
    // Text that is not a number gives an empty record before the list is searched.
    const std::optional<int> number = toIntOrNone(startnummer);
    if (!number)
        return {};
    for (TZwischenZeiten& record : zeitliste) {
        if (record.Startnr != *number)
            continue;
        // A split count above the record's slot count is replaced in the caller's list itself (the
        // loop runs by reference). The new value is the competition's split count, or 0 when the
        // competition or its count is missing.
        if (record.MaxZwischenZeiten > TZwischenZeiten::SlotCount) {
            const auto block = competitionblocks::find(wettkampfdatei, record.Disziplin);
            record.MaxZwischenZeiten = block ? block->splitCount.value_or(0) : 0;
        }
        return record;
    }
    return {};
}

} // namespace velocan
