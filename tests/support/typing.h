#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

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

// A letter of a typed sequence that stands for a key of its own (Alt+Z as 'Z', say).
struct KeyFor {
    QChar letter;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Keys as the user types them: each goes to whatever has the focus now; '\t' is Tab, '\n' Enter,
// '\x1b' Escape, and a letter of `extra` its key.
inline void typeAtFocus(const QString& keys, std::initializer_list<KeyFor> extra = {})
{
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no widget has the focus";
        const auto special = std::find_if(extra.begin(), extra.end(), [c](const KeyFor& k) { return k.letter == c; });
        if (special != extra.end())
            QTest::keyClick(focus, special->key, special->modifiers);
        else if (c == u'\t')
            QTest::keyClick(focus, Qt::Key_Tab);
        else if (c == u'\n')
            QTest::keyClick(focus, Qt::Key_Return);
        else if (c == u'\x1b')
            QTest::keyClick(focus, Qt::Key_Escape);
        else
            QTest::keyClick(focus, c.toLatin1());
    }
}

// Keys as a timekeeper types them blind, each to whatever has the focus now: '\n' is Enter, '\t'
// Tab, '\b' Backspace, '\x1b' Escape, a letter of `extra` its key. A key typed while no widget has
// the focus (the window closed) goes nowhere, as it would at the desk; the count of those is
// returned.
inline int typeBlind(const QString& keys, std::initializer_list<KeyFor> extra = {})
{
    int lost = 0;
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            ++lost;
            continue;
        }
        const auto special = std::find_if(extra.begin(), extra.end(), [c](const KeyFor& k) { return k.letter == c; });
        if (special != extra.end())
            QTest::keyClick(focus, special->key, special->modifiers);
        else if (c == u'\t')
            QTest::keyClick(focus, Qt::Key_Tab);
        else if (c == u'\n')
            QTest::keyClick(focus, Qt::Key_Return);
        else if (c == u'\b')
            QTest::keyClick(focus, Qt::Key_Backspace);
        else if (c == u'\x1b')
            QTest::keyClick(focus, Qt::Key_Escape);
        else
            QTest::keyClick(focus, c.toLatin1());
    }
    return lost;
}

} // namespace velocan::test
