#pragma once

#include "core/text_file.h"
#include "tests/apps/zezavev_process.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace velocan::test {

// An event file's lines with one course ("10K"), one class (M30) and no participants: enough for
// the program to open it and take registrations.
inline QStringList oneClassEventLines()
{
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2026", "0",
        "0", "False;17", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "[Klassen]", "M30", "30", "34", "1", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;",
        "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "[Teilnehmer]", "[Ende]" };
}

// Makes the program folder `folder` (ending with "/") a server station of the one-class event,
// written to `event`: its configuration loads the event at start and takes requests on a free
// port, and a first unattended run has created the starter database, so the server's start is
// quiet. Gives the port, 0 when something failed (which the test has been told).
inline quint16 prepareOneClassServer(const QString& folder, const QString& runtime, const QString& event)
{
    if (!textfile::writeLines(event, oneClassEventLines()).ok()) {
        ADD_FAILURE() << "event file not written";
        return 0;
    }
    quint16 port = 0;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost)) {
            ADD_FAILURE() << "no free port";
            return 0;
        }
        port = probe.serverPort();
    }
    if (!textfile::writeLines(folder + QStringLiteral("Velocan.Ini"),
            { QStringLiteral("[General]"), QStringLiteral("LoadLastEvent=1"), QStringLiteral("LastEvent=") + event,
                QStringLiteral("[Netzwerk]"), QStringLiteral("Anfrageport=%1").arg(port) })
             .ok()) {
        ADD_FAILURE() << "configuration not written";
        return 0;
    }
    ZezavevProcess prepare(folder, runtime, ZezavevProcess::Mode::QuitAfterStartup);
    if (!prepare.start() || !prepare.waitForFinished()) {
        ADD_FAILURE() << qPrintable(prepare.log());
        return 0;
    }
    return port;
}

} // namespace velocan::test
