#pragma once

#include <QString>

namespace velocan::platform {

// This computer's name as the network knows it (`RechnernameLesen`).
QString computerName();

} // namespace velocan::platform
