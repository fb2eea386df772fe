#pragma once

#include "output/list_options.h"
#include "output/list_rows.h"

#include <QList>
#include <QString>

namespace velocan {

class Session;

// The file media of a result-list run: the lists of the run written into `datei` as an HTML page
// (`medium::HTML`), a CSV list (`medium::CSV`) or the online-certificate file (`medium::Urkunde`).
// Once the file is written the user is told so and asked whether to see it; "Ja" opens it. False,
// after the error was shown, when the file could not be written or the event's results file could
// not be read (without it a runner who gave up would be listed as not started): then nothing is
// written.
bool exportResultLists(Session& session, const Listenoptionen& optionen, const QString& medium,
    const QList<output::ErgebnisListe>& listen, const QString& datei);

} // namespace velocan
