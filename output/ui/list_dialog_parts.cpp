/*
 * Wraps the standard colour and font dialogs as choosers that give nothing on cancel, and applies
 * a choice to list options or widgets. The tick helpers work as a pair: `enableKeepingTick` parks
 * a ticked box as greyed while disabled, and `takeTick` copies the box into an option on confirm
 * and records the grey state in the options. Medium buttons get ids in their order, so
 * `chosenMedium` yields a list index.
 */
#include "output/ui/list_dialog_parts.h"

#include "core/controls/bit_check_box.h"
#include "output/ui/list_dialogs.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace velocan {

ListColourChoice colourDialogChoice(QWidget* parent)
{
    // The lambda holds the raw parent pointer, so the chooser must not be called after that widget
    // is gone.
    return [parent](const QColor& aktuell) -> std::optional<QColor> {
        const QColor farbe = QColorDialog::getColor(aktuell, parent);
        return farbe.isValid() ? std::optional<QColor>(farbe) : std::nullopt;
    };
}

ListFontChoice fontDialogChoice(QWidget* parent, const QString& title, QFontDialog::FontDialogOptions options)
{
    return [parent, title, options](const QString& aktuell) -> std::optional<QString> {
        bool ok = false;
        // The dialog opens on the current family at size 9; only the family is returned, so a size
        // or style picked is dropped.
        const QFont schrift = QFontDialog::getFont(&ok, QFont(aktuell, 9), parent, title, options);
        return ok ? std::optional<QString>(schrift.family()) : std::nullopt;
    };
}

void chooseBackgroundColour(const ListColourChoice& wahl, Listenoptionen& optionen)
{
    // An empty chooser leaves the options untouched instead of calling an empty std::function,
    // which would throw.
    if (!wahl)
        return;
    if (const auto farbe = wahl(hintergrundFarbe(optionen.General.Hintergrund)))
        optionen.General.Hintergrund = hintergrundText(*farbe);
}

bool chooseFontFamily(const ListFontChoice& wahl, QString& schrift)
{
    if (!wahl)
        return false;
    const auto name = wahl(schrift);
    if (!name)
        return false;
    schrift = *name;
    return true;
}

void setFontFamily(QWidget* widget, const QString& familie)
{
    QFont schrift = widget->font();
    schrift.setFamily(familie);
    widget->setFont(schrift);
}

void enableKeepingTick(TBitCheckBox* box, bool enabled)
{
    using State = TBitCheckBox::CheckBoxState;
    // Only Checked turns Grayed and only Grayed turns back to Checked; an unticked box stays
    // unticked both ways.
    if (!enabled && box->state() == State::Checked)
        box->setState(State::Grayed);
    else if (enabled && box->state() == State::Grayed)
        box->setState(State::Checked);
    box->setEnabled(enabled);
}

void takeTick(Listenoptionen& optionen, const TBitCheckBox& box, bool& option, QStringView name)
{
    option = box.isChecked();
    optionen.grauMerken(name, box.state() == TBitCheckBox::CheckBoxState::Grayed);
}

void takeTick(Listenoptionen& optionen, const TBitCheckBox& box, bool& option, const FlagKey& key)
{
    takeTick(optionen, box, option, Listenoptionen::hakenName(key));
}

QList<QRadioButton*> createMediumButtons(
    QGroupBox* box, QButtonGroup* gruppe, const QList<std::pair<QString, QString>>& medien)
{
    QList<QRadioButton*> knoepfe;
    auto* layout = new QHBoxLayout(box);
    for (const auto& [text, name] : medien) {
        auto* knopf = new QRadioButton(text, box);
        knopf->setObjectName(name);
        // The id equals the button's position: first 0, second 1.
        gruppe->addButton(knopf, static_cast<int>(knoepfe.size()));
        layout->addWidget(knopf);
        knoepfe.append(knopf);
    }
    return knoepfe;
}

// checkedId gives -1 with no button checked; the clamp makes that the first medium, 0.
int chosenMedium(const QButtonGroup* gruppe) { return std::max(gruppe->checkedId(), 0); }

void openListText(Session& session, Listenoptionen& optionen, QWidget* parent, ListTextUse use)
{
    auto* eingabe = new ListTextDialog(session, optionen, parent);
    eingabe->setAttribute(Qt::WA_DeleteOnClose);
    eingabe->setUse(use);
    eingabe->show();
}

QHBoxLayout* buttonRow(QWidget* links, QPushButton* ok, QPushButton* abbruch)
{
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(links);
    // The stretch pushes OK and cancel to the right edge.
    zeile->addStretch();
    zeile->addWidget(ok);
    zeile->addWidget(abbruch);
    return zeile;
}

} // namespace velocan
