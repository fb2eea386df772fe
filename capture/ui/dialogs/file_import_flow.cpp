/*
 * Runs the two file imports of the timing window in a fixed order: choose the file, load and check
 * it, then ask at most one question, then run the import. Each step can end the command with false
 * before the import's data is touched.
 */
#include "capture/ui/dialogs/file_import_flow.h"

#include "core/prompter.h"
#include "core/session.h"

#include <QFileDialog>

namespace velocan::timingimportflow {

namespace {
    // The open dialog starts in the data folder taken from the session settings.
    QString startFolder(Session& session) { return session.settings().get(keys::General::Datenordner); }
}

bool importTextFile(Session& session, TimingFileImport& import, const TimingFileImport::Einstellungen& e,
    QWidget* parent, const QString& path)
{
    // The file first: a cancelled choice or a file of the wrong kind changes nothing.
    const QString datei = !path.isEmpty() ? path
                                          : QFileDialog::getOpenFileName(parent, QStringLiteral("Öffnen"),
                                              startFolder(session), QStringLiteral("Textdatei (*.txt)"));
    if (datei.isEmpty())
        return false;
    const ImportFile f = import.detektionsdateiLaden(datei);
    if (!f.ok()) {
        session.prompter().notice(f.message);
        return false;
    }
    // An empty question means nothing needs confirming. Declining returns before the list is
    // converted.
    const QString frage = import.loeschFrage();
    if (!frage.isEmpty() && !session.prompter().question(frage, SafeAnswer::No))
        return false;
    return import.BrindlelisteKonvertieren(f, e);
}

bool importStartTimes(Session& session, TimingFileImport& import, const TimingFileImport::Einstellungen& e,
    QWidget* parent, const QString& path)
{
    const QString datei = !path.isEmpty()
        ? path
        : QFileDialog::getOpenFileName(parent, QStringLiteral("Öffnen"), startFolder(session),
            QStringLiteral("Velocan Startzeiten (*.txt);;CSV-Import (*.csv)"));
    if (datei.isEmpty())
        return false;
    // A start-time file that fails to load is reported as an error, while a failed text file is
    // only a notice.
    const ImportFile f = import.startzeitdateiLaden(datei);
    if (!f.ok()) {
        session.prompter().error(f.message);
        return false;
    }
    return import.startzeitenImportieren(f, e);
}

} // namespace velocan::timingimportflow
