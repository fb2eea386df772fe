#pragma once

#include <QString>

namespace velocan {

// The field a window puts the focus on after a refusal.
enum class EditFocus {
    None,
    Name,
    Sex,
    MinAge,
    MaxAge,
    Grid,
    PresetRate,
    Rate1,
    Rate2,
    CaptureMask,
    SplitCount,
    LapsAdditional,
    LapsExclusive,
    RelaySize,
    StartTime,
    LegNames,
    Kind,
    CompetitionChoice,
    ClassChoice,
};

// Outcome of one action of the event editor: success, or a refusal with its German message.
// A success may carry a message too (a confirmation the window shows); `index` names a row,
// list position or page when the action reports one.
struct EditResult {
    bool ok = true;
    QString message;
    EditFocus focus = EditFocus::None;
    int index = -1;

    static EditResult success(QString text = {}, int at = -1) { return { true, std::move(text), EditFocus::None, at }; }
    static EditResult refused(QString text, EditFocus where = EditFocus::None, int at = -1)
    {
        return { false, std::move(text), where, at };
    }
    explicit operator bool() const { return ok; }
};

} // namespace velocan
