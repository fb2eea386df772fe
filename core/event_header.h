#pragma once

#include "core/shared_state.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// What opening an event file takes from its header: the format version, whether the lines form an
// event file at all, and the header values the whole program works with.
namespace eventheader {

    inline constexpr int kCurrentVersion = 10;

    // The decimal number between "[" and the last character of line 0, nothing when there is none.
    std::optional<int> version(const QString& line0);

    enum class Check { Ok, NotAnEventFile, OtherVersion };
    // `foundVersion` receives the version of an event file of another version (empty when untagged).
    Check check(const QStringList& lines, std::optional<int>* foundVersion = nullptr);

    // Index of header line `number` (2 to 10) as every reader addresses it: lines 2 to 6 relative
    // to "[Veranstaltung]", line 7 absolutely, lines 8 to 10 three to one lines above
    // "[Altersklassenmapping]". -1 when the header is damaged or `number` is outside 2 to 10.
    int lineIndex(const QStringList& lines, int number);
    // The text of that line; empty when it is missing.
    QString lineText(const QStringList& lines, int number);

    // The flags of the header that the whole program works with, as the lines give them.
    struct HeaderFlags {
        std::optional<bool> MappingAktiv; // line 6; only when it reads "0" or "1"
        TimingSystem Zeitmesssystem = TimingSystem::BrindleSeriell; // line 7 (timingSystemFromText)
        std::optional<bool> NummernkreiseAktiv; // the flag line of "[Nummernkreise]", "True" or "False"
    };
    HeaderFlags headerFlags(const QStringList& lines);

    // Sets `MappingAktiv`, `Zeitmesssystem` and `NummernkreiseAktiv` of the state from the lines; a
    // flag the lines do not give leaves the state's value. Used after the event editor saved: a
    // save reloads the event, it does not open it again.
    void applyHeaderFlags(const QStringList& lines, SharedState& state);

    // What opening an event sets in the shared state: the header flags as above, except that
    // without a timing family there is no timing system (`TimingSystem::Keines`), and
    // `TeilnehmerAnzahl`. `apply` also empties the timing releases of the previous event.
    struct OpenedState {
        HeaderFlags flags;
        int TeilnehmerAnzahl = 0;
        void apply(SharedState& state) const;
    };
    OpenedState openedState(const QStringList& lines, TimingFamily zeitmessfamilie);

    // Opening an event: openedState applied to the state.
    void applyToState(const QStringList& lines, SharedState& state);

    // True when "[Wettbewerbe]" holds at least one competition.
    bool hasCompetitions(const QStringList& lines);

} // namespace eventheader
} // namespace velocan
