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

class TBitCheckBox;
class TForm6;

// "Startgeldsätze festlegen": the fee groups of the editor's working copy. Shown beside the
// editor without blocking it; it never saves, the editor does.
class TForm43 : public QWidget {
    Q_OBJECT
public:
    TForm43(TForm6& editor, QWidget* parent = nullptr);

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

    TForm6& m_editor;
    QList<GridRow> m_rows;
};

} // namespace velocan
