#pragma once

#include "registration/fee_rates.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace velocan {

class EventEditorModel;
class Session;
class TBitCheckBox;

// "Startgeldsätze festlegen": the fee groups of the editor's working copy. Shown beside the
// editor without blocking it; it never saves, the editor does. Closing it leaves fee
// administration and the rates per group in the editor's state and tells the editor.
class FeeRateWindow : public QWidget {
    Q_OBJECT
public:
    // The model and the session outlive the window.
    FeeRateWindow(EventEditorModel& model, Session& session, QWidget* parent = nullptr);

    void showRates();
    void showAllClasses();
    void competitionChanged();
    void perClassToggled();
    void perCompetitionToggled();
    void addRate(); // "&Startgeldsatz hinzufügen  >>>"
    void removeRates(); // "&Bereich löschen" / "&Eintrag löschen"
    void rateRowClicked(int row);

    TBitCheckBox* m_perClassCheck = nullptr; // "&altersklassenabhängiges Startgeld"
    TBitCheckBox* m_perCompetitionCheck = nullptr; // "&disziplinabhängiges Startgeld"
    QComboBox* m_competitionBox = nullptr;
    QLineEdit* m_rate1Edit = nullptr; // "Satz 1 :"
    QLineEdit* m_rate2Edit = nullptr; // "Satz 2 :"
    QListWidget* m_classList = nullptr;
    QTableWidget* m_rateGrid = nullptr;
    QLabel* m_scopeLabel = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;

signals:
    // The window closed; the editor's options page takes over what it left.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a grid row shows: a group row, a class row of a group, or the empty last row.
    struct GridRow {
        int group = 0; // 0: the empty last row
        QString klasse; // empty: the group row
    };
    FeeScope scope() const;
    void fillClassList();
    void updateAddButton();
    QString rateText(const QLineEdit* edit) const;

    EventEditorModel& m_model;
    Session& m_session;
    QList<GridRow> m_rows;
};

} // namespace velocan
