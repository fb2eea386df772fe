#pragma once

#include <QKeySequence>
#include <QString>

#include <gtest/gtest.h>

namespace velocan::test {

// What a control that reads "&" as the mark of its shortcut letter (a check box, button, group
// box, tab or menu entry) shows of `caption`: "&&" as "&", a single "&" left out, its letter
// underlined instead.
inline QString shownCaption(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        else if (caption.at(i) == u'&')
            continue;
        shown += caption.at(i);
    }
    return shown;
}

// Expects a control's caption to show the user's text as it was typed, with no shortcut taken
// from an "&" in it.
inline void expectShownAsTyped(const QString& caption, const QString& typed)
{
    EXPECT_EQ(shownCaption(caption), typed) << qPrintable(caption);
    EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << qPrintable(caption);
}

} // namespace velocan::test
