#pragma once

#include <QLatin1String>

namespace velocan {

// Gives a widget the object name the window declares it under, so that tests and the look find
// it by that name.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace velocan
