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
    void setDruckerwahl(std::function<bool(QPrinter&)> waehlen) { m_druckerwahl = std::move(waehlen); }

    QToolButton* ToolButton1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    TBitCheckBox* BitCheckBox1 = nullptr;
    TBitCheckBox* BitCheckBox2 = nullptr;
    TBitCheckBox* BitCheckBox4 = nullptr;
    TBitCheckBox* BitCheckBox5 = nullptr;
    QTableWidget* StringAlignGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    int sortierungIndex() const; // RadioGroup1
    int listenartIndex() const; // RadioGroup2
    void setSortierungIndex(int index);
    void setListenartIndex(int index);

    void Button1Click();
    void Button2Click();
    void StringAlignGrid1FixedColClick(int spalte);

private:
    void TeilnehmerLesen();
    void BitCheckBox2Click();
    void BitCheckBox4Click();
    void ToolButton1Click();
    void drucken(const QStringList& vereine);
    output::Meldelistenoptionen druckoptionen() const;

    Session& m_session;
    Listenoptionen& m_optionen;
    QButtonGroup* m_sortierung = nullptr;
    QButtonGroup* m_listenart = nullptr;
    output::Statistiksortierung m_statistik = output::Statistiksortierung::Alphabetisch;
    output::Meldestatistik m_aktuell;
    QString m_schrift;
    QString m_waehrung;
    std::function<bool(QPrinter&)> m_druckerwahl;
};

// "&Meldelisten Vereine" of the list output window: the registration lists modally. The shell
// sets ListenausgabeDienste::meldelisten to call this.
void openRegistrationLists(Session& session, Listenoptionen& optionen, QWidget* parent);

} // namespace velocan
