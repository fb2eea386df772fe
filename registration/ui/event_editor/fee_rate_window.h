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
// editor without blocking it; it never saves, the editor does. Every change of the groups, and
// its closing, leaves fee administration and the rates per group in the editor's state and tells
// the editor, so that the editor saves them while the window is still open. A rate typed and not
// added is asked about before any close drops it.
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
    // The groups changed or the window closed; the editor's options page shows what it left.
    void handedOver();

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
    // Fee administration on while a group exists (line 10 of the header) and the rates per group.
    void handOver();
    QStringList typedRates() const;

    EventEditorModel& m_model;
    Session& m_session;
    QList<GridRow> m_rows;
    // The rates as the boxes showed them when the window opened or last added a group: other
    // rates in them are typed and not added.
    QStringList m_shownRates;
};

} // namespace velocan
