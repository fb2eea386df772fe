/*
 * Shows a borderless splash widget of fixed size, centred on the primary screen. The logo picture
 * is drawn once in the constructor by `drawLogo` and kept as a member. `paintEvent` then draws two
 * bevel frames and that picture on every repaint.
 */
#include "shell/splash_window.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QtMath>

namespace velocan {

namespace {
    // The window is 6 px wider than the picture, which leaves a 3 px border on each side for the
    // bevel lines: (306 - 300) / 2 = 3.
    constexpr int kWindowSize = 306;
    constexpr int kPictureSize = 300;
} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_picture(drawLogo(kPictureSize))
{
    setObjectName(QStringLiteral("Form38"));
    setFixedSize(kWindowSize, kWindowSize);
    // Closing only hides the window; whoever owns it decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Example: an available area 1920 px wide has its centre at x 960, so the window's left
        // edge goes to 960 - 153 = 807.
        move(area.center() - QPoint(kWindowSize / 2, kWindowSize / 2));
    }
}

QPixmap SplashWindow::drawLogo(int size)
{
    // The sky fill below covers the whole pixmap, so none of its uninitialised contents show.
    QPixmap pixmap(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QLinearGradient sky(0, 0, 0, s);
    sky.setColorAt(0.0, QColor(0x1E, 0x4E, 0x8C));
    sky.setColorAt(1.0, QColor(0xB4, 0xC9, 0xEB));
    p.fillRect(QRectF(0, 0, s, s), sky);

    // A stopwatch: the program times runners.
    const QPointF centre(s / 2, s * 0.42);
    // Sizes scale with `size`: at 300 px the dial centre is (150, 126) and its radius is 78.
    const qreal radius = s * 0.26;
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), s * 0.02));
    p.setBrush(QColor(0x50, 0x50, 0x50));
    p.drawRoundedRect(QRectF(centre.x() - s * 0.04, centre.y() - radius - s * 0.09, s * 0.08, s * 0.07), 3, 3);
    QRadialGradient face(centre, radius);
    face.setColorAt(0.0, Qt::white);
    face.setColorAt(1.0, QColor(0xE6, 0xEE, 0xF8));
    p.setBrush(face);
    p.drawEllipse(centre, radius, radius);
    // Twelve ticks 30° apart. The direction (sin, -cos) points up at 0° and turns clockwise on
    // screen; ticks 0, 3, 6 and 9 are drawn twice as thick.
    for (int i = 0; i < 12; ++i) {
        const qreal angle = qDegreesToRadians(i * 30.0);
        const QPointF dir(qSin(angle), -qCos(angle));
        p.setPen(QPen(QColor(0x34, 0x34, 0x34), i % 3 == 0 ? s * 0.012 : s * 0.006));
        p.drawLine(centre + dir * radius * 0.8, centre + dir * radius * 0.92);
    }
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), s * 0.014, Qt::SolidLine, Qt::RoundCap));
    const qreal handAngle = qDegreesToRadians(60.0);
    // The hand points at 60°, that is at the second tick clockwise from the top.
    p.drawLine(centre, centre + QPointF(qSin(handAngle), -qCos(handAngle)) * radius * 0.75);
    p.setBrush(QColor(0x80, 0x00, 0x00));
    p.drawEllipse(centre, s * 0.018, s * 0.018);

    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    // At 300 px the text is 45 px high, centred in the band from 216 to 276 px.
    font.setPixelSize(qRound(s * 0.15));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, s * 0.72, s, s * 0.2), Qt::AlignCenter, QStringLiteral("Velocan"));
    return pixmap;
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    // Two bevels around the picture: raised outside, lowered inside.
    QPainter p(this);
    const QRect outer = rect();
    // The window has no frame of its own, so the palette's window colour forms the background
    // under the bevels.
    p.fillRect(outer, palette().window());
    p.setPen(palette().light().color());
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.setPen(palette().dark().color());
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());
    // With a 306 px window, `rect()` spans 0 to 305, so the inner frame runs from 2 to 302.
    const QRect inner = outer.adjusted(2, 2, -3, -3);
    p.setPen(palette().dark().color());
    p.drawLine(inner.topLeft(), inner.topRight());
    p.drawLine(inner.topLeft(), inner.bottomLeft());
    p.setPen(palette().light().color());
    p.drawLine(inner.bottomLeft(), inner.bottomRight());
    p.drawLine(inner.topRight(), inner.bottomRight());
    // Centred with the 3 px margin on each side, at (3, 3).
    p.drawPixmap((width() - kPictureSize) / 2, (height() - kPictureSize) / 2, m_picture);
}

} // namespace velocan
