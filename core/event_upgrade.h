#pragma once

#include "core/event_header.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velocan {

// Opening an event file of any program version: its lines are brought to the current format step
// by step, the results file and the error file beside it to the current record layouts, and the
// outcome says what the event sets in the shared state and enables in the main window.
namespace eventupgrade {

    // "VELOCAN - WETTKAMPFDATEI[n]".
    QString versionLine(int version);

    // A file without version tag to version 3: the fee and numbering header lines, the sections
    // "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]" (one line per competition),
    // "[Mannschaftswertung]" and "[Negativliste]", and participant lines whose four time fields
    // become one run time "h:mm:ss,t", minutes and seconds with two digits.
    void DateiUmschluesseln(QStringList& lines);

    // The steps: each brings the lines of the version before it to its own version.
    void upgradeToVersion4(QStringList& lines); // fee header lines, split line, "[Negativliste]", fields 13-16
    void upgradeToVersion5(QStringList& lines); // "[Altersklassenmapping]"
    void upgradeToVersion6(QStringList& lines); // split lines end with ';'
    void upgradeToVersion7(QStringList& lines); // header line 6, the transponder translation
    void upgradeToVersion8(QStringList& lines); // header line 7, the timing system
    void upgradeToVersion9(QStringList& lines); // the version only; its results files: convertResultsFiles
    void upgradeToVersion10(QStringList& lines); // lap mode, laps and start time on block line 2

    // A write of the event file during the upgrade: the lines as they are after the step of that
    // version.
    struct Save {
        int version = 0;
        QStringList lines;
    };

    struct Upgrade {
        std::optional<int> fromVersion; // empty: the file had no version tag
        QStringList lines; // in the current format
        // The writes in their order: after the conversion of an untagged file (3) and after the
        // steps 5, 6 (when there are competitions), 9 and 10. Each leaves a file of that version,
        // which a later load upgrades from there.
        QList<Save> saves;
    };

    // Runs the conversion of an untagged file and every step above the lines' version, in memory.
    // The lines must be untagged or carry a version tag with a number (below the current one).
    Upgrade upgrade(const QStringList& lines);

    // Whether the lines have the current layout: the current version line, "[Veranstaltung]" on
    // line 1, "[Altersklassenmapping]" on line 11, and every section header in its order.
    bool hasCurrentLayout(const QStringList& lines);

    // The file part of step 9: the results file and the error file of the event file `eventPath`
    // are converted where they hold old records, the kind of each record chosen by its competition
    // in `lines` (resultsconversion). `notices` reports torn records left out; on failure nothing
    // more is converted and `failure` says why (HTML for a notice).
    struct ResultsFiles {
        bool ok = true;
        QStringList notices;
        QString failure;
    };
    ResultsFiles convertResultsFiles(const QString& eventPath, const QStringList& lines);

    // What the main window shows of a loaded event and what the event enables there.
    struct EventView {
        QString headline; // event name, five blanks, date
        // The event has competitions: registration, capture, lists, certificates, speaker
        // information.
        bool competitions = false;
        // Its first competition counts laps (capture mask 3 or more): the remaining-metre entry and
        // the lap analysis instead of showing the time file.
        bool lapEvent = false;
    };
    EventView eventView(const QStringList& lines);

    inline const QString kUpgradeNotice = QStringLiteral("Die Wettkampfdatei wurde auf das neueste Datenformat "
                                                         "umgeschlüsselt.");

    // Loading an event file: read it (and its relay file), upgrade an older version, writing the
    // event file and converting its results files on the way, and work out what loading sets.
    // Nothing here touches the document or the shared state; the caller adopts the lines and
    // applies `state` and `view` when `ok`.
    struct EventLoad {
        bool ok = false;
        QStringList lines; // in the current format
        QStringList relay;
        std::optional<int> fromVersion; // the version read (empty for an untagged file)
        bool upgraded = false;
        eventheader::OpenedState state;
        EventView view;
        // Notices to show in this order (HTML): reports of the conversion, the upgrade notice, the
        // timing system of the event. Reports may stand here on failure too.
        QStringList notices;
        QString failure; // why the file was not loaded (HTML); empty when `ok`
    };
    // `zeitmessfamilie`: the timing family of the program; without one the event has no timing
    // system and no notice names it.
    EventLoad LoadEvent(const QString& path, TimingFamily zeitmessfamilie);

} // namespace eventupgrade
} // namespace velocan
