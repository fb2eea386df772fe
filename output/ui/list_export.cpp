#include "output/ui/list_export.h"

#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/time_text.h"
#include "output/csv_lists.h"
#include "output/html_lists.h"

#include <QApplication>

namespace velocan {

bool exportResultLists(Session& session, const Listenoptionen& optionen, const QString& medium,
    const QList<output::ErgebnisListe>& listen, const QString& datei)
{
    const EventDocument& dokument = session.document();
    const output::ZeitListeLaden zeiten
        = output::ErgebnisseNachladen(dokument.Wettkampfdatei(), dokument.WettkampfDateiName());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fehler;
    if (medium == medium::HTML) {
        const textfile::Status status = output::ErgebnislistenAlsHtmlSchreiben(
            datei, dokument.Wettkampfdatei(), listen, optionen, zeiten.gelesen ? &zeiten.liste : nullptr);
        fehler = status ? QString() : status.message;
    } else {
        const output::CsvQuelle quelle { dokument.Wettkampfdatei(), dokument.Staffelliste(), zeiten.liste, optionen,
            zeitaufloesungFuerFamilie(session.state().Zeitmessfamilie) };
        fehler = medium == medium::Urkunde ? output::OnlineUrkundeSchreiben(datei, quelle, listen)
                                           : output::CsvErgebnislisteSchreiben(datei, quelle, listen);
    }
    QApplication::restoreOverrideCursor();
    if (!fehler.isEmpty()) {
        session.prompter().error(fehler);
        return false;
    }
    if (session.prompter().question(QStringLiteral("Die Daten wurden erfolgreich in die angegebene Datei exportiert."
                                                   "<br /><br />Möchten Sie die Datei anzeigen?"),
            SafeAnswer::No))
        session.DateiOeffnen(datei);
    return true;
}

} // namespace velocan
