#pragma once

#include <QObject>

class QLabel;
class QWidget;

namespace velocan {

// Centres a top-level window on the available area of its screen (the primary screen before it
// is shown), pulled back inside that area where it is larger. A window not shown yet is centred
// when it is shown for the first time, at the size it takes then; a shown window at once.
void centreOnScreen(QWidget* window);

// Brings the layouts from `widget`'s parent up to its window up to date at once, so that the
// window's minimum size holds what `widget` asks for now. (A layout otherwise follows a changed
// minimum in a later turn of the event loop, and not at all while its window is hidden.)
void settleLayoutsAbove(QWidget* widget);

// Lets a word-wrapped label ask for the height of its lines at the width its layout gives it. A
// layout counts such a label by a guessed width only, so a window at its minimum height could
// draw the controls below the label over the ones above it (a row of buttons over a grid's last
// rows); with this the window's minimum size holds every line.
void keepWrappedLinesInLayout(QLabel* label);

// Shows a panel over its window instead of in the window's layout, so that opening it never
// makes the window larger than the screen: the panel is a raised child of the window, at its
// preferred size but never larger than the window, centred over the window's area, and kept
// there while the window changes size. The window's own widgets stay where they are.
class PanelOverWindow : public QObject {
    Q_OBJECT
public:
    // `panel` must be a child of the window it is shown over; it starts hidden.
    explicit PanelOverWindow(QWidget* panel);

    void show();
    void hide();
    bool isShown() const;

    // The panel's place inside its window, for a window of `windowSize`.
    static QRect placeFor(const QSize& panelHint, const QSize& windowSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QWidget* m_panel;
};

} // namespace velocan
