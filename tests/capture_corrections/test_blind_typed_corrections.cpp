// The lap entry ("Ergebniserfassung Stundenläufe", "Restmetererfassung") and the timing window's
// "Zeiten neu erfassen" / "Zeiten korrigieren" typed blind, as a timekeeper types a list with the
// keys going to whatever has the focus: a number not found keeps the rest of its entry, a slip
// never lands on a runner or in another runner's value, and Enter never opens a window over the
// one typed in.
#include "capture/result_outbox.h"
#include "capture/ui/corrections/correction_entries.h"
#include "capture/ui/corrections/lap_windows.h"
#include "capture/ui/corrections/time_correction_window.h"
#include "capture/ui/time_reader_window.h"
#include "core/controls/blind_entry.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "tests/capture_corrections/corrections_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

using namespace velocan;
using namespace velocan::correctiontest;

namespace {

using test::typeBlind;

// Keys typed blind into `window` only: a key typed while the focus is elsewhere (the window
// closed) goes nowhere. 'S' is Alt+S ("&Speichern"), whose button clicks as it shows its press:
// the keys after it wait for its click.
void typeInto(TimeCorrectionWindow* window, const QString& keys)
{
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        if (!window || !focus || focus->window() != window)
            continue;
        typeBlind(QString(c), { { u'S', Qt::Key_S, Qt::AltModifier } });
        if (c == u'S') {
            EXPECT_TRUE(sockettest::waitUntil([&] { return !window->m_saveButton->isDown(); }));
        }
    }
}

// Runners of an hour run at 400 m; 15 and 17 are never typed.
const QStringList kHourRunners { participant(1, "Stundenlauf"), participant(2, "Stundenlauf"),
    participant(3, "Stundenlauf"), participant(12, "Stundenlauf"), participant(15, "Stundenlauf"),
    participant(17, "Stundenlauf") };

class BlindLapEntry : public ServedEvent {
protected:
    void SetUp() override
    {
        ServedEvent::SetUp();
        serve(eventLines(kStundenlauf, kHourRunners));
        // A question asked by a key typed blind (Escape) gets the answer that keeps the data.
        t.prompter.setResponder([](const test::ScriptedPrompter::Prompt& p) { return p.safe; });
    }
    std::unique_ptr<LapEntryDialog> open(RundenModus mode)
    {
        auto w = std::make_unique<LapEntryDialog>(
            t.session, mode, LapEntryOpener::CaptureCommand, 0, nullptr, [] { return std::optional<QString>("400"); });
        EXPECT_TRUE(w->isOpen());
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
        t.prompter.clear();
        return w;
    }
    // What the server holds for the runners, once every result sent has its answer.
    std::map<int, QString> stored()
    {
        EXPECT_TRUE(sockettest::waitUntil([&] { return ResultOutbox::of(t.session).anzahl() == 0; }));
        std::map<int, QString> s;
        for (const int nr : { 1, 2, 3, 12, 15, 17 })
            s[nr] = leistung(nr);
        return s;
    }
};

// Fault: after "97" (nobody's number) the number field took the next digits, so every later
// runner's laps became the next number and its metres the laps: 17 and 15, never typed, held
// distances, and runners typed before the slip were overwritten. Now the laps and metres typed
// after 97 go into their fields and stay with it, named in the notices, and every other runner
// holds exactly what was typed for him.
TEST_F(BlindLapEntry, ANumberNotFoundKeepsTheLapsAndMetresTypedAfterIt)
{
    auto w = open(RundenModus::Stundenlauf);
    typeBlind("12\n17\n80\n\n97\n17\n80\n\n1\n15\n200\n\n2\n18\n20\n\n3\n19\n40\n\n");
    const std::map<int, QString> s = stored();
    EXPECT_EQ(s.at(12), "6.880");
    EXPECT_EQ(s.at(1), "6.200");
    EXPECT_EQ(s.at(2), "7.220");
    EXPECT_EQ(s.at(3), "7.640");
    EXPECT_EQ(s.at(15), "99:99:99,99");
    EXPECT_EQ(s.at(17), "99:99:99,99");
    const QString said = w->m_notices->texts().join(u'|');
    EXPECT_TRUE(said.contains("Startnummer 97: Der Teilnehmer wurde nicht gefunden; eingegeben: 17 Runden, 80 m"))
        << said.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
}

// "Restmetererfassung" keeps a number not found with its entry in the same way; a number holding
// a refused key is not looked up and keeps its entry too.
TEST_F(BlindLapEntry, RestmetererfassungKeepsTheEntryOfANumberNotFoundOrRefused)
{
    auto w = open(RundenModus::Restmeter);
    typeBlind("2\n18\n20\n\n1a\n17\n80\n\n97\n16\n\n\n3\n19\n40\n\n");
    const std::map<int, QString> s = stored();
    EXPECT_EQ(s.at(2), "7.220");
    EXPECT_EQ(s.at(3), "7.640");
    for (const int nr : { 1, 12, 15, 17 })
        EXPECT_EQ(s.at(nr), "99:99:99,99") << nr;
    const QString said = w->m_notices->texts().join(u'|');
    EXPECT_TRUE(said.contains("Startnummer 1?: Der Teilnehmer wurde nicht gefunden; eingegeben: 17 Runden, 80 m"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("Startnummer 97: Der Teilnehmer wurde nicht gefunden; eingegeben: 16 Runden,"))
        << said.toStdString();
}

// --- every field of the lap entry typed blind, with every slip, and what follows it ---

enum class LapField { Number, Laps, Metres };
struct Slip {
    const char* name;
    const char* keys; // typed in place of the field's value
    bool valid; // Backspace mended it: exactly the value meant
};
struct Follow {
    const char* name;
    const char* keys;
};
struct LapRow {
    RundenModus mode;
    LapField field;
    Slip slip;
    Follow follow;
};

const Follow kFollows[] = {
    { "enter", "\n" },
    { "nextNumber", "" },
    { "tab", "\t" },
    { "escape", "\x1b" },
};

std::vector<LapRow> lapRows()
{
    // Runner A is 12 with 17 laps and 80 m, B is 2 with 18 laps and 20 m.
    // A letter for a digit, dropped, made 12 into 1, another runner, and 17 laps into 1.
    const Slip number[]
        = { { "letter", "1a2", false }, { "letterForDigit", "1w", false }, { "backspace", "13\b2", true } };
    const Slip laps[]
        = { { "letter", "1a7", false }, { "letterForDigit", "1u", false }, { "backspace", "18\b7", true } };
    // A digit too many in the metres of the last lap is a whole lap or more.
    const Slip metres[]
        = { { "letter", "8a", false }, { "digitTooMany", "800", false }, { "backspace", "81\b0", true } };
    // A field of digits left without Enter or Tab takes the digits typed after it (the next number,
    // or the next field's after Escape kept the window): nothing tells them apart from digits meant
    // for it, so those rows are the refused slips, which keep the field from taking them.
    const auto merges = [](const Slip& s, const Follow& f) {
        const QLatin1StringView follow(f.name);
        return s.valid && (follow == QLatin1StringView("nextNumber") || follow == QLatin1StringView("escape"));
    };
    std::vector<LapRow> r;
    for (const RundenModus mode : { RundenModus::Stundenlauf, RundenModus::Restmeter })
        for (const Follow& f : kFollows) {
            for (const Slip& s : number)
                if (QLatin1StringView(f.name) != QLatin1StringView("nextNumber"))
                    r.push_back({ mode, LapField::Number, s, f });
            for (const Slip& s : laps)
                if (!merges(s, f))
                    r.push_back({ mode, LapField::Laps, s, f });
            for (const Slip& s : metres)
                if (!merges(s, f))
                    r.push_back({ mode, LapField::Metres, s, f });
        }
    return r;
}

std::string lapRowName(const ::testing::TestParamInfo<LapRow>& info)
{
    static const char* const fields[] = { "Number", "Laps", "Metres" };
    return std::string(info.param.mode == RundenModus::Stundenlauf ? "Stundenlauf_" : "Restmeter_")
        + fields[static_cast<int>(info.param.field)] + "_" + info.param.slip.name + "_" + info.param.follow.name;
}

// A failing row prints by its name.
void PrintTo(const LapRow& row, std::ostream* os) { *os << lapRowName(::testing::TestParamInfo<LapRow>(row, 0)); }

class EveryBlindLapField : public BlindLapEntry, public ::testing::WithParamInterface<LapRow> { };

// Runner 12's entry with a slip in one field, the key that follows it, the rest of his entry
// (unless the next number follows at once), then runner 2's entry. Afterwards 12 holds exactly
// 6.880 or nothing, 2 exactly 7.220 or nothing, and nobody else anything.
TEST_P(EveryBlindLapField, EachRunnerHoldsWhatWasTypedForHimOrNothing)
{
    const LapRow& row = GetParam();
    const QString fields[] = { "12\n", "17\n", "80\n" };
    const int slipped = static_cast<int>(row.field);
    QString keys;
    for (int i = 0; i < slipped; ++i)
        keys += fields[i];
    keys += QString::fromLatin1(row.slip.keys) + QString::fromLatin1(row.follow.keys);
    const bool nextAtOnce = QLatin1StringView(row.follow.name) == QLatin1StringView("nextNumber");
    if (!nextAtOnce) {
        for (int i = slipped + 1; i < 3; ++i)
            keys += fields[i];
        keys += u'\n';
    }
    keys += QStringLiteral("2\n18\n20\n\n");
    auto w = open(row.mode);
    const std::map<int, QString> before = stored();
    typeBlind(keys);
    const std::map<int, QString> after = stored();
    for (const auto& [nr, value] : after) {
        SCOPED_TRACE(nr);
        if (nr == 12)
            EXPECT_TRUE(value == before.at(12) || value == "6.880") << value.toStdString();
        else if (nr == 2)
            EXPECT_TRUE(value == before.at(2) || value == "7.220") << value.toStdString();
        else
            EXPECT_EQ(value, before.at(nr));
    }
    if (row.slip.valid && QLatin1StringView(row.follow.name) == QLatin1StringView("enter")) {
        EXPECT_EQ(after.at(12), "6.880");
        EXPECT_EQ(after.at(2), "7.220");
    }
}

INSTANTIATE_TEST_SUITE_P(LapEntry, EveryBlindLapField, ::testing::ValuesIn(lapRows()), lapRowName);

// --- the timing window's time corrections ---

class BlindTimeCorrection : public ServedEvent {
protected:
    QPointer<TimeReaderWindow> timing;
    int searches = 0;

    void SetUp() override
    {
        ServedEvent::SetUp();
        t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        t.state().ZeitmessHinweis = false;
        serve(eventLines(kZeitWettbewerbe, { participant(7, "HM"), participant(123, "10K"), participant(124, "10K") }));
        timing = new TimeReaderWindow(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
        TimingWindowHooks hooks;
        hooks.participantSearch = [this](QWidget*) {
            ++searches;
            return QString();
        };
        setCorrectionHooks(hooks, t.session, *timing);
        timing->setHooks(hooks);
        t.prompter.setResponder([](const test::ScriptedPrompter::Prompt& p) { return p.safe; });
    }
    void TearDown() override { delete timing.data(); }

    // "Zeiten neu erfassen", opened from the timing window and active.
    QPointer<TimeCorrectionWindow> addRunners()
    {
        timing->addRunner();
        QPointer<TimeCorrectionWindow> w = timing->findChild<TimeCorrectionWindow*>();
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // The finish time the results file holds for a runner; 0 for none.
    qint64 finish(int nr)
    {
        const TZwischenZeiten* r = timing->resultsFile().find(nr);
        if (!r || r->ZwischenZeiten <= r->MaxZwischenZeiten)
            return 0;
        return ms(r->LaufZeit[static_cast<std::size_t>(r->MaxZwischenZeiten)]);
    }
};

// Fault: the window is a dialog whose "..." search button, right after the number field, became
// its default button: Enter in the number showed the runner and then opened "Teilnehmer suchen"
// over the window, which took the next keys. Now Enter shows the runner and the keys go to his
// first time, in "Zeiten neu erfassen" and with a number typed over in "Zeiten korrigieren".
TEST_F(BlindTimeCorrection, EnterInTheNumberNeverOpensTheSearch)
{
    QPointer<TimeCorrectionWindow> w = addRunners();
    ASSERT_TRUE(w);
    ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
    typeBlind("124\n");
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(w->m_nameLabel->text(), "Name124, Vorname124");
    ASSERT_FALSE(w->timeEdits().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->timeEdits().first());
    for (QPushButton* b : w->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    w->close();

    TimeCorrectionWindow k(t.session, *timing, TimeCorrectionTask::CorrectRunner, 124, nullptr, [this](QWidget*) {
        ++searches;
        return QString();
    });
    k.show();
    k.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&k));
    QTest::mouseClick(k.m_startNumberEdit, Qt::LeftButton);
    QTest::keyClick(k.m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
    typeBlind("123\n");
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(k.m_nameLabel->text(), "Name123, Vorname123");
    EXPECT_EQ(QApplication::focusWidget(), k.timeEdits().first());
}

struct CorrectionRow {
    bool slipInNumber; // else in the finish time
    Slip slip;
    Follow follow;
};

std::vector<CorrectionRow> correctionRows()
{
    const Slip number[] = { { "letter", "1a4", false }, { "backspace", "125\b4", true } };
    const Slip time[] = { { "minutesTens", "071123", false }, { "secondsTens", "041723", false },
        { "letter", "04a123", false }, { "digitTooMany", "0411230", false }, { "hundredthsInTenths", "0411231", false },
        { "backspace", "0417\b123", true } };
    std::vector<CorrectionRow> r;
    for (const Follow& f : kFollows) {
        for (const Slip& s : number)
            if (QLatin1StringView(f.name) != QLatin1StringView("nextNumber"))
                r.push_back({ true, s, f });
        for (const Slip& s : time)
            r.push_back({ false, s, f });
    }
    return r;
}

std::string correctionRowName(const ::testing::TestParamInfo<CorrectionRow>& info)
{
    return std::string(info.param.slipInNumber ? "Number_" : "FinishTime_") + info.param.slip.name + "_"
        + info.param.follow.name;
}

// A failing row prints by its name.
void PrintTo(const CorrectionRow& row, std::ostream* os)
{
    *os << correctionRowName(::testing::TestParamInfo<CorrectionRow>(row, 0));
}

class EveryBlindCorrectionField : public BlindTimeCorrection, public ::testing::WithParamInterface<CorrectionRow> { };

// "Zeiten neu erfassen" typed blind: runner 124, Tab past his split, his finish 0:41:12,3, Alt+S;
// then runner 123 with 0:41:20,1. A slip in the number or the finish, then the key that follows
// it: afterwards 124 holds exactly his finish or none, 123 his own or none.
TEST_P(EveryBlindCorrectionField, EachRunnerHoldsWhatWasTypedForHimOrNothing)
{
    const CorrectionRow& row = GetParam();
    const QString slip = QString::fromLatin1(row.slip.keys);
    const QString follow = QString::fromLatin1(row.follow.keys);
    const QString keys = (row.slipInNumber ? slip + follow + QStringLiteral("\t041123S")
                                           : QStringLiteral("124\n\t") + slip + follow + QStringLiteral("S"))
        + QStringLiteral("123\n\t041201S");
    QPointer<TimeCorrectionWindow> w = addRunners();
    ASSERT_TRUE(w);
    typeInto(w, keys);
    constexpr qint64 finish124 = 41 * 60'000 + 12'300;
    constexpr qint64 finish123 = 41 * 60'000 + 20'100;
    EXPECT_TRUE(finish(124) == 0 || finish(124) == finish124) << finish(124);
    EXPECT_TRUE(finish(123) == 0 || finish(123) == finish123) << finish(123);
    EXPECT_EQ(finish(7), 0);
    if (row.slip.valid && QLatin1StringView(row.follow.name) == QLatin1StringView("enter")) {
        EXPECT_EQ(finish(124), finish124);
    }
    EXPECT_EQ(searches, 0);
    if (w)
        w->done(QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(
    TimeCorrection, EveryBlindCorrectionField, ::testing::ValuesIn(correctionRows()), correctionRowName);

} // namespace
