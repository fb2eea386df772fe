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

    // `database` is the starter database of the program folder; FormCreate opens it.
    FirstNameWindow(StarterDatabase& database, Prompter& prompter, QWidget* parent = nullptr);

    // Connects to the database; "Die Datenbank wurde nicht gefunden" when that fails.
    void FormCreate();
    // "Datenbank &prüfen".
    void Button2Click();
    // "Eintrag &korrigieren": corrects the first name of the selected row.
    void Button3Click();
    // Leaves the header and one empty data row.
    void StringGridLeeren();

    QTabWidget* PageControl1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button2 = nullptr;
    QTableWidget* StringAlignGrid1 = nullptr;
    QPushButton* Button3 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel1 = nullptr; // first names checked
    QLabel* StatusPanel2 = nullptr; // faulty entries

private:
    void showRows(const QList<maintenance::VornameZeile>& zeilen);
    void showFaultyCount();

    StarterDatabase& m_database;
    Prompter& m_prompter;
    maintenance::FirstNameCheck m_check;
    // The rows the grid shows (without its one empty row).
    QList<maintenance::VornameZeile> m_zeilen;
};

} // namespace velocan
