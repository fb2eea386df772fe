// The timing window: its controls and releases, detections from a link reaching the grid and
// the results file (one grid row per detection), and the server's forced lines reaching its queue
// while it is open.
#include "capture/ui/time_reader_window.h"

#include "capture/capture_recovery.h"
#include "capture/links/network_decoder_link.h"
#include "capture/links/network_reader_link.h"
#include "capture/links/outside_program_link.h"
#include "capture/ui/timing_grid_model.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/notice_list.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/network/socket_station.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/io_fault.h"
#include "tests/support/notices_in_view.h"
#include "tests/support/shown_caption.h"
#include "tests/support/test_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace velocan;
using sockettest::waitUntil;

namespace {

// A device that says only what the test tells it.
class FakeTimingLink : public TimingLink {
public:
    using TimingLink::TimingLink;
    bool oeffnen() override
    {
        m_verbindung = Verbindung::Verbunden;
        return true;
    }
    void schliessen() override { m_verbindung = Verbindung::Getrennt; }
    Verbindung verbindung() const override { return m_verbindung; }
    bool startLesen(Lesemodus modus) override
    {
        m_reading = true;
        m_modus = modus;
        return true;
    }
    void stopLesen() override { m_reading = false; }
    bool liestGerade() const override { return m_reading; }
    Lesemodus lesemodus() const override { return m_modus; }
    void setPollIntervall(int ms) override { m_poll = ms; }
    int pollIntervall() const override { return m_poll; }
    void setUhrFrist(int) override { }
    void StoppuhrAbgleichen() override { ++uhrAnfragen; }
    void geraeteuhrStellen(const QTime&) override { }

    void detektion(const QString& line) { emit zeileEmpfangen(line); }
    int uhrAnfragen = 0;

private:
    Verbindung m_verbindung = Verbindung::Getrennt;
    bool m_reading = false;
    Lesemodus m_modus = Lesemodus::Fortlaufend;
    int m_poll = 0;
};

QString participant(int nr, const QString& wettbewerb)
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(nr);
    z.Vorname = QStringLiteral("Vorname%1").arg(nr);
    z.Name = QStringLiteral("Name%1").arg(nr);
    z.Verein = QStringLiteral("Verein%1").arg(nr);
    z.Wettbewerb = wettbewerb;
    z.Altersklasse = QStringLiteral("M30");
    return z.toLine();
}

// `wettbewerbe`: the lines of [Wettbewerbe]. 10K starts at 0:00 on the timing clock with one split.
QStringList eventLines(const QStringList& wettbewerbe)
{
    QStringList l { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2024", "0", "2", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]" };
    l << wettbewerbe;
    l << QStringList { "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]",
        participant(7, "5K"), participant(123, "10K"), participant(124, "10K"), "[Ende]" };
    return l;
}

const QStringList kZehnUndFuenf { "10K", "1;0;0;00:00;0;", "0:00:00,0;1;0;", "M30", "[----------]", "5K",
    "1;0;0;00:00;0;", "0:00:00,0;1;0;", "M30", "[----------]" };

QString zeile(const QString& zeit, int nr, int lfd)
{
    return QStringLiteral("%1 %2 S%3L0011010")
        .arg(lfd, 6, 10, QLatin1Char('0'))
        .arg(zeit)
        .arg(nr, 7, 10, QLatin1Char('0'));
}

// The grid keeps its start-number index right while rows move to the bottom and go.
TEST(TimingGrid, MovesOneRowPerWriteAndFindsEveryRunner)
{
    TimingGridModel grid;
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    const auto zeigen = [&](qint32 nr) {
        TZwischenZeiten r;
        r.Startnr = nr;
        r.Disziplin = QStringLiteral("10K");
        return grid.showRecord(r, participant(nr, "10K"), QStringLiteral("1"));
    };
    for (qint32 nr : { 1, 2, 3, 4, 5 })
        zeigen(nr);
    for (qint32 nr : { 2, 4, 1 })
        EXPECT_EQ(zeigen(nr), 4);
    EXPECT_TRUE(grid.remove(5));
    EXPECT_FALSE(grid.remove(5));
    QList<qint32> reihe;
    for (int row = 0; row < grid.rowCount(); ++row) {
        reihe << grid.startnummerAt(row);
        EXPECT_EQ(grid.rowOf(grid.startnummerAt(row)), row);
    }
    EXPECT_EQ(reihe, (QList<qint32> { 3, 2, 4, 1 }));
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(grid.rowOf(5), -1);

    // Filled at once, a runner listed twice keeps only its last row.
    TZwischenZeiten a;
    a.Startnr = 7;
    TZwischenZeiten b;
    b.Startnr = 8;
    grid.setEntries({ { a, {}, {} }, { b, {}, {} }, { a, {}, QStringLiteral("Endzeit") } });
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.rowOf(7), 1);
    EXPECT_EQ(grid.text(1, TimingGridModel::Zwischenzeiten), "Endzeit");
}

// Many writes and deletions, across the grid's internal compactions, keep rows and index in step
// with the order a plain list would have.
TEST(TimingGrid, StaysInStepWithAPlainListOverManyWrites)
{
    TimingGridModel grid;
    QList<qint32> erwartet;
    QRandomGenerator zufall(14);
    for (int schritt = 0; schritt < 3000; ++schritt) {
        const qint32 nr = static_cast<qint32>(zufall.bounded(1, 300));
        if (zufall.bounded(10) == 0) {
            EXPECT_EQ(grid.remove(nr), erwartet.removeOne(nr));
        } else {
            TZwischenZeiten r;
            r.Startnr = nr;
            erwartet.removeOne(nr);
            erwartet.append(nr);
            ASSERT_EQ(grid.showRecord(r, {}, {}), erwartet.size() - 1);
        }
        if (schritt % 250 == 0 || schritt == 2999) {
            ASSERT_EQ(grid.rowCount(), erwartet.size());
            for (int row = 0; row < erwartet.size(); ++row) {
                ASSERT_EQ(grid.startnummerAt(row), erwartet.at(row)) << "step " << schritt << " row " << row;
                ASSERT_EQ(grid.rowOf(erwartet.at(row)), row);
                ASSERT_EQ(grid.text(row, TimingGridModel::Startnr), QStringLiteral("%1  ").arg(erwartet.at(row)));
            }
        }
    }
}

class TimeReaderWindowTest : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    QString dataFolder; // where the event lies; the program folder is `dir`
    QString path;
    QPointer<TimeReaderWindow> window;
    FakeTimingLink* link = nullptr;

    void SetUp() override
    {
        dataFolder = dir.path();
        t.state().ProgrammPfad = dir.path() + u'/';
        t.session.settings().setFile(dir.filePath("Velocan.Ini"));
        ASSERT_TRUE(t.session.settings().set(keys::Zordex::Sperre, false));
        t.state().Zeitmessfamilie = TimingFamily::Zordex;
        t.state().Zeitmesssystem = TimingSystem::CorvaneNetzwerk;
        t.state().ZeitmessHinweis = false;
    }
    void TearDown() override { delete window.data(); }

    void event(const QStringList& wettbewerbe)
    {
        path = QDir(dataFolder).filePath("Lauf.vca");
        const QStringList lines = eventLines(wettbewerbe);
        ASSERT_TRUE(textfile::writeLines(path, lines));
        t.document().adopt(path, lines, {});
    }
    void open(const QStringList& wettbewerbe = kZehnUndFuenf)
    {
        event(wettbewerbe);
        window = new TimeReaderWindow(t.session, [this](Session&, DeviceClock& clock) {
            auto l = std::make_unique<FakeTimingLink>(clock);
            link = l.get();
            return l;
        });
        window->processing().setTimerInterval(5);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }
    // A timing point ticked or unticked as a user does it: its line clicked, then the space bar.
    void togglePoint(int row)
    {
        QListWidget* list = window->m_pointList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QTest::keyClick(list, Qt::Key_Space);
    }
    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList punkte() const
    {
        QStringList p;
        for (int i = 0; i < window->m_pointList->count(); ++i) {
            const QListWidgetItem* it = window->m_pointList->item(i);
            p << QStringLiteral("%1%2%3").arg(it->text(), it->checkState() == Qt::Checked ? "+" : "",
                it->flags().testFlag(Qt::ItemIsEnabled) ? "" : "#");
        }
        return p;
    }
    QList<TZwischenZeiten> aufPlatte() const
    {
        ResultsFile f(Zeitdateiname(path));
        f.load();
        return f.records();
    }
};

TEST_F(TimeReaderWindowTest, ShowsItsControlsAndReleasesTheCourses)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "2" };
    open();
    EXPECT_EQ(window->objectName(), "TimeReader");
    EXPECT_EQ(window->windowTitle(), "Datenübernahme Zeitmessanlage");
    EXPECT_TRUE(t.state().ZeitmessungOffen);

    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList { "&Verbindung", "&Optionen", "&Tools", "&Fehlerliste" }));
    EXPECT_FALSE(window->m_connectionMenu->menuAction()->isVisible()); // a network system has no serial port
    EXPECT_FALSE(window->m_errorListMenu->isEnabled());
    EXPECT_TRUE(window->m_soundAction->isChecked());
    EXPECT_EQ(window->m_splitLockAction->text(), "Sperre nach Zieldurchlauf (60 sec)");
    EXPECT_FALSE(window->m_splitLockAction->isChecked());

    // The tool buttons show pictures, not letters, and name what they do in their tool tips.
    const std::pair<QToolButton*, const char*> tools[] = { { window->m_searchButton, "Teilnehmer suchen" },
        { window->m_addButton, "Teilnehmer einfügen" }, { window->m_correctButton, "Teilnehmer korrigieren" },
        { window->m_deleteButton, "Teilnehmer löschen" },
        { window->m_deviceClockButton, "Stoppuhr TimeSystem stellen" },
        { window->m_logButton, "Logdatei der Zeitmessung anzeigen" }, { window->m_calculatorButton, "Zeitenrechner" } };
    for (const auto& [button, hint] : tools) {
        EXPECT_FALSE(button->icon().isNull()) << hint;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << hint;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
    }

    QStringList kopf;
    for (int c = 0; c < window->gridModel().columnCount(); ++c)
        kopf << window->gridModel().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(kopf,
        (QStringList {
            "", " Startnr.", " Name", " Vorname", " Verein", " Altersklasse", " Strecke", "Zw.-zeiten", "Laufzeit" }));

    ASSERT_EQ(window->competitionBoxes().size(), 2);
    EXPECT_EQ(window->m_idleCheck->caption(), "Leerlauf Zeitmessanlage");
    EXPECT_EQ(window->competitionBoxes().at(0)->objectName(), "MyBitCheckBox1");
    EXPECT_TRUE(window->competitionBoxes().at(0)->isChecked());
    EXPECT_FALSE(window->competitionBoxes().at(1)->isChecked());
    EXPECT_EQ(punkte(), (QStringList { "Alle Zeiten", "1. Zwischenzeit", "Endzeit im Ziel+" }));

    // Ticking "Alle Zeiten" ticks and locks the points after it.
    togglePoint(0);
    EXPECT_EQ(punkte(), (QStringList { "Alle Zeiten+", "1. Zwischenzeit+#", "Endzeit im Ziel+#" }));
    EXPECT_EQ(t.state().ZeitmessPunkte, (QStringList { "0", "1", "2" }));

    // Releasing 5K as well.
    TBitCheckBox* fuenf = window->competitionBoxes().at(1);
    QTest::mouseClick(fuenf, Qt::LeftButton, {}, fuenf->glyphRect().center());
    EXPECT_EQ(t.state().ZeitmessStrecken, (QStringList { "10K", "5K" }));

    // Closing frees the window, writes the reading mode back and tells the main window.
    // On its round indicator: the button takes clicks on its indicator and text only.
    QTest::mouseClick(window->m_textFileRadio, Qt::LeftButton, {}, QPoint(6, window->m_textFileRadio->height() / 2));
    ASSERT_TRUE(window->m_textFileRadio->isChecked());
    QSignalSpy geschlossen(window.data(), &TimeReaderWindow::closed);
    window->close();
    EXPECT_EQ(geschlossen.size(), 1);
    EXPECT_FALSE(t.state().ZeitmessungOffen);
    EXPECT_EQ(t.session.settings().get(keys::Zordex::Lesemodus), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// A course named with "&" shows on its box as it was typed, takes no shortcut from it, and is
// released under its own name.
TEST_F(TimeReaderWindowTest, AnAmpersandInACoursesNameShowsAsTypedAndIsReleasedSo)
{
    t.state().ZeitmessStrecken.clear();
    open({ "Lauf & Walk", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]" });
    ASSERT_EQ(window->competitionBoxes().size(), 1);
    TBitCheckBox* box = window->competitionBoxes().first();
    test::expectShownAsTyped(box->caption(), QStringLiteral("Lauf & Walk"));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->glyphRect().center());
    EXPECT_EQ(t.state().ZeitmessStrecken, QStringList { "Lauf & Walk" });
}

// The window clock is read from a distance: large bold type, shown whole.
TEST_F(TimeReaderWindowTest, TheClockIsInLargeTypeAndShownWhole)
{
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QLabel* clock = window->m_clockLabel;
    const QFont type = clock->font();
    EXPECT_GE(type.pointSize(), 14);
    EXPECT_TRUE(type.bold());
    clock->setText(QStringLiteral("10:30:00,00"));
    QCoreApplication::processEvents();
    EXPECT_GE(clock->width(), clock->sizeHint().width()) << "the widest clock text fits";
    window->close();
}

TEST_F(TimeReaderWindowTest, TimingPointsFollowTheEvent)
{
    // Net timing with two split points.
    open({ "HM", "1;0;0;00:00;0;", "0:00:00,0;2;1;", "M30", "[----------]" });
    EXPECT_EQ(punkte(),
        (QStringList {
            "Startzeit (Nettozeitnahme)", "Alle Zeiten", "1. Zwischenzeit", "2. Zwischenzeit", "Endzeit im Ziel" }));
    togglePoint(2);
    togglePoint(4);
    EXPECT_EQ(t.state().ZeitmessPunkte, (QStringList { "1", "3" }));
    EXPECT_FALSE(window->m_pointList->item(0)->flags().testFlag(Qt::ItemIsEnabled));
    togglePoint(2);
    togglePoint(4);
    ASSERT_TRUE(window->m_pointList->item(0)->flags().testFlag(Qt::ItemIsEnabled));
    togglePoint(0);
    EXPECT_EQ(t.state().ZeitmessPunkte, (QStringList { "-1" }));
    EXPECT_FALSE(window->m_pointList->item(4)->flags().testFlag(Qt::ItemIsEnabled));
    delete window.data();

    // Neither split points nor net timing: the finish only, ticked and fixed.
    t.state().ZeitmessPunkte = QStringList { "3" };
    open({ "10K", "1;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]" });
    EXPECT_EQ(punkte(), (QStringList { "Endzeit im Ziel+#" }));
    EXPECT_EQ(t.state().ZeitmessPunkte, (QStringList { "1" }));
}

TEST_F(TimeReaderWindowTest, StartWithoutCourseAndPointNamesBothFaults)
{
    open();
    click(window->m_startButton);
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.texts().first(),
        "Folgende Fehler sind aufgetreten:<br /><br />- sie haben noch keine Laufstrecke zur Erfassung des "
        "Zieleinlaufes freigegeben<br />- sie haben noch keinen Zeitmesspunkt zur Zeiterfassung freigegeben");
    EXPECT_FALSE(window->isReading());
    EXPECT_FALSE(link->liestGerade());
}

TEST_F(TimeReaderWindowTest, DetectionsMoveOneGridRowEachAndReachTheResultsFile)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    TimingGridModel& grid = window->gridModel();
    QSignalSpy inserted(&grid, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&grid, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(&grid, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);

    click(window->m_startButton);
    ASSERT_TRUE(window->isReading());
    EXPECT_TRUE(link->liestGerade());
    EXPECT_FALSE(window->m_startButton->isEnabled());
    EXPECT_TRUE(window->m_stopButton->isEnabled());
    EXPECT_FALSE(window->m_stoppedPanel->isVisibleTo(window));

    link->detektion(zeile("00:15:30.4", 123, 12));
    link->detektion(zeile("00:16:02.1", 124, 13));
    ASSERT_TRUE(waitUntil([&] { return grid.rowCount() == 2; }));
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(grid.text(0, TimingGridModel::Startnr), "123  ");
    EXPECT_EQ(grid.text(0, TimingGridModel::Name), " Name123");
    EXPECT_EQ(grid.text(0, TimingGridModel::Zwischenzeiten), "1");
    EXPECT_EQ(grid.text(0, TimingGridModel::Laufzeit), "15:30,4 min  ");
    EXPECT_EQ(window->m_startNumberLabel->text(), "124");

    link->detektion(zeile("01:02:03.4", 123, 14));
    ASSERT_TRUE(waitUntil([&] { return moved.size() == 1; }));
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(grid.rowOf(123), 1);
    EXPECT_EQ(grid.rowOf(124), 0);
    EXPECT_EQ(grid.text(1, TimingGridModel::Zwischenzeiten), "Endzeit");
    EXPECT_EQ(grid.text(1, TimingGridModel::Laufzeit), "1:02:03,4 h     ");
    EXPECT_EQ(window->m_runTimeLabel->text(), "1:02:03,4 h");
    EXPECT_EQ(window->m_statusLabel->text(), "E");
    EXPECT_EQ(window->statusText(1), "  2 Teilnehmer eingelesen");

    // On disk: the records, and every raw line in the log (the view shows the newest first).
    const QList<TZwischenZeiten> records = aufPlatte();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).Startnr, 123);
    EXPECT_EQ(records.at(0).Status, "OK");
    EXPECT_EQ(timingrecords::daysToMilliseconds(records.at(0).LaufZeit[1]), 3'723'400);
    ASSERT_EQ(window->m_logList->count(), 3);
    EXPECT_EQ(window->m_logList->item(0)->text(), zeile("01:02:03.4", 123, 14));
    QStringList log;
    ASSERT_TRUE(textfile::readLines(Logdateiname(path), log).ok());
    EXPECT_EQ(log.size(), 3);

    // An unregistered number goes to the error list.
    link->detektion(zeile("00:20:00.0", 555, 15));
    ASSERT_TRUE(waitUntil([&] { return window->m_errorListMenu->isEnabled(); }));
    EXPECT_EQ(window->m_nameLabel->text(), "Startnummer nicht gefunden");
    EXPECT_EQ(window->statusText(2), "  Fehlerstatus: 1 Starter nicht gefunden");

    click(window->m_stopButton);
    EXPECT_FALSE(link->liestGerade());
    EXPECT_TRUE(window->m_stoppedPanel->isVisibleTo(window));
    EXPECT_EQ(window->statusText(4), "  Auslesen der Daten gestoppt");
    // Escape closes the notice, not the window.
    QTest::keyClick(window->m_searchEdit, Qt::Key_Escape);
    EXPECT_FALSE(window->m_stoppedPanel->isVisibleTo(window));
    EXPECT_TRUE(window->isVisible());
}

// A stray Escape while reading asks before it stops the timing: "Nein", and Escape on the
// question, keep reading and the detections keep coming in; only "Ja" stops. "Sto&p" itself
// stops at once, and once stopped Escape asks nothing.
TEST_F(TimeReaderWindowTest, EscapeWhileReadingAsksAndKeepsReadingUnlessTheAnswerIsYes)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    click(window->m_startButton);
    ASSERT_TRUE(window->isReading());
    t.prompter.clear();

    t.prompter.script({ test::ScriptedPrompter::Escape, MsgResult::No });
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(window->m_searchEdit, Qt::Key_Escape);
        EXPECT_TRUE(window->isReading()) << press;
        EXPECT_TRUE(link->liestGerade()) << press;
    }
    ASSERT_EQ(t.prompter.prompts().size(), 2);
    EXPECT_TRUE(t.prompter.texts().first().startsWith("Möchten Sie das Einlesen der Zeiten wirklich stoppen?"));
    EXPECT_EQ(t.prompter.prompts().first().safe, MsgResult::No);
    link->detektion(zeile("00:15:30.4", 123, 12));
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowOf(123) == 0; }));

    t.prompter.script({ MsgResult::Yes });
    QTest::keyClick(window->m_searchEdit, Qt::Key_Escape);
    EXPECT_FALSE(window->isReading());
    EXPECT_FALSE(link->liestGerade());
    EXPECT_EQ(window->statusText(4), "  Auslesen der Daten gestoppt");
    EXPECT_EQ(t.prompter.prompts().size(), 3);

    // Stopped: Escape closes the stopped notice, asks nothing and leaves the window open.
    QTest::keyClick(window->m_searchEdit, Qt::Key_Escape);
    EXPECT_EQ(t.prompter.prompts().size(), 3);
    EXPECT_TRUE(window->isVisible());

    // The button stops without a question.
    click(window->m_startButton);
    ASSERT_TRUE(window->isReading());
    click(window->m_stopButton);
    EXPECT_FALSE(window->isReading());
    EXPECT_EQ(t.prompter.prompts().size(), 3);
}

TEST_F(TimeReaderWindowTest, ReopeningShowsTheStoredRunnersOnceAndSearchesTheLog)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    click(window->m_startButton);
    link->detektion(zeile("00:15:30.4", 123, 12));
    link->detektion(zeile("00:16:02.1", 124, 13));
    link->detektion(zeile("00:31:00.0", 123, 14));
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowOf(123) == 1; }));
    delete window.data();

    open();
    EXPECT_EQ(window->gridModel().rowCount(), 2);
    EXPECT_EQ(window->m_logList->count(), 3);
    EXPECT_TRUE(window->m_deleteLogButton->isEnabled());

    QTest::keyClicks(window->m_searchEdit, "123");
    click(window->m_searchLogButton);
    EXPECT_EQ(window->m_logList->currentRow(), 2);
    EXPECT_EQ(window->m_foundTimeLabel->text(), " 00:15:30.4");
    click(window->m_searchLogButton);
    EXPECT_EQ(window->m_logList->currentRow(), 0);
    EXPECT_EQ(window->m_foundTimeLabel->text(), " 00:31:00.0");
    click(window->m_searchLogButton);
    EXPECT_EQ(t.prompter.texts().last(), "Keine weiteren Einträge vorhanden!<br /><br /> ");

    // Deleting a runner rewrites the results file.
    QTableView* grid = window->m_runnerGrid;
    const QModelIndex zeile124 = grid->model()->index(window->gridModel().rowOf(124), TimingGridModel::Startnr);
    grid->scrollTo(zeile124);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(zeile124).center());
    t.prompter.script({ MsgResult::Yes });
    click(window->m_deleteButton);
    EXPECT_EQ(window->gridModel().rowOf(124), -1);
    ASSERT_EQ(aufPlatte().size(), 1);
    EXPECT_EQ(aufPlatte().first().Startnr, 123);
}

// While the window is open it is the server part's timing window: a result that another station
// sends for a runner becomes a forced finish line in its queue.
TEST_F(TimeReaderWindowTest, RegistersAsTheTimingWindowOfTheServer)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    ServerSockets& sockets = t.session.serverSockets();
    ASSERT_TRUE(sockets.listen(ServerPort::Requests));
    sockettest::RawStation station;
    ASSERT_TRUE(station.connectTo(sockets.serverPort(ServerPort::Requests)));
    click(window->m_startButton);

    NetzAnfrage a;
    a.ClientID = station.clientId();
    a.Befehl = commands::Ergebnisse.toString();
    a.Startnummer = 124;
    a.Name = QStringLiteral("0:50:00,0;");
    station.send(a);
    // The manual result is the run time the user entered (10K starts at 10:00): stored at once in
    // the results file as the finish, then in the participant line, and only then acknowledged.
    const auto leistung124 = [&] {
        return Teilnehmerzeile::parse(t.document().Wettkampfdatei().at(t.document().Wettkampfdatei().size() - 2))
            .Leistung;
    };
    const auto antwort = [&](qsizetype nach) {
        for (qsizetype i = nach; i < station.replies.size(); ++i)
            if (station.replies.at(i).ClientID == station.clientId())
                return station.replies.at(i).Antwort;
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return !antwort(1).isEmpty(); }));
    EXPECT_EQ(antwort(1), "Einzelergebnis");
    EXPECT_EQ(window->gridModel().rowOf(124), 0);
    EXPECT_EQ(window->gridModel().text(0, TimingGridModel::Zwischenzeiten), "Endzeit");
    ASSERT_EQ(aufPlatte().size(), 1);
    EXPECT_EQ(aufPlatte().first().Status, "OK");
    EXPECT_EQ(aufPlatte().first().ZwischenZeiten, 2);
    EXPECT_EQ(timingrecords::daysToMilliseconds(aufPlatte().first().LaufZeit[1]), 50 * 60'000);
    EXPECT_EQ(leistung124(), "00:50:00,0");

    // A results file that takes no write: the user who entered the time hears of it.
    QFile f(Zeitdateiname(path));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
    f.close();
    EXPECT_FALSE(window->resultsFile().load().ok());
    const qsizetype vorher = station.replies.size();
    a.Startnummer = 123;
    a.Name = QStringLiteral("0:51:00,0;");
    station.send(a);
    ASSERT_TRUE(waitUntil([&] { return !antwort(vorher).isEmpty(); }));
    EXPECT_EQ(antwort(vorher), "ErrorCode7");
    EXPECT_EQ(
        Teilnehmerzeile::parse(t.document().Wettkampfdatei().at(t.document().Wettkampfdatei().size() - 3)).Leistung,
        "99:99:99,99");

    delete window.data();
    a.Startnummer = 124;
    a.Name = QStringLiteral("0:50:00,0;");
    station.send(a);
    ASSERT_TRUE(waitUntil([&] { return leistung124() == "0:50:00,0"; }));
}

// The event file refuses the save of a manual result that the open timing window stored at once as
// the runner's finish: the station hears "ErrorCode4", the participant line stays as it was, and the
// results file holds byte for byte what it held before, for a runner without a record (the record
// was appended) and for one with a split (the record was written over); the grid shows what the
// file holds. Once the disk takes writes again, the same result is stored in both files.
TEST_F(TimeReaderWindowTest, AForcedFinishTheEventFileRefusesLeavesNoTraceInTheResultsFile)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    ServerSockets& sockets = t.session.serverSockets();
    ASSERT_TRUE(sockets.listen(ServerPort::Requests));
    sockettest::RawStation station;
    ASSERT_TRUE(station.connectTo(sockets.serverPort(ServerPort::Requests)));
    click(window->m_startButton);
    link->detektion(zeile("00:15:30.4", 123, 12)); // 123 has a split; 124 has no record
    ASSERT_TRUE(waitUntil([&] { return aufPlatte().size() == 1; }));

    const auto antwort = [&](qsizetype nach) {
        for (qsizetype i = nach; i < station.replies.size(); ++i)
            if (station.replies.at(i).ClientID == station.clientId())
                return station.replies.at(i).Antwort;
        return QString();
    };
    const auto leistung = [&](int nr) {
        return Teilnehmerzeile::parse(t.document().Wettkampfdatei().at(t.document().participantIndex(nr))).Leistung;
    };
    const auto bytes = [](const QString& file) {
        QByteArray b;
        EXPECT_TRUE(textfile::readBytes(file, b).ok());
        return b;
    };
    const auto gridText = [&](int nr) {
        const int row = window->gridModel().rowOf(nr);
        return row < 0 ? QString() : window->gridModel().text(row, TimingGridModel::Zwischenzeiten);
    };
    NetzAnfrage a;
    a.ClientID = station.clientId();
    a.Befehl = commands::Ergebnisse.toString();
    a.Name = QStringLiteral("0:50:00,0;");

    for (const int nr : { 124, 123 }) {
        SCOPED_TRACE(nr);
        const QByteArray zeitenVorher = bytes(Zeitdateiname(path));
        const QByteArray veranstaltungVorher = bytes(path);
        const QString gridVorher = gridText(nr);
        const qsizetype vorher = station.replies.size();
        {
            const test::ScopedIoFault voll({ path, QStringLiteral("write"), QStringLiteral("ENOSPC") });
            a.Startnummer = nr;
            station.send(a);
            ASSERT_TRUE(waitUntil([&] { return !antwort(vorher).isEmpty(); }));
        }
        EXPECT_EQ(antwort(vorher), "ErrorCode4");
        EXPECT_EQ(leistung(nr), "99:99:99,99");
        EXPECT_EQ(bytes(path), veranstaltungVorher);
        EXPECT_EQ(bytes(Zeitdateiname(path)), zeitenVorher) << "the results file as it was, byte for byte";
        EXPECT_EQ(window->resultsFile().records(), aufPlatte()) << "the list holds what the file holds";
        EXPECT_EQ(gridText(nr), gridVorher);
    }

    const qsizetype vorher = station.replies.size();
    a.Startnummer = 124;
    station.send(a);
    ASSERT_TRUE(waitUntil([&] { return !antwort(vorher).isEmpty(); }));
    EXPECT_EQ(antwort(vorher), "Einzelergebnis");
    EXPECT_EQ(leistung(124), "00:50:00,0");
    ASSERT_EQ(aufPlatte().size(), 2);
    EXPECT_EQ(aufPlatte().last().Startnr, 124);
    EXPECT_EQ(aufPlatte().last().Status, "OK");
    EXPECT_EQ(gridText(124), "Endzeit");
}

// Records that the error-list editor hands back join the runner's record instead of adding a
// second record of the same start number.
TEST_F(TimeReaderWindowTest, RecordsFromTheErrorListMergeIntoTheRunnersRecord)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    click(window->m_startButton);
    link->detektion(zeile("00:15:30.4", 123, 12));
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowCount() == 1; }));

    TZwischenZeiten zurueck = *window->resultsFile().find(123);
    zurueck.LaufZeit = {};
    zurueck.LaufZeit[1] = timingrecords::millisecondsToDays(2'460'000);
    zurueck.ZwischenZeiten = 2;
    zurueck.Status = QStringLiteral("OK");
    TZwischenZeiten neu = zurueck;
    neu.Startnr = 124;
    TimingWindowHooks hooks;
    int aufrufe = 0;
    hooks.errorListEditor = [&](QWidget*) {
        ++aufrufe;
        return std::optional<QList<TZwischenZeiten>>(QList<TZwischenZeiten> { zurueck, neu });
    };
    window->setHooks(hooks);
    // "&Fehlerliste" › "&Bearbeiten".
    ASSERT_TRUE(window->m_editErrorListAction->isEnabled());
    window->m_editErrorListAction->trigger();
    EXPECT_EQ(aufrufe, 1);
    const QList<TZwischenZeiten> records = aufPlatte();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).Startnr, 123);
    EXPECT_EQ(timingrecords::daysToMilliseconds(records.at(0).LaufZeit[0]), 930'400);
    EXPECT_EQ(timingrecords::daysToMilliseconds(records.at(0).LaufZeit[1]), 2'460'000);
    EXPECT_EQ(records.at(0).Status, "OK");
    EXPECT_EQ(records.at(1).Startnr, 124);
    EXPECT_EQ(window->gridModel().rowCount(), 2);
    EXPECT_EQ(window->gridModel().text(window->gridModel().rowOf(123), TimingGridModel::Zwischenzeiten), "Endzeit");
    // Reading runs again after the editor.
    EXPECT_TRUE(window->isReading());
}

// A results file whose last write was cut off: the window says so once and offers the repair. "Ja"
// keeps the whole file as a copy, cuts the partial record and times on; "Nein" (the safe answer)
// changes nothing, and the detections that cannot be stored then raise one box, not one each,
// and go to the log and the error list.
TEST_F(TimeReaderWindowTest, ATornResultsFileIsRepairedOnYesAndTimesOn)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    TZwischenZeiten vorhanden;
    vorhanden.Startnr = 124;
    vorhanden.Disziplin = QStringLiteral("10K");
    vorhanden.Charakter = 1;
    vorhanden.MaxZwischenZeiten = 1;
    vorhanden.ZwischenZeiten = 1;
    vorhanden.LaufZeit[0] = timingrecords::millisecondsToDays(600'000);
    vorhanden.Status = QStringLiteral("Zwzeit");
    const QByteArray torn = timingrecords::encode(vorhanden) + QByteArray(50, '\x11');
    const QString vrz = Zeitdateiname(dir.filePath("Lauf.vca"));
    const auto schreiben = [&] {
        QFile f(vrz);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(torn), torn.size());
    };
    const auto zaehle = [&](MsgType art) {
        return std::count_if(t.prompter.prompts().cbegin(), t.prompter.prompts().cend(),
            [art](const test::ScriptedPrompter::Prompt& p) { return p.type == art; });
    };
    const auto erfassen = [&] {
        window->startReading();
        link->detektion(zeile("00:15:30.4", 123, 12));
        link->detektion(zeile("00:16:02.1", 124, 13));
        link->detektion(zeile("00:31:00.0", 123, 14));
        ASSERT_TRUE(waitUntil([&] { return window->processing().Empfangsliste().isEmpty(); }));
        QStringList log;
        ASSERT_TRUE(textfile::readLines(Logdateiname(path), log).ok());
        EXPECT_EQ(log.size(), 3) << "every detection in the log";
    };

    // "Nein": nothing changes; one notice in the window for all refused detections, which go to the
    // error list.
    schreiben();
    t.prompter.script({ MsgResult::No });
    open();
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_EQ(t.prompter.prompts().first().type, MsgType::Confirmation);
    EXPECT_TRUE(t.prompter.texts().first().contains(QStringLiteral("unvollständigen Datensatz")));
    EXPECT_TRUE(t.prompter.texts().first().contains(QStringLiteral("Soll die Datei repariert werden?")));
    t.prompter.clear();
    erfassen();
    EXPECT_EQ(zaehle(MsgType::Error), 0) << t.prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(t.prompter.prompts().isEmpty());
    EXPECT_EQ(window->m_notices->texts().size(), 1) << window->m_notices->texts().join(u'|').toStdString();
    EXPECT_EQ(window->errorFile().count(), 2);
    EXPECT_EQ(window->gridModel().rowCount(), 0);
    QByteArray jetzt;
    ASSERT_TRUE(textfile::readBytes(vrz, jetzt).ok());
    EXPECT_EQ(jetzt, torn) << "left byte for byte";
    EXPECT_FALSE(QFile::exists(vrz + QStringLiteral("_defekt")));
    delete window.data();
    ASSERT_TRUE(QFile::remove(Fehlerdateiname(dir.filePath("Lauf.vca"))));
    ASSERT_TRUE(QFile::remove(Logdateiname(dir.filePath("Lauf.vca"))));

    // "Ja": the copy keeps the file as it was, the partial record goes, timing goes on.
    t.prompter.clear();
    t.prompter.script({ MsgResult::Yes });
    open();
    ASSERT_EQ(t.prompter.prompts().size(), 2) << t.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(t.prompter.prompts().at(1).type, MsgType::Information);
    EXPECT_TRUE(t.prompter.texts().at(1).contains(vrz + QStringLiteral("_defekt")));
    QByteArray kopie;
    ASSERT_TRUE(textfile::readBytes(vrz + QStringLiteral("_defekt"), kopie).ok());
    EXPECT_EQ(kopie, torn);
    EXPECT_EQ(window->gridModel().rowCount(), 1);
    t.prompter.clear();
    erfassen();
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    const QList<TZwischenZeiten> records = aufPlatte();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).Startnr, 124);
    EXPECT_EQ(timingrecords::daysToMilliseconds(records.at(0).LaufZeit[1]), 962'100);
    EXPECT_EQ(records.at(1).Startnr, 123);
    EXPECT_EQ(records.at(1).Status, "OK");
    EXPECT_EQ(window->errorFile().count(), 0);
}

// A full disk while detections come in: they stay in the window, in the log and marked as not
// stored, the user is told once, closing asks (Escape keeps the window), and once the disk takes
// writes again they reach the results file and the grid.
TEST_F(TimeReaderWindowTest, DetectionsOnAFullDiskStayInTheWindowUntilTheyAreStored)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    click(window->m_startButton);
    const QLabel* ungespeichert = window->findChild<QLabel*>("UngespeicherteDetektionen");
    EXPECT_NE(ungespeichert, nullptr);
    const auto angezeigt
        = [&] { return ungespeichert && ungespeichert->isVisible() ? ungespeichert->text() : QString(); };
    EXPECT_TRUE(angezeigt().isEmpty());
    {
        test::FileSizeLimit voll(0);
        link->detektion(zeile("00:15:30.4", 123, 12));
        link->detektion(zeile("00:16:02.1", 124, 13));
        EXPECT_TRUE(waitUntil([&] {
            return window->processing().Empfangsliste().isEmpty() && angezeigt().startsWith("2 ");
        })) << angezeigt().toStdString();
        EXPECT_TRUE(angezeigt().startsWith("2 Detektion(en) noch nicht gespeichert")) << angezeigt().toStdString();
        EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return window->m_notices->texts().size() == 1; }))
            << window->m_notices->texts().join(u'|').toStdString();
        EXPECT_TRUE(window->m_notices->texts().first().contains("bleibt im Fenster vorgemerkt"));
        EXPECT_EQ(window->m_logList->count(), 2) << "every detection in the log";
        EXPECT_EQ(window->gridModel().rowCount(), 0);

        // Closing while reading asks about the reading first ("Ja"), then about what waits.
        t.prompter.script({ MsgResult::Yes, test::ScriptedPrompter::Escape });
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        ASSERT_EQ(t.prompter.prompts().size(), 2);
        EXPECT_TRUE(t.prompter.texts().at(0).startsWith("Möchten Sie das Einlesen der Zeiten wirklich stoppen?"));
        EXPECT_TRUE(t.prompter.texts().last().contains("2 Detektion(en) konnten noch nicht gespeichert werden"))
            << t.prompter.texts().last().toStdString();
        EXPECT_TRUE(window->isReading());
    }
    ASSERT_TRUE(waitUntil([&] { return aufPlatte().size() == 2; }));
    EXPECT_TRUE(waitUntil([&] { return angezeigt().isEmpty(); }));
    EXPECT_EQ(window->gridModel().rowCount(), 2);
    QStringList log;
    ASSERT_TRUE(textfile::readLines(Logdateiname(path), log).ok());
    EXPECT_EQ(log, (QStringList { zeile("00:15:30.4", 123, 12), zeile("00:16:02.1", 124, 13) }));
    EXPECT_EQ(t.prompter.prompts().size(), 2);
    EXPECT_EQ(window->m_notices->texts().size(), 1);
}

// The program ends while detections wait in the queue (reading was stopped): the window asks before
// it closes, the detections stay open in the log, and when the window opens again it names them
// and processes them once reading starts; the runner stored before is not stored again.
TEST_F(TimeReaderWindowTest, DetectionsLeftInTheQueueAreNamedAndProcessedWhenTheWindowOpensAgain)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    click(window->m_startButton);
    link->detektion(zeile("00:15:30.4", 123, 12));
    ASSERT_TRUE(waitUntil([&] { return aufPlatte().size() == 1; }));
    click(window->m_stopButton);
    link->detektion(zeile("00:16:02.1", 124, 13));
    link->detektion(zeile("00:20:00.0", 555, 14));
    EXPECT_EQ(window->processing().Empfangsliste().size(), 2);
    t.prompter.script({ test::ScriptedPrompter::Escape });
    EXPECT_FALSE(window->close());
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_TRUE(t.prompter.texts().last().contains("2 Detektion(en) warten in der Warteschlange"))
        << t.prompter.texts().last().toStdString();
    delete window.data(); // the program ends

    t.prompter.clear();
    open();
    ASSERT_TRUE(waitUntil([&] { return !t.prompter.prompts().isEmpty(); }));
    EXPECT_EQ(t.prompter.prompts().first().type, MsgType::Information);
    const QString notice = t.prompter.texts().first();
    EXPECT_TRUE(notice.startsWith("Das Programm wurde beendet, bevor 2 Detektion(en)")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(zeile("00:16:02.1", 124, 13)));
    EXPECT_EQ(window->gridModel().rowCount(), 1);
    click(window->m_startButton);
    ASSERT_TRUE(waitUntil([&] { return aufPlatte().size() == 2 && window->m_errorListMenu->isEnabled(); }));
    const QList<TZwischenZeiten> records = aufPlatte();
    EXPECT_EQ(records.at(0).Startnr, 123);
    EXPECT_EQ(records.at(0).ZwischenZeiten, 1);
    EXPECT_EQ(records.at(1).Startnr, 124);
    EXPECT_EQ(timingrecords::daysToMilliseconds(records.at(1).LaufZeit[0]), 962'100);
    EXPECT_EQ(window->errorFile().count(), 1);
    EXPECT_EQ(t.prompter.prompts().size(), 1);
}

// The data folder is full: the detections no file takes are kept in the program folder at once,
// the question before closing says so, and after the program's end they come back with the next
// opening and are stored.
TEST_F(TimeReaderWindowTest, DetectionsWaitingForAFullDataFolderAreKeptInTheProgramFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Daten"));
    dataFolder = dir.filePath("Daten");
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    click(window->m_startButton);
    const QString kept = capturerecovery::path(dir.path(), path, capturerecovery::kTimingLog);
    {
        const test::ScopedIoFault voll({ dataFolder, QStringLiteral("write"), QStringLiteral("ENOSPC") });
        link->detektion(zeile("00:15:30.4", 123, 12));
        link->detektion(zeile("00:16:02.1", 124, 13));
        ASSERT_TRUE(waitUntil([&] {
            return window->processing().zurueckgestellteZeilen().size() == 2 && window->m_notices->texts().size() == 1;
        }));
        EXPECT_TRUE(t.prompter.prompts().isEmpty()) << "told in the window";
        EXPECT_TRUE(QFile::exists(kept));
        t.prompter.script({ MsgResult::Yes, test::ScriptedPrompter::Escape }); // the reading, what waits
        EXPECT_FALSE(window->close());
        ASSERT_EQ(t.prompter.prompts().size(), 2);
        EXPECT_TRUE(t.prompter.texts().last().contains("Sicherungsdatei")) << t.prompter.texts().last().toStdString();
        delete window.data(); // the program ends while the disk is full
    }
    EXPECT_TRUE(aufPlatte().isEmpty());
    ASSERT_TRUE(QFile::exists(kept));

    t.prompter.clear();
    open();
    ASSERT_TRUE(waitUntil([&] { return !t.prompter.prompts().isEmpty(); }));
    EXPECT_TRUE(t.prompter.texts().first().contains(zeile("00:15:30.4", 123, 12)))
        << t.prompter.texts().first().toStdString();
    EXPECT_FALSE(QFile::exists(kept)) << "the log has the lines now";
    click(window->m_startButton);
    ASSERT_TRUE(waitUntil([&] { return aufPlatte().size() == 2; }));
    QStringList log;
    ASSERT_TRUE(textfile::readLines(Logdateiname(path), log).ok());
    EXPECT_EQ(log, (QStringList { zeile("00:15:30.4", 123, 12), zeile("00:16:02.1", 124, 13) }));
}

// Two detections the full data folder refused were kept in the program folder; the event's date was
// corrected in its editor, and the program was killed before the kept file followed. The next
// timing window of the event asks about the file of the former date at the same place, naming both;
// "Ja" brings the detections into the log, Start stores them, and the file goes.
TEST_F(TimeReaderWindowTest, DetectionsKeptUnderTheEventsFormerDateAreOfferedAndStored)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Daten"));
    dataFolder = dir.filePath("Daten");
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    event(kZehnUndFuenf);
    const QString kept = capturerecovery::path(dir.path() + u'/', path, capturerecovery::kTimingLog);
    capturerecovery::Veranstaltung vorher = capturerecovery::Veranstaltung::aus(path, eventLines(kZehnUndFuenf));
    vorher.datum = QStringLiteral("30.04.2024");
    ASSERT_TRUE(
        capturerecovery::write(kept, vorher, { "0", zeile("00:15:30.4", 123, 12), zeile("00:16:02.1", 124, 13) }).ok());
    t.prompter.setResponder([](const test::ScriptedPrompter::Prompt& p) {
        return p.buttons == MsgButtons::YesNo ? MsgResult::Yes : p.safe;
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return !t.prompter.prompts().isEmpty(); }));
    ASSERT_EQ(t.prompter.prompts().first().buttons, MsgButtons::YesNo) << t.prompter.texts().join('|').toStdString();
    const QString frage = t.prompter.texts().first();
    EXPECT_TRUE(frage.contains("„Stadtlauf“ vom 30.04.2024")) << frage.toStdString();
    EXPECT_TRUE(frage.contains("an demselben Ort")) << frage.toStdString();
    EXPECT_TRUE(frage.contains(zeile("00:15:30.4", 123, 12))) << frage.toStdString();
    EXPECT_FALSE(QFile::exists(kept));
    click(window->m_startButton);
    ASSERT_TRUE(waitUntil([&] { return aufPlatte().size() == 2; }));
    QStringList log;
    ASSERT_TRUE(textfile::readLines(Logdateiname(path), log).ok());
    EXPECT_EQ(log, (QStringList { zeile("00:15:30.4", 123, 12), zeile("00:16:02.1", 124, 13) }));
    EXPECT_TRUE(QDir(dir.path()).entryList({ "~Zeitmessprotokoll_*" }, QDir::Files | QDir::Hidden).isEmpty());
}

// A results file torn in its first record holds no whole record: it is torn all the same, not a
// file of another version. "Ja" keeps it as a copy, and timing writes into it again.
TEST_F(TimeReaderWindowTest, AResultsFileTornInItsFirstRecordIsOfferedTheRepair)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    TZwischenZeiten erster;
    erster.Startnr = 124;
    erster.Disziplin = QStringLiteral("10K");
    erster.Status = QStringLiteral("Zwzeit");
    const QByteArray torn = timingrecords::encode(erster).first(50);
    const QString vrz = Zeitdateiname(dir.filePath("Lauf.vca"));
    {
        QFile f(vrz);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(torn), torn.size());
    }
    t.prompter.script({ MsgResult::Yes });
    open();
    ASSERT_EQ(t.prompter.prompts().size(), 2) << t.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(t.prompter.prompts().first().type, MsgType::Confirmation);
    EXPECT_TRUE(t.prompter.texts().first().contains(QStringLiteral("50 Byte nach 0 vollständigen Datensätzen")))
        << t.prompter.texts().first().toStdString();
    EXPECT_FALSE(t.prompter.texts().first().contains(QStringLiteral("keine Zeitdatei dieser Programmversion")));
    EXPECT_EQ(t.prompter.prompts().at(1).type, MsgType::Information);
    QByteArray kopie;
    ASSERT_TRUE(textfile::readBytes(vrz + QStringLiteral("_defekt"), kopie).ok());
    EXPECT_EQ(kopie, torn);

    t.prompter.clear();
    click(window->m_startButton);
    link->detektion(zeile("00:15:30.4", 123, 12));
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowCount() == 1; }));
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    ASSERT_EQ(aufPlatte().size(), 1);
    EXPECT_EQ(aufPlatte().first().Startnr, 123);
    EXPECT_EQ(window->errorFile().count(), 0);
}

TEST_F(TimeReaderWindowTest, ReadsAFileOfDetections)
{
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    const QString datei = dir.filePath("lauf.txt");
    ASSERT_TRUE(textfile::writeLines(
        datei, { zeile("00:15:30.4", 123, 1), zeile("00:16:00.0", 124, 2), zeile("00:20:00.0", 555, 3) }));
    // "aus Textdatei", then "&Start": the file chooser opens and the file is chosen.
    QTest::mouseClick(window->m_textFileRadio, Qt::LeftButton, {}, QPoint(6, window->m_textFileRadio->height() / 2));
    ASSERT_TRUE(window->m_textFileRadio->isChecked());
    bool gewaehlt = false;
    QTimer::singleShot(0, window.data(), [&gewaehlt, datei] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(chooser);
        // The chooser is the toolkit's own; its file is chosen as its "Öffnen" button would.
        chooser->selectFile(datei);
        auto* buttons = chooser->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons && buttons->button(QDialogButtonBox::Open));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        gewaehlt = true;
    });
    click(window->m_startButton);
    ASSERT_TRUE(gewaehlt);
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowCount() == 2 && window->m_errorListMenu->isEnabled(); }));
    EXPECT_EQ(aufPlatte().size(), 2);
    EXPECT_FALSE(window->m_soundAction->isChecked());
}

// The devices themselves, simulated from their byte descriptions: 10K starts at 10:00 on the
// timing clock.
const QStringList kZehnUmZehn { "10K", "1;0;0;10:00;0;", "10:00:00,0;1;0;", "M30", "[----------]" };
constexpr qint64 kZehnUhr = 10LL * 3600 * 1000;

TEST_F(TimeReaderWindowTest, NetworkDecoderPassingsReachGridAndFileWhileTheClockFollowsTheDecoder)
{
    t.state().Zeitmessfamilie = TimingFamily::PMK;
    t.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "2" };
    ASSERT_TRUE(t.session.settings().set(keys::Zordex::BrindleIntervall, 100));
    test::NetworkDecoderSimulator decoder;
    ASSERT_TRUE(decoder.start());
    decoder.setClock(kZehnUhr + 1'800'000);
    event(kZehnUmZehn);
    window = new TimeReaderWindow(t.session, [&](Session&, DeviceClock& clock) {
        return std::make_unique<NetworkDecoderLink>(clock, QStringLiteral("127.0.0.1"), decoder.port());
    });
    window->processing().setTimerInterval(5);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_TRUE(window->m_connectionPanel->isVisibleTo(window));
    EXPECT_FALSE(window->m_handheldRadio->isVisibleTo(window));
    ASSERT_TRUE(waitUntil([&] { return window->link()->istVerbunden(); }));

    window->m_clockSyncAction->setChecked(true);
    click(window->m_startButton);
    ASSERT_TRUE(window->isReading());
    ASSERT_TRUE(waitUntil([&] { return window->deviceClock().UhrAbgeglichen(); }));
    EXPECT_LT(qAbs(window->deviceClock().geraetezeitMs() - (kZehnUhr + 1'800'000)), 5000);
    EXPECT_TRUE(window->m_clockLabel->text().startsWith("10:30:0")) << window->m_clockLabel->text().toStdString();

    decoder.sendDetection(123, kZehnUhr + 930'456);
    decoder.sendDetection(124, kZehnUhr + 962'100);
    decoder.sendDetection(0, kZehnUhr + 963'000); // no transponder: logged, not queued
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowCount() == 2; }));
    EXPECT_EQ(window->gridModel().text(0, TimingGridModel::Laufzeit), "15:30,4 min  ");
    EXPECT_EQ(window->gridModel().text(1, TimingGridModel::Zwischenzeiten), "Endzeit");
    ASSERT_TRUE(waitUntil([&] { return window->m_logList->count() == 3; }));
    EXPECT_TRUE(window->m_logList->item(0)->text().endsWith("Transponderfehler"));
    const QList<TZwischenZeiten> records = aufPlatte();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(timingrecords::daysToMilliseconds(records.at(0).LaufZeit[1]), 930'400);
    EXPECT_EQ(window->statusText(5), "3");

    // Reopened, the window asks the decoder for the passings after the last one in the log.
    delete window.data();
    window = new TimeReaderWindow(t.session, [&](Session&, DeviceClock& clock) {
        return std::make_unique<NetworkDecoderLink>(clock, QStringLiteral("127.0.0.1"), decoder.port());
    });
    EXPECT_EQ(window->link()->naechstePassage(), 4);
}

TEST_F(TimeReaderWindowTest, SerialReaderOverAPseudoTerminalFromTheConfiguredPort)
{
    test::SerialReaderSimulator reader;
    ASSERT_TRUE(reader.start());
    ASSERT_TRUE(t.session.settings().set(keys::ComPort1::Port, reader.path()));
    t.state().Zeitmesssystem = TimingSystem::BrindleSeriell;
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "2" };
    event(kZehnUmZehn);
    window = new TimeReaderWindow(t.session);
    window->processing().setTimerInterval(5);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    ASSERT_NE(window->link(), nullptr);
    EXPECT_TRUE(window->link()->istVerbunden());
    EXPECT_TRUE(window->m_connectionMenu->menuAction()->isVisible());
    EXPECT_TRUE(window->m_continuousRadio->isEnabled());
    EXPECT_TRUE(t.prompter.prompts().isEmpty());

    click(window->m_startButton);
    ASSERT_TRUE(window->isReading());
    reader.sendDetection(123, kZehnUhr + 930'400);
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowCount() == 1; }));
    EXPECT_EQ(window->gridModel().text(0, TimingGridModel::Startnr), "123  ");
    EXPECT_EQ(window->gridModel().text(0, TimingGridModel::Laufzeit), "15:30,4 min  ");
    ASSERT_EQ(aufPlatte().size(), 1);
    EXPECT_EQ(timingrecords::daysToMilliseconds(aufPlatte().first().LaufZeit[1]), 930'400);
    EXPECT_GE(reader.anzahl("i"), 1);
}

TEST_F(TimeReaderWindowTest, NetworkReaderDetectionsReachGridAndFile)
{
    t.state().Zeitmesssystem = TimingSystem::CorvaneNetzwerk;
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "2" };
    ASSERT_TRUE(t.session.settings().set(keys::Zordex::BrindleIntervall, 100));
    test::NetworkReaderSimulator reader;
    ASSERT_TRUE(reader.start());
    event(kZehnUmZehn);
    window = new TimeReaderWindow(t.session, [&](Session&, DeviceClock& clock) {
        return std::make_unique<NetworkReaderLink>(clock, QStringLiteral("127.0.0.1"), reader.port());
    });
    window->processing().setTimerInterval(5);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    ASSERT_TRUE(waitUntil([&] { return window->link()->istVerbunden(); }));
    EXPECT_TRUE(window->m_connectionStatusLabel->text().startsWith("Verbunden mit TimeSystem"));
    click(window->m_startButton);
    reader.sendDetection(124, kZehnUhr + 962'100);
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowCount() == 1; }));
    EXPECT_EQ(window->gridModel().text(0, TimingGridModel::Startnr), "124  ");
    EXPECT_EQ(window->gridModel().text(0, TimingGridModel::Laufzeit), "16:02,1 min  ");
    ASSERT_EQ(aufPlatte().size(), 1);
}

TEST_F(TimeReaderWindowTest, OutsideProgramDetectionsOverProgramMessages)
{
    const QString programm = QStringLiteral("TZeitmessung-test-%1").arg(QCoreApplication::applicationPid());
    const QString fenster = QStringLiteral("TTimeReader-test-%1").arg(QCoreApplication::applicationPid());
    test::OutsideProgramSimulator quadrel(programm);
    ASSERT_TRUE(quadrel.start());
    quadrel.setClock(kZehnUhr + 600'000);
    t.state().Zeitmessfamilie = TimingFamily::QVX;
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "2" };
    ASSERT_TRUE(t.session.settings().set(keys::Zordex::BrindleIntervall, 100));
    event(kZehnUmZehn);
    window = new TimeReaderWindow(t.session,
        [&](Session&, DeviceClock& clock) { return std::make_unique<OutsideProgramLink>(clock, programm, fenster); });
    window->processing().setTimerInterval(5);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_FALSE(window->m_logGroup->isVisibleTo(window));
    EXPECT_FALSE(window->m_staggeredStartButton->isVisibleTo(window));
    EXPECT_EQ(window->m_clockLabel->text(), "0:00:00,00");

    window->m_clockSyncAction->setChecked(true);
    click(window->m_startButton);
    ASSERT_TRUE(waitUntil([&] { return window->deviceClock().UhrAbgeglichen(); }));
    EXPECT_LT(qAbs(window->deviceClock().geraetezeitMs() - (kZehnUhr + 600'000)), 5000);
    EXPECT_TRUE(window->m_resyncTimer->isActive());

    quadrel.sendDetection(123, kZehnUhr + 930'450);
    ASSERT_TRUE(waitUntil([&] { return window->gridModel().rowCount() == 1; }));
    EXPECT_EQ(window->gridModel().text(0, TimingGridModel::Laufzeit), "15:30,45 min  ");
    ASSERT_EQ(aufPlatte().size(), 1);
}

TEST_F(TimeReaderWindowTest, AMissingSerialPortLeavesOnlyTextFiles)
{
    ASSERT_TRUE(t.session.settings().set(keys::ComPort1::Port, dir.filePath("kein-port")));
    t.state().Zeitmesssystem = TimingSystem::BrindleSeriell;
    event(kZehnUmZehn);
    window = new TimeReaderWindow(t.session);
    ASSERT_EQ(t.prompter.prompts().size(), 1);
    EXPECT_TRUE(t.prompter.texts().first().startsWith(
        "Die zum fortlaufenden Auslesen der Zeitmessanlage benötigte serielle Schnittstelle wurde nicht gefunden."));
    EXPECT_FALSE(window->m_continuousRadio->isEnabled());
    EXPECT_FALSE(window->m_handheldRadio->isEnabled());
    EXPECT_TRUE(window->m_textFileRadio->isChecked());
}

// The lock toggles of the options menu, chosen with the keyboard, while the configuration file
// cannot be written: detection processing reads the lock from that file, so the user is told and
// the menu shows the lock that is really in force; once the disk works again the tick is stored.
TEST_F(TimeReaderWindowTest, ALockThatCannotBeStoredIsToldAndItsTickShowsTheLockInForce)
{
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    const auto chooseSplitLock = [this] {
        QTest::keyClick(window.data(), Qt::Key_O, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu, window->m_optionsMenu);
        for (int i = 0; i < 10 && menu->activeAction() != window->m_splitLockAction; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), window->m_splitLockAction);
        QTest::keyClick(menu, Qt::Key_Return);
    };
    ASSERT_FALSE(window->m_splitLockAction->isChecked());
    const QString ini = t.session.settings().fileName();
    {
        const test::ScopedIoFault fault({ ini, QStringLiteral("write"), QStringLiteral("ENOSPC") });
        chooseSplitLock();
    }
    ASSERT_EQ(t.prompter.texts().size(), 1) << qPrintable(t.prompter.texts().join(u'\n'));
    EXPECT_TRUE(t.prompter.texts().first().contains(QStringLiteral("\"Sperre\"")));
    EXPECT_TRUE(t.prompter.texts().first().contains(QStringLiteral("der Datenträger ist voll")));
    EXPECT_FALSE(window->m_splitLockAction->isChecked()) << "the lock is off, and so is its tick";
    EXPECT_FALSE(t.session.settings().get(keys::Zordex::Sperre));

    t.prompter.clear();
    chooseSplitLock();
    EXPECT_TRUE(t.prompter.texts().isEmpty());
    EXPECT_TRUE(window->m_splitLockAction->isChecked());
    EXPECT_TRUE(t.session.settings().get(keys::Zordex::Sperre));
}

// While the window reads, what it says on its own stands in the window, never in a box: the device
// reports an error, an unknown number is detected twice within the lock interval (the second time
// is kept in the error list, as the safe answer to the question of earlier versions did). Reading
// goes on: the runner behind them is stored.
TEST_F(TimeReaderWindowTest, WhatTheWindowSaysOnItsOwnWhileReadingStandsInTheWindow)
{
    ASSERT_TRUE(t.session.settings().set(keys::Zordex::Sperre, true));
    t.state().ZeitmessStrecken = QStringList { "10K" };
    t.state().ZeitmessPunkte = QStringList { "1", "2" };
    open();
    click(window->m_startButton);
    ASSERT_TRUE(window->isReading());
    emit link->fehler(QStringLiteral("Die Verbindung zur Zeitmessanlage wurde unterbrochen."));
    link->detektion(zeile("00:15:30.4", 555, 12));
    link->detektion(zeile("00:15:40.4", 555, 13));
    link->detektion(zeile("00:16:02.1", 124, 14));
    ASSERT_TRUE(waitUntil([&] { return aufPlatte().size() == 1 && window->m_notices->texts().size() == 2; }))
        << window->m_notices->texts().join(u'|').toStdString();
    EXPECT_TRUE(t.prompter.prompts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(window->m_notices->texts(),
        (QStringList { "Die Verbindung zur Zeitmessanlage wurde unterbrochen.",
            "Der Läufer mit der Startnummer 555 wurde innerhalb des festgelegten Sperrintervalls noch einmal "
            "gemessen.\r\nDie neue Laufzeit steht in der Fehlerliste." }));
    ASSERT_EQ(window->errorFile().count(), 1);
    EXPECT_EQ(window->errorFile().records().first().ZwischenZeiten, 2);
    EXPECT_EQ(aufPlatte().first().Startnr, 124);
    EXPECT_TRUE(window->isReading());

    // "Gelesen" clears them as they come into view.
    EXPECT_TRUE(test::readEveryNotice(*window->m_notices));
    EXPECT_TRUE(window->m_notices->isEmpty());
    EXPECT_TRUE(window->m_notices->isHidden());
}

} // namespace
