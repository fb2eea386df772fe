/*
 * Creates the editor windows' named line edits and bit check boxes, and switches fields between a
 * white look with black text and one of two grey looks. Both setters go through one helper that
 * writes a base colour and a text colour into the field's own palette.
 */
#include "registration/ui/editor_look.h"

#include "core/controls/bit_check_box.h"

#include <QLineEdit>
#include <QPalette>

namespace velocan::editorlook {

namespace {
    void paint(QWidget* field, const QColor& base, const QColor& text)
    {
        // Starting from the field's current palette keeps every other colour role it already had;
        // only Base and Text are replaced.
        QPalette palette = field->palette();
        // All three colour groups are set, so the colours hold while the window is active or
        // inactive and while the field is disabled.
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            palette.setColor(group, QPalette::Base, base);
            palette.setColor(group, QPalette::Text, text);
        }
        field->setPalette(palette);
    }
} // namespace

QLineEdit* lineEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

TBitCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new TBitCheckBox(parent);
    box->setObjectName(name);
    box->setCaption(caption);
    return box;
}

void setGrey(QWidget* field, bool grey)
{
    if (grey)
        paint(field, QColor(0xE1, 0xE1, 0xE1), QColor(Qt::black));
    else
        paint(field, QColor(Qt::white), QColor(Qt::black));
}

void setNextNumberGrey(QWidget* field, bool grey)
{
    // Unlike setGrey, this grey look also greys the text; both setters return to white with black
    // text when grey is false.
    if (grey)
        paint(field, QColor(0xE6, 0xE6, 0xE6), QColor(0x80, 0x80, 0x80));
    else
        paint(field, QColor(Qt::white), QColor(Qt::black));
}

} // namespace velocan::editorlook
