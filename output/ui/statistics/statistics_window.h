#pragma once

#include "output/statistics/event_statistics.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace velocan {

class Session;

// "Statistik": age, club and competition statistics of the current event on screen. The figures
// come from a copy of the participant lines taken when the window is created.
class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsWindow(Session& session, QWidget* parent = nullptr);

    void ComboBox1Change(); // also the sex box: the age statistic
    void ComboBox3Change(); // the club statistic
    void RadioButton1Click();
    void RadioButton2Click();
    void StringAlignGrid2FixedColClick(int column);

    QComboBox* ComboBox1 = nullptr; // competition of the age statistic
    QComboBox* ComboBox2 = nullptr; // sex of the age statistic
    QTableWidget* StringAlignGrid1 = nullptr;
    QLabel* Label1 = nullptr; // filtered count
    QLabel* Label9 = nullptr; // total count
    QComboBox* ComboBox3 = nullptr; // competition of the club statistic
    QRadioButton* RadioButton1 = nullptr; // "alle Meldungen"
    QRadioButton* RadioButton2 = nullptr; // "nur Finisher"
    QTableWidget* StringAlignGrid2 = nullptr;
    QLabel* Label2 = nullptr; // number of clubs
    QTableWidget* StringAlignGrid3 = nullptr;
    QLabel* Label3 = nullptr; // the five totals under the number columns
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowVereinsStatistik();
    void showClubRows();
    void showCompetitionStatistic();

    statistics::EventStatistics m_statistics;
    QList<statistics::ClubCount> m_clubRows;
    bool m_shown = false;
};

// The main window's "&Statistik": the statistics window, not blocking, owned by `parent`; only
// the notice when the event has no participants yet. Returns the window (null for the notice).
StatisticsWindow* openStatistics(Session& session, QWidget* parent);

} // namespace velocan
