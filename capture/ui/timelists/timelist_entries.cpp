/*
 * Opens the time-list windows. Each entry builds a new window, marks it to be deleted when it
 * closes and shows it without blocking. The merge and the result import check two conditions in
 * order: a client station is refused with the given message, then a missing event file is refused.
 * Either refusal returns nullptr, so callers must handle a null window.
 */
#include "capture/ui/timelists/timelist_entries.h"

#include "capture/ui/timelists/csv_import_window.h"
#include "capture/ui/timelists/merge_windows.h"
#include "capture/ui/timelists/time_import_window.h"
#include "capture/ui/timelists/time_list_editor_window.h"
#include "core/prompter.h"
#include "core/session.h"

namespace velocan {

namespace {
    QWidget* showWindow(QWidget* window)
    {
        // Qt deletes the widget once it closes, so the caller never frees the returned pointer and
        // must not use it after the close.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    }

    bool onServerStation(Session& session, const QString& meldung)
    {
        // Any role other than Client passes, the server included; only a client station is shown
        // the message.
        if (session.state().Netzmodus != NetworkRole::Client)
            return true;
        session.prompter().information(meldung);
        return false;
    }

    bool eventIsOpen(Session& session)
    {
        if (!session.document().WettkampfDateiName().isEmpty())
            return true;
        session.prompter().notice(QStringLiteral("Bitte öffnen Sie zuerst eine Veranstaltungsdatei."));
        return false;
    }
}

QWidget* openTimeListEditor(Session& session, QWidget* parent)
{
    return showWindow(new TimeListEditorWindow(session, parent));
}

QWidget* openTimeImport(Session& session, timeexport::Quelle source, QWidget* parent)
{
    return showWindow(new TimeImportWindow(session, source, parent));
}

QWidget* openTimeListMerge(Session& session, QWidget* parent, std::function<void()> back)
{
    if (!onServerStation(session,
            QStringLiteral(
                "Das Zusammenführen von Zeit- und Zieleinlaufdatei kann nur am Server des Netzwerkes erfolgen."))
        || !eventIsOpen(session))
        return nullptr;
    return showWindow(new MergeChoiceWindow(session, std::move(back), parent));
}

QWidget* openResultImport(Session& session, QWidget* parent)
{
    if (!onServerStation(session, QStringLiteral("Der Ergebnisimport kann nur am Server des Netzwerkes erfolgen."))
        || !eventIsOpen(session))
        return nullptr;
    return showWindow(new CsvImportWindow(session, parent));
}

} // namespace velocan
