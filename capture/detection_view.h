#pragma once

#include "core/timing_records.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velocan {

// What the large labels of the timing window show for the last detection.
struct LaeuferAnzeige {
    qint32 startnummer = 0;
    QString zeit; // "1:02:03,4 h" or "15:30,4 min"; empty when no slot holds a time
    QString name; // "Name, Vorname", "Fehldetektion" or "Startnummer nicht gefunden"
    QString klasse; // the age class
    QString status; // "E" finished, "S" start time, else the split as in the grid
};

// What the timing window shows of the processing. Every method does nothing by default.
class DetectionView {
public:
    virtual ~DetectionView() = default;
    // A record of the results file was written (`neu`: appended) for the participant line; its grid
    // row becomes the last one. `zwischenzeit` is the text of the column "Zw.-zeiten".
    virtual void recordWritten(const TZwischenZeiten& /*record*/, const QString& /*teilnehmerzeile*/,
        const QString& /*zwischenzeit*/, bool /*neu*/)
    {
    }
    virtual void showRunner(const LaeuferAnzeige& /*anzeige*/) { }
    // The error file changed; `count` records are in it (enables the menu "&Fehlerliste").
    virtual void errorListChanged(qsizetype /*count*/) { }
    // A line that stores nothing for a fault of the line or of a file, with the German reason.
    virtual void lineRejected(const QString& /*line*/, const QString& /*reason*/) { }
    // Detections that no file took (a full disk), kept until the files take writes again: their
    // lines, oldest first, and the German reason (both empty once the last of them is stored).
    virtual void unstoredDetectionsChanged(const QStringList& /*zeilen*/, const QString& /*grund*/) { }
    // Results that have not reached the server yet: their count and a German text of why (empty
    // when the last of them went out).
    virtual void unsentResultsChanged(qsizetype /*count*/, const QString& /*text*/) { }
    // A panel of the status bar, counted from 0.
    virtual void setStatusText(int /*panel*/, const QString& /*text*/) { }
    // What the processing says on its own (a file that takes no write, a second detection within
    // the lock interval), shown in the window without a box: reading goes on meanwhile.
    virtual void notice(const QString& /*text*/) { }
};

} // namespace velocan
