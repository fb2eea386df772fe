#pragma once

#include "output/reglists/registration_lists.h"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace velocan {

class Session;
class TBitCheckBox;
struct Listenoptionen;

// "Meldelisten drucken": the registration statistic per club (or per company and club) and the
// printed registration lists of all or the chosen clubs.
class RegistrationListsWindow : public QDialog {
    Q_OBJECT
public:
    RegistrationListsWindow(Session& session, Listenoptionen& optionen, QWidget* parent = nullptr);

    // Chooses the printer; false when cancelled. The print dialog by default.
    void setPrinterChoice(std::function<bool(QPrinter&)> waehlen) { m_printerChoice = std::move(waehlen); }

    QToolButton* m_fontButton = nullptr;
    QLabel* m_courseLabel = nullptr;
    QComboBox* m_courseBox = nullptr;
    QGroupBox* m_sortGroup = nullptr;
    QGroupBox* m_listKindGroup = nullptr;
    TBitCheckBox* m_continuousCheck = nullptr;
    TBitCheckBox* m_feeCheck = nullptr;
    TBitCheckBox* m_resultCheck = nullptr;
    TBitCheckBox* m_skipWithoutResultCheck = nullptr;
    QTableWidget* m_statisticGrid = nullptr;
    QLabel* m_registrationsLabel = nullptr;
    QLabel* m_clubsLabel = nullptr;
    QPushButton* m_printAllButton = nullptr;
    QPushButton* m_printChosenButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    int sortIndex() const;
    int listKindIndex() const;
    void setSortIndex(int index);
    void setListKindIndex(int index);

    void printAllClubs();
    void printChosenClubs();
    void sortByColumn(int spalte);

private:
    void showRegistrationStatistic();
    void feeToggled();
    void resultToggled();
    void chooseFont();
    void printClubs(const QStringList& vereine);
    output::Meldelistenoptionen printOptions() const;

    Session& m_session;
    Listenoptionen& m_options;
    QButtonGroup* m_sortButtons = nullptr;
    QButtonGroup* m_listKindButtons = nullptr;
    output::Statistiksortierung m_statisticSort = output::Statistiksortierung::Alphabetisch;
    output::Meldestatistik m_statistic;
    QString m_fontFamily;
    QString m_currency;
    std::function<bool(QPrinter&)> m_printerChoice;
};

// "&Meldelisten Vereine" of the list output window: the registration lists modally. The shell
// sets ListOutputServices::clubLists to call this.
void openRegistrationLists(Session& session, Listenoptionen& optionen, QWidget* parent);

} // namespace velocan
