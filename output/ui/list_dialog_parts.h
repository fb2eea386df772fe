#pragma once

#include "output/list_options.h"

#include <QColor>
#include <QFontDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QRadioButton;
class QWidget;

namespace velocan {

class Session;
class TBitCheckBox;

// The pieces the start-list and result-list dialogs share: window kind, medium choice, page
// texts, font and colour choice, the grey state of disabled options and the button row.

// Tool windows without border icons, as all small option dialogs of the list output.
inline constexpr Qt::WindowFlags listDialogFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The colour and font choosers of the list dialogs; tests answer them instead of the standard
// dialogs. `colourDialogChoice` asks with the colour dialog, `fontDialogChoice` with the font
// dialog; `chooseBackgroundColour` puts the chosen page colour into the options ("Hintergrund",
// blue-green-red), nothing when cancelled.
using ListColourChoice = std::function<std::optional<QColor>(const QColor& aktuell)>;
using ListFontChoice = std::function<std::optional<QString>(const QString& aktuell)>;
ListColourChoice colourDialogChoice(QWidget* parent);
ListFontChoice fontDialogChoice(
    QWidget* parent, const QString& title = QString(), QFontDialog::FontDialogOptions options = {});
void chooseBackgroundColour(const ListColourChoice& wahl, Listenoptionen& optionen);

// Asks `wahl` for a font family starting from `schrift`; true, with `schrift` replaced, when one
// was chosen.
bool chooseFontFamily(const ListFontChoice& wahl, QString& schrift);
// Shows `widget` (and its children) in the font family `familie`.
void setFontFamily(QWidget* widget, const QString& familie);

// A disabled box keeps a ticked option as the greyed state, so that enabling it again brings the
// tick back; only the ticked state counts as on.
void enableKeepingTick(TBitCheckBox* box, bool enabled);

// Takes the state of `box` into `option` when its dialog is confirmed: only a tick counts as on.
// A grey box (an option that does not apply to the medium or list chosen) counts as off for this
// run, and its tick stays the user's among `optionen.GraueHaken` under `name`: the next list
// dialog shows it ticked again and "Optionen speichern" writes it as on.
void takeTick(Listenoptionen& optionen, const TBitCheckBox& box, bool& option, QStringView name);
void takeTick(Listenoptionen& optionen, const TBitCheckBox& box, bool& option, const FlagKey& key);

// The group "Ausgabeform": one radio button a medium in a row, numbered in order in `gruppe`.
// Each entry is the caption and the object name of its button.
QList<QRadioButton*> createMediumButtons(
    QGroupBox* box, QButtonGroup* gruppe, const QList<std::pair<QString, QString>>& medien);
// The medium chosen in `gruppe`: its number, the first when none is chosen.
int chosenMedium(const QButtonGroup* gruppe);

// What the list-text input is opened for.
enum class ListTextUse { HeadText, FootText, SplitColumnWidth };

// Opens the input of a head text, a foot text or the split-column width without waiting; it
// deletes itself when closed.
void openListText(Session& session, Listenoptionen& optionen, QWidget* parent, ListTextUse use);

// The row under a list dialog: `links` (a check box) at the left, OK and cancel at the right.
QHBoxLayout* buttonRow(QWidget* links, QPushButton* ok, QPushButton* abbruch);

} // namespace velocan
