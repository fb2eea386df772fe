/*
 * Returns the host name Qt reports for the local machine.
 */
#include "platform/computer_name.h"

#include <QHostInfo>

namespace velocan::platform {

QString computerName() { return QHostInfo::localHostName(); }

} // namespace velocan::platform
