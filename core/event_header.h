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

    // Sets the shared state from a checked event file: `MappingAktiv` (line 6, only when "0" or
    // "1"), `Zeitmesssystem` (line 7, 0 when not a number, -1 without a timing family),
    // `NummernkreiseAktiv` (only when the flag line reads "True" or "False"), `TeilnehmerAnzahl`,
    // and empties the timing releases of the previous event.
    void applyToState(const QStringList& lines, SharedState& state);

    // True when "[Wettbewerbe]" holds at least one competition.
    bool hasCompetitions(const QStringList& lines);

} // namespace eventheader
} // namespace velocan
