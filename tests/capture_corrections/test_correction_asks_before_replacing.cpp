// A time correction at a workstation never replaces unasked what another station stored for the
// runner: "Speichern" compares with what the server holds at that moment, asks, and after each
// answer reads again, so that a value stored while the question stood is asked about too. "Nein"
// (and Escape) keeps the server's value and stores nothing: the typed times stay in the window.
#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
#include "capture/ui/corrections/correction_entries.h"
#include "capture/ui/corrections/error_list_dialog.h"
#include "capture/ui/timelists/csv_import_window.h"
#include "capture/ui/timelists/merge_windows.h"
#include "core/network/server_sockets.h"
#include "tests/capture_corrections/server_process_event.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>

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

// A workstation of a server in a process of its own; another workstation stores at chosen moments.
class AnotherStationStores : public ServerProcessEvent {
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

class CorrectionCompareAskSend : public AnotherStationStores, public ::testing::WithParamInterface<CorrectionRow> { };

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

// --- The timing window's error list ------------------------------------------------------------

struct ErrorListRow {
    const char* name;
    const char* storedBefore = nullptr; // a workstation stores this for 124 before "Speichern"
    const char* storedWhileAsked = nullptr; // and this while the first question stands
    std::vector<Reply> answers;
};
void PrintTo(const ErrorListRow& row, std::ostream* os) { *os << row.name; }

class ErrorListCompareAskSend : public ServedEvent, public ::testing::WithParamInterface<ErrorListRow> {
protected:
    // A workstation of this server stores `value` for `nr` through it.
    void storeElsewhere(int nr, const QString& value)
    {
        sockettest::RawStation other;
        ASSERT_TRUE(other.connectTo(t.session.serverSockets().serverPort(ServerPort::Requests)));
        other.send(manualentry::ergebnisAnfrage(other.clientId(), nr, value + u';'));
        ASSERT_TRUE(waitForLeistung(nr, value)) << leistung(nr).toStdString();
    }
};

// The timing window at the server: its error list holds a finish of 124 (0:40:00,0 net), now a
// registered runner; a workstation stores values for him at the moments of the row, and
// "Fehlerliste bearbeiten", "Speichern" are answered as the row says. Every question names the
// runner, the time and what the server holds at that moment (and "another station" once it changed
// while a question stood). Afterwards 124 holds the error list's time only where every question
// was answered "Ja", and its record has left the error file for the results file; else he holds
// what the workstation stored last, and the record is still in the error file and nothing of it in
// the results file.
TEST_P(ErrorListCompareAskSend, NothingAWorkstationStoredIsReplacedUnasked)
{
    const ErrorListRow& row = GetParam();
    t.session.settings().setFile(dir.filePath("Velocan.Ini"));
    t.state().ZeitmessHinweis = false;
    serve(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    TimingWindowHooks hooks;
    setCorrectionHooks(hooks, t.session, timing);
    timing.setHooks(hooks);
    TZwischenZeiten r = ResultsFile::neuerFehlerDatensatz(124);
    r.LaufZeit[1] = tage(50 * 60'000);
    r.ZwischenZeiten = 2;
    ASSERT_TRUE(timing.errorFile().rewrite({ r }));

    QString zuletzt = leistung(124);
    if (row.storedBefore) {
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(124, QString::fromLatin1(row.storedBefore)));
        zuletzt = QString::fromLatin1(row.storedBefore);
    }
    QStringList asked;
    bool alleJa = true;
    t.prompter.clear();
    t.prompter.setResponder([&](const test::ScriptedPrompter::Prompt& p) {
        const int q = static_cast<int>(asked.size());
        asked << p.text;
        EXPECT_TRUE(
            p.text.contains("Startnummer 124") && p.text.contains("00:40:00,0") && p.text.contains(leistung(124)))
            << p.text.toStdString();
        EXPECT_EQ(p.text.contains("andere Station"), q > 0) << p.text.toStdString();
        EXPECT_LT(q, static_cast<int>(row.answers.size()))
            << "asked more than the row expects: " << p.text.toStdString();
        const Reply reply
            = q < static_cast<int>(row.answers.size()) ? row.answers.at(static_cast<std::size_t>(q)) : Reply::Escape;
        alleJa = alleJa && reply == Reply::Ja;
        if (q == 0 && row.storedWhileAsked) {
            EXPECT_NO_FATAL_FAILURE(storeElsewhere(124, QString::fromLatin1(row.storedWhileAsked)));
            zuletzt = QString::fromLatin1(row.storedWhileAsked);
        }
        return reply == Reply::Ja ? MsgResult::Yes : reply == Reply::Nein ? MsgResult::No : p.safe;
    });
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ErrorListDialog*>(w); d && d->isVisible())
                QTest::mouseClick(d->m_saveButton, Qt::LeftButton);
    });
    timing.m_editErrorListAction->trigger();
    EXPECT_EQ(asked.size(), static_cast<qsizetype>(row.answers.size())) << asked.join(u'|').toStdString();

    if (alleJa) {
        EXPECT_TRUE(waitForLeistung(124, "00:40:00,0")) << leistung(124).toStdString();
        EXPECT_EQ(timing.errorFile().count(), 0);
        EXPECT_TRUE(timing.resultsFile().contains(124));
    } else {
        // Past the list of results' pause before it sends again.
        sockettest::waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 500);
        EXPECT_EQ(leistung(124), zuletzt) << "replaced unasked";
        ASSERT_EQ(timing.errorFile().count(), 1) << "the time stays in the error list";
        EXPECT_EQ(timing.errorFile().at(0).Startnr, 124);
        EXPECT_FALSE(timing.resultsFile().contains(124));
    }
    EXPECT_TRUE(sockettest::waitUntil([&] { return ResultOutbox::of(t.session).anzahl() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Rows, ErrorListCompareAskSend,
    ::testing::Values(ErrorListRow { "NothingStoredElsewhereGoesUnasked", nullptr, nullptr, {} },
        ErrorListRow { "StoredBeforeSaveJa", "00:50:00,0", nullptr, { Reply::Ja } },
        ErrorListRow { "StoredBeforeSaveNein", "00:50:00,0", nullptr, { Reply::Nein } },
        ErrorListRow { "StoredBeforeSaveEscape", "00:50:00,0", nullptr, { Reply::Escape } },
        ErrorListRow { "StoredWhileTheQuestionStandsJaJa", "00:50:00,0", "00:51:00,0", { Reply::Ja, Reply::Ja } },
        ErrorListRow { "StoredWhileTheQuestionStandsJaNein", "00:50:00,0", "00:51:00,0", { Reply::Ja, Reply::Nein } }),
    [](const ::testing::TestParamInfo<ErrorListRow>& row) { return std::string(row.param.name); });

// --- The windows that send whole lists: the merge of time list and finish order, the CSV import ----

enum class Bulk { Merge, Csv };
struct BulkRow {
    const char* name;
    Bulk window;
    const char* storedBefore = nullptr; // another workstation stores this for 124 before "Speichern"
    const char* storedWhileAsked = nullptr; // and this while the first question stands
    std::vector<Reply> answers;
};
void PrintTo(const BulkRow& row, std::ostream* os) { *os << row.name; }

class BulkCompareAskSend : public AnotherStationStores, public ::testing::WithParamInterface<BulkRow> { };

// At a workstation the row's window gives 124 the time 0:44:00,0 (and 123 0:40:00,0, for whom the
// server holds nothing) and "Speichern" is clicked; another workstation stores values for 124 at
// the moments of the row, and the questions are answered as the row says. Every question names the
// runner, the time and what the server holds at that moment (and "another station" once it changed
// while a question stood); 123 goes unasked. Afterwards 124 holds the time only where every
// question was answered "Ja"; else he holds what the other station stored last, nothing of his
// waits to go, the window names him, and the import keeps his row.
TEST_P(BulkCompareAskSend, NothingAnotherStationStoredIsReplacedUnasked)
{
    const BulkRow& row = GetParam();
    serveByProcess(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    t.state().Netzmodus = NetworkRole::Client;
    QString zuletzt = QStringLiteral("99:99:99,99"); // what another station stored last
    if (row.storedBefore) {
        ASSERT_NO_FATAL_FAILURE(storeElsewhere(124, QString::fromLatin1(row.storedBefore)));
        zuletzt = QString::fromLatin1(row.storedBefore);
    }
    QStringList asked;
    bool alleJa = true;
    t.prompter.clear();
    t.prompter.setResponder([&](const test::ScriptedPrompter::Prompt& p) {
        if (p.text.contains(QStringLiteral("endgültig abspeichern")))
            return MsgResult::Yes;
        if (p.buttons != MsgButtons::YesNo)
            return p.safe;
        const int q = static_cast<int>(asked.size());
        asked << p.text;
        EXPECT_TRUE(p.text.contains("Startnummer 124") && p.text.contains("0:44:00,0")
            && p.text.contains(leistungAufPlatte(124)))
            << p.text.toStdString();
        EXPECT_EQ(p.text.contains("andere Station"), q > 0) << p.text.toStdString();
        EXPECT_LT(q, static_cast<int>(row.answers.size()))
            << "asked more than the row expects: " << p.text.toStdString();
        const Reply reply
            = q < static_cast<int>(row.answers.size()) ? row.answers.at(static_cast<std::size_t>(q)) : Reply::Escape;
        alleJa = alleJa && reply == Reply::Ja;
        if (q == 0 && row.storedWhileAsked) {
            EXPECT_NO_FATAL_FAILURE(storeElsewhere(124, QString::fromLatin1(row.storedWhileAsked)));
            zuletzt = QString::fromLatin1(row.storedWhileAsked);
        }
        return reply == Reply::Ja ? MsgResult::Yes : reply == Reply::Nein ? MsgResult::No : p.safe;
    });

    QWidget parent;
    std::unique_ptr<CsvImportWindow> csv;
    QPointer<MergeStatusWindow> merge;
    if (row.window == Bulk::Merge) {
        const QString zeiten = dir.filePath("zeiten.VCZ");
        ASSERT_TRUE(textfile::writeLines(zeiten, { "[Velocan-Zeitdatei]", "0:40:00,0", "0:44:00,0", "[Ende]" }));
        const QString einlauf = dir.filePath("einlauf.VZE");
        ASSERT_TRUE(textfile::writeLines(einlauf, { "[Velocan - Zieleinlauferfassung]", "123", "124", "[Ende]" }));
        auto* wahl = new MergeChoiceWindow(
            t.session, [] {}, &parent);
        wahl->setAttribute(Qt::WA_DeleteOnClose);
        QStringList antworten { zeiten, einlauf };
        wahl->setFileDialog([&antworten](const TimeListFileRequest&) { return antworten.takeFirst(); });
        wahl->show();
        QTest::mouseClick(wahl->m_timeListButton, Qt::LeftButton);
        QTest::mouseClick(wahl->m_finishOrderButton, Qt::LeftButton);
        QTest::mouseClick(wahl->m_nextButton, Qt::LeftButton);
        merge = parent.findChild<MergeStatusWindow*>();
        ASSERT_FALSE(merge.isNull());
        QTest::mouseClick(merge->m_saveButton, Qt::LeftButton);
    } else {
        const QString datei = dir.filePath("ergebnisse.csv");
        ASSERT_TRUE(textfile::writeLines(datei, { "0:40:00,0;123;10K", "0:44:00,0;124;10K" }));
        csv = std::make_unique<CsvImportWindow>(t.session);
        csv->setFileDialog([&datei](const TimeListFileRequest&) { return datei; });
        csv->show();
        QTest::mouseClick(csv->m_openButton, Qt::LeftButton);
        for (QCheckBox* box : std::as_const(csv->m_courseChecks))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); // on its box
        QTest::mouseClick(csv->m_importButton, Qt::LeftButton);
        ASSERT_EQ(csv->m_resultGrid->rowCount(), 2) << allTold().toStdString();
        QTest::mouseClick(csv->m_saveButton, Qt::LeftButton);
    }
    EXPECT_EQ(asked.size(), static_cast<qsizetype>(row.answers.size())) << asked.join(u'|').toStdString();
    EXPECT_TRUE(sockettest::waitUntil([&] { return ResultOutbox::gleicherWert(leistungAufPlatte(123), "0:40:00,0"); }))
        << leistungAufPlatte(123).toStdString();

    if (alleJa) {
        EXPECT_TRUE(sockettest::waitUntil([&] {
            return ResultOutbox::gleicherWert(leistungAufPlatte(124), "0:44:00,0");
        })) << leistungAufPlatte(124).toStdString();
        if (csv) {
            EXPECT_TRUE(sockettest::waitUntil([&] { return csv->m_resultGrid->rowCount() == 0; }));
        }
        EXPECT_TRUE(sockettest::waitUntil([&] { return ResultOutbox::of(t.session).anzahl() == 0; }));
        return;
    }
    EXPECT_TRUE(told(QStringLiteral("„Nein“ nicht gespeichert")) && told(QStringLiteral("Startnummer 124")))
        << allTold().toStdString();
    // Past the list of results' pause before it sends again.
    sockettest::waitUntil([] { return false; }, ResultOutbox::kWiederholungMs + 500);
    EXPECT_EQ(leistungAufPlatte(124), zuletzt) << "replaced unasked";
    EXPECT_EQ(ResultOutbox::of(t.session).anzahl(), 0) << "nothing waits to go";
    if (csv) {
        ASSERT_EQ(csv->m_resultGrid->rowCount(), 1) << "the import keeps the row";
        EXPECT_TRUE(csv->m_resultGrid->item(0, 0)->text().contains("124"));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BulkCompareAskSend,
    ::testing::Values(BulkRow { "MergeNothingStoredElsewhereGoesUnasked", Bulk::Merge, nullptr, nullptr, {} },
        BulkRow { "MergeStoredBeforeSaveJa", Bulk::Merge, "00:50:00,0", nullptr, { Reply::Ja } },
        BulkRow { "MergeStoredBeforeSaveNein", Bulk::Merge, "00:50:00,0", nullptr, { Reply::Nein } },
        BulkRow { "MergeStoredWhileTheQuestionStandsJaNein", Bulk::Merge, "00:50:00,0", "00:51:00,0",
            { Reply::Ja, Reply::Nein } },
        BulkRow { "CsvStoredBeforeSaveEscape", Bulk::Csv, "00:50:00,0", nullptr, { Reply::Escape } },
        BulkRow {
            "CsvStoredWhileTheQuestionStandsJaJa", Bulk::Csv, "00:50:00,0", "00:51:00,0", { Reply::Ja, Reply::Ja } },
        BulkRow { "CsvStoredWhileTheQuestionStandsJaNein", Bulk::Csv, "00:50:00,0", "00:51:00,0",
            { Reply::Ja, Reply::Nein } }),
    [](const ::testing::TestParamInfo<BulkRow>& row) { return std::string(row.param.name); });

} // namespace
