#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace velocan {

class ResultTransfer;
class Session;
class TimeTextEdit;

// Series correction: shifts every run time of one competition by the same amount. The changed
// results go to the server as a list transfer, which stores them in the event file and tells
// every station; the window itself never writes the file.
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

private:
    void listSent(const QList<qint32>& confirmed, bool complete);

    Session& m_session;
    ResultTransfer* m_transfer = nullptr;
    qsizetype m_sentCount = 0;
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
