#pragma once

#include "output/reglists/labels.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace velocan {

class Session;

// "Etiketten drucken": one label per participant on sheets of labels, for all participants or
// the selected ones, starting at any label of the first sheet. Not modal; closes and frees
// itself after a print or "A&bbruch".
class LabelsWindow : public QWidget {
    Q_OBJECT
public:
    explicit LabelsWindow(Session& session, QWidget* parent = nullptr);

    // Chooses the printer; false when cancelled. The print dialog by default.
    void setDruckerwahl(std::function<bool(QPrinter&)> waehlen) { m_druckerwahl = std::move(waehlen); }

    QTableWidget* StringAlignGrid1 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit5 = nullptr; // Rand oben
    QSpinBox* UpDown5 = nullptr;
    QLineEdit* Edit6 = nullptr; // Rand unten
    QSpinBox* UpDown6 = nullptr;
    QLineEdit* Edit1 = nullptr; // Spalten
    QSpinBox* UpDown1 = nullptr;
    QLineEdit* Edit2 = nullptr; // Zeilen
    QSpinBox* UpDown2 = nullptr;
    QLineEdit* Edit4 = nullptr; // Druckbeginn: Spalte
    QSpinBox* UpDown4 = nullptr;
    QLineEdit* Edit3 = nullptr; // Druckbeginn: Zeile
    QSpinBox* UpDown3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    void Button1Click();
    void Button2Click();
    // The sheet as the controls describe it.
    output::Etikettenbogen bogen() const;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void UpDown1Click();
    void UpDown2Click();
    void iniSchreiben();

    Session& m_session;
    QList<output::Etikett> m_etiketten;
    std::function<bool(QPrinter&)> m_druckerwahl;
};

// "Starteretiketten &drucken" of the main window and "&Etiketten drucken" of the registration
// import (RegistrationImportHooks::openLabelPrinting, bound to the session by the shell): the
// label window, shown and not modal.
LabelsWindow* openLabelPrinting(Session& session, QWidget* owner);

} // namespace velocan
