/*
 * Writes result lists to a file only after reloading the runners' times from the event's results
 * file; if that reload fails, nothing is written. HTML goes to the HTML writer together with the
 * time list. Any other medium string builds a CSV source using the time resolution of the
 * session's timing family, which goes to the certificate writer for Urkunde and to the CSV list
 * writer otherwise. The wait cursor covers only the writing.
 */
#include "output/ui/list_export.h"

#include "core/event_document.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/time_text.h"
#include "output/csv_lists.h"
#include "output/html_lists.h"

#include <QApplication>

namespace velocan {

namespace {

    QString nichtExportiertText(const QString& datei)
    {
        // %1 receives the file name; the caller appends this text after the reload's own message.
        return QStringLiteral("Die Daten wurden nicht exportiert, weil die Zeiten der Läufer nicht gelesen werden "
                              "konnten. Die Datei \"%1\" wurde nicht geschrieben; eine bereits vorhandene Datei "
                              "dieses Namens bleibt unverändert.")
            .arg(datei);
    }

} // namespace

bool exportResultLists(Session& session, const Listenoptionen& optionen, const QString& medium,
    const QList<output::ErgebnisListe>& listen, const QString& datei)
{
    const EventDocument& dokument = session.document();
    const output::ZeitListeLaden zeiten
        = output::ErgebnisseNachladen(dokument.Wettkampfdatei(), dokument.WettkampfDateiName());
    if (!zeiten.gelesen) {
        // Without the results file's records a runner who started but did not finish would be
        // written as not started, and the split times would be missing: nothing is written.
        session.prompter().error(zeiten.meldung + QStringLiteral("<br /><br />") + nichtExportiertText(datei));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString fehler;
    if (medium == medium::HTML) {
        const textfile::Status status
            = output::ErgebnislistenAlsHtmlSchreiben(datei, dokument.Wettkampfdatei(), listen, optionen, &zeiten.liste);
        // A successful status becomes an empty error text, so every branch reports success the
        // same way.
        fehler = status ? QString() : status.message;
    } else {
        const output::CsvQuelle quelle { dokument.Wettkampfdatei(), dokument.Staffelliste(), zeiten.liste, optionen,
            zeitaufloesungFuerFamilie(session.state().Zeitmessfamilie) };
        fehler = medium == medium::Urkunde ? output::OnlineUrkundeSchreiben(datei, quelle, listen)
                                           : output::CsvErgebnislisteSchreiben(datei, quelle, listen);
    }
    // Restored before any message box, on success and failure alike.
    QApplication::restoreOverrideCursor();
    if (!fehler.isEmpty()) {
        session.prompter().error(fehler);
        return false;
    }
    // True is returned whether or not the user opens the file; No is the safe answer.
    if (session.prompter().question(QStringLiteral("Die Daten wurden erfolgreich in die angegebene Datei exportiert."
                                                   "<br /><br />Möchten Sie die Datei anzeigen?"),
            SafeAnswer::No))
        session.DateiOeffnen(datei);
    return true;
}

} // namespace velocan
