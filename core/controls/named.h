#pragma once

#include <QLatin1String>

namespace velocan {

// Gives a widget its component name as object name, so that tests and the look find it by the
// name the window declares it under.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace velocan
