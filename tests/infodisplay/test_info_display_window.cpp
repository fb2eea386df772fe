// The display window offscreen: opening it opens the lap-counting listener, closing it
// unregisters the station; the chooser, the options dialog and the bounded total-laps font.

#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/server_requests.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "output/ui/infodisplay/info_display_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/qt_printers.h"
#include "tests/support/shown_caption.h"
#include "tests/support/test_session.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    using sockettest::waitUntil;

    QStringList eventLines()
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", "01.05.2024",
            "0", "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
            "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "10K", "1;0;0;10:00;0;", "10:00:00,0;0;0;",
            "[----------]", "Stunde", "3;0;0;12:00;0;", "12:00:00,0;0;0;", "[----------]", "[Sonderwertung]",
            "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]", "[Ende]" };
    }

    // Chooses the courses `namen` as the user does: "&Streckenauswahl" of the popup menu opens the
    // chooser, whose boxes are ticked and unticked with the space key, then "Übernehmen".
    void streckenWaehlen(InfoDisplayWindow& w, const QStringList& namen)
    {
        bool gewaehlt = false;
        QTimer::singleShot(0, &w, [&gewaehlt, namen] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* chooser = qobject_cast<InfoCompetitionDialog*>(modal);
            // Whatever happens below, the box does not stay open and stop the test.
            QTimer::singleShot(0, [modal] {
                if (modal && QApplication::activeModalWidget() == modal)
                    modal->close();
            });
            ASSERT_TRUE(chooser) << (modal ? modal->metaObject()->className() : "keine Box");
            for (QCheckBox* box : chooser->boxes())
                if (box->isChecked() != namen.contains(box->text()))
                    QTest::keyClick(box, Qt::Key_Space);
            ASSERT_TRUE(chooser->m_acceptButton->isEnabled());
            QTest::keyClick(chooser->m_acceptButton, Qt::Key_Space);
            gewaehlt = true;
        });
        w.m_coursesAction->trigger();
        ASSERT_TRUE(gewaehlt);
    }

    class DisplayWindow : public ::testing::Test {
    protected:
        test::TestSession t;
        QTemporaryDir dir;
        QString path;
        void SetUp() override
        {
            path = dir.filePath("Lauf.vca");
            ASSERT_TRUE(textfile::writeLines(path, eventLines()));
            t.document().adopt(path, eventLines(), {});
            t.session.settings().setFile(dir.filePath("Velocan.Ini"));
            ServerSockets& sockets = t.session.serverSockets();
            ASSERT_TRUE(sockets.listen(ServerPort::Requests));
            t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
            ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
        }
    };

    TEST_F(DisplayWindow, OpensTheListenerRegistersAndUnregistersOnClose)
    {
        ASSERT_FALSE(t.session.serverSockets().isListening(ServerPort::LapCounting));
        QPointer<InfoDisplayWindow> w = openInformationDisplay(t.session, nullptr);
        ASSERT_TRUE(w);
        EXPECT_TRUE(t.session.serverSockets().isListening(ServerPort::LapCounting));
        EXPECT_EQ(openInformationDisplay(t.session, nullptr), w.data()); // one display at a time
        EXPECT_EQ(w->windowTitle(), "Informationssystem");
        EXPECT_TRUE(w->m_finishListAction->isChecked());
        EXPECT_FALSE(w->m_refreshAction->isEnabled());

        streckenWaehlen(*w, { "Stunde" });
        ASSERT_TRUE(waitUntil([&] { return t.session.requestServer().KampfrichterListe().size() == 1; }));
        EXPECT_EQ(w->display().courseKind(), infodisplay::CourseKind::LapCounting);
        EXPECT_EQ(w->m_finishGrid->columnCount(), 7);
        EXPECT_EQ(w->m_finishGrid->horizontalHeaderItem(1)->text(), "Startnr.");

        w->close();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        ASSERT_TRUE(waitUntil([&] { return t.session.requestServer().KampfrichterListe().isEmpty(); }));
        EXPECT_EQ(t.session.client().LetzteEinlaufNr(), -1);
    }

    // A competition named with "&" shows on its box as it was typed, and is chosen by its name.
    TEST_F(DisplayWindow, ChooserShowsAnAmpersandAsTypedAndChoosesByTheName)
    {
        InfoCompetitionDialog chooser({ "Lauf & Walk", "10K" }, { "Lauf & Walk" }, nullptr);
        ASSERT_EQ(chooser.boxes().size(), 2);
        test::expectShownAsTyped(chooser.boxes().at(0)->text(), QStringLiteral("Lauf & Walk"));
        EXPECT_TRUE(chooser.boxes().at(0)->isChecked());
        EXPECT_EQ(chooser.chosenCompetitions(), QStringList({ "Lauf & Walk" }));
    }

    TEST_F(DisplayWindow, ChooserOffersTakingOnlyWithACompetitionTicked)
    {
        InfoCompetitionDialog chooser({ "10K", "Stunde" }, { "Stunde" }, nullptr);
        ASSERT_EQ(chooser.boxes().size(), 2);
        EXPECT_EQ(chooser.boxes().at(0)->objectName(), "MyBitCheckBox0");
        EXPECT_FALSE(chooser.m_acceptButton->isEnabled());
        QTest::keyClick(chooser.boxes().at(1), Qt::Key_Space); // unticks the only ticked one
        EXPECT_FALSE(chooser.m_acceptButton->isEnabled());
        QTest::keyClick(chooser.boxes().at(0), Qt::Key_Space);
        EXPECT_TRUE(chooser.m_acceptButton->isEnabled());
        EXPECT_EQ(chooser.chosenCompetitions(), QStringList({ "10K" }));
    }

    TEST_F(DisplayWindow, OptionsAreSavedWithinTheirBounds)
    {
        InfoDisplayOptionsDialog dialog(t.session, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Stepping down ends at 1: a jubilee interval of 0 cannot be chosen.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(dialog.m_jubileeLapsSpin, Qt::Key_PageDown);
        QTest::keyClick(dialog.m_jubileeLapsSpin, Qt::Key_Down);
        EXPECT_EQ(dialog.m_jubileeLapsSpin->value(), 1);
        const auto typeOver = [](QSpinBox* spin, const char* text) {
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, text);
        };
        typeOver(dialog.m_rotationIntervalSpin, "5");
        typeOver(dialog.m_topResultsSpin, "3");
        EXPECT_EQ(dialog.m_rotationIntervalSpin->value(), 5);
        QTest::mouseClick(dialog.m_acceptButton, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(t.session.settings().get(keys::Infosystem::RotationIntervall), 5000);
        EXPECT_EQ(t.session.settings().get(keys::Infosystem::AnzJubiRunden), 1);
        EXPECT_EQ(t.session.settings().get(keys::Infosystem::AnzTopResult), 3);
        EXPECT_TRUE(t.prompter.prompts().isEmpty());
    }

    // The event file cannot be read again (a folder took its place, so the read fails for any
    // user): "Anzeige aktualisieren" says so, once for as long as the failure lasts, not at every
    // refresh, and again when it comes back after a read that worked.
    TEST_F(DisplayWindow, AFailedReloadIsShownOnceWhileItLasts)
    {
        InfoDisplayWindow w(t.session);
        w.show();
        streckenWaehlen(w, { "Stunde" });
        ASSERT_TRUE(w.m_refreshAction->isEnabled());
        const auto fehler = [&] {
            int n = 0;
            for (const auto& p : t.prompter.prompts())
                n += p.type == MsgType::Error && p.text.startsWith("Die Datei \"" + path + "\" konnte nicht") ? 1 : 0;
            return n;
        };
        ASSERT_EQ(fehler(), 0);

        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        w.m_refreshAction->trigger();
        EXPECT_EQ(fehler(), 1) << t.prompter.texts().join('|').toStdString();
        w.m_refreshAction->trigger();
        EXPECT_EQ(fehler(), 1);

        ASSERT_TRUE(QDir(path).removeRecursively());
        ASSERT_TRUE(textfile::writeLines(path, eventLines()).ok());
        w.m_refreshAction->trigger();
        EXPECT_EQ(fehler(), 1);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        w.m_refreshAction->trigger();
        EXPECT_EQ(fehler(), 2);
    }

    // However narrow the total-laps panel, the label keeps a bounded font and the fit ends.
    TEST_F(DisplayWindow, TotalLapsFontIsBoundedInANarrowPanel)
    {
        InfoDisplayWindow w(t.session);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        streckenWaehlen(w, { "Stunde" });
        ASSERT_TRUE(w.m_totalLapsAction->isEnabled());
        w.m_totalLapsAction->trigger();
        ASSERT_EQ(w.display().modus(), infodisplay::Anzeigemodus::Gesamtrunden);
        // The user makes the window narrow, then wide again; the font follows each size.
        ASSERT_TRUE(w.m_totalPanel->isVisible());
        // A large font keeps the window from getting narrow at once: the user drags on until the
        // smaller font lets it follow.
        EXPECT_TRUE(waitUntil([&] {
            w.resize(120, 300);
            return w.m_totalLapsLabel->font().pointSize() == InfoDisplayWindow::MinLabelFont;
        }));
        w.resize(900, 700);
        EXPECT_TRUE(
            waitUntil([&] { return w.m_totalLapsLabel->font().pointSize() > InfoDisplayWindow::MinLabelFont; }));
        EXPECT_GT(w.m_totalLapsLabel->font().pointSize(), InfoDisplayWindow::MinLabelFont);
        EXPECT_LE(w.m_totalLapsLabel->font().pointSize(), InfoDisplayWindow::MaxLabelFont);
        EXPECT_EQ(w.m_totalLapsLabel->text(), "0");
    }

} // namespace
} // namespace velocan
