#pragma once

#include "maintenance/first_name_check.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;

namespace velocan {

class Prompter;
class StarterDatabase;

// "Datenwartung": checks the starter database for first names stored with both sexes, lists them
// and corrects the sex of every starter with the first name of the marked row.
class FirstNameWindow : public QWidget {
    Q_OBJECT
public:
    // The marking of the rows of a faulty first name (light yellow).
    static const QColor kFehlerfarbe;

    // `database` is the starter database of the program folder; connectDatabase opens it.
    FirstNameWindow(StarterDatabase& database, Prompter& prompter, QWidget* parent = nullptr);

    // Connects to the database; "Die Datenbank wurde nicht gefunden" when that fails.
    void connectDatabase();
    // "Datenbank &prüfen".
    void checkDatabase();
    // "Eintrag &korrigieren": corrects the first name of the selected row.
    void correctEntry();
    // Leaves the header and one empty data row.
    void clearRows();

    QTabWidget* m_pages = nullptr;
    QLabel* m_introLabel = nullptr;
    QLabel* m_limitLabel = nullptr;
    QLabel* m_correctionHintLabel = nullptr;
    QPushButton* m_checkButton = nullptr;
    QTableWidget* m_firstNameGrid = nullptr;
    QPushButton* m_correctButton = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_checkedPanel = nullptr; // first names checked
    QLabel* m_faultyPanel = nullptr; // faulty entries

private:
    void showRows(const QList<maintenance::VornameZeile>& zeilen);
    void showFaultyCount();

    StarterDatabase& m_database;
    Prompter& m_prompter;
    maintenance::FirstNameCheck m_check;
    // The rows the grid shows (without its one empty row).
    QList<maintenance::VornameZeile> m_faultyRows;
};

} // namespace velocan
