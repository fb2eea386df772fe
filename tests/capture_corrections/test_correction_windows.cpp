// The correction windows offscreen over the timing window of an event served by the test's own
// station: what they save reaches the results file and the server's event file.
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "capture/ui/corrections/correction_entries.h"
#include "capture/ui/corrections/error_list_dialog.h"
#include "capture/ui/corrections/lap_windows.h"
#include "capture/ui/corrections/split_time_import_dialog.h"
#include "capture/ui/corrections/time_correction_window.h"
#include "capture/ui/time_reader_window.h"
#include "capture/ui/timing_grid_model.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "tests/capture_corrections/server_process_event.h"
#include "tests/support/io_fault.h"
#include "tests/support/notices_in_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

using namespace velocan;
using namespace velocan::correctiontest;

namespace {

constexpr qint64 kMin = 60'000;

// The common look as every window of the program carries it: the colour of its kind of window and
// the look's font, down to its controls.
void expectCommonLook(QWidget* window, const QColor& colour)
{
    SCOPED_TRACE(window->windowTitle().toStdString());
    EXPECT_EQ(window->palette().color(QPalette::Window), colour);
    EXPECT_EQ(window->font().family(), look::fontName());
    for (QPushButton* button : window->findChildren<QPushButton*>())
        EXPECT_EQ(button->font().family(), look::fontName()) << button->objectName().toStdString();
}

class CorrectionWindows : public ServedEvent {
protected:
    QPointer<TimeReaderWindow> timing;

    void SetUp() override
    {
        ServedEvent::SetUp();
        t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        t.state().ZeitmessHinweis = false;
        serve(eventLines(kZeitWettbewerbe, { participant(7, "HM"), participant(123, "10K"), participant(124, "10K") }));
        timing = new TimeReaderWindow(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
        TimingWindowHooks hooks;
        setCorrectionHooks(hooks, t.session, *timing);
        timing->setHooks(hooks);
    }
    void TearDown() override { delete timing.data(); }

    QList<TZwischenZeiten> aufPlatte(const QString& p) const
    {
        ResultsFile f(p);
        f.load();
        return f.records();
    }
    // The timing window opened anew over a results file that holds runner 124 of "10K" with this
    // split and finish (0: none).
    bool timingWindowOver124(qint64 split, qint64 finish)
    {
        delete timing.data();
        TZwischenZeiten stored;
        stored.Startnr = 124;
        stored.Disziplin = "10K";
        stored.Charakter = 1;
        stored.MaxZwischenZeiten = 1;
        stored.ZwischenZeiten = 2;
        stored.LaufZeit[0] = timingrecords::millisecondsToDays(split);
        stored.LaufZeit[1] = timingrecords::millisecondsToDays(finish);
        stored.Status = "OK";
        ResultsFile file(Zeitdateiname(path));
        if (!file.rewrite({ stored }))
            return false;
        timing = new TimeReaderWindow(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
        TimingWindowHooks hooks;
        setCorrectionHooks(hooks, t.session, *timing);
        timing->setHooks(hooks);
        timing->show();
        return true;
    }
    // "Zeiten korrigieren" for 124, opened with the timing window's button and active.
    QPointer<TimeCorrectionWindow> correctionOf124()
    {
        timing->m_runnerGrid->selectRow(timing->gridModel().rowOf(124));
        QTest::mouseClick(timing->m_correctButton, Qt::LeftButton);
        QPointer<TimeCorrectionWindow> k = timing->findChild<TimeCorrectionWindow*>();
        if (k) {
            k->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(k));
        }
        return k;
    }
    template <typename T> static void beimNaechstenDialog(std::function<void(T*)> tun)
    {
        QTimer::singleShot(0, [tun] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) {
                    tun(d);
                    return;
                }
        });
    }
};

TEST_F(CorrectionWindows, TimesAddedAndCorrectedThroughTheTimingWindow)
{
    ASSERT_TRUE(timing->m_addButton->isEnabled());
    timing->addRunner();
    TimeCorrectionWindow* w = timing->findChild<TimeCorrectionWindow*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Zeiten neu erfassen");
    w->m_startNumberEdit->setText("124");
    w->showRunner();
    EXPECT_EQ(w->m_nameLabel->text(), "Name124, Vorname124");
    EXPECT_EQ(w->m_startOffsetEdit->text(), "00:10:00,0");
    ASSERT_EQ(w->timeEdits().size(), 2);
    // A time that does not read is refused, not stored as an empty slot.
    w->timeEdits().at(1)->setText("0:75:12,3");
    w->save();
    EXPECT_EQ(t.prompter.texts().last(), "Sie haben im Minutenbereich eine ungültige Laufzeit eingegeben.");
    EXPECT_TRUE(aufPlatte(Zeitdateiname(path)).isEmpty());
    // So is a time typed only in part: it is not read as another time. The refused field is held
    // until the user has seen it (Escape).
    QTest::keyClick(w->timeEdits().at(1), Qt::Key_Escape);
    QTest::keyClick(w->timeEdits().at(1), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w->timeEdits().at(1), Qt::Key_Delete);
    QTest::keyClicks(w->timeEdits().at(1), "051");
    t.prompter.clear();
    QTest::mouseClick(w->m_saveButton, Qt::LeftButton);
    EXPECT_EQ(t.prompter.texts().join(" | ").toStdString(),
        TimeTextEdit::errorText(TimeTextEdit::Error::Incomplete).toStdString());
    EXPECT_TRUE(aufPlatte(Zeitdateiname(path)).isEmpty());
    w->timeEdits().at(1)->setText("0:51:12,3");
    // The staggered start is taken off the typed finish.
    t.prompter.script({ MsgResult::Yes });
    w->save();
    ASSERT_EQ(aufPlatte(Zeitdateiname(path)).size(), 1);
    EXPECT_EQ(ms(aufPlatte(Zeitdateiname(path)).first().LaufZeit[1]), 41 * kMin + 12'300);
    EXPECT_EQ(timing->gridModel().rowOf(124), 0);
    ASSERT_TRUE(waitForLeistung(124, "00:41:12,3"));
    EXPECT_EQ(leistungAufPlatte(124), "00:41:12,3");
    // The window stays open and empty for the next runner.
    EXPECT_TRUE(w->m_startNumberEdit->text().isEmpty());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Correcting the selected runner: a split is added, the window closes after the save.
    timing->m_runnerGrid->selectRow(0);
    timing->correctRunner();
    QPointer<TimeCorrectionWindow> k = timing->findChild<TimeCorrectionWindow*>();
    ASSERT_FALSE(k.isNull());
    EXPECT_EQ(k->windowTitle(), "Zeiten korrigieren");
    EXPECT_EQ(k->timeEdits().at(1)->text(), "0:41:12,3");
    k->timeEdits().at(0)->setText("0:20:00,0");
    t.prompter.script({ MsgResult::No });
    k->save();
    const QList<TZwischenZeiten> recs = aufPlatte(Zeitdateiname(path));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(ms(recs.first().LaufZeit[0]), 20 * kMin);
    EXPECT_EQ(ms(recs.first().LaufZeit[1]), 41 * kMin + 12'300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(k.isNull());
}

// "Zeiten neu erfassen", the error list and "Import Zwischenzeiten", opened from the timing window,
// carry the common look.
TEST_F(CorrectionWindows, TheWindowsOfTheTimingWindowCarryTheCommonLook)
{
    QTest::mouseClick(timing->m_addButton, Qt::LeftButton);
    QPointer<TimeCorrectionWindow> neu = timing->findChild<TimeCorrectionWindow*>();
    ASSERT_FALSE(neu.isNull());
    EXPECT_EQ(neu->windowTitle(), "Zeiten neu erfassen");
    expectCommonLook(neu, look::dialogColour());
    neu->close();

    ASSERT_TRUE(timing->errorFile().rewrite({ ResultsFile::neuerFehlerDatensatz(123) }));
    bool gesehen = false;
    beimNaechstenDialog<ErrorListDialog>([&gesehen](ErrorListDialog* d) {
        gesehen = true;
        expectCommonLook(d, look::dialogColour());
        d->m_cancelButton->click();
    });
    timing->m_editErrorListAction->trigger();
    EXPECT_TRUE(gesehen);

    gesehen = false;
    beimNaechstenDialog<SplitTimeImportDialog>([&gesehen](SplitTimeImportDialog* d) {
        gesehen = true;
        EXPECT_EQ(d->windowTitle(), "Import Zwischenzeiten");
        expectCommonLook(d, look::dialogColour());
        d->reject();
    });
    timing->m_importSplitTimesAction->trigger();
    EXPECT_TRUE(gesehen);
}

TEST_F(CorrectionWindows, ErrorListEditorConvertsOnlyOnSpeichern)
{
    TZwischenZeiten r = ResultsFile::neuerFehlerDatensatz(123);
    r.LaufZeit[1] = tage(50 * kMin);
    r.ZwischenZeiten = 2;
    TZwischenZeiten unbekannt = ResultsFile::neuerFehlerDatensatz(999);
    unbekannt.LaufZeit[1] = tage(52 * kMin);
    ASSERT_TRUE(timing->errorFile().rewrite({ r, unbekannt }));

    // "&Abbruch": nothing changes, not even the records shown.
    beimNaechstenDialog<ErrorListDialog>([](ErrorListDialog* d) {
        EXPECT_EQ(d->m_errorGrid->item(0, 6)->text(), "   OK");
        d->m_cancelButton->click();
    });
    timing->m_editErrorListAction->trigger();
    EXPECT_TRUE(aufPlatte(Zeitdateiname(path)).isEmpty());
    ASSERT_EQ(timing->errorFile().count(), 2);
    EXPECT_TRUE(timing->errorFile().at(0).Disziplin.isEmpty());

    // "&Speichern", the question about the number left answered "Ja".
    beimNaechstenDialog<ErrorListDialog>([](ErrorListDialog* d) { d->m_saveButton->click(); });
    timing->m_editErrorListAction->trigger();
    const QList<TZwischenZeiten> recs = aufPlatte(Zeitdateiname(path));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs.first().Startnr, 123);
    EXPECT_EQ(ms(recs.first().LaufZeit[1]), 40 * kMin);
    EXPECT_EQ(recs.first().Status, "OK");
    ASSERT_EQ(aufPlatte(Fehlerdateiname(path)).size(), 1);
    EXPECT_EQ(aufPlatte(Fehlerdateiname(path)).first().Startnr, 999);
    EXPECT_EQ(timing->gridModel().rowOf(123), 0);
    ASSERT_TRUE(waitForLeistung(123, "00:40:00,0"));
}

// The error list's runners taken over while the connection is cut: kept in the results file and in
// the timing window's outbox, which says so, and sent once the station is connected again.
TEST_F(CorrectionWindows, TheErrorListsMergeWithoutConnectionWaitsForIt)
{
    QList<TZwischenZeiten> liste;
    for (qint32 nr : { 123, 124 }) {
        TZwischenZeiten r = ResultsFile::neuerFehlerDatensatz(nr);
        r.LaufZeit[1] = tage(50 * kMin);
        r.ZwischenZeiten = 2;
        liste.append(r);
    }
    ASSERT_TRUE(timing->errorFile().rewrite(liste));
    t.session.client().disconnectFromServer();
    t.prompter.clear();

    beimNaechstenDialog<ErrorListDialog>(
        [](ErrorListDialog* d) { QTest::mouseClick(d->m_saveButton, Qt::LeftButton); });
    timing->m_editErrorListAction->trigger();
    EXPECT_EQ(aufPlatte(Zeitdateiname(path)).size(), 2);
    EXPECT_EQ(timing->processing().offeneErgebnisse().size(), 2u);
    EXPECT_EQ(
        timing->statusText(0), "Übernahmestatus:  Keine Verbindung zum Server: 2 Ergebnis(se) warten auf das Senden.");
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(" | ").toStdString();

    t.session.client().connectToServer("localhost", t.session.serverSockets().serverPort(ServerPort::Requests));
    ASSERT_TRUE(waitForLeistung(124, "00:40:00,0"));
    ASSERT_TRUE(waitForLeistung(123, "00:40:00,0"));
    EXPECT_TRUE(sockettest::waitUntil([&] { return timing->processing().offeneErgebnisse().empty(); }));
    EXPECT_EQ(timing->statusText(0), "Übernahmestatus:  ");
}

// The error list's runners taken over while the server is stopped: each waits for its
// confirmation, the window says which is not confirmed, and after the server was killed and
// started again the result reaches it.
TEST(ErrorListMerge, AResultTheServerDoesNotConfirmIsToldAndSentAgain)
{
    test::TestSession t;
    QTemporaryDir dir;
    t.state().ProgrammPfad = dir.path() + u'/';
    t.state().Zeitmessfamilie = TimingFamily::Zordex;
    t.state().ZeitmessHinweis = false;
    t.session.settings().setFile(dir.filePath("Velocan.Ini"));
    const QString path = dir.filePath("Lauf.vca");
    const QStringList lines = eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") });
    ASSERT_TRUE(textfile::writeLines(path, lines));
    t.document().adopt(path, lines, {});
    auto server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(path, t));

    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    TimingWindowHooks hooks;
    setCorrectionHooks(hooks, t.session, timing);
    timing.setHooks(hooks);
    timing.processing().setAntwortFristMs(300);
    TZwischenZeiten r = ResultsFile::neuerFehlerDatensatz(124);
    r.LaufZeit[1] = tage(50 * kMin);
    r.ZwischenZeiten = 2;
    ASSERT_TRUE(timing.errorFile().rewrite({ r }));
    // The performance in the server's file; empty while the server replaces the file.
    const auto leistung = [&] {
        QStringList saved;
        if (textfile::readLines(path, saved).ok())
            for (const QString& l : saved)
                if (l.startsWith("124;"))
                    return Teilnehmerzeile::parse(l).Leistung;
        return QString();
    };

    server->stop();
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ErrorListDialog*>(w); d && d->isVisible())
                QTest::mouseClick(d->m_saveButton, Qt::LeftButton);
    });
    timing.m_editErrorListAction->trigger();
    ASSERT_EQ(timing.resultsFile().count(), 1);
    EXPECT_EQ(timing.resultsFile().at(0).Status, "OK");
    ASSERT_TRUE(sockettest::waitUntil([&] { return timing.statusText(0).contains("nicht bestätigt"); }))
        << timing.statusText(0).toStdString();
    EXPECT_TRUE(timing.statusText(0).contains("Startnummer 124")) << timing.statusText(0).toStdString();
    EXPECT_EQ(timing.processing().offeneErgebnisse().size(), 1u);
    // Closing the window now asks, naming what waits (the station goes on sending it); Escape
    // keeps the window open.
    t.prompter.clear();
    t.prompter.script({ test::ScriptedPrompter::Escape });
    EXPECT_FALSE(timing.close());
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_TRUE(t.prompter.texts().first().contains("noch nicht bestätigt (Startnummern 124)"))
        << t.prompter.texts().first().toStdString();
    t.prompter.clear();

    // Killed, then started again on the same event: the result waits, and reaches it.
    server.reset();
    ASSERT_TRUE(sockettest::waitUntil([&] { return timing.statusText(0).contains("Keine Verbindung zum Server"); }))
        << timing.statusText(0).toStdString();
    EXPECT_EQ(leistung(), "99:99:99,99");
    server = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server->start(path, t));
    EXPECT_TRUE(sockettest::waitUntil([&] { return leistung() == "00:40:00,0"; })) << leistung().toStdString();
    EXPECT_TRUE(sockettest::waitUntil([&] { return timing.processing().offeneErgebnisse().empty(); }));
    // Only the server's welcome at each log-on; the window itself tells in its status bar.
    EXPECT_EQ(t.prompter.texts().filter("Willkommen am Server").size(), t.prompter.texts().size())
        << t.prompter.texts().join(" | ").toStdString();
}

// Deleting false readings in the error list is saved, on "&Speichern" as on "&Abbruch" answered
// with "Ja"; the runner labels of the timing window forget the deleted number.
TEST_F(CorrectionWindows, TheErrorListSavesItsDeletions)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    timing->processing().appendLine(QStringLiteral("000012 10:15:30.4 S0000555L0011010"));
    timing->processing().processQueue();
    ASSERT_EQ(timing->errorFile().count(), 1);
    EXPECT_EQ(timing->m_startNumberLabel->text(), "555");
    EXPECT_EQ(timing->m_nameLabel->text(), "Startnummer nicht gefunden");

    const auto loeschen = [](ErrorListDialog* d) {
        const QRect zelle = d->m_errorGrid->visualItemRect(d->m_errorGrid->item(0, 1));
        QTest::mouseClick(d->m_errorGrid->viewport(), Qt::LeftButton, {}, zelle.center());
        EXPECT_FALSE(d->m_saveButton->isEnabled()) << "no record belongs to a participant";
        QTest::mouseClick(d->m_deleteButton, Qt::LeftButton);
        EXPECT_EQ(d->m_errorGrid->rowCount(), 0);
        EXPECT_TRUE(d->m_saveButton->isEnabled()) << "a deletion is worth saving";
    };

    // "&Abbruch" after a deletion asks; "Nein" drops the deletion.
    t.prompter.script({ MsgResult::Yes, MsgResult::No });
    beimNaechstenDialog<ErrorListDialog>([&](ErrorListDialog* d) {
        loeschen(d);
        QTest::mouseClick(d->m_cancelButton, Qt::LeftButton);
    });
    timing->m_editErrorListAction->trigger();
    EXPECT_TRUE(t.prompter.texts().contains("Sollen die Änderungen der Ergebnisdaten gespeichert werden?"));
    EXPECT_EQ(aufPlatte(Fehlerdateiname(path)).size(), 1);
    EXPECT_EQ(timing->m_startNumberLabel->text(), "555");

    // "&Abbruch" answered with "Ja" saves the deletion.
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes, MsgResult::Yes });
    beimNaechstenDialog<ErrorListDialog>([&](ErrorListDialog* d) {
        loeschen(d);
        QTest::mouseClick(d->m_cancelButton, Qt::LeftButton);
    });
    timing->m_editErrorListAction->trigger();
    EXPECT_TRUE(t.prompter.texts().contains("Sollen die Änderungen der Ergebnisdaten gespeichert werden?"));
    EXPECT_TRUE(aufPlatte(Fehlerdateiname(path)).isEmpty());
    EXPECT_EQ(timing->errorFile().count(), 0);
    EXPECT_TRUE(timing->m_startNumberLabel->text().isEmpty());
    EXPECT_TRUE(timing->m_nameLabel->text().isEmpty());

    // "&Speichern" after a deletion saves it without a question.
    timing->processing().appendLine(QStringLiteral("000013 10:16:30.4 S0000556L0011010"));
    timing->processing().processQueue();
    ASSERT_EQ(aufPlatte(Fehlerdateiname(path)).size(), 1);
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    beimNaechstenDialog<ErrorListDialog>([&](ErrorListDialog* d) {
        loeschen(d);
        QTest::mouseClick(d->m_saveButton, Qt::LeftButton);
    });
    timing->m_editErrorListAction->trigger();
    EXPECT_TRUE(aufPlatte(Fehlerdateiname(path)).isEmpty());
    EXPECT_FALSE(t.prompter.texts().contains("Sollen die Änderungen der Ergebnisdaten gespeichert werden?"));
}

// A correction typed into the window is what is stored: leaving the start number's field (Tab
// wraps to it from the finish time) re-reads no runner while the number is the same, and another
// number is shown only when the user lets the typed times go ("Nein" keeps them).
TEST_F(CorrectionWindows, ATypedCorrectionIsStoredAndNeverRefilledUnasked)
{
    ASSERT_TRUE(timingWindowOver124(0, 44 * kMin + 59'000));

    const auto endzeitTippen = [](TimeCorrectionWindow* k, const char* ziffern) {
        QLineEdit* ende = k->timeEdits().at(1);
        QTest::mouseClick(ende, Qt::LeftButton);
        QTest::keyClick(ende, Qt::Key_Home);
        QTest::keyClicks(ende, ziffern);
        EXPECT_EQ(ende->text(), "0:39:09,0");
        QTest::keyClick(ende, Qt::Key_Tab);
        EXPECT_TRUE(k->m_startNumberEdit->hasFocus()) << "Tab wraps to the start number";
    };

    // Another number typed over typed times asks first; "Nein" keeps runner and times.
    QPointer<TimeCorrectionWindow> k = correctionOf124();
    ASSERT_FALSE(k.isNull());
    ASSERT_EQ(k->timeEdits().size(), 2);
    EXPECT_EQ(k->timeEdits().at(1)->text(), "0:44:59,0");
    endzeitTippen(k, "039090");
    k->m_startNumberEdit->selectAll();
    QTest::keyClicks(k->m_startNumberEdit, "123");
    t.prompter.clear();
    t.prompter.script({ MsgResult::No });
    QTest::keyClick(k->m_startNumberEdit, Qt::Key_Return);
    ASSERT_EQ(t.prompter.texts().size(), 1);
    EXPECT_TRUE(t.prompter.texts().first().contains("noch nicht gespeichert"))
        << t.prompter.texts().first().toStdString();
    EXPECT_EQ(k->m_startNumberEdit->text(), "124");
    EXPECT_EQ(k->timeEdits().at(1)->text(), "0:39:09,0");
    k->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(k.isNull());

    // Type, Tab, "Speichern", "Nein" to the staggered start: the typed time is stored. Escape
    // with the series correction open on the way closes only the series correction.
    k = correctionOf124();
    ASSERT_FALSE(k.isNull());
    endzeitTippen(k, "039090");
    QTest::mouseClick(k->m_seriesButton, Qt::LeftButton);
    ASSERT_TRUE(k->m_seriesPanel->isVisible());
    QTest::keyClick(k->m_differenceEdit, Qt::Key_Escape);
    ASSERT_FALSE(k.isNull());
    EXPECT_TRUE(k->isVisible());
    EXPECT_FALSE(k->m_seriesPanel->isVisible());
    EXPECT_EQ(k->timeEdits().at(1)->text(), "0:39:09,0");
    t.prompter.clear();
    t.prompter.script({ MsgResult::No });
    QTest::mouseClick(k->m_saveButton, Qt::LeftButton);
    EXPECT_EQ(t.prompter.texts().size(), 1) << t.prompter.texts().join(" | ").toStdString();
    const QList<TZwischenZeiten> recs = aufPlatte(Zeitdateiname(path));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(ms(recs.first().LaufZeit[1]), 39 * kMin + 9'000);
    ASSERT_TRUE(waitForLeistung(124, "00:39:09,0"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(k.isNull()) << "closed after the save";
}

// A time of ten hours or more (an ultra run, or times of day while the course had no start time
// yet) opened in "Zeiten korrigieren": the field shows the time whole, saved unchanged it is the
// time that was there, never a remnant of it, and a time typed over it from its start is the time
// typed. The same for a split and for the finish.
TEST_F(CorrectionWindows, AFinishOfTenHoursSavedUnchangedStaysTheSame)
{
    const qint64 zehnUhrDrei = 10 * 60 * kMin + 3 * kMin + 30'000;
    const qint64 zehnUhrEinundvierzig = 10 * 60 * kMin + 41 * kMin + 12'300;
    const struct {
        const char* name;
        qint64 split, finish; // as stored
        const char *splitShown, *finishShown;
        int typedSlot; // -1: saved unchanged
        const char* typed;
        qint64 splitSaved, finishSaved;
    } cases[] = {
        { "a finish saved unchanged", 0, zehnUhrDrei, "0:00:00,0", "10:03:30,0", -1, "", 0, zehnUhrDrei },
        { "a split and a finish saved unchanged", zehnUhrDrei, zehnUhrEinundvierzig, "10:03:30,0", "10:41:12,3", -1, "",
            zehnUhrDrei, zehnUhrEinundvierzig },
        { "a finish typed over", 0, zehnUhrDrei, "0:00:00,0", "10:03:30,0", 1, "1104123", 0,
            11 * 60 * kMin + 4 * kMin + 12'300 },
        { "a split typed over", zehnUhrDrei, zehnUhrEinundvierzig, "10:03:30,0", "10:41:12,3", 0, "0958000",
            9 * 60 * kMin + 58 * kMin, zehnUhrEinundvierzig },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(timingWindowOver124(c.split, c.finish));
        timing->m_runnerGrid->selectRow(timing->gridModel().rowOf(124));
        QTest::mouseClick(timing->m_correctButton, Qt::LeftButton);
        QPointer<TimeCorrectionWindow> k = timing->findChild<TimeCorrectionWindow*>();
        ASSERT_FALSE(k.isNull());
        ASSERT_EQ(k->timeEdits().size(), 2);
        EXPECT_EQ(k->timeEdits().at(0)->text().toStdString(), c.splitShown);
        EXPECT_EQ(k->timeEdits().at(1)->text().toStdString(), c.finishShown);
        if (c.typedSlot >= 0) {
            k->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(k));
            QLineEdit* feld = k->timeEdits().at(c.typedSlot);
            QTest::mouseClick(feld, Qt::LeftButton);
            QTest::keyClick(feld, Qt::Key_Home);
            QTest::keyClicks(feld, c.typed);
        }
        t.prompter.clear();
        t.prompter.script({ MsgResult::No, MsgResult::No });
        QTest::mouseClick(k->m_saveButton, Qt::LeftButton);
        const QList<TZwischenZeiten> recs = aufPlatte(Zeitdateiname(path));
        ASSERT_EQ(recs.size(), 1);
        EXPECT_EQ(ms(recs.first().LaufZeit[0]), c.splitSaved);
        EXPECT_EQ(ms(recs.first().LaufZeit[1]), c.finishSaved);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(k.isNull()) << "closed after the save";
    }
}

// A finish being typed anew (cleared, its first digits in) when the series correction runs: shifting
// only the split leaves the digits typed in the finish's field; a range holding the finish is refused
// with a notice, both fields as they were. "Speichern" then never stores the finish as deleted.
TEST_F(CorrectionWindows, ASeriesCorrectionKeepsAFinishHalfTyped)
{
    const struct {
        const char* name;
        const char* bis; // the last slot to shift
        const char* splitAfter;
        const char* notice; // part of the refusal; empty when the shift is done
    } cases[] = {
        { "only the split", "1", "0:20:10,0", "" },
        { "split and finish", "E", "0:20:00,0", "Die <b>Endzeit</b> ist nicht vollständig" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(timingWindowOver124(20 * kMin, 44 * kMin + 59'000));
        QPointer<TimeCorrectionWindow> k = correctionOf124();
        ASSERT_FALSE(k.isNull());
        QLineEdit* ende = k->timeEdits().at(1);
        QTest::mouseClick(ende, Qt::LeftButton);
        QTest::keyClick(ende, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ende, Qt::Key_Delete);
        QTest::keyClick(ende, Qt::Key_Home);
        QTest::keyClicks(ende, "04");
        const QString halb = ende->displayText();
        ASSERT_TRUE(halb.startsWith("0:4")) << halb.toStdString();

        QTest::mouseClick(k->m_seriesButton, Qt::LeftButton);
        ASSERT_TRUE(k->m_seriesPanel->isVisible());
        k->m_fromTimeBox->setFocus();
        QTest::keyClick(k->m_fromTimeBox, Qt::Key_Down); // "1"
        ASSERT_EQ(k->m_fromTimeBox->currentText(), "1");
        k->m_toTimeBox->setFocus();
        while (k->m_toTimeBox->currentText() != c.bis && k->m_toTimeBox->currentIndex() < k->m_toTimeBox->count() - 1)
            QTest::keyClick(k->m_toTimeBox, Qt::Key_Down);
        ASSERT_EQ(k->m_toTimeBox->currentText(), c.bis);
        QTest::mouseClick(k->m_differenceEdit, Qt::LeftButton);
        QTest::keyClick(k->m_differenceEdit, Qt::Key_Home);
        QTest::keyClicks(k->m_differenceEdit, "0000100");
        t.prompter.clear();
        QTest::mouseClick(k->m_addButton, Qt::LeftButton);
        EXPECT_EQ(k->timeEdits().at(0)->text(), c.splitAfter);
        EXPECT_EQ(ende->displayText(), halb);
        if (*c.notice) {
            ASSERT_EQ(t.prompter.notices().size(), 1);
            EXPECT_TRUE(t.prompter.notices().first().contains(QString::fromUtf8(c.notice)))
                << t.prompter.notices().first().toStdString();
            QTest::mouseClick(k->m_closePanelButton, Qt::LeftButton);
        } else {
            EXPECT_TRUE(t.prompter.notices().isEmpty()) << t.prompter.notices().join(" | ").toStdString();
        }
        EXPECT_EQ(ende->displayText(), halb);
        t.prompter.clear();
        t.prompter.script({ MsgResult::No, MsgResult::No });
        QTest::mouseClick(k->m_saveButton, Qt::LeftButton);
        EXPECT_FALSE(t.prompter.texts().isEmpty()) << "the half-typed finish is refused";
        const QList<TZwischenZeiten> recs = aufPlatte(Zeitdateiname(path));
        ASSERT_EQ(recs.size(), 1);
        EXPECT_EQ(ms(recs.first().LaufZeit[0]), 20 * kMin);
        EXPECT_EQ(ms(recs.first().LaufZeit[1]), 44 * kMin + 59'000);
    }
}

// Times typed in "Zeiten korrigieren" and not saved go on no way out unasked: Escape, the title
// bar and the timing window's close ask, and the safe answer keeps the window with the times;
// "Ja" closes it and nothing is stored.
TEST_F(CorrectionWindows, TypedTimesAreAskedAboutOnEveryWayOut)
{
    ASSERT_TRUE(timingWindowOver124(0, 44 * kMin + 59'000));
    QPointer<TimeCorrectionWindow> k = correctionOf124();
    ASSERT_FALSE(k.isNull());
    // Nothing typed yet: Escape closes at once.
    t.prompter.clear();
    QTest::keyClick(k->timeEdits().at(1), Qt::Key_Escape);
    EXPECT_TRUE(k.isNull() || !k->isVisible());
    EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(" | ").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    timing->m_runnerGrid->selectRow(timing->gridModel().rowOf(124));
    QTest::mouseClick(timing->m_correctButton, Qt::LeftButton);
    k = timing->findChild<TimeCorrectionWindow*>();
    ASSERT_FALSE(k.isNull());
    k->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    QLineEdit* ende = k->timeEdits().at(1);
    QTest::mouseClick(ende, Qt::LeftButton);
    QTest::keyClick(ende, Qt::Key_Home);
    QTest::keyClicks(ende, "039090");
    ASSERT_EQ(ende->text(), "0:39:09,0");
    const struct {
        const char* way;
        std::function<void()> act;
    } ways[] = {
        { "Escape", [&k] { QTest::keyClick(k->timeEdits().at(1), Qt::Key_Escape); } },
        { "the title bar",
            [&k] {
                QCloseEvent close;
                QSpontaneKeyEvent::setSpontaneous(&close);
                qApp->notify(k.data(), &close);
            } },
        { "the timing window's close", [this] { EXPECT_FALSE(timing->close()); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        t.prompter.clear();
        t.prompter.script({ test::ScriptedPrompter::Escape });
        way.act();
        ASSERT_EQ(t.prompter.texts(), QStringList { kDropTypedInputQuestion });
        EXPECT_EQ(t.prompter.prompts().first().safe, MsgResult::No);
        ASSERT_FALSE(k.isNull());
        EXPECT_TRUE(k->isVisible());
        EXPECT_TRUE(timing->isVisible());
        EXPECT_EQ(k->timeEdits().at(1)->text(), "0:39:09,0");
    }
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    QTest::keyClick(k->timeEdits().at(1), Qt::Key_Escape);
    EXPECT_EQ(t.prompter.texts(), QStringList { kDropTypedInputQuestion });
    EXPECT_TRUE(k.isNull() || !k->isVisible());
    const QList<TZwischenZeiten> recs = aufPlatte(Zeitdateiname(path));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(ms(recs.first().LaufZeit[1]), 44 * kMin + 59'000);
}

// Destroying a correction window while the focus is in its start number's field finishes that
// field's editing during the destruction: nothing may answer it then (run once under valgrind).
TEST_F(CorrectionWindows, WindowsDestroyedWithTheFocusInTheStartNumberStayQuiet)
{
    timing->show();
    timing->m_runnerGrid->clearSelection();
    QTest::mouseClick(timing->m_addButton, Qt::LeftButton);
    QPointer<TimeCorrectionWindow> k = timing->findChild<TimeCorrectionWindow*>();
    ASSERT_FALSE(k.isNull());
    k->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(k));
    QTest::mouseClick(k->m_startNumberEdit, Qt::LeftButton);
    QTest::keyClicks(k->m_startNumberEdit, "124");
    QTest::keyClick(k->m_startNumberEdit, Qt::Key_Return);
    ASSERT_EQ(k->timeEdits().size(), 2) << "the runner is shown";
    // Another number, not yet confirmed, when the window goes.
    QTest::mouseClick(k->m_startNumberEdit, Qt::LeftButton);
    QTest::keyClick(k->m_startNumberEdit, Qt::Key_End);
    QTest::keyClick(k->m_startNumberEdit, Qt::Key_Backspace);
    QTest::keyClicks(k->m_startNumberEdit, "3");
    ASSERT_TRUE(k->m_startNumberEdit->hasFocus());
    t.prompter.clear();
    delete k.data();
    EXPECT_TRUE(t.prompter.texts().isEmpty());

    LapEntryDialog* lap = new LapEntryDialog(t.session, RundenModus::Restmeter, LapEntryOpener::CaptureCommand, 0,
        nullptr, [] { return std::optional<QString>("400"); });
    lap->show();
    lap->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(lap));
    QTest::mouseClick(lap->m_startNumberEdit, Qt::LeftButton);
    QTest::keyClicks(lap->m_startNumberEdit, "7");
    ASSERT_TRUE(lap->m_startNumberEdit->hasFocus());
    delete lap;
    EXPECT_TRUE(timing->isVisible());
}

// The time-correction window opened from the timing window searches with the program's search.
TEST_F(CorrectionWindows, TheCorrectionWindowSearchesWithTheProgramsSearch)
{
    int gesucht = 0;
    TimingWindowHooks hooks;
    hooks.participantSearch = [&](QWidget*) {
        ++gesucht;
        return QStringLiteral("124");
    };
    setCorrectionHooks(hooks, t.session, *timing);
    timing->setHooks(hooks);
    QTest::mouseClick(timing->m_addButton, Qt::LeftButton);
    TimeCorrectionWindow* w = timing->findChild<TimeCorrectionWindow*>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->m_searchButton->isEnabled());
    QTest::mouseClick(w->m_searchButton, Qt::LeftButton);
    EXPECT_EQ(gesucht, 1);
    EXPECT_EQ(w->m_startNumberEdit->text(), "124");
    EXPECT_EQ(w->m_nameLabel->text(), "Name124, Vorname124");
    w->close();
}

TEST_F(CorrectionWindows, SplitTimeImportFromASecondStation)
{
    TZwischenZeiten q;
    q.Startnr = 124;
    q.Disziplin = "HM";
    q.Charakter = 1;
    q.MaxZwischenZeiten = 3;
    q.LaufZeit[1] = tage(30 * kMin);
    q.Status = "Zwzeit";
    TZwischenZeiten ziel = q;
    ziel.Startnr = 7;
    ziel.LaufZeit[1] = tage(31 * kMin);
    ziel.LaufZeit[3] = tage(70 * kMin);
    ziel.Status = "OK";
    const QString zweite = dir.filePath("Station2.vrz");
    ASSERT_TRUE(timingrecords::writeFile(zweite, QList<TZwischenZeiten> { q, ziel }));

    SplitTimeImportDialog d(t.session, *timing);
    ASSERT_TRUE(d.openFile(zweite));
    ASSERT_EQ(d.m_competitionBox->count(), 2);
    d.m_competitionBox->setCurrentIndex(1);
    d.competitionChanged();
    EXPECT_EQ(d.m_sourceSlotChecks[0]->text(), "Zeit 1 (Start)");
    EXPECT_TRUE(d.m_sourceSlotChecks[1]->isEnabled());
    EXPECT_TRUE(d.m_sourceSlotChecks[3]->isEnabled());
    EXPECT_FALSE(d.m_sourceSlotChecks[2]->isEnabled());
    // Source slot 4 to the finish ("E"), slot 2 to slot 2.
    d.m_sourceSlotChecks[1]->setChecked(true);
    d.m_sourceSlotChecks[3]->setChecked(true);
    d.slotChoiceChanged();
    EXPECT_TRUE(d.m_importButton->isEnabled());
    d.m_targetSlotBoxes[3]->setCurrentText("E");
    d.startImport();
    const QList<TZwischenZeiten> recs = aufPlatte(Zeitdateiname(path));
    // 124 runs the 10K here: his HM times are skipped and reported.
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs.at(0).Startnr, 7);
    EXPECT_EQ(ms(recs.at(0).LaufZeit[1]), 31 * kMin);
    EXPECT_EQ(ms(recs.at(0).LaufZeit[3]), 70 * kMin);
    EXPECT_EQ(recs.at(0).ZwischenZeiten, 4);
    EXPECT_EQ(recs.at(0).Status, "OK");
    EXPECT_EQ(d.m_importedGrid->rowCount(), 1);
    EXPECT_EQ(timing->gridModel().rowCount(), 1);
    EXPECT_TRUE(t.prompter.texts().last().contains("übersprungen: 124"));
    ASSERT_TRUE(waitForLeistung(7, "01:10:00,0"));
    EXPECT_TRUE(t.prompter.texts().last().startsWith("Datenimport abgeschlossen."));
}

class LapWindows : public ServedEvent {
protected:
    void SetUp() override
    {
        ServedEvent::SetUp();
        serve(eventLines(kStundenlauf, { participant(1, "Stundenlauf"), participant(2, "Stundenlauf") },
            { "Stundenlauf", "0", "0", "1", "3;3;3;0;", "[-----]" }));
    }
    static void show(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Types over what a field holds and leaves it with Tab, as a user fills the window.
    static void typeAndLeave(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

TEST_F(LapWindows, LapsOfAnHourRunReachTheServerAndTheAnalysisExportsThem)
{
    int gefragt = 0;
    {
        LapEntryDialog w(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
            [&]() -> std::optional<QString> {
                ++gefragt;
                return QString(gefragt == 1 ? "50" : "400");
            });
        ASSERT_TRUE(w.isOpen());
        EXPECT_EQ(gefragt, 2);
        EXPECT_TRUE(t.prompter.texts().contains("Sie müssen eine Streckenlänge zwischen 100 m und 20.000 m eingeben!"));
        EXPECT_EQ(w.m_lapLengthLabel->text(), "400 m");
        EXPECT_EQ(w.windowTitle(), "Ergebniserfassung Stundenläufe");
        show(w);
        typeAndLeave(w.m_startNumberEdit, "1");
        EXPECT_EQ(w.m_nameLabel->text(), "Name1");
        typeAndLeave(w.m_lapsEdit, "25");
        typeAndLeave(w.m_remainingEdit, "150");
        EXPECT_EQ(w.m_lapsDistanceEdit->text(), "10.000");
        EXPECT_EQ(w.m_totalEdit->text(), "10.150");
        ASSERT_TRUE(w.m_saveButton->isEnabled());
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        ASSERT_TRUE(waitForLeistung(1, "10.150"));
        // Remaining metres of a whole lap are refused.
        typeAndLeave(w.m_startNumberEdit, "2");
        EXPECT_EQ(w.m_nameLabel->text(), "Name2");
        typeAndLeave(w.m_remainingEdit, "400");
        EXPECT_FALSE(w.m_saveButton->isEnabled());
    }
    QList<TRundenSatz> recs;
    ASSERT_TRUE(timingrecords::readFile(Zeitdateiname(path), recs));
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs.first().Gesamtstrecke, 10150.0F);

    // A passing of the lap-counting program for the analysis.
    recs.first().Startzeit = 0.0;
    recs.first().Laufzeit = tage(5 * kMin);
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(path), recs));
    LapAnalysisWindow* a = new LapAnalysisWindow(t.session);
    ASSERT_TRUE(a->isOpen());
    EXPECT_EQ(a->m_startNumberBox->count(), 2);
    a->m_startNumberBox->setCurrentIndex(1);
    a->runnerChosen(true);
    ASSERT_EQ(a->m_lapGrid->rowCount(), 1);
    EXPECT_EQ(a->m_lapGrid->item(0, 9)->text(), "0:05:00,0");
    const QString csv = dir.filePath("Runden.CSV");
    ASSERT_TRUE(a->exportLapTimes(csv));
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(csv, lines));
    EXPECT_EQ(lines,
        (QStringList { "Lfd.-Nr.;Startnr;Name;Runden;Restmeter;Gesamt;Startzeit;Laufzeit;Uhrzeit;Rundenzeit;Strecke;",
            "1;1; Name1,  Vorname1;25;150;10.150,000;0:00:00,0;0:05:00,0;" + a->m_lapGrid->item(0, 8)->text()
                + ";0:05:00,0;;",
            "" }));
    delete a;
}

// Lap results saved while the connection is cut stay in the lap file, and the window tells which
// numbers did not reach the server: on saving one, and on a new lap length for all.
TEST_F(LapWindows, LapResultsWithoutConnectionAreTold)
{
    int gefragt = 0;
    LapEntryDialog w(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
        [&]() -> std::optional<QString> { return QString(++gefragt == 1 ? "400" : "500"); });
    ASSERT_TRUE(w.isOpen());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    t.session.client().disconnectFromServer();
    t.prompter.clear();

    for (const QString nr : { "1", "2" }) {
        SCOPED_TRACE(nr.toStdString());
        for (const auto& [edit, text] : { std::pair { w.m_startNumberEdit, nr },
                 std::pair { w.m_lapsEdit, QString("25") }, std::pair { w.m_remainingEdit, QString("150") } }) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        ASSERT_EQ(w.m_totalEdit->text(), "10.150");
        ASSERT_TRUE(w.m_saveButton->isEnabled());
        QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
        ASSERT_FALSE(w.m_notices->texts().isEmpty());
        EXPECT_EQ(w.m_notices->texts().last(),
            "Keine Verbindung zum Server: die Strecke 10.150 der Startnummer " + nr
                + " wurde nicht gesendet.\nDie Rundendatei dieser Station enthält die Strecke; die Station sendet "
                  "sie, sobald der Server erreichbar ist.");
    }
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(" | ").toStdString();
    QList<TRundenSatz> recs;
    ASSERT_TRUE(timingrecords::readFile(Zeitdateiname(path), recs));
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs.first().Gesamtstrecke, 10150.0F);
    EXPECT_NE(leistung(1), "10.150");

    // A new lap length: every total is computed again and none reaches the server.
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    QTest::mouseClick(w.m_lapLengthButton, Qt::LeftButton);
    ASSERT_TRUE(sockettest::waitUntil([&] { return w.m_notices->texts().size() >= 3; }))
        << w.m_notices->texts().join(" | ").toStdString();
    EXPECT_EQ(w.m_notices->texts().at(2),
        nichtGesendetMeldung({ 1, 2 })
            + "\nDie Rundendatei dieser Station enthält die neuen Strecken für die Rundenlänge 500 m; die Station "
              "sendet sie, sobald der Server erreichbar ist.");
    EXPECT_TRUE(w.m_notices->texts().at(2).contains("Startnummern 1, 2"));
    EXPECT_EQ(t.prompter.prompts().size(), 1) << "only the question the user asked for";
}

// A new lap length rewrites the lap file at once and sends every runner's new distance. Closing
// the window meanwhile does not stop the sending: a server that was only busy gets every distance,
// and what a killed server did not confirm is named once the replies are due.
TEST(LapLengthChange, GoesOnWhenTheWindowIsClosedAndNamesWhatTheServerDidNotConfirm)
{
    test::TestSession t;
    QTemporaryDir dir;
    t.state().ProgrammPfad = dir.path() + u'/';
    constexpr int kRunners = 70; // more than the requests in flight at once
    QStringList teilnehmer;
    QList<TRundenSatz> runden;
    for (int nr = 1; nr <= kRunners; ++nr) {
        teilnehmer << participant(nr, "Stundenlauf");
        runden << lapRecord(nr);
    }
    const QString path = dir.filePath("Lauf.vca");
    const QStringList lines = eventLines(kStundenlauf, teilnehmer);
    ASSERT_TRUE(textfile::writeLines(path, lines));
    t.document().adopt(path, lines, {});
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(path), runden));
    ServerProcess server;
    ASSERT_TRUE(server.start(path, t));

    QStringList laengen { "500", "400" };
    // The length changed through the window's button, then the window closed with Escape and gone,
    // as the capture command's dialog goes when its exec() returns.
    const auto aendernUndSchliessen = [&](const QString& anzeige) {
        auto* w = new LapEntryDialog(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
            [&] { return std::optional<QString>(laengen.takeFirst()); });
        ASSERT_TRUE(w->isOpen());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        t.prompter.script({ MsgResult::Yes });
        QTest::mouseClick(w->m_lapLengthButton, Qt::LeftButton);
        EXPECT_EQ(w->m_lapLengthLabel->text(), anzeige);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        delete w;
    };
    const auto aufDemServer = [&](const QString& leistung) {
        int n = 0;
        for (const QString& l : test::participantsIn(path))
            if (Teilnehmerzeile::parse(l).Leistung == leistung)
                ++n;
        return n;
    };

    // Busy while the window closes: once it goes on, it has every new distance.
    server.stop();
    aendernUndSchliessen("500 m");
    server.resume();
    EXPECT_TRUE(sockettest::waitUntil([&] { return aufDemServer("12.650") == kRunners; }, 10000))
        << aufDemServer("12.650");
    ASSERT_TRUE(sockettest::waitUntil([&] { return t.session.client().requestsInFlight() == 0; }));
    EXPECT_TRUE(t.prompter.texts().filter("nicht gesendet").isEmpty()) << t.prompter.texts().join(u'|').toStdString();

    // Killed after the window closed: every runner it did not confirm is named.
    t.prompter.clear();
    server.stop();
    aendernUndSchliessen("400 m");
    server.kill();
    ASSERT_TRUE(sockettest::waitUntil([&] { return !t.prompter.texts().filter("nicht gesendet").isEmpty(); }));
    const QString meldung = t.prompter.texts().filter("nicht gesendet").first();
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("%1 Ergebnisse konnten nicht gesendet werden").arg(kRunners)))
        << meldung.toStdString();
    QList<TRundenSatz> gespeichert;
    ASSERT_TRUE(timingrecords::readFile(Zeitdateiname(path), gespeichert));
    EXPECT_EQ(gespeichert.first().Rundenlaenge, 400.0F) << "the lap file has the new length";
}

// Lap capture: the search button, the units after the laps distance and the remaining metres, the
// read-only laps distance and the glyph of the input-mode toggle.
TEST_F(LapWindows, LapCaptureSearchesAndShowsItsUnits)
{
    int gesucht = 0;
    LapEntryDialog w(
        t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
        [] { return std::optional<QString>("400"); },
        [&](QWidget*) {
            ++gesucht;
            return QStringLiteral("2");
        });
    ASSERT_TRUE(w.isOpen());
    w.show();
    EXPECT_EQ(w.m_searchButton->toolTip(), "Teilnehmer suchen");
    EXPECT_FALSE(w.m_totalModeButton->icon().isNull());
    EXPECT_TRUE(w.m_lapsDistanceEdit->isReadOnly());
    EXPECT_EQ(w.m_lapsDistanceEdit->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w.m_plusLabel->text(), "+");
    EXPECT_EQ(w.m_remainingUnitLabel->text(), " m");
    QTest::mouseClick(w.m_searchButton, Qt::LeftButton);
    EXPECT_EQ(gesucht, 1);
    EXPECT_EQ(w.m_startNumberEdit->text(), "2");
    EXPECT_EQ(w.m_nameLabel->text(), "Name2");
    EXPECT_EQ(w.m_lapsUnitLabel->text(), "m");
    EXPECT_EQ(w.m_totalUnitLabel->text(), "m");
    // Tab from the laps passes over the computed laps distance to the remaining metres.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.m_lapsEdit->setFocus();
    QTest::keyClicks(w.m_lapsEdit, "25");
    QTest::keyClick(w.m_lapsEdit, Qt::Key_Tab);
    EXPECT_FALSE(w.m_lapsDistanceEdit->hasFocus());
    EXPECT_EQ(w.m_lapsDistanceEdit->text(), "10.000");

    // Without a search the button is there but disabled.
    LapEntryDialog ohne(t.session, RundenModus::Restmeter, LapEntryOpener::CaptureCommand, 0, nullptr,
        [] { return std::optional<QString>("400"); });
    EXPECT_FALSE(ohne.m_searchButton->isEnabled());
}

// Lap analysis: the check list " bitte überprüfen " with "<< &Prüfen", re-checking an entry by a
// click without listing it twice, the selected entry after the analysis of all runners, and the
// export that opens the file it wrote.
TEST_F(LapWindows, LapAnalysisChecksListedRunnersAgainAndExportsWhatItOpens)
{
    // Runner 1 with an irregular lap, runner 2 with even laps.
    QList<TRundenSatz> recs;
    const auto passage = [&](int nr, int runden, qint64 laufzeit) {
        TRundenSatz r;
        r.Startnr = nr;
        r.Disziplin = QStringLiteral("Stundenlauf");
        r.Charakter = 3;
        r.Rundenlaenge = 400.0F;
        r.Runden = runden;
        r.Gesamtstrecke = 400.0F * static_cast<float>(runden);
        r.Laufzeit = tage(laufzeit);
        recs.append(r);
    };
    for (int nr : { 1, 2 }) {
        passage(nr, 1, 5 * kMin);
        passage(nr, 2, 10 * kMin);
        passage(nr, 3, (nr == 1 ? 20 : 15) * kMin);
        passage(nr, 4, (nr == 1 ? 25 : 20) * kMin);
    }
    passage(3, 1, 5 * kMin); // no participant: not in the lists
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(path), recs));
    QPointer<LapAnalysisWindow> a = new LapAnalysisWindow(t.session);
    ASSERT_TRUE(a->isOpen());
    a->show();
    EXPECT_EQ(a->m_checkGroup->title(), " bitte überprüfen ");
    EXPECT_EQ(a->m_checkButton->text(), "<< &Prüfen");
    EXPECT_FALSE(a->m_checkButton->isEnabled());
    EXPECT_TRUE(a->m_progressPanel->isHidden());

    QTest::mouseClick(a->m_allRunnersButton, Qt::LeftButton);
    ASSERT_EQ(a->m_checkGrid->rowCount(), 1);
    EXPECT_EQ(a->m_checkGrid->item(0, 0)->text(), "1");
    // The table shows the listed runner, not the last one analysed.
    EXPECT_EQ(a->m_startNumberBox->currentText(), "1");
    EXPECT_EQ(a->m_lapGrid->item(0, 1)->text(), "1");
    EXPECT_TRUE(a->m_checkButton->isEnabled());

    // Another runner chosen by hand, then the listed one checked again by a click: shown again,
    // listed once.
    a->m_startNumberBox->setCurrentIndex(a->m_startNumberBox->findText("2"));
    a->runnerChosen(true);
    EXPECT_EQ(a->m_lapGrid->item(0, 1)->text(), "2");
    const QRect zelle = a->m_checkGrid->visualItemRect(a->m_checkGrid->item(0, 0));
    QTest::mouseClick(a->m_checkGrid->viewport(), Qt::LeftButton, {}, zelle.center());
    EXPECT_EQ(a->m_startNumberBox->currentText(), "1");
    EXPECT_EQ(a->m_lapGrid->item(0, 1)->text(), "1");
    EXPECT_EQ(a->m_checkGrid->rowCount(), 1);
    a->m_startNumberBox->setCurrentIndex(a->m_startNumberBox->findText("2"));
    a->runnerChosen(true);
    QTest::mouseClick(a->m_checkButton, Qt::LeftButton);
    EXPECT_EQ(a->m_startNumberBox->currentText(), "1");
    EXPECT_EQ(a->m_checkGrid->rowCount(), 1);

    // A double click on a lap opens the remaining-metre capture with that runner shown at once.
    QString gezeigt;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<LapEntryDialog*>(QApplication::activeModalWidget())) {
            gezeigt = d->m_startNumberEdit->text();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    const QRect runde = a->m_lapGrid->visualItemRect(a->m_lapGrid->item(0, 1));
    // A double click begins with a press on the same cell.
    QTest::mouseClick(a->m_lapGrid->viewport(), Qt::LeftButton, {}, runde.center());
    QTest::mouseDClick(a->m_lapGrid->viewport(), Qt::LeftButton, {}, runde.center());
    EXPECT_EQ(gezeigt, "1");

    // The export writes "<name>.CSV" and offers that very file.
    t.prompter.script({ MsgResult::Yes });
    a->exportAndOfferToShow(dir.filePath("Runden"));
    const QString csv = dir.filePath("Runden.CSV");
    EXPECT_TRUE(QFile::exists(csv));
    EXPECT_EQ(t.opener.opened(), QStringList { csv });
    EXPECT_TRUE(a->m_progressPanel->isHidden());
    EXPECT_EQ(a->m_progressBar->value(), a->m_progressBar->maximum());
    EXPECT_EQ(a->m_progressLabel->text(), "3");
    delete a.data();
}

TEST_F(LapWindows, LapCaptureAndAnalysisCarryTheCommonLook)
{
    LapEntryDialog erfassung(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
        [] { return std::optional<QString>("400"); });
    ASSERT_TRUE(erfassung.isOpen());
    erfassung.show();
    EXPECT_EQ(erfassung.windowTitle(), "Ergebniserfassung Stundenläufe");
    expectCommonLook(&erfassung, look::dialogColour());

    openLapAnalysis(t.session, nullptr);
    LapAnalysisWindow* analysis = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<LapAnalysisWindow*>(w); a && a->isVisible())
            analysis = a;
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->windowTitle(), "Rundenanalyse");
    expectCommonLook(analysis, look::windowColour());
    delete analysis;
}

TEST_F(LapWindows, TheChooserEntryIsRefusedOnAWorkstation)
{
    t.state().Netzmodus = NetworkRole::Client;
    openLapAndRemainingMetreCapture(t.session, nullptr);
    EXPECT_EQ(t.prompter.texts().last(),
        "Die Erfassung von Runden bzw. Restmetern kann nur am Server des Netzwerkes erfolgen.");
}

// A new lap length that the lap file cannot take (a full disk) leaves the window on the old length:
// a runner saved after the disk freed gets his distance at the length the file holds.
TEST_F(LapWindows, ALapLengthTheFileCannotTakeLeavesTheOldLength)
{
    ASSERT_TRUE(test::ioFaultShimLoaded());
    TRundenSatz r;
    r.Startnr = 1;
    r.Disziplin = QStringLiteral("Stundenlauf");
    r.Charakter = 3;
    r.Rundenlaenge = 400.0F;
    r.Runden = 25;
    r.Gesamtstrecke = 10000.0F;
    ASSERT_TRUE(timingrecords::writeFile(Zeitdateiname(path), QList<TRundenSatz> { r }));
    LapEntryDialog w(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
        [] { return std::optional<QString>("500"); });
    ASSERT_TRUE(w.isOpen());
    show(w);
    EXPECT_EQ(w.m_lapLengthLabel->text(), "400 m");
    t.prompter.clear();
    {
        test::ScopedIoFault vollePlatte({ Zeitdateiname(path) });
        t.prompter.script({ MsgResult::Yes });
        QTest::mouseClick(w.m_lapLengthButton, Qt::LeftButton);
    }
    ASSERT_EQ(t.prompter.texts().size(), 2) << t.prompter.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.prompter.texts().last().endsWith("Die Rundenlänge bleibt 400 m."))
        << t.prompter.texts().last().toStdString();
    EXPECT_EQ(w.m_lapLengthLabel->text(), "400 m");

    typeAndLeave(w.m_startNumberEdit, "2");
    typeAndLeave(w.m_lapsEdit, "10");
    EXPECT_EQ(w.m_totalEdit->text(), "4.000");
    QTest::mouseClick(w.m_saveButton, Qt::LeftButton);
    QList<TRundenSatz> recs;
    ASSERT_TRUE(timingrecords::readFile(Zeitdateiname(path), recs));
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs.at(0).Rundenlaenge, 400.0F);
    EXPECT_EQ(recs.at(1).Startnr, 2);
    EXPECT_EQ(recs.at(1).Rundenlaenge, 400.0F);
    EXPECT_EQ(recs.at(1).Gesamtstrecke, 4000.0F);
    EXPECT_TRUE(waitForLeistung(2, "4.000")) << leistung(2).toStdString();
}

// "Zeiten neu erfassen", a new finish, "Speichern", "Nein": a server that does not reply is told
// when the waiting time has passed, and what it did when it runs on; a server that goes away
// while the correction waits, and a missing connection, are told at once.
TEST_F(ServerProcessEvent, ATimeCorrectionIsConfirmedOrToldWithinTheWaitingTime)
{
    serveByProcess(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    TimingWindowHooks hooks;
    setCorrectionHooks(hooks, t.session, timing);
    timing.setHooks(hooks);
    timing.show();
    const auto korrigieren = [&](const char* ziffern) { correctFinish(timing, "124", ziffern); };

    // Silent: told after the waiting time; the late confirmation is told as well.
    t.prompter.clear();
    server->stop();
    korrigieren("045000");
    ASSERT_EQ(timing.resultsFile().count(), 1);
    EXPECT_TRUE(told("Der Server hat die korrigierte Endzeit 00:45:00,0 der Startnummer 124 nicht rechtzeitig "
                     "bestätigt."))
        << allTold().toStdString();
    EXPECT_TRUE(told("Die Zeitdatei dieser Station enthält die Korrektur")) << allTold().toStdString();
    server->resume();
    EXPECT_TRUE(sockettest::waitUntil([&] { return leistungAufPlatte(124) == "00:45:00,0"; }));
    EXPECT_TRUE(told("Der Server hat die korrigierte Endzeit 00:45:00,0 der Startnummer 124 gespeichert."))
        << allTold().toStdString();

    // Gone while the correction waits.
    server->stop();
    korrigieren("046000");
    server.reset();
    EXPECT_TRUE(told("Die Verbindung zum Server ist ausgefallen, bevor er die korrigierte Endzeit 00:46:00,0 der "
                     "Startnummer 124 bestätigt hat."))
        << allTold().toStdString();

    // No connection: told at once.
    ASSERT_TRUE(sockettest::waitUntil([&] { return !t.session.client().isConnected(); }));
    korrigieren("047000");
    EXPECT_FALSE(
        toldTexts()
            .filter("Keine Verbindung zum Server: die korrigierte Endzeit 00:47:00,0 der Startnummer 124 wurde nicht "
                    "gesendet.")
            .isEmpty())
        << allTold().toStdString();
    EXPECT_EQ(ms(timing.resultsFile().at(0).LaufZeit[1]), 47 * kMin) << "the results file holds it all the same";

    // "Läufer löschen" without a connection: the same.
    const QModelIndex zeile = timing.m_runnerGrid->model()->index(timing.gridModel().rowOf(124), 0);
    QTest::mouseClick(
        timing.m_runnerGrid->viewport(), Qt::LeftButton, {}, timing.m_runnerGrid->visualRect(zeile).center());
    t.prompter.script({ MsgResult::Yes });
    QTest::mouseClick(timing.m_deleteButton, Qt::LeftButton);
    EXPECT_EQ(timing.resultsFile().count(), 0);
    // Told in the timing window, which may be reading: no box.
    ASSERT_FALSE(timing.m_notices->texts().isEmpty());
    EXPECT_TRUE(timing.m_notices->texts().last().startsWith(
        "Keine Verbindung zum Server: die Löschung der Laufzeit der Startnummer 124 wurde nicht gesendet."))
        << timing.m_notices->texts().join(u'|').toStdString();
}

// The finish of 124 goes unconfirmed while the server is held; "Teilnehmer korrigieren" saves
// 0:44:00,0 meanwhile. When the server runs on, the correction is what it keeps: the station's one
// list of results holds only the runner's newest value, so the older finish is never sent again
// over it, also not after the waiting times of the resends have passed.
TEST_F(ServerProcessEvent, AFinishWithoutReplyNeverOverwritesALaterCorrection)
{
    serveByProcess(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "3" };
    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    TimingWindowHooks hooks;
    setCorrectionHooks(hooks, t.session, timing);
    timing.setHooks(hooks);
    timing.show();
    timing.processing().setAntwortFristMs(300);

    server->stop();
    timing.processing().appendLine("000001 00:45:00.0 S0000124L001101E");
    timing.processing().processQueue();
    ASSERT_TRUE(timing.resultsFile().contains(124));
    ASSERT_TRUE(sockettest::waitUntil([&] { return timing.statusText(0).contains("nicht bestätigt"); }))
        << timing.statusText(0).toStdString();

    correctFinish(timing, "124", "044000");
    ASSERT_EQ(ms(timing.resultsFile().find(124)->LaufZeit[1]), 44 * kMin);
    // The station sends again what got no reply, while the server is still held.
    sockettest::waitUntil([] { return false; }, 3 * ResultOutbox::kWiederholungMs);

    server->resume();
    ASSERT_TRUE(sockettest::waitUntil([&] { return leistungAufPlatte(124) == "00:44:00,0"; }, 15000))
        << leistungAufPlatte(124).toStdString();
    ASSERT_TRUE(sockettest::waitUntil([&] { return timing.processing().offeneErgebnisse().isEmpty(); }, 15000));
    // Several waiting times later the server still holds the correction.
    sockettest::waitUntil([] { return false; }, 4 * ResultOutbox::kWiederholungMs);
    EXPECT_EQ(leistungAufPlatte(124), "00:44:00,0");
}

// "Import Zwischenzeiten" with a server that does not reply: the finishes not confirmed are named
// once the waiting time has passed, and the late confirmation is told.
TEST_F(ServerProcessEvent, SplitTimesImportedWhileTheServerIsSilentAreTold)
{
    serveByProcess(eventLines(kZeitWettbewerbe, { participant(123, "10K"), participant(124, "10K") }));
    TimeReaderWindow timing(t.session, [](Session&, DeviceClock&) { return std::unique_ptr<TimingLink>(); });
    TZwischenZeiten q;
    q.Startnr = 123;
    q.Disziplin = "10K";
    q.Charakter = 1;
    q.MaxZwischenZeiten = 1;
    q.LaufZeit[0] = tage(20 * kMin);
    q.LaufZeit[1] = tage(44 * kMin);
    q.ZwischenZeiten = 2;
    q.Status = "OK";
    const QString zweite = dir.filePath("Station2.vrz");
    ASSERT_TRUE(timingrecords::writeFile(zweite, QList<TZwischenZeiten> { q }));

    SplitTimeImportDialog d(t.session, timing);
    ASSERT_TRUE(d.openFile(zweite));
    d.m_competitionBox->setCurrentIndex(d.m_competitionBox->findText("10K"));
    d.competitionChanged();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    for (int k : { 0, 1 }) {
        d.m_sourceSlotChecks[k]->setFocus();
        QTest::keyClick(d.m_sourceSlotChecks[k], Qt::Key_Space);
    }
    EXPECT_EQ(d.m_targetSlotBoxes[1]->currentText(), "E");
    ASSERT_TRUE(d.m_importButton->isEnabled());
    t.prompter.clear();
    server->stop();
    t.prompter.script({ MsgResult::Yes });
    QTest::mouseClick(d.m_importButton, Qt::LeftButton);
    ASSERT_EQ(timing.resultsFile().count(), 1);
    EXPECT_TRUE(t.prompter.texts().last().startsWith("Datenimport abgeschlossen.")) << allTold().toStdString();
    EXPECT_TRUE(told(nichtGesendetMeldung({ 123 }))) << allTold().toStdString();
    server->resume();
    EXPECT_TRUE(sockettest::waitUntil([&] { return leistungAufPlatte(123) == "00:44:00,0"; }));
    EXPECT_TRUE(told("Der Server hat die übernommene Endzeit 00:44:00,0 der Startnummer 123 gespeichert."))
        << allTold().toStdString();
}

// Laps saved with "Speichern" while the server does not reply, and the next runner typed while the
// waiting time passes: what the server did stands in the window's notices, no box takes the keys,
// and the digits typed before and after it land in the start number. Once the window is gone, the
// outcome of a runner saved in it is told by the program all the same.
TEST_F(ServerProcessEvent, LapsSavedWhileTheServerIsSilentAreToldInTheWindow)
{
    serveByProcess(eventLines(kStundenlauf,
        { participant(1, "Stundenlauf"), participant(2, "Stundenlauf"), participant(12, "Stundenlauf") }));
    lapFile(path, { 1, 2 });
    auto w = std::make_unique<LapEntryDialog>(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0);
    ASSERT_TRUE(w->isOpen());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const auto imFenster = [&](const QString& part) {
        return sockettest::waitUntil([&] { return !w->m_notices->texts().filter(part).isEmpty(); }, 15000);
    };
    const auto notices = [&] { return w->m_notices->texts().join(" | ").toStdString(); };
    // Types over what a field holds and leaves it with Tab.
    const auto eintragen = [&](QLineEdit* edit, const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), edit) << edit->objectName().toStdString();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(text + u'\t');
    };
    eintragen(w->m_startNumberEdit, "1");
    eintragen(w->m_lapsEdit, "26");
    ASSERT_EQ(w->m_totalEdit->text(), "10.550");
    t.prompter.clear();
    server->stop();
    QTest::mouseClick(w->m_saveButton, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);

    typeAtFocus("1");
    ASSERT_TRUE(imFenster("Der Server hat die Strecke 10.550 der Startnummer 1 nicht rechtzeitig bestätigt."))
        << notices() << " / " << allTold().toStdString();
    EXPECT_TRUE(w->m_notices->texts().first().endsWith("\nDie Rundendatei dieser Station enthält die Strecke; die "
                                                       "Station sendet sie, sobald der Server erreichbar ist."))
        << notices();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << allTold().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit);
    typeAtFocus("2");
    EXPECT_EQ(w->m_startNumberEdit->text(), "12");
    // The window with its notice still lies on a screen of 1024×768.
    EXPECT_TRUE(w->m_notices->isVisible());
    EXPECT_LE(w->frameGeometry().width(), 1024);
    EXPECT_LE(w->frameGeometry().height(), 768);

    server->resume();
    EXPECT_TRUE(sockettest::waitUntil([&] { return leistungAufPlatte(1) == "10.550"; }));
    EXPECT_TRUE(imFenster("Der Server hat die Strecke 10.550 der Startnummer 1 gespeichert.")) << notices();
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << allTold().toStdString();
    EXPECT_TRUE(test::readEveryNotice(*w->m_notices)) << notices();

    // 12 saved, the window gone before the waiting time has passed: the program tells it.
    typeAtFocus("\t");
    ASSERT_EQ(w->m_nameLabel->text(), "Name12");
    eintragen(w->m_lapsEdit, "10");
    ASSERT_EQ(w->m_totalEdit->text(), "4.000");
    server->stop();
    QTest::mouseClick(w->m_saveButton, Qt::LeftButton);
    w.reset();
    EXPECT_TRUE(told("Der Server hat die Strecke 4.000 der Startnummer 12 nicht rechtzeitig bestätigt."))
        << allTold().toStdString();
    server->resume();
    EXPECT_TRUE(sockettest::waitUntil([&] { return leistungAufPlatte(12) == "4.000"; }));
}

// A new lap length with a server that cannot save: every new distance is refused, and the user
// hears which and why; refused after the waiting time, the refusal is told in the words of the
// distances as well.
TEST_F(ServerProcessEvent, ALapLengthTheServerRefusesIsTold)
{
    QProcessEnvironment voll = QProcessEnvironment::systemEnvironment();
    test::addIoFault(voll, { QStringLiteral("Lauf.vca") });
    serveByProcess(eventLines(kStundenlauf, { participant(1, "Stundenlauf"), participant(2, "Stundenlauf") }), voll);
    lapFile(path, { 1, 2 });
    QStringList laengen { "500", "400" };
    LapEntryDialog w(t.session, RundenModus::Stundenlauf, LapEntryOpener::CaptureCommand, 0, nullptr,
        [&] { return std::optional<QString>(laengen.takeFirst()); });
    ASSERT_TRUE(w.isOpen());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString grund = QStringLiteral("Die Änderung konnte auf dem Server nicht gespeichert werden und wurde nicht "
                                         "übernommen. Bitte versuchen Sie es noch einmal.");

    const auto imFenster = [&](const QString& part) {
        return sockettest::waitUntil([&] { return !w.m_notices->texts().filter(part).isEmpty(); }, 15000);
    };
    const auto notices = [&] { return w.m_notices->texts().join(" | ").toStdString(); };

    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    QTest::mouseClick(w.m_lapLengthButton, Qt::LeftButton);
    EXPECT_TRUE(imFenster("Der Server hat die Ergebnisse der Startnummern 1, 2 abgelehnt:\n" + grund)) << notices();
    EXPECT_TRUE(w.m_notices->texts().filter("Wartezeit").isEmpty()) << notices();

    // Stopped across the waiting time, then refused: told late, in the words of the distances.
    t.prompter.clear();
    server->stop();
    t.prompter.script({ MsgResult::Yes });
    QTest::mouseClick(w.m_lapLengthButton, Qt::LeftButton);
    EXPECT_TRUE(imFenster(nichtGesendetMeldung({ 1, 2 }))) << notices();
    server->resume();
    EXPECT_TRUE(imFenster("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\nDer Server hat die "
                          "Ergebnisse der Startnummern 1, 2 abgelehnt:\n"
        + grund))
        << notices();
    EXPECT_EQ(t.prompter.prompts().size(), 1) << "only the question the user asked for: " << allTold().toStdString();
    EXPECT_EQ(leistungAufPlatte(1), "99:99:99,99");
}

} // namespace
