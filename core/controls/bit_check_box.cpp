/*
 * A check box painted by hand from three glyph pictures, one per state, with a caption beside it.
 * The glyph slots start with drawn defaults and can be replaced by bitmaps whose width may hold
 * one or two pictures. The second picture is shown while the box is disabled. glyphRect,
 * captionRect and paintedGlyph give the geometry that sizeHint and paintEvent both use. Mouse
 * release, the space bar and the caption's accelerator all end in toggle, which moves through the
 * state cycle and emits stateChanged. Widget changes that alter size or look trigger both a
 * relayout and a repaint.
 */
#include "core/controls/bit_check_box.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace velocan {

namespace {

    constexpr int kDefaultGlyphWidth = 19;
    constexpr int kDefaultGlyphHeight = 14;
    // One set of flags is used for measuring in captionRect and sizeHint and for drawing in
    // paintEvent, so the measured and drawn captions agree. TextShowMnemonic hides the '&' and
    // underlines the accelerator letter.
    constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

    // A picture without an alpha channel has a transparent colour instead: the colour of its
    // bottom-left pixel, as the program's bitmap glyphs have. Masking it out lets the
    // background show through around the box.
    QPixmap withTransparentColour(const QPixmap& glyph)
    {
        // The copy keeps the caller's pixmap free of the mask set below.
        QPixmap copy = glyph.copy();
        if (copy.isNull() || copy.hasAlphaChannel())
            return copy;
        const QColor transparent = copy.toImage().pixelColor(0, copy.height() - 1);
        // MaskInColor makes every pixel of that colour transparent, not only the corner one.
        copy.setMask(copy.createMaskFromColor(transparent, Qt::MaskInColor));
        return copy;
    }

} // namespace

TBitCheckBox::TBitCheckBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Each slot starts with a drawn picture and the Glyph default of one picture per bitmap.
    for (CheckBoxState state : { CheckBoxState::Unchecked, CheckBoxState::Checked, CheckBoxState::Grayed })
        m_glyphs[index(state)].pixmap = defaultGlyph(state);
    // The starting size before any layout: 17 is also the least height that sizeHint asks for.
    resize(97, 17);
}

QPixmap TBitCheckBox::defaultGlyph(CheckBoxState state)
{
    QImage image(kDefaultGlyphWidth, kDefaultGlyphHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A 13 x 13 box in the middle of the picture, framed in dark grey.
    const QRectF box(3.5, 0.5, 12.0, 12.0);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.0));
    p.setBrush(state == CheckBoxState::Grayed ? QColor(0xD4, 0xD4, 0xD4) : QColor(Qt::white));
    p.drawRect(box);

    if (state != CheckBoxState::Unchecked) {
        QPainterPath tick;
        tick.moveTo(6.0, 6.5);
        tick.lineTo(8.5, 9.0);
        tick.lineTo(13.0, 3.5);
        const QColor tickColour = state == CheckBoxState::Checked ? QColor(0x10, 0x10, 0x10) : QColor(0x80, 0x80, 0x80);
        p.setPen(QPen(tickColour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.end();
    return QPixmap::fromImage(image);
}

void TBitCheckBox::setAlignment(LeftRight alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TBitCheckBox::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Any accelerator of the old caption is released first, so a changed caption never leaves a
    // stale key registered. An id of 0 means none is held.
    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    // The letter after '&' in the caption, e.g. "&Lap" gives Alt+L. A caption without '&' grabs
    // nothing.
    const QKeySequence accelerator = QKeySequence::mnemonic(caption);
    if (!accelerator.isEmpty())
        m_shortcutId = grabShortcut(accelerator);
    updateGeometry();
    update();
}

void TBitCheckBox::setChecked(bool checked) { setState(checked ? CheckBoxState::Checked : CheckBoxState::Unchecked); }

void TBitCheckBox::setState(CheckBoxState state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
    // The signal is emitted after the repaint is queued and only for a real change: setting the
    // current state again stays silent.
    emit stateChanged(state);
}

void TBitCheckBox::setGlyph(CheckBoxState state, const QPixmap& glyph)
{
    Glyph& target = m_glyphs[index(state)];
    // A null pixmap restores the drawn default for that state.
    target.pixmap = glyph.isNull() ? defaultGlyph(state) : withTransparentColour(glyph);
    const int w = target.pixmap.width();
    const int h = target.pixmap.height();
    // A strip of square pictures tells its own count.
    if (h > 0 && w % h == 0)
        target.numGlyphs = std::clamp(w / h, 1, 2);
    updateGeometry();
    update();
}

void TBitCheckBox::setNumGlyphs(CheckBoxState state, int count)
{
    m_glyphs[index(state)].numGlyphs = std::clamp(count, 1, 2);
    update();
}

QColor TBitCheckBox::color() const { return m_color.isValid() ? m_color : palette().color(backgroundRole()); }

void TBitCheckBox::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void TBitCheckBox::toggle()
{
    switch (m_state) {
    case CheckBoxState::Unchecked:
        // With AllowGrayed the cycle is unchecked, greyed, checked, unchecked. Without it, it
        // alternates between unchecked and checked.
        setState(m_allowGrayed ? CheckBoxState::Grayed : CheckBoxState::Checked);
        break;
    case CheckBoxState::Checked:
        setState(CheckBoxState::Unchecked);
        break;
    case CheckBoxState::Grayed:
        setState(CheckBoxState::Checked);
        break;
    }
}

int TBitCheckBox::glyphWidth() const
{
    const Glyph& glyph = currentGlyph();
    // For example, a 26-pixel strip with two pictures gives 13. numGlyphs is at least 1, so the
    // division is defined.
    return glyph.pixmap.width() / glyph.numGlyphs;
}

QRect TBitCheckBox::glyphRect() const
{
    const int w = glyphWidth();
    const int h = currentGlyph().pixmap.height();
    // RightJustify puts the glyph at the left edge, and the other alignment puts it flush with the
    // right edge. The glyph is centred vertically in both cases.
    const int x = m_alignment == LeftRight::RightJustify ? 0 : width() - w;
    return QRect(x, (height() - h) / 2, w, h);
}

QRect TBitCheckBox::captionRect() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.size(kTextFlags, m_caption).width();
    const int textHeight = metrics.height();
    // For RightJustify the caption starts 4 pixels past the glyph; for the other alignment it
    // starts at 1 pixel from the left.
    const int left = m_alignment == LeftRight::RightJustify ? glyphWidth() + 4 : 1;
    const int top = (height() - textHeight) / 2 - 2;
    // The rectangle reaches 2 pixels above and 1 below the text line, leaving room for the focus
    // frame. Intersecting with rect() keeps it inside the widget.
    return QRect(left, top, textWidth, textHeight + 3).intersected(rect());
}

QPixmap TBitCheckBox::paintedGlyph() const
{
    const Glyph& glyph = currentGlyph();
    const int w = glyphWidth();
    // For example, with a two-picture 26 x 13 strip, a disabled box copies from x = 13 and an
    // enabled one from x = 0.
    const int sourceX = (!isEnabled() && glyph.numGlyphs == 2) ? w : 0;
    return glyph.pixmap.copy(sourceX, 0, w, glyph.pixmap.height());
}

TBitCheckBox* TBitCheckBox::create(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new TBitCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setCaption(caption);
    return box;
}

QSize TBitCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.size(kTextFlags, m_caption).width();
    // For example, with the 19 x 14 default glyph and a caption 60 pixels wide, the width is 19 +
    // 4 + 60 + 2 = 85. The height is at least 17.
    const int h = std::max({ 17, currentGlyph().pixmap.height(), metrics.height() + 3 });
    return QSize(glyphWidth() + 4 + textWidth + 2, h);
}

// The whole caption too: a layout short of room grows its window instead of cutting the caption.
QSize TBitCheckBox::minimumSizeHint() const { return sizeHint(); }

void TBitCheckBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Without a colour of its own the box shows whatever it stands on (a group box, a panel),
    // as a transparent check box does.
    if (m_color.isValid())
        p.fillRect(rect(), m_color);

    // The caption is painted before the glyph, and the focus frame goes around the caption only.
    const QRect textRect = captionRect();
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    } else {
        // Engraved look: the text once in the highlight colour, one pixel lower right.
        p.setPen(palette().color(QPalette::Active, QPalette::Light));
        p.drawText(textRect.translated(1, 1), kTextFlags, m_caption);
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    }
    p.drawText(textRect, kTextFlags, m_caption);

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = textRect;
        option.backgroundColor = color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }

    // The glyph is painted last, so it lies over the caption or focus frame where they overlap on
    // a narrow box.
    p.drawPixmap(glyphRect().topLeft(), paintedGlyph());
}

void TBitCheckBox::click()
{
    toggle();
    // clicked() comes after toggle, so its handlers already see the new state.
    emit clicked();
    // The click handler may have hidden or disabled the box meanwhile.
    if (isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
}

bool TBitCheckBox::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Only this box's own accelerator is handled here. It is consumed even when the box cannot
        // take it, so the key goes no further.
        if (shortcut->shortcutId() == m_shortcutId && m_shortcutId != 0) {
            if (isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus) {
                // Focus is asked for first. If the focus does not arrive, the box does not toggle.
                setFocus(Qt::ShortcutFocusReason);
                // Two controls with one accelerator: the key only moves the focus between them.
                if (hasFocus() && !shortcut->isAmbiguous())
                    toggle();
            }
            return true;
        }
    }
    return QWidget::event(event);
}

void TBitCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press is only recorded: the click happens on release, in mouseReleaseEvent.
        m_mousePressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TBitCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const bool wasPressed = m_mousePressed;
        m_mousePressed = false;
        // A press dragged off the box and released elsewhere is no click.
        if (wasPressed && rect().contains(event->position().toPoint()))
            click();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TBitCheckBox::keyPressEvent(QKeyEvent* event)
{
    // Space with Ctrl or Alt is passed on as an ordinary key.
    if (event->key() == Qt::Key_Space && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TBitCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        emit keyReleased(event->key(), event->modifiers());
    QWidget::keyReleaseEvent(event);
}

void TBitCheckBox::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // A change of enabled state switches the painted glyph picture and the caption's engraved
        // look. A font change alters the size hint.
        updateGeometry();
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TBitCheckBox::focusInEvent(QFocusEvent* event)
{
    // Focus in and focus out both repaint, so the focus frame around the caption is shown or
    // removed.
    update();
    QWidget::focusInEvent(event);
}

void TBitCheckBox::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

} // namespace velocan
