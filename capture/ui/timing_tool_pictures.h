#pragma once

#include <QIcon>

namespace velocan {

// The pictures of the timing window's tool buttons, drawn by the program so that they look the
// same on every desktop, with or without an icon theme.
enum class TimingTool {
    Search, // a magnifying glass
    Insert, // a plus on a list line
    Correct, // a pencil
    Remove, // a red cross
    SetStopwatch, // a clock
    ShowLog, // a page of text
    Calculator, // a calculator
};

QIcon timingToolPicture(TimingTool tool);

} // namespace velocan
