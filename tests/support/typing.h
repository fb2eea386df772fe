#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace velocan::test {

// Types `text` into `widget` key by key. A letter beyond ASCII comes as the key event a keyboard
// layout with that letter sends, since QTest knows keys for ASCII only.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace velocan::test
