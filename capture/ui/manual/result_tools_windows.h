#pragma once

#include "capture/manual/result_transfer.h"
#include "capture/manual/series_correction.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace velocan {

class NoticeList;

class Session;
class TimeTextEdit;

// Series correction: shifts every run time of one competition by the same amount. The changed
// results go to the server as a list transfer, which stores them in the event file and tells
// every station; the window itself never writes the file. Each goes through the station's list of
// results' compare, ask and send: it replaces only the result it was computed from unasked. The shift becomes the
// runners' new results once, when the user saves; saving again after the server did not confirm them sends the same
// results, and what the server confirms late counts as done.
class SeriesCorrectionWindow : public QWidget {
    Q_OBJECT
public:
    explicit SeriesCorrectionWindow(Session& session, QWidget* parent = nullptr);

    void competitionChanged();
    void save(); // "&Speichern"

    QComboBox* m_competitionBox = nullptr;
    TimeTextEdit* m_differenceEdit = nullptr;
    QLabel* m_unitLabel = nullptr;
    QRadioButton* m_addRadio = nullptr;
    QRadioButton* m_subtractRadio = nullptr;
    QLabel* m_lastTimeLabel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // Replies that come after their waiting time, told in the window: they arrive while the
    // station may be taking times in another window, whose keys no box may take.
    NoticeList* m_notices = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void send(const QList<QPair<qint32, QString>>& ergebnisse);
    // A correction typed and not saved, or saved and not yet confirmed whole by the server.
    bool correctionUnsaved() const;
    // The window's close question: it stays while its results are on their way, and asks before
    // a correction not saved goes.
    bool askBeforeClosing();
    void listSent();
    void lateResults(const QList<ResultTransfer::ListResult>& results);
    // The results the user kept out with "Nein" at the last "Speichern", in words; empty for none.
    QString keptOutText() const;

    Session& m_session;
    ResultTransfer* m_transfer = nullptr;
    // The correction saved last, until a new one is saved.
    std::optional<seriescorrection::Lauf> m_run;
    QList<qint32> m_keptOut;
};

// "Zeitenrechner": adds a time difference to a stopped time or subtracts it, typically a course's
// start offset.
class TimeCalculatorWindow : public QWidget {
    Q_OBJECT
public:
    explicit TimeCalculatorWindow(Session& session, QWidget* parent = nullptr);

    void courseStartChosen();
    void addTimes(); // "Zeiten addieren"
    void subtractTimes(); // "Zeiten subtrahieren"

    TimeTextEdit* m_stoppedTimeEdit = nullptr; // Zeit 1
    QComboBox* m_courseStartBox = nullptr;
    TimeTextEdit* m_differenceEdit = nullptr; // Zeit 2
    TimeTextEdit* m_resultEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_subtractButton = nullptr;

private:
    void calculate(bool add);
    Session& m_session;
};

} // namespace velocan
