// The manual result window typed blind, as a timekeeper types a list at three keys a second with
// the keys going to whatever has the focus: a slip in a number or a time never lands on a runner,
// never becomes another runner's value and never turns a time's digits into a start number.
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "core/controls/blind_entry.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/time_text.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/capture_manual/manual_entry_station.h"
#include "tests/network/socket_station.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace velocan::test {
namespace {

    using manual::eventWith;
    using manual::participant;
    using sockettest::waitUntil;
    using Modus = ManualEntryWindow::Modus;

    constexpr const char* kNone = "99:99:99,99";

    // The station with the runners of the lists typed below: 3, 12, 13, 101 and 110 without a
    // result, 14 and 15 with one.
    class BlindTypedManualEntry : public ManualEntryStation {
    protected:
        void SetUp() override
        {
            ManualEntryStation::SetUp();
            if (HasFatalFailure())
                return;
            const QStringList lines = eventWith(
                { participant(3, "10K", "M30"), participant(12, "10K", "M30"), participant(13, "10K", "M30"),
                    participant(14, "10K", "M40", "0:39:00,0"), participant(15, "10K", "M30", "0:45:00,0"),
                    participant(101, "10K", "M30"), participant(110, "10K", "M30") });
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_s.document().adopt(m_path, lines, {});
            // A question asked by a key typed blind (Escape) gets the answer that keeps the data.
            m_s.prompter.setResponder([](const ScriptedPrompter::Prompt& p) { return p.safe; });
        }

        // What the server stored for the runners, once every result sent has its answer.
        std::map<int, QString> stored(const ManualEntryWindow& w)
        {
            EXPECT_TRUE(waitUntil([&] { return w.unconfirmedResults().isEmpty(); }));
            std::map<int, QString> s;
            for (const int nr : { 3, 12, 13, 14, 15, 101, 110 })
                s[nr] = resultInFile(nr);
            return s;
        }
        // Keys typed blind; '|' is no key: the stopwatch runs on to the next runner's finish, and
        // 'Z' is Alt+Z ("&Zeit einstoppen").
        // `finishes`: the stopwatch's reading (from its start) before each part. "&Zeit einstoppen"
        // clicks as it shows its press: the keys after it wait for its click.
        void typeWithClock(ManualEntryWindow& w, const QString& keys, const QList<qint64>& finishes)
        {
            const QStringList parts = keys.split(u'|');
            qint64 elapsed = 0;
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i < finishes.size()) {
                    m_clock.advance(finishes.at(i) - elapsed);
                    elapsed = finishes.at(i);
                }
                for (const QChar c : parts.at(i)) {
                    typeBlind(QString(c), { { u'Z', Qt::Key_Z, Qt::AltModifier } });
                    if (c == u'Z') {
                        EXPECT_TRUE(waitUntil([&] { return !w.m_stopTimeButton->isDown(); }));
                    }
                }
            }
        }
        void dropKeptErrorList() { QFile::remove(manualentry::FehlerlistenSicherung(m_s.session).path()); }
    };

    // Fault: the tens digit 6 of the seconds was dropped with a beep and the caret put back, so the
    // keys after it shifted one place; the incomplete time was refused with a notice only, and the
    // next runner's number completed it. 101 held 0:17:50,1, runner 110's time became a start
    // number in the error list and 3's digits its time. The same with a slip in the minutes, with
    // a number not found, and with a time completed by the next number's first digit.
    TEST_F(BlindTypedManualEntry, ASlipInATimeNeverLandsOnARunnerNorMakesATimeANumber)
    {
        const struct {
            const char* name;
            QString keys;
            std::map<int, QString> held; // what a runner may hold besides nothing
            QString refusedFor; // the runner whose time is refused and held
        } cases[] = {
            { "seconds", "101\n017650\n110\n018010\n3\n019020\n", {}, "101" },
            { "minutes", "12\n071234\n13\n018010\n", {}, "12" },
            { "number not found", "464\n017650\n110\n018010\n", {}, "464" },
            { "completed by the next number", "12\n041723\n13\n004310\n14\n", {}, "12" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            auto w = window(Modus::Manuell);
            showActive(*w);
            const std::map<int, QString> before = stored(*w);
            const int beeps = m_s.sound.beeps();
            typeBlind(c.keys);
            // The refusal cannot be missed: beeps, the time field marked and held with its entry
            // selected whole, and the notice names the runner with what was typed.
            EXPECT_GT(m_s.sound.beeps(), beeps + 2);
            EXPECT_TRUE(refusalmark::shown(w->m_resultEdit));
            EXPECT_TRUE(isHeldRefused(w->m_resultEdit));
            EXPECT_EQ(QApplication::focusWidget(), w->m_resultEdit);
            EXPECT_EQ(w->m_resultEdit->selectionStart(), 0);
            EXPECT_EQ(w->m_resultEdit->selectionLength(), w->m_resultEdit->displayText().size());
            EXPECT_TRUE(notices(*w).join(u'|').contains("Startnummer " + c.refusedFor + ": "))
                << notices(*w).join(u'|').toStdString();
            // Nothing typed was stored on anybody, and no time's digits became a start number.
            EXPECT_EQ(stored(*w), before);
            for (const manualentry::Fehlereintrag& e : w->captureErrorList().eintraege()) {
                EXPECT_EQ(e.startnummer, c.refusedFor) << e.line().toStdString();
                EXPECT_TRUE(e.zeit.isEmpty()) << e.line().toStdString();
            }
            EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << "no box takes the keys";
            w.reset();
            dropKeptErrorList();
        }
    }

    // Once the timekeeper has seen the refusal (Escape), the keys typed meanwhile are named, the
    // next keys replace the time whole, and the list goes on runner by runner.
    TEST_F(BlindTypedManualEntry, AfterTheRefusalIsSeenTheTimeIsTypedAnewAndTheListGoesOn)
    {
        auto w = window(Modus::Manuell);
        showActive(*w);
        typeBlind("101\n017650\n110\n");
        ASSERT_TRUE(isHeldRefused(w->m_resultEdit));
        typeBlind("\x1b");
        EXPECT_FALSE(isHeldRefused(w->m_resultEdit));
        EXPECT_TRUE(w->isVisible()) << "Escape ends the hold, not the window";
        EXPECT_TRUE(notices(*w).join(u'|').contains(QStringLiteral("110\u23CE")))
            << notices(*w).join(u'|').toStdString();
        EXPECT_EQ(w->m_resultEdit->selectionLength(), w->m_resultEdit->displayText().size());
        typeBlind("017550\n110\n018010\n3\n019020\n");
        ASSERT_TRUE(waitForResult(101, "00:17:55,0"));
        ASSERT_TRUE(waitForResult(110, "00:18:01,0"));
        ASSERT_TRUE(waitForResult(3, "00:19:02,0"));
        EXPECT_FALSE(refusalmark::shown(w->m_resultEdit));
        EXPECT_TRUE(w->captureErrorList().isEmpty());

        // A click in the held field ends the hold as well.
        typeBlind("12\n0412\n");
        ASSERT_TRUE(isHeldRefused(w->m_resultEdit));
        QTest::mouseClick(w->m_resultEdit, Qt::LeftButton);
        EXPECT_FALSE(isHeldRefused(w->m_resultEdit));
        typeBlind("041230\n");
        ASSERT_TRUE(waitForResult(12, "00:41:23,0"));
    }

    // --- every field of the window typed blind, with every slip, and what follows it ---

    enum class Field {
        Time, // mode 1: the time of a runner found
        TimeOfUnknownNumber, // mode 1: the time typed after a number not found
        Number, // mode 1: the start number
        TechnicalStopwatchNumber, // mode 2
        ManualStopwatchNumber, // mode 3
    };
    struct Slip {
        const char* name;
        const char* keys; // typed for runner A in place of "017550" (a time) or "101" (a number)
        bool valid; // the keys mean exactly A's value: Backspace mended the slip
    };
    struct Follow {
        const char* name;
        const char* keys;
    };
    struct Row {
        Field field;
        Slip slip;
        Follow follow;
    };

    const Slip kTimeSlips[] = {
        { "minutesTens", "077550", false },
        { "secondsTens", "017650", false },
        { "letter", "01a550", false },
        { "digitTooMany", "0175500", false },
        { "hundredthsInTenths", "0175501", false },
        { "backspace", "0176\b550", true },
    };
    const Slip kNumberSlips[] = {
        { "letter", "1a01", false },
        // A letter for a digit: dropped, it made 123 into 13, another runner.
        { "letterForDigit", "1w3", false },
        { "digitTooMany", "1001", false },
        { "backspace", "102\b1", true },
    };
    const Follow kFollows[] = {
        { "enter", "\n" },
        { "nextNumber", "" },
        { "tab", "\t" },
        { "escape", "\x1b" },
    };

    std::vector<Row> rows()
    {
        std::vector<Row> r;
        for (const Field f : { Field::Time, Field::TimeOfUnknownNumber })
            for (const Slip& s : kTimeSlips)
                for (const Follow& n : kFollows)
                    r.push_back({ f, s, n });
        // After a number come its time's keys: a number left without Enter or Tab takes them, in any
        // field of digits, so "the next number" follows a time only.
        for (const Field f : { Field::Number, Field::TechnicalStopwatchNumber, Field::ManualStopwatchNumber })
            for (const Slip& s : kNumberSlips)
                for (const Follow& n : kFollows)
                    if (QLatin1StringView(n.name) != QLatin1StringView("nextNumber"))
                        r.push_back({ f, s, n });
        return r;
    }

    std::string rowName(const ::testing::TestParamInfo<Row>& info)
    {
        static const char* const fields[]
            = { "Time", "TimeOfUnknownNumber", "Number", "TechnicalStopwatchNumber", "ManualStopwatchNumber" };
        return std::string(fields[static_cast<int>(info.param.field)]) + "_" + info.param.slip.name + "_"
            + info.param.follow.name;
    }

    // A failing row prints by its name.
    void PrintTo(const Row& row, std::ostream* os) { *os << rowName(::testing::TestParamInfo<Row>(row, 0)); }

    class EveryBlindField : public BlindTypedManualEntry, public ::testing::WithParamInterface<Row> { };

    // Runner A (101, or 97 that the event lacks) gets "0:17:55,0" with a slip, then the follow-up
    // key, then runner B (110) "0:18:01,0" typed as usual. Afterwards A holds exactly his time or
    // nothing, B his own or nothing, nobody else anything new, and the error list holds numbers
    // typed as numbers only, each with nothing but its own time.
    TEST_P(EveryBlindField, EachRunnerHoldsWhatWasTypedForHimOrNothing)
    {
        const Row& row = GetParam();
        const QString a = row.field == Field::TimeOfUnknownNumber ? QStringLiteral("97") : QStringLiteral("101");
        const QString timeA = QStringLiteral("0:17:55,0");
        const QString timeB = QStringLiteral("0:18:01,0");
        constexpr qint64 finishA = 17 * 60'000 + 55'000;
        constexpr qint64 finishB = 18 * 60'000 + 1'000;
        const QString slip = QString::fromLatin1(row.slip.keys);
        const QString follow = QString::fromLatin1(row.follow.keys);
        Modus mode = Modus::Manuell;
        QString keys;
        switch (row.field) {
        case Field::Time:
        case Field::TimeOfUnknownNumber:
            keys = a + u'\n' + slip + follow + u'|' + QStringLiteral("110\n018010\n");
            break;
        case Field::Number:
            keys = slip + follow + QStringLiteral("017550\n|110\n018010\n");
            break;
        case Field::TechnicalStopwatchNumber:
            mode = Modus::TechnischeStoppuhr;
            keys = slip + follow + QStringLiteral("|110\n");
            break;
        case Field::ManualStopwatchNumber:
            mode = Modus::ManuelleStoppuhr;
            keys = slip + follow + QStringLiteral("Z|110Z");
            break;
        }
        auto w = window(mode);
        showActive(*w);
        if (mode != Modus::Manuell) {
            w->startSingleMode();
            ASSERT_TRUE(w->stopwatch().running());
            m_s.prompter.clear();
        }
        const std::map<int, QString> before = stored(*w);
        typeWithClock(*w, keys, { finishA, finishB });

        const std::map<int, QString> after = stored(*w);
        const auto storedText = [](const QString& zeit) { return u'0' + zeit; };
        for (const auto& [nr, result] : after) {
            SCOPED_TRACE(nr);
            if (nr == 101 && a == u"101")
                EXPECT_TRUE(result == kNone || result == storedText(timeA)) << result.toStdString();
            else if (nr == 110)
                EXPECT_TRUE(result == kNone || result == storedText(timeB)) << result.toStdString();
            else
                EXPECT_EQ(result, before.at(nr));
        }
        // A slip mended with Backspace and ended with Enter is the value typed, stored at once.
        if (row.slip.valid && QString::fromLatin1(row.follow.name) == u"enter" && a == u"101") {
            EXPECT_EQ(after.at(101), storedText(timeA));
        }
        for (const manualentry::Fehlereintrag& e : w->captureErrorList().eintraege()) {
            SCOPED_TRACE(e.line().toStdString());
            // Every number typed begins with 1 or 9, every time with 0.
            EXPECT_FALSE(e.startnummer.startsWith(u'0'));
            EXPECT_FALSE(e.startnummer.contains(u':'));
            // A stopwatch number ended by the next runner's Enter has that runner's reading.
            const QString own = e.startnummer.endsWith(u"110") ? timeB : timeA;
            EXPECT_TRUE(e.zeit.isEmpty() || StrToLaufzeit(e.zeit) == StrToLaufzeit(own));
        }
    }

    INSTANTIATE_TEST_SUITE_P(ManualEntry, EveryBlindField, ::testing::ValuesIn(rows()), rowName);

    // "Laufzeit korrigieren" in the stopwatch modes takes a time as free text: a slip is refused in
    // the dialog (no box), the time held until the user has seen it, and neither the next keys nor
    // Enter complete it or press another button; a time mended with Backspace is taken.
    TEST_F(BlindTypedManualEntry, LaufzeitKorrigierenTakesExactlyTheTimeTypedOrNothing)
    {
        const Slip slips[] = {
            { "minutesTens", "0:77:55,0", false },
            { "secondsTens", "0:17:65,0", false },
            { "letter", "0:1a:55,0", false },
            { "digitTooMany", "0:17:555,0", false },
            { "hundredthsInTenths", "0:17:55,01", false },
            { "backspace", "0:17:56\b5,0", true },
        };
        for (const Slip& s : slips)
            for (const Follow& f : kFollows) {
                SCOPED_TRACE(std::string(s.name) + " " + f.name);
                RunTimeCorrectionDialog d(m_s.session, "101", "Name101, Vorname101", QString(), QString());
                d.show();
                d.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                ASSERT_EQ(QApplication::focusWidget(), d.m_runTimeEdit);
                m_s.prompter.clear();
                typeBlind(
                    QString::fromLatin1(s.keys) + QString::fromLatin1(f.keys) + QStringLiteral("110\n0:18:01,0\n"));
                if (d.result() == QDialog::Accepted) {
                    EXPECT_EQ(d.resultText(), "0:17:55,0");
                    EXPECT_FALSE(d.isResultAnnulled());
                } else {
                    EXPECT_FALSE(s.valid && QString::fromLatin1(f.name) == u"enter") << "the time mended is taken";
                }
                // Enter never pressed "&Leistung anullieren" (its question would be a prompt).
                for (const ScriptedPrompter::Prompt& p : m_s.prompter.prompts())
                    EXPECT_FALSE(p.text.contains("annullieren")) << p.text.toStdString();
                d.done(QDialog::Rejected);
            }
    }

} // namespace
} // namespace velocan::test
