#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace velocan {

// A check box drawn from three glyph pictures (unchecked, checked, greyed) with a caption beside
// it, used instead of the style's check box by most windows of the main program.
class TBitCheckBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(LeftRight Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool AllowGrayed READ allowGrayed WRITE setAllowGrayed)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(CheckBoxState State READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QPixmap CheckedGlyph READ checkedGlyph WRITE setCheckedGlyph)
    Q_PROPERTY(QPixmap UncheckedGlyph READ uncheckedGlyph WRITE setUncheckedGlyph)
    Q_PROPERTY(QPixmap GrayedGlyph READ grayedGlyph WRITE setGrayedGlyph)
    Q_PROPERTY(int CheckedNumGlyphs READ checkedNumGlyphs WRITE setCheckedNumGlyphs)
    Q_PROPERTY(int UncheckedNumGlyphs READ uncheckedNumGlyphs WRITE setUncheckedNumGlyphs)
    Q_PROPERTY(int GrayedNumGlyphs READ grayedNumGlyphs WRITE setGrayedNumGlyphs)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    enum class CheckBoxState { Unchecked, Checked, Grayed };
    Q_ENUM(CheckBoxState)
    // RightJustify: glyph at the left, caption after it; LeftJustify: caption at the left, glyph
    // at the right edge.
    enum class LeftRight { LeftJustify, RightJustify };
    Q_ENUM(LeftRight)

    explicit TBitCheckBox(QWidget* parent = nullptr);
    // A box with its object name and caption, as the windows create theirs.
    static TBitCheckBox* create(QWidget* parent, const char* name, const QString& caption);

    LeftRight alignment() const { return m_alignment; }
    void setAlignment(LeftRight alignment);
    bool allowGrayed() const { return m_allowGrayed; }
    void setAllowGrayed(bool allowGrayed) { m_allowGrayed = allowGrayed; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // True only in the checked state; a greyed box reads as not checked.
    bool isChecked() const { return m_state == CheckBoxState::Checked; }
    void setChecked(bool checked);
    CheckBoxState state() const { return m_state; }
    void setState(CheckBoxState state);

    QPixmap checkedGlyph() const { return m_glyphs[index(CheckBoxState::Checked)].pixmap; }
    QPixmap uncheckedGlyph() const { return m_glyphs[index(CheckBoxState::Unchecked)].pixmap; }
    QPixmap grayedGlyph() const { return m_glyphs[index(CheckBoxState::Grayed)].pixmap; }
    // A null pixmap brings back the built-in picture.
    void setCheckedGlyph(const QPixmap& glyph) { setGlyph(CheckBoxState::Checked, glyph); }
    void setUncheckedGlyph(const QPixmap& glyph) { setGlyph(CheckBoxState::Unchecked, glyph); }
    void setGrayedGlyph(const QPixmap& glyph) { setGlyph(CheckBoxState::Grayed, glyph); }
    int checkedNumGlyphs() const { return m_glyphs[index(CheckBoxState::Checked)].numGlyphs; }
    int uncheckedNumGlyphs() const { return m_glyphs[index(CheckBoxState::Unchecked)].numGlyphs; }
    int grayedNumGlyphs() const { return m_glyphs[index(CheckBoxState::Grayed)].numGlyphs; }
    void setCheckedNumGlyphs(int count) { setNumGlyphs(CheckBoxState::Checked, count); }
    void setUncheckedNumGlyphs(int count) { setNumGlyphs(CheckBoxState::Unchecked, count); }
    void setGrayedNumGlyphs(int count) { setNumGlyphs(CheckBoxState::Grayed, count); }

    // The background; unless set, the window colour inherited from the parent.
    QColor color() const;
    void setColor(const QColor& color);

    // Next state of the click cycle: unchecked -> greyed (with AllowGrayed) or checked,
    // checked -> unchecked, greyed -> checked.
    virtual void toggle();

    // Where painting puts the glyph and the caption, for layout and hit tests.
    QRect glyphRect() const;
    QRect captionRect() const;
    // The part of the current state's bitmap that is painted now (second picture while disabled
    // when the bitmap holds two).
    QPixmap paintedGlyph() const;

    QSize sizeHint() const override;
    // Never squeezed below its own height: a layout short of room would otherwise let the box
    // vanish while it still counts as shown.
    QSize minimumSizeHint() const override;

    // The pictures drawn by the control itself when no bitmap is given (19 x 14 pixels).
    static QPixmap defaultGlyph(CheckBoxState state);

signals:
    // A click by mouse or space bar, after the state has changed. The accelerator toggles
    // without it.
    void clicked();
    // Every change of the state, however it came about.
    void stateChanged(velocan::TBitCheckBox::CheckBoxState state);
    // A key released over the box (not the repeats of a held key). Windows apply a box's effect
    // on this as well as on clicked(), so that toggling by keyboard has the same effect.
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Glyph {
        QPixmap pixmap;
        int numGlyphs = 1;
    };

    static constexpr int index(CheckBoxState state) { return static_cast<int>(state); }
    void setGlyph(CheckBoxState state, const QPixmap& glyph);
    void setNumGlyphs(CheckBoxState state, int count);
    const Glyph& currentGlyph() const { return m_glyphs[index(m_state)]; }
    int glyphWidth() const;
    void click();

    LeftRight m_alignment = LeftRight::RightJustify;
    bool m_allowGrayed = false;
    QString m_caption;
    CheckBoxState m_state = CheckBoxState::Unchecked;
    Glyph m_glyphs[3];
    QColor m_color;
    int m_shortcutId = 0;
    bool m_mousePressed = false;
};

// Runs `effect` both when the box is clicked and when a key is released over it.
template <typename Effect> void connectClickAndKeyUp(TBitCheckBox* box, const QObject* context, Effect effect)
{
    QObject::connect(box, &TBitCheckBox::clicked, context, effect);
    QObject::connect(
        box, &TBitCheckBox::keyReleased, context, [effect](int, Qt::KeyboardModifiers) mutable { effect(); });
}

} // namespace velocan
