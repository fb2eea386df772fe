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

    void ageFilterChanged(); // also the sex box: the age statistic
    void clubFilterChanged();
    void allEntriesChosen();
    void finishersChosen();
    void sortClubsByColumn(int column);

    QComboBox* m_ageCompetitionBox = nullptr;
    QComboBox* m_sexBox = nullptr;
    QTableWidget* m_ageGrid = nullptr;
    QLabel* m_ageCountLabel = nullptr; // filtered count
    QLabel* m_ageTotalLabel = nullptr; // total count
    QComboBox* m_clubCompetitionBox = nullptr;
    QRadioButton* m_allEntriesRadio = nullptr; // "alle Meldungen"
    QRadioButton* m_finishersRadio = nullptr; // "nur Finisher"
    QTableWidget* m_clubGrid = nullptr;
    QLabel* m_clubCountLabel = nullptr;
    QTableWidget* m_competitionGrid = nullptr;
    QLabel* m_maleEntriesLabel = nullptr; // the five totals under the number columns
    QLabel* m_maleFinishersLabel = nullptr;
    QLabel* m_femaleEntriesLabel = nullptr;
    QLabel* m_femaleFinishersLabel = nullptr;
    QLabel* m_certificatesLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepare();
    void showClubStatistic();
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
