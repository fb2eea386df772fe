/*
 * Paints each tool picture with QPainter on a transparent pixmap, using coordinates on a 16 by 16
 * grid that picture() scales to the requested size. timingToolPicture draws the same picture at
 * four sizes into one QIcon, so Qt can use the closest size for a button instead of scaling a
 * single bitmap.
 */
#include "capture/ui/timing_tool_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velocan {

namespace {

    const QColor kInk(40, 40, 40);
    const QColor kBlue(30, 90, 170);
    const QColor kGreen(20, 130, 40);
    const QColor kRed(190, 20, 20);

    // Draws on a 16 by 16 grid, whatever the pixmap's size.
    void draw(QPainter& p, TimingTool tool)
    {
        // Round caps and joins soften the thin ink outline; each case may replace the pen and
        // brush for its own strokes.
        QPen pen(kInk, 1.4);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        switch (tool) {
        case TimingTool::Search:
            p.setBrush(QColor(210, 230, 250));
            p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
            // The handle starts near the circle's lower-right edge and uses a thicker pen than the
            // outline.
            p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
            break;
        case TimingTool::Insert:
            p.setPen(QPen(kInk, 1.2));
            for (double y : { 3.5, 8.0, 12.5 })
                p.drawLine(QPointF(1.5, y), QPointF(7, y));
            p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap));
            // Two green strokes form the plus beside the three short lines that stand for the
            // list.
            p.drawLine(QPointF(11.5, 4), QPointF(11.5, 13));
            p.drawLine(QPointF(7, 8.5), QPointF(15, 8.5));
            break;
        case TimingTool::Correct: {
            QPainterPath pencil;
            // Five points outline the pencil: the tip at 3, 13, the body rising to 11.5, 2, and
            // back down the other side.
            pencil.moveTo(3, 13);
            pencil.lineTo(4, 9.5);
            pencil.lineTo(11.5, 2);
            pencil.lineTo(14, 4.5);
            pencil.lineTo(6.5, 12);
            pencil.closeSubpath();
            p.setBrush(QColor(240, 190, 60));
            p.drawPath(pencil);
            p.setPen(QPen(kBlue, 1.2));
            p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
            break;
        }
        case TimingTool::Remove:
            p.setPen(QPen(kRed, 2.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        case TimingTool::SetStopwatch:
            // The face and the crown line use the ink pen; the hands are then drawn in blue from
            // the centre at 7.75, 8.75, which is 1.5 + 6.25 and 2.5 + 6.25.
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1.5, 2.5, 12.5, 12.5));
            p.drawLine(QPointF(6, 1), QPointF(9.5, 1));
            p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(7.75, 8.75), QPointF(7.75, 4.5));
            p.drawLine(QPointF(7.75, 8.75), QPointF(10.5, 10.5));
            break;
        case TimingTool::ShowLog:
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 1.5, 11, 13));
            p.setPen(QPen(kBlue, 1.1));
            for (double y : { 4.5, 7.0, 9.5, 12.0 })
                p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
            break;
        case TimingTool::Calculator:
            p.setBrush(QColor(225, 225, 225));
            p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
            p.setBrush(QColor(200, 230, 200));
            p.drawRect(QRectF(4.5, 3.2, 7, 3));
            // NoPen leaves the keys as plain filled squares, six of them in two rows of three.
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            for (double y : { 8.5, 11.5 })
                for (double x : { 4.5, 7.25, 10.0 })
                    p.drawRect(QRectF(x, y, 1.6, 1.6));
            break;
        }
    }

    QPixmap picture(TimingTool tool, int size)
    {
        QPixmap pixmap(size, size);
        // A transparent fill lets only the strokes show on the button.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // Antialiasing matters because the coordinates fall on fractions of a pixel.
        p.setRenderHint(QPainter::Antialiasing);
        // size / 16 maps the grid onto the pixmap; at 24 pixels each grid unit is 1.5 pixels.
        p.scale(size / 16.0, size / 16.0);
        draw(p, tool);
        return pixmap;
    }

} // namespace

QIcon timingToolPicture(TimingTool tool)
{
    QIcon icon;
    // Four pixmaps let Qt pick an exact match for the button's icon size.
    for (int size : { 16, 24, 32, 48 })
        icon.addPixmap(picture(tool, size));
    return icon;
}

} // namespace velocan
