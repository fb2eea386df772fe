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

    void StringGridLesen();
    void ListBox1Komplett();
    void ComboBox1Change();
    void BitCheckBox1Click();
    void BitCheckBox2Click();
    void Button1Click(); // "&Startgeldsatz hinzufügen  >>>"
    void Button2Click(); // "&Bereich löschen" / "&Eintrag löschen"
    void StringAlignGrid1Click(int row);

    TBitCheckBox* BitCheckBox1 = nullptr; // "&altersklassenabhängiges Startgeld"
    TBitCheckBox* BitCheckBox2 = nullptr; // "&disziplinabhängiges Startgeld"
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr; // "Satz 1 :"
    QLineEdit* MaskEdit2 = nullptr; // "Satz 2 :"
    QListWidget* ListBox1 = nullptr;
    QTableWidget* StringAlignGrid1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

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
