#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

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

// Keys as the user types them: each goes to whatever has the focus now; '\t' is Tab, '\n' Enter.
inline void typeAtFocus(const QString& keys)
{
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the focus";
        if (c == u'\t')
            QTest::keyClick(focus, Qt::Key_Tab);
        else if (c == u'\n')
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClick(focus, c.toLatin1());
    }
}

} // namespace velocan::test
