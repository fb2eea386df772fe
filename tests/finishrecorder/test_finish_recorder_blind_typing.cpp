// The recorder's number typed blind at the line, one finisher after another: a key the field
// refuses stays in its place, a number holding one is neither recorded nor replaced by the next
// finisher's number until the operator has seen it, so that every finisher keeps his place.
#include "core/controls/blind_entry.h"
#include "core/controls/notice_list.h"
#include "finishrecorder/ui/finish_recorder_window.h"
#include "finishrecorder/ui/start_number_edit.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace velocan;

namespace {

struct Slip {
    const char* name;
    const char* keys; // typed for the first finisher
    const char* meant; // his number
    bool valid; // Backspace mended it
};
struct Follow {
    const char* name;
    const char* keys;
};
struct Row {
    Slip slip;
    Follow follow;
};

std::vector<Row> rows()
{
    // A letter for a digit, dropped, made 101 into 11, another finisher.
    const Slip slips[] = { { "letter", "1a01", "101", false }, { "letterForDigit", "1o1", "101", false },
        { "digitTooMany", "1234567890", "123456789", false }, { "backspace", "102\b1", "101", true } };
    // After a number comes the next one's: a number left without Enter or Tab (Escape does nothing
    // here) takes its keys in any field of digits, so the next number itself and Escape after a
    // number mended are no rows here; a refused one keeps the field from taking them.
    const Follow follows[] = { { "enter", "\n" }, { "tab", "\t" }, { "escape", "\x1b" } };
    std::vector<Row> r;
    for (const Slip& s : slips)
        for (const Follow& f : follows)
            if (!s.valid || QLatin1StringView(f.name) != QLatin1StringView("escape"))
                r.push_back({ s, f });
    return r;
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::string(info.param.slip.name) + "_" + info.param.follow.name;
}

// A failing row prints by its name.
void PrintTo(const Row& row, std::ostream* os) { *os << rowName(::testing::TestParamInfo<Row>(row, 0)); }

class BlindRecorder : public ::testing::TestWithParam<Row> {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    std::unique_ptr<FinishRecorderWindow> form;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        t.state().ProgrammPfad = dir.path() + u'/';
        form = std::make_unique<FinishRecorderWindow>(t.session, QString(),
            FinishOrderRecorder::FileDialogs {
                [] { return QString(); }, [] { return QString(); }, [] { return QString(); } });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(QApplication::focusWidget(), form->m_startNumberEdit);
    }
    QStringList recorded() const
    {
        QStringList numbers;
        for (const FinishOrderRecorder::Entry& e : form->recorder().entries())
            numbers << e.startNumber;
        return numbers;
    }
};

// The first finisher with a slip, the key after it, the second finisher (110) typed as usual:
// the order holds the first finisher's number as meant before 110, or neither of them, never a
// number nobody typed and never 110 in the first finisher's place.
TEST_P(BlindRecorder, EveryFinisherKeepsHisPlaceOrNoneIsRecorded)
{
    const Row& row = GetParam();
    const int beeps = t.sound.beeps();
    test::typeBlind(
        QString::fromLatin1(row.slip.keys) + QString::fromLatin1(row.follow.keys) + QStringLiteral("110\n"));
    const QStringList order = recorded();
    const QString meant = QString::fromLatin1(row.slip.meant);
    const QStringList first { meant };
    const QStringList both { meant, QStringLiteral("110") };
    EXPECT_TRUE(order.isEmpty() || order == first || order == both) << order.join(u' ').toStdString();
    if (row.slip.valid) {
        if (QLatin1StringView(row.follow.name) == QLatin1StringView("enter")) {
            EXPECT_EQ(order, both);
        }
    } else {
        // Refused: the beep, the field marked and held with the number as typed, once left with
        // Enter or Tab (after Escape the next keys join it, and Enter refuses it whole).
        EXPECT_GT(t.sound.beeps(), beeps);
        EXPECT_TRUE(refusalmark::shown(form->m_startNumberEdit));
        EXPECT_TRUE(order.isEmpty());
        EXPECT_TRUE(isHeldRefused(form->m_startNumberEdit));
        // Seen (Escape), the number is typed anew over it and the list goes on in its order.
        test::typeBlind(QStringLiteral("\x1b") + meant + QStringLiteral("\n110\n"));
        EXPECT_EQ(recorded(), both);
        EXPECT_FALSE(refusalmark::shown(form->m_startNumberEdit));
        // The keys refused while it was held are named, for the operator to type them again.
        if (QLatin1StringView(row.follow.name) == QLatin1StringView("enter")) {
            EXPECT_TRUE(form->m_notices->texts().join(u'|').contains(QStringLiteral("110\u23CE")))
                << form->m_notices->texts().join(u'|').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Recorder, BlindRecorder, ::testing::ValuesIn(rows()), rowName);

} // namespace
