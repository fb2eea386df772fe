#pragma once

#include "core/controls/notice_list.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QTest>

namespace velocan::test {

// The part of `w` that its window shows now, in w's own coordinates: its rectangle cut by every
// ancestor up to the window, the view of a scroll area included.
inline QRect inView(const QWidget* w)
{
    QRect shown = w->rect();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(w->mapFrom(p, QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return shown;
}

// The notices of a window's notice list that the user sees: the full height of their text inside
// the list's view, or, for a text taller than the view, the view filled with it but for a few
// pixels of margin; the window shown. Line breaks are compared as the list shows them.
inline QStringList noticesInView(const NoticeList& notices)
{
    const auto asShown = [](QString text) {
        return text.replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace(QStringLiteral("\r\n"), "\n");
    };
    const QWidget* viewport = notices.findChild<QScrollArea*>()->viewport();
    QStringList inView;
    for (const QString& text : notices.texts()) {
        for (const QLabel* label : notices.findChildren<QLabel*>()) {
            if (label->text() != asShown(text) || !label->isVisible())
                continue;
            const QRect placed(label->mapTo(viewport, QPoint(0, 0)), label->size());
            const int shown = placed.intersected(viewport->rect()).height();
            const bool whole = shown == placed.height() || (shown > 0 && shown >= viewport->height() - 4);
            if (whole && label->height() >= label->heightForWidth(label->width()))
                inView.append(text);
        }
    }
    return inView;
}

// Reads the notices as a user does: waits until the newest stands in view, presses "Gelesen", and
// goes on until none is left but the questions. False when a notice never comes into view or a
// press takes none away.
inline bool readEveryNotice(NoticeList& notices, int timeoutMs = 5000)
{
    const auto newest = [&notices] {
        QStringList left = notices.texts();
        for (const QString& question : notices.questions())
            left.removeOne(question);
        return left.isEmpty() ? QString() : left.last();
    };
    while (!newest().isEmpty()) {
        const qsizetype before = notices.texts().size();
        if (!QTest::qWaitFor([&] { return noticesInView(notices).contains(newest()); }, timeoutMs))
            return false;
        QTest::mouseClick(notices.readButton(), Qt::LeftButton);
        if (notices.texts().size() >= before)
            return false;
    }
    return true;
}

} // namespace velocan::test
