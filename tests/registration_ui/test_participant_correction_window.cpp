// The correction window driven through its widgets against the station's own server part on
// loopback: the correction reaches the event file, and the server's reply closes the window from
// either opener; a refusal keeps it open with what was typed.
#include "core/controls/bit_check_box.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/ui/participants/participant_correction_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/fits_screen.h"
#include "tests/support/qt_printers.h"
#include "tests/support/shown_caption.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    QString participant(int number, const QString& club, const QString& status = QStringLiteral("0"))
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(number);
        z.Vorname = QStringLiteral("Anna");
        z.Name = QStringLiteral("Berg");
        z.Verein = club;
        z.Geburtsjahr = QStringLiteral("1990");
        z.Ort = QStringLiteral("Freiburg");
        z.Wettbewerb = QStringLiteral("10K");
        z.Altersklasse = QStringLiteral("M30");
        z.Startgeld = QStringLiteral("20,00{-20,00}");
        z.Teilnehmerstatus = status;
        return z.toLine();
    }

    QStringList eventWith(const QStringList& participants)
    {
        QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
            "01.05.2026", "0", "0", "True;17", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]",
            "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "M30", "30", "39", "1", "[Wettbewerbe]",
            "10K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]",
            "[Negativliste]", "[Teilnehmer]" };
        e << participants << "[Ende]";
        return e;
    }

    // The participant lines of the file on disk, by start number.
    QMap<int, Teilnehmerzeile> participantsOnDisk(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines));
        QMap<int, Teilnehmerzeile> out;
        bool inside = false;
        for (const QString& line : std::as_const(lines)) {
            if (line == u"[Ende]")
                break;
            if (inside) {
                const Teilnehmerzeile z = Teilnehmerzeile::parse(line);
                out.insert(z.Startnummer.toInt(), z);
            }
            inside = inside || line == u"[Teilnehmer]";
        }
        return out;
    }

    class ParticipantCorrectionWindowTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_services;
        QString m_path;

        // The station serves itself; its client is connected to its own server part.
        void SetUp() override
        {
            ASSERT_TRUE(m_dir.isValid());
            m_path = m_dir.filePath("lauf.vca");
            const QStringList lines = eventWith({ participant(12, "LG Nord"), participant(13, "TSV", "5") });
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_services.document().adopt(m_path, lines, {});
            ServerSockets& sockets = m_services.session.serverSockets();
            ASSERT_TRUE(sockets.listen(ServerPort::Requests));
            m_services.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
            ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        }

        static CorrectionOpening fromRegistration(const QString& number, int status = 0)
        {
            CorrectionOpening o;
            o.opener = CorrectionOpener::RegistrationWindow;
            o.startnummer = number;
            o.name = QStringLiteral("Berg");
            o.vorname = QStringLiteral("Anna");
            o.jahr = QStringLiteral("90");
            o.sex = 1;
            o.altersklasse = QStringLiteral("M30");
            o.verein = QStringLiteral("LG Nord");
            o.startgeld = QStringLiteral("20,00");
            o.status = status;
            return o;
        }
    };

    TEST_F(ParticipantCorrectionWindowTest, ANewNumberFromTheRegistrationWindowReachesTheFileAndClosesTheWindow)
    {
        ParticipantCorrectionWindow w(m_services.session, fromRegistration("12"));
        ASSERT_TRUE(w.opened());
        EXPECT_EQ(w.objectName(), "Form20");
        EXPECT_TRUE(w.m_startNumberEdit->isEnabled());
        EXPECT_EQ(w.m_feeEdit->text(), "20,00");
        EXPECT_FALSE(w.m_feePaidCheck->isChecked());
        w.show();
        w.m_startNumberEdit->setText("15");
        w.m_nameEdit->setText("Bergmann");
        w.m_applyButton->click();
        EXPECT_TRUE(w.waitingForReply());
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.waitingForReply());
        EXPECT_EQ(w.KorrekturJahrgang4(), 1990);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        const QMap<int, Teilnehmerzeile> onDisk = participantsOnDisk(m_path);
        EXPECT_FALSE(onDisk.contains(12));
        ASSERT_TRUE(onDisk.contains(15));
        EXPECT_EQ(onDisk.value(15).Name, "Bergmann");
        EXPECT_EQ(onDisk.value(15).Startgeld, "20,00{-20,00}");
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << m_services.prompter.texts().join('|').toStdString();
    }

    // "A&dresse" opens the address panel over the window, whose size stays as it was, with OK and
    // Abbruch inside the window on a laptop screen; either closes it and the window is as before.
    TEST_F(ParticipantCorrectionWindowTest, TheAddressPanelOpensOverTheWindowWithoutGrowingIt)
    {
        ParticipantCorrectionWindow w(m_services.session, fromRegistration("12"));
        ASSERT_TRUE(w.opened());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QSize before = w.size();
        expectWindowFits(w, kSmallScreen);
        for (QPushButton* close : { w.m_addressCancelButton, w.m_addressOkButton }) {
            SCOPED_TRACE(qPrintable(close->text()));
            QTest::mouseClick(w.m_addressButton, Qt::LeftButton);
            QCoreApplication::processEvents();
            auto* panel = w.findChild<QWidget*>(QStringLiteral("PopUpPanel2"));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(w.size(), before);
            expectInsideWindow(*panel);
            expectInsideWindow(*w.m_addressOkButton);
            expectInsideWindow(*w.m_addressCancelButton);
            const QPoint middle = close->mapTo(&w, close->rect().center());
            EXPECT_EQ(w.childAt(middle), close);
            QTest::mouseClick(close, Qt::LeftButton);
            EXPECT_TRUE(panel->isHidden());
            QCoreApplication::processEvents();
            EXPECT_EQ(w.size(), before);
            EXPECT_TRUE(w.isVisible());
        }
    }

    // Escape with the address panel open closes the panel only: the corrections typed in the
    // window and in the panel stay and reach the file with "Übernehmen". Without the panel,
    // Escape is the window's "Abbrechen" again.
    TEST_F(ParticipantCorrectionWindowTest, EscapeWithTheAddressPanelOpenClosesOnlyThePanel)
    {
        ParticipantCorrectionWindow w(m_services.session, fromRegistration("12"));
        ASSERT_TRUE(w.opened());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.m_townEdit->text(), "Freiburg");
        // Selects what a field holds and types over it.
        const auto typeOver = [](QLineEdit* edit, const QString& text) {
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            typeText(edit, text);
        };
        typeOver(w.m_nameEdit, QStringLiteral("Bergmann"));
        QTest::mouseClick(w.m_addressButton, Qt::LeftButton);
        auto* panel = w.findChild<QWidget*>(QStringLiteral("PopUpPanel2"));
        ASSERT_TRUE(panel && panel->isVisible());
        typeOver(w.m_townEdit, QStringLiteral("Freiburg-Süd"));

        QTest::keyClick(w.m_townEdit, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(w.m_nameEdit->text(), "Bergmann");
        EXPECT_EQ(w.m_townEdit->text(), "Freiburg-Süd");

        // The panel opened again shows what was typed; Escape from a field of the window, too.
        QTest::mouseClick(w.m_addressButton, Qt::LeftButton);
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(w.m_townEdit->text(), "Freiburg-Süd");
        QTest::keyClick(w.m_nameEdit, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(panel->isVisible());

        QTest::mouseClick(w.m_applyButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        const Teilnehmerzeile z = participantsOnDisk(m_path).value(12);
        EXPECT_EQ(z.Name, "Bergmann");
        EXPECT_EQ(z.Ort, "Freiburg-Süd");

        ParticipantCorrectionWindow again(m_services.session, fromRegistration("13"));
        ASSERT_TRUE(again.opened());
        again.show();
        again.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
        QTest::keyClick(again.m_nameEdit, Qt::Key_Escape);
        EXPECT_FALSE(again.isVisible());
        EXPECT_EQ(again.result(), QDialog::Rejected);
    }

    // A correction typed and not sent is not thrown away unasked: "&Abbrechen", Escape and the
    // title bar ask, and the safe answer keeps the window with what was typed; "Ja" closes it
    // without sending. A window with nothing typed closes at once.
    TEST_F(ParticipantCorrectionWindowTest, EveryWayOutAsksBeforeItDropsATypedCorrection)
    {
        const auto titleBarClose = [](QWidget& w) {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(&w, &close);
        };
        const struct {
            const char* way;
            std::function<void(ParticipantCorrectionWindow&)> act;
        } ways[] = {
            { "Abbrechen",
                [](ParticipantCorrectionWindow& w) { QTest::mouseClick(w.m_cancelButton, Qt::LeftButton); } },
            { "Escape", [](ParticipantCorrectionWindow& w) { QTest::keyClick(w.m_nameEdit, Qt::Key_Escape); } },
            { "the title bar", titleBarClose },
        };
        const QByteArray before = [this] {
            QByteArray bytes;
            EXPECT_TRUE(textfile::readBytes(m_path, bytes));
            return bytes;
        }();
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            ParticipantCorrectionWindow w(m_services.session, fromRegistration("12"));
            ASSERT_TRUE(w.opened());
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            // Nothing typed: the window closes without a question.
            m_services.prompter.clear();
            way.act(w);
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << m_services.prompter.texts().join('|').toStdString();

            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
            QTest::keyClick(w.m_nameEdit, Qt::Key_End);
            QTest::keyClicks(w.m_nameEdit, "mann");
            m_services.prompter.script({ ScriptedPrompter::Escape });
            way.act(w);
            ASSERT_EQ(m_services.prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.m_nameEdit->text(), "Bergmann");

            m_services.prompter.clear();
            m_services.prompter.script({ MsgResult::Yes });
            way.act(w);
            EXPECT_EQ(m_services.prompter.texts(), QStringList { kDropTypedInputQuestion });
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.result(), QDialog::Rejected);
        }
        QByteArray after;
        ASSERT_TRUE(textfile::readBytes(m_path, after));
        EXPECT_EQ(after, before);
    }

    // The year box takes a year written whole, and a participant whose two digits would read back
    // as another year is shown with the whole year: either way the year stored is the one meant,
    // never a year of this century for a runner born in the last.
    TEST_F(ParticipantCorrectionWindowTest, TheYearStoredIsTheYearTypedOrShown)
    {
        Teilnehmerzeile old = Teilnehmerzeile::parse(participant(14, "SV Alt"));
        old.Geburtsjahr = QStringLiteral("1925");
        const QStringList lines = eventWith({ participant(12, "LG Nord"), old.toLine() });
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_services.document().adopt(m_path, lines, {});

        // Typed whole: "1988" is 1988 (38, class M30), not "19" (2019, no class).
        ParticipantCorrectionWindow typed(
            m_services.session, CorrectionOpening::fromCertificate("12", "Berg, Anna", "M30", "LG Nord", QString()));
        ASSERT_TRUE(typed.opened());
        typed.show();
        typed.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&typed));
        EXPECT_EQ(typed.m_birthYearEdit->text(), "90");
        QTest::mouseClick(typed.m_birthYearEdit, Qt::LeftButton);
        QTest::keyClick(typed.m_birthYearEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typed.m_birthYearEdit, "1988");
        EXPECT_EQ(typed.m_birthYearEdit->text(), "1988");
        QTest::keyClick(typed.m_birthYearEdit, Qt::Key_Tab);
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << m_services.prompter.texts().join('|').toStdString();
        EXPECT_EQ(typed.m_ageClassBox->currentText(), "M30");
        QTest::mouseClick(typed.m_applyButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !typed.isVisible(); }));
        EXPECT_EQ(typed.KorrekturJahrgang4(), 1988);
        EXPECT_EQ(participantsOnDisk(m_path).value(12).Geburtsjahr, "1988");

        // Shown whole and left as it is: born 1925 stays 1925 ("25" would come back as 2025).
        ParticipantCorrectionWindow shown(
            m_services.session, CorrectionOpening::fromCertificate("14", "Berg, Anna", "M30", "SV Alt", QString()));
        ASSERT_TRUE(shown.opened());
        shown.show();
        EXPECT_EQ(shown.m_birthYearEdit->text(), "1925");
        QTest::mouseClick(shown.m_applyButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !shown.isVisible(); }));
        EXPECT_EQ(shown.KorrekturJahrgang4(), 1925);
        EXPECT_EQ(participantsOnDisk(m_path).value(14).Geburtsjahr, "1925");
    }

    // A special scoring named with "&" shows on its box as it was typed and takes no shortcut.
    TEST_F(ParticipantCorrectionWindowTest, AnAmpersandInAScoringsNameShowsAsTyped)
    {
        QStringList lines = eventWith({ participant(12, "LG Nord") });
        const QStringList scoring { "[1]", QStringLiteral("Firmen & \"Co\""), "10K;", "M30;", "[-------]" };
        qsizetype at = lines.indexOf("[Mannschaftswertung]");
        for (const QString& line : scoring)
            lines.insert(at++, line);
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        m_services.document().adopt(m_path, lines, {});
        ParticipantCorrectionWindow w(
            m_services.session, CorrectionOpening::fromCertificate("12", "Berg, Anna", "M30", "LG Nord", QString()));
        ASSERT_TRUE(w.opened());
        auto* box = w.findChild<TBitCheckBox*>(QStringLiteral("MyBitCheckBox1"));
        ASSERT_NE(box, nullptr);
        expectShownAsTyped(box->caption(), QStringLiteral("Firmen & \"Co\""));
    }

    TEST_F(ParticipantCorrectionWindowTest, TheCertificateWindowsCorrectionClosesOnItsReplyAndKeepsStatusFive)
    {
        ParticipantCorrectionWindow w(
            m_services.session, CorrectionOpening::fromCertificate("13", "Berg, Anna", "M30", "TSV", "00:45:00,0"));
        ASSERT_TRUE(w.opened());
        EXPECT_FALSE(w.m_startNumberEdit->isEnabled());
        EXPECT_FALSE(w.m_competitionBox->isEnabled());
        EXPECT_EQ(w.m_statusBox->count(), 6);
        EXPECT_EQ(w.m_statusBox->currentText(), "DNS");
        w.show();
        w.m_clubBox->setEditText("TSV Süd");
        w.m_applyButton->click();
        ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));
        EXPECT_EQ(w.result(), QDialog::Accepted);
        const Teilnehmerzeile z = participantsOnDisk(m_path).value(13);
        EXPECT_EQ(z.Verein, "TSV Süd");
        EXPECT_EQ(z.Teilnehmerstatus, "5");
    }

    // The club box completes from its list in the list's spelling and tidies what is left in it,
    // whichever way the operator leaves it: Tab, Shift+Tab, a click elsewhere.
    TEST_F(ParticipantCorrectionWindowTest, TheTypedClubIsCompletedAndTidiedWhenTheBoxIsLeft)
    {
        const struct {
            const char* name;
            const char* typed;
            const char* stored;
            int leave; // 0 Tab, 1 Shift+Tab, 2 a click into the name box
        } cases[] = {
            { "completed, left by Tab", "ts", "TSV Hamm", 0 },
            { "new club, left by Shift+Tab", "  lg nord ", "Lg nord", 1 },
            { "new club, left by a click", "  sv west", "Sv west", 2 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CorrectionOpening o = fromRegistration("12");
            o.vereine = QStringList { "LG Süd", "TSV Hamm" };
            ParticipantCorrectionWindow w(m_services.session, o);
            ASSERT_TRUE(w.opened());
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::mouseClick(w.m_clubBox->lineEdit(), Qt::LeftButton);
            ASSERT_TRUE(w.m_clubBox->hasFocus());
            // The whole text selected: the first key starts a new text.
            w.m_clubBox->lineEdit()->selectAll();
            QTest::keyClicks(w.m_clubBox, QString::fromUtf8(c.typed));
            if (QByteArray(c.typed) == "ts") {
                EXPECT_EQ(w.m_clubBox->currentText(), "TSV Hamm") << "the list's spelling, not the typed case";
            }
            switch (c.leave) {
            case 0:
                QTest::keyClick(w.m_clubBox, Qt::Key_Tab);
                break;
            case 1:
                QTest::keyClick(w.m_clubBox, Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            default:
                QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
                break;
            }
            EXPECT_FALSE(w.m_clubBox->hasFocus());
            EXPECT_EQ(w.m_clubBox->currentText(), QString::fromUtf8(c.stored));

            w.m_applyButton->click();
            ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }));
            EXPECT_EQ(participantsOnDisk(m_path).value(12).Verein, QString::fromUtf8(c.stored));
        }
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << m_services.prompter.texts().join('|').toStdString();
    }

    // Another station took the number after the window had checked the file: the server refuses,
    // the wait ends, and the window stays open with the data typed.
    TEST_F(ParticipantCorrectionWindowTest, ARefusalEndsTheWaitAndKeepsTheWindowOpen)
    {
        QStringList taken = m_services.document().Wettkampfdatei();
        taken.insert(taken.indexOf("[Ende]"), participant(15, "Turbo"));
        m_services.document().adopt(m_path, taken, {});
        // The file on disk does not know 15 yet, so the window's own check lets it pass.
        ASSERT_TRUE(textfile::writeLines(m_path, eventWith({ participant(12, "LG Nord") })));

        ParticipantCorrectionWindow w(m_services.session, fromRegistration("12"));
        w.show();
        w.m_startNumberEdit->setText("15");
        w.m_applyButton->click();
        ASSERT_TRUE(w.waitingForReply());
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.m_startNumberEdit->text(), "15");
        EXPECT_TRUE(w.m_applyButton->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // No reply (here: no connection at all) ends the wait with a message; nothing typed is lost.
    TEST_F(ParticipantCorrectionWindowTest, NoReplyEndsTheWaitWithAMessage)
    {
        ParticipantCorrectionWindow w(m_services.session, fromRegistration("12"));
        w.show();
        m_services.session.client().disconnectFromServer();
        ASSERT_TRUE(waitUntil([&] { return !m_services.session.client().isConnected(); }));
        w.m_nameEdit->setText("Bergmann");
        w.m_applyButton->click();
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.m_nameEdit->text(), "Bergmann");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ASSERT_EQ(m_services.prompter.notices().size(), 1);
        EXPECT_TRUE(m_services.prompter.notices().first().contains("nicht gesendet werden: keine Verbindung"));
    }

    TEST_F(ParticipantCorrectionWindowTest, TextsTheFileCannotKeepAreRefusedBeforeSending)
    {
        ParticipantCorrectionWindow w(m_services.session, fromRegistration("12"));
        w.show();
        w.m_firstNameEdit->setText("An;na");
        w.m_applyButton->click();
        EXPECT_FALSE(w.waitingForReply());
        ASSERT_EQ(m_services.prompter.texts().size(), 1);
        EXPECT_TRUE(m_services.prompter.texts().first().contains("Vorname"));
        EXPECT_EQ(participantsOnDisk(m_path).value(12).Vorname, "Anna");
    }

} // namespace
} // namespace velocan::test
