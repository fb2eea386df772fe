#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace velocan {

class TBitCheckBox;

// The look of the definition windows' fields: enabled fields white with black text, disabled
// ones grey, and the controls made with their object names.
namespace editorlook {

    QLineEdit* lineEdit(QWidget* parent, const QString& name);
    TBitCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption);

    // Grey $E1E1E1 (age-class and competition fields) or white with black text.
    void setGrey(QWidget* field, bool grey);
    // Grey $E6E6E6 with grey text $808080 (next-number field, range grid) or white with black text.
    void setNextNumberGrey(QWidget* field, bool grey);

} // namespace editorlook
} // namespace velocan
