// A time correction at a workstation never replaces unasked what another station stored for the
// runner: "Speichern" compares with what the server holds at that moment, asks, and after each
// answer reads again, so that a value stored while the question stood is asked about too. "Nein"
// (and Escape) keeps the server's value and stores nothing: the typed times stay in the window.
#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
#include "capture/ui/corrections/correction_entries.h"
#include "tests/capture_corrections/server_process_event.h"

#include <ostream>
#include <vector>

using namespace velocan;
using namespace velocan::correctiontest;

namespace {

enum class Reply { Ja, Nein, Escape };
// When another station stores a value for the runner being corrected.
struct Store {
    enum class When {
        BeforeSave, // after the window showed the runner, before "Speichern"
        WhileQuestion, // while the question `question` (0: the first) stands
    };
    When when = When::BeforeSave;
    int question = 0;
    const char* value = "";
};
struct CorrectionRow {
    const char* name;
    std::vector<Store> stores;
    std::vector<Reply> answers; // to the questions, in the order asked
};
void PrintTo(const CorrectionRow& row, std::ostream* os) { *os << row.name; }

class CorrectionCompareAskSend : public ServerProcessEvent, public ::testing::WithParamInterface<CorrectionRow> {
protected:
    // Another workstation, a program of its own, stores `value` for `nr` and has it confirmed.
    void storeElsewhere(int nr, const QString& value)
    {
        test::TestSession andere;
        andere.state().Netzmodus = NetworkRole::Client;
        andere.session.client().connectToServer(QStringLiteral("127.0.0.1"), server->port());
        ASSERT_TRUE(sockettest::waitUntil([&] { return andere.session.client().ClientID() >= 0; }));
        std::optional<ReplyOutcome> gespeichert;
        andere.session.client().sendAndAwait(
            SentRequest(manualentry::ergebnisAnfrage(andere.session.client().ClientID(), nr, value + u';')), 5000,
            nullptr, [&](const ReplyOutcome& o) { gespeichert = o; });
        ASSERT_TRUE(sockettest::waitUntil([&] { return gespeichert.has_value(); }));
        ASSERT_TRUE(gespeichert->isStored()) << gespeichert->reason.toStdString();
        ASSERT_EQ(leistungAufPlatte(nr), value);
    }
};

// 124 is shown in "Läufer hinzufügen" and his finish typed as 0:44:00,0; another station stores
// values for him at the moments of the row; the user answers as the row says. Every question names
// the runner, the correction and what the server holds at that moment (and "another station" once
// the value changed while a question stood); afterwards the server holds the correction only
// where every question was answered "Ja", else the value the other station stored last, and then
// the station's results file holds nothing for him and the window still shows the typed finish.
TEST_P(CorrectionCompareAskSend, NothingAnotherStationStoredIsReplacedUnasked)
{
    const CorrectionRow& row = GetParam();
    serveByProcess(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    t.state().Netzmodus = NetworkRole::Client;
    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    TimingWindowHooks hooks;
    setCorrectionHooks(hooks, t.session, timing);
    timing.setHooks(hooks);
    timing.show();

    QTest::mouseClick(timing.m_addButton, Qt::LeftButton);
    QPointer<TimeCorrectionWindow> k = timing.findChild<TimeCorrectionWindow*>();
    ASSERT_FALSE(k.isNull());
    k->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    QTest::keyClicks(k->m_startNumberEdit, "124");
    QTest::keyClick(k->m_startNumberEdit, Qt::Key_Return);
    ASSERT_EQ(k->timeEdits().size(), 2);
    QLineEdit* ende = k->timeEdits().at(1);
    QTest::mouseClick(ende, Qt::LeftButton);
    QTest::keyClick(ende, Qt::Key_Home);
    QTest::keyClicks(ende, "044000");
    const QString getippt = ende->text();

    QString zuletzt = QStringLiteral("99:99:99,99"); // what another station stored last
    for (const Store& st : row.stores)
        if (st.when == Store::When::BeforeSave) {
            ASSERT_NO_FATAL_FAILURE(storeElsewhere(124, QString::fromLatin1(st.value)));
            zuletzt = QString::fromLatin1(st.value);
        }
    QStringList asked;
    bool alleJa = true;
    t.prompter.clear();
    t.prompter.setResponder([&](const test::ScriptedPrompter::Prompt& p) {
        if (!p.text.contains(QStringLiteral("Startnummer 124")))
            return MsgResult::No; // the staggered start is not taken off
        const int q = static_cast<int>(asked.size());
        asked << p.text;
        EXPECT_TRUE(p.text.contains("00:44:00,0") && p.text.contains(leistungAufPlatte(124))) << p.text.toStdString();
        EXPECT_EQ(p.text.contains("andere Station"), q > 0) << p.text.toStdString();
        EXPECT_LT(q, static_cast<int>(row.answers.size()))
            << "asked more than the row expects: " << p.text.toStdString();
        const Reply reply
            = q < static_cast<int>(row.answers.size()) ? row.answers.at(static_cast<std::size_t>(q)) : Reply::Escape;
        alleJa = alleJa && reply == Reply::Ja;
        for (const Store& st : row.stores)
            if (st.when == Store::When::WhileQuestion && st.question == q) {
                EXPECT_NO_FATAL_FAILURE(storeElsewhere(124, QString::fromLatin1(st.value)));
                zuletzt = QString::fromLatin1(st.value);
            }
        return reply == Reply::Ja ? MsgResult::Yes : reply == Reply::Nein ? MsgResult::No : p.safe;
    });
    QTest::mouseClick(k->m_saveButton, Qt::LeftButton);
    EXPECT_EQ(asked.size(), static_cast<qsizetype>(row.answers.size())) << asked.join(u'|').toStdString();

    if (alleJa) {
        EXPECT_TRUE(sockettest::waitUntil([&] { return leistungAufPlatte(124) == "00:44:00,0"; }))
            << leistungAufPlatte(124).toStdString();
        EXPECT_TRUE(timing.resultsFile().contains(124));
        EXPECT_TRUE(sockettest::waitUntil([&] { return ResultOutbox::of(t.session).anzahl() == 0; }));
        return;
    }
    sockettest::waitUntil([] { return false; }, 2 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(leistungAufPlatte(124), zuletzt) << "replaced unasked";
    EXPECT_EQ(ResultOutbox::of(t.session).anzahl(), 0) << "nothing waits to go";
    EXPECT_FALSE(timing.resultsFile().contains(124)) << "nothing stored on \"Nein\"";
    ASSERT_FALSE(k.isNull());
    EXPECT_TRUE(k->isVisible());
    EXPECT_EQ(k->timeEdits().at(1)->text(), getippt) << "the typed finish stays in the window";
}

INSTANTIATE_TEST_SUITE_P(Rows, CorrectionCompareAskSend,
    ::testing::Values(CorrectionRow { "NothingStoredElsewhereGoesUnasked", {}, {} },
        CorrectionRow { "StoredBeforeSaveJa", { { Store::When::BeforeSave, 0, "00:50:00,0" } }, { Reply::Ja } },
        CorrectionRow { "StoredBeforeSaveNein", { { Store::When::BeforeSave, 0, "00:50:00,0" } }, { Reply::Nein } },
        CorrectionRow { "StoredBeforeSaveEscape", { { Store::When::BeforeSave, 0, "00:50:00,0" } }, { Reply::Escape } },
        CorrectionRow { "StoredWhileTheQuestionStandsJaJa",
            { { Store::When::BeforeSave, 0, "00:50:00,0" }, { Store::When::WhileQuestion, 0, "00:51:00,0" } },
            { Reply::Ja, Reply::Ja } },
        CorrectionRow { "StoredWhileTheQuestionStandsJaNein",
            { { Store::When::BeforeSave, 0, "00:50:00,0" }, { Store::When::WhileQuestion, 0, "00:51:00,0" } },
            { Reply::Ja, Reply::Nein } }),
    [](const ::testing::TestParamInfo<CorrectionRow>& row) { return std::string(row.param.name); });

} // namespace
