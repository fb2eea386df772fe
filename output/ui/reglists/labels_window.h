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
    void setPrinterChoice(std::function<bool(QPrinter&)> waehlen) { m_printerChoice = std::move(waehlen); }

    QTableWidget* m_participantGrid = nullptr;
    QLabel* m_countLabel = nullptr;
    QComboBox* m_formatBox = nullptr;
    QLineEdit* m_topMarginEdit = nullptr;
    QSpinBox* m_topMarginSpin = nullptr;
    QLineEdit* m_bottomMarginEdit = nullptr;
    QSpinBox* m_bottomMarginSpin = nullptr;
    QLineEdit* m_columnsEdit = nullptr;
    QSpinBox* m_columnsSpin = nullptr;
    QLineEdit* m_rowsEdit = nullptr;
    QSpinBox* m_rowsSpin = nullptr;
    QLineEdit* m_startColumnEdit = nullptr;
    QSpinBox* m_startColumnSpin = nullptr;
    QLineEdit* m_startRowEdit = nullptr;
    QSpinBox* m_startRowSpin = nullptr;
    QPushButton* m_printAllButton = nullptr;
    QPushButton* m_printSelectedButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    void printAll();
    void printSelected();
    // The sheet as the controls describe it.
    output::Etikettenbogen sheet() const;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void columnsChanged();
    void rowsChanged();
    void saveSettings();

    Session& m_session;
    QList<output::Etikett> m_labels;
    std::function<bool(QPrinter&)> m_printerChoice;
};

// "Starteretiketten &drucken" of the main window and "&Etiketten drucken" of the registration
// import (RegistrationImportHooks::openLabelPrinting, bound to the session by the shell): the
// label window, shown and not modal.
LabelsWindow* openLabelPrinting(Session& session, QWidget* owner);

} // namespace velocan
