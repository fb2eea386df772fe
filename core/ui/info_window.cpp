/*
 * Shows a fixed-size, self-deleting info window with a painted program picture on the left and
 * four text lines on the right. The text lines come from the version block of the running
 * executable and from the timing family passed in. The family line is hidden when no family is
 * set. The picture is drawn in code on a transparent 76 x 76 pixmap.
 */
#include "core/ui/info_window.h"

#include "core/ui/common_look.h"
#include "core/ui/event_windows.h"
#include "core/ui/window_placement.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace velocan {

// A tool window with a title, a system menu and a close button only; there is no minimise or
// maximise button.
InfoWindow::InfoWindow(TimingFamily zeitmessfamilie, QWidget* parent)
    : QDialog(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form21"));
    markIndependentOfEvent(this);
    centreOnScreen(this);
    // Each opening creates a new window, so it is deleted when closed rather than kept hidden.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Info"));

    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("Image1"));
    m_pictureLabel->setPixmap(programPicture());
    // The label's fixed size matches the 76 x 76 pixmap from programPicture, so the picture is
    // never scaled or cut.
    m_pictureLabel->setFixedSize(76, 76);

    m_productLabel = new QLabel(this);
    m_productLabel->setObjectName(QStringLiteral("Label1"));
    QFont large = m_productLabel->font();
    large.setPointSize(20);
    large.setBold(true);
    m_productLabel->setFont(large);
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(QStringLiteral("Label2"));
    m_buildLabel = new QLabel(this);
    m_buildLabel->setObjectName(QStringLiteral("Label3"));
    m_timingFamilyLabel = new QLabel(this);
    m_timingFamilyLabel->setObjectName(QStringLiteral("Label4"));

    auto* lines = new QVBoxLayout;
    lines->addWidget(m_productLabel);
    lines->addWidget(m_versionLabel);
    lines->addWidget(m_buildLabel);
    lines->addWidget(m_timingFamilyLabel);
    lines->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pictureLabel, 0, Qt::AlignTop);
    layout->addSpacing(12);
    layout->addLayout(lines);
    // SetFixedSize makes the window exactly as large as the layout needs, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // All three texts are read from the version block of the program's own executable; an empty
    // product name falls back to "Velocan".
    m_versionInfo.SetExecutableFile(platform::TFileVersionInfo::ownExecutableFile());
    const QString product = m_versionInfo.ProductName();
    m_productLabel->setText(product.isEmpty() ? QStringLiteral("Velocan") : product);
    m_versionLabel->setText(QStringLiteral("Version ") + m_versionInfo.ProductVersion());
    m_buildLabel->setText(QStringLiteral("Build ") + m_versionInfo.FileVersion());
    m_timingFamilyLabel->setText(
        QStringLiteral("Für Zeitmesssystem \"") + familyDisplayText(zeitmessfamilie) + QLatin1Char('"'));
    // For TimingFamily::Keine, familyDisplayText returns an empty string, so the line is hidden
    // instead of showing empty quotes.
    m_timingFamilyLabel->setVisible(zeitmessfamilie != TimingFamily::Keine);

    SetFormDesign(this);

    // adjustSize runs after SetFormDesign so the fixed size is worked out with the styled fonts.
    adjustSize();
}

QString InfoWindow::familyDisplayText(TimingFamily zeitmessfamilie)
{
    switch (zeitmessfamilie) {
    case TimingFamily::Zordex:
        return QStringLiteral("Zordex & Pacemark");
    case TimingFamily::QVX:
        return QStringLiteral("Quadrel");
    case TimingFamily::PMK:
        return QStringLiteral("Pacemark");
    case TimingFamily::Keine:
        break;
    }
    return QString();
}

QPixmap InfoWindow::programPicture()
{
    // A stopwatch over a running track: what the program is about.
    QPixmap picture(76, 76);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 76);
    sky.setColorAt(0, QColor(70, 120, 200));
    sky.setColorAt(1, QColor(20, 50, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(1, 1, 74, 74), 12, 12);

    // Track lanes
    p.setPen(QPen(QColor(200, 80, 60), 5));
    p.setBrush(Qt::NoBrush);
    // Arc angles are given in sixteenths of a degree: 0 to 180 * 16 draws the upper half of the
    // ellipse. The rectangle reaches past the pixmap's edges, so the track is clipped at the
    // sides.
    p.drawArc(QRectF(-20, 48, 116, 60), 0, 180 * 16);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawArc(QRectF(-14, 54, 104, 50), 0, 180 * 16);

    // Stopwatch
    const QPointF centre(38, 34);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(245, 245, 250));
    p.drawEllipse(centre, 20, 20);
    p.setBrush(Qt::white);
    // This rectangle is the crown, above the face: the face's top is at y = 34 - 20 = 14 and the
    // crown spans y 8 to 13.
    p.drawRect(QRectF(35, 8, 6, 5));
    p.setPen(QPen(QColor(30, 30, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, QPointF(38, 20));
    p.drawLine(centre, QPointF(47, 38));
    p.setPen(QPen(QColor(30, 30, 40), 1.5));
    // Twelve ticks 30 degrees apart, each running from radius 14 to radius 17 inside the face of
    // radius 20; save and restore undo each translate and rotate.
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(30.0 * i);
        p.drawLine(QPointF(0, -17), QPointF(0, -14));
        p.restore();
    }
    return picture;
}

} // namespace velocan
