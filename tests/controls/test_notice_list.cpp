// The notice list of the capture windows in a small window beside a number field: the questions
// stay in view ahead of a flood of notices and are answered with Alt and the letter, the oldest
// first, while the keys go on into the number field; "Gelesen" leaves them.
#include "core/controls/notice_list.h"
#include "tests/support/notices_in_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    TEST(NoticeList, QuestionsStayInViewAheadOfNoticesAndAltAnswersTheOldestWithoutTakingTheKeys)
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* number = new QLineEdit(&window);
        auto* notices = new NoticeList(&window);
        layout->addWidget(number);
        layout->addWidget(notices);
        window.resize(500, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        number->setFocus();

        QStringList answers;
        const auto ask = [&](const QString& text) {
            notices->ask(text, [&answers, text](bool yes) { answers.append(text + (yes ? ": Ja" : ": Nein")); });
        };
        ask(QStringLiteral("Startnummer 7 ersetzen?"));
        for (int i = 1; i <= 8; ++i)
            notices->add(QStringLiteral("Meldung %1").arg(i));
        ask(QStringLiteral("Startnummer 9 ersetzen?"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList inView = noticesInView(*notices);
                return inView.contains(QStringLiteral("Startnummer 7 ersetzen?"))
                    && inView.contains(QStringLiteral("Startnummer 9 ersetzen?"))
                    && inView.contains(QStringLiteral("Meldung 8"));
            },
            2000))
            << qPrintable(noticesInView(*notices).join(u'|'));
        EXPECT_FALSE(noticesInView(*notices).contains(QStringLiteral("Meldung 1")));

        // Typing goes on in the number field; Alt+J answers the oldest question only (a button
        // pressed by its letter shows itself pressed for a moment before it clicks).
        QTest::keyClicks(number, QStringLiteral("12"));
        QTest::keyClick(number, Qt::Key_J, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 2000));
        EXPECT_EQ(answers, QStringList { QStringLiteral("Startnummer 7 ersetzen?: Ja") });
        QTest::keyClick(number, Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 2000));
        EXPECT_EQ(answers.value(1), QStringLiteral("Startnummer 9 ersetzen?: Nein"));
        QTest::keyClicks(number, QStringLiteral("3"));
        EXPECT_EQ(number->text(), QStringLiteral("123"));
        EXPECT_EQ(QApplication::focusWidget(), number);

        // "Gelesen" takes what was shown and leaves a question that comes meanwhile.
        ask(QStringLiteral("Startnummer 4 ersetzen?"));
        EXPECT_TRUE(readEveryNotice(*notices));
        EXPECT_EQ(notices->texts(), QStringList { QStringLiteral("Startnummer 4 ersetzen?") });
        EXPECT_EQ(QApplication::focusWidget(), number);
    }

} // namespace
} // namespace velocan::test
