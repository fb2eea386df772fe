// The fee administration window through its widgets: the amount fields, payments and club
// corrections stored on a single station, and a workstation's change made through the server.
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/admin/database_records.h"
#include "registration/ui/admin/fee_administration_window.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "tests/network/socket_station.h"
#include "tests/registration_admin/fee_fixture.h"
#include "tests/support/event_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_session.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    QString cellText(const QTableWidget* g, int row, int column)
    {
        const QTableWidgetItem* item = g->item(row, column);
        return item ? item->text().trimmed() : QString();
    }

    QStringList fileLines(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines));
        return lines;
    }

    QString feeOf(const QStringList& lines, int startnummer)
    {
        const qsizetype first = lines.indexOf("[Teilnehmer]") + 1;
        for (qsizetype i = first; i < lines.size() && lines.at(i) != u"[Ende]"; ++i) {
            const Teilnehmerzeile z = Teilnehmerzeile::parse(lines.at(i));
            if (z.Startnummer == QString::number(startnummer))
                return z.Startgeld;
        }
        return {};
    }

    void type(QLineEdit* edit, const QString& text, void (FeeAdministrationWindow::*exit)(), FeeAdministrationWindow& w)
    {
        edit->setText(text);
        (w.*exit)();
    }

    // Selects what a field holds by keys. Not Ctrl+A: QTest gives that key the text "a", which the
    // amount fields drop with a beep (a keyboard gives a control character).
    void selectAllByKeys(QLineEdit* edit)
    {
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    }

    class FeeWindowTest : public ::testing::Test {
    protected:
        QTemporaryDir m_dir;
        TestSession m_services;
        QString m_path;

        void open(const QStringList& lines)
        {
            m_path = m_dir.filePath("lauf.vca");
            ASSERT_TRUE(textfile::writeLines(m_path, lines));
            m_services.document().adopt(m_path, lines, {});
        }
        QStringList standardEvent()
        {
            return feeEvent({ feeParticipant(1, "A", "12,00{00,00}"), feeParticipant(2, "A", "12,00{-12,00}"),
                feeParticipant(3, "B", "20,00{-20,00}") });
        }
    };

    TEST_F(FeeWindowTest, ShowsClubsAndParticipants)
    {
        open(standardEvent());
        FeeAdministrationWindow w(m_services.session, {});
        ASSERT_EQ(w.m_overviewGrid->rowCount(), 3);
        EXPECT_EQ(cellText(w.m_overviewGrid, 1, 1), "A");
        EXPECT_EQ(cellText(w.m_overviewGrid, 1, 2), "2");
        EXPECT_TRUE(cellText(w.m_overviewGrid, 1, 3).startsWith("12,00"));
        EXPECT_TRUE(cellText(w.m_overviewGrid, 1, 4).startsWith("-12,00"));
        EXPECT_TRUE(cellText(w.m_overviewGrid, 1, 5).startsWith("24,00"));
        EXPECT_EQ(w.m_registrationsLabel->text(), "3 Meldungen");
        // The first club is selected with its fields and details.
        EXPECT_EQ(w.m_nameEdit->text(), "A");
        EXPECT_EQ(w.m_paidEdit->text(), "12,00");
        EXPECT_EQ(w.m_openEdit->text(), "-12,00");
        EXPECT_EQ(w.m_totalEdit->text(), "24,00");
        EXPECT_EQ(cellText(w.m_detailsGrid, 1, 2), "2");
        EXPECT_TRUE(w.m_receiptButton->isEnabled());

        w.switchView();
        EXPECT_TRUE(w.EinzelstarterModus());
        EXPECT_EQ(w.m_viewButton->text(), "&Vereine");
        ASSERT_EQ(w.m_overviewGrid->rowCount(), 4);
        EXPECT_EQ(cellText(w.m_overviewGrid, 3, 1), "Name3, Vorname3");
        w.m_searchNumberEdit->setText("3");
        w.findStartNumber();
        EXPECT_EQ(w.m_overviewGrid->currentRow(), 3);
        EXPECT_EQ(w.m_totalEdit->text(), "20,00");
        EXPECT_TRUE(w.m_paidEdit->text().isEmpty());
        EXPECT_FALSE(w.m_receiptButton->isEnabled());
    }

    TEST_F(FeeWindowTest, AmountFieldsFollowEachOther)
    {
        open(feeEvent({ feeParticipant(1, "A", "00,00{00,00}") }));
        FeeAdministrationWindow w(m_services.session, {});
        w.m_paidEdit->clear();
        w.m_openEdit->clear();
        w.m_totalEdit->clear();
        type(w.m_paidEdit, "20", &FeeAdministrationWindow::leavePaid, w);
        EXPECT_EQ(w.m_totalEdit->text(), "20,00");
        EXPECT_EQ(w.m_openEdit->text(), "0,00");
        EXPECT_EQ(w.m_paidEdit->text(), "20,00");
        type(w.m_openEdit, "5", &FeeAdministrationWindow::leaveOpen, w);
        EXPECT_EQ(w.m_openEdit->text(), "-5,00");
        EXPECT_EQ(w.m_paidEdit->text(), "15,00");
        type(w.m_totalEdit, "1.000", &FeeAdministrationWindow::leaveTotal, w);
        EXPECT_EQ(w.m_totalEdit->text(), "1.000,00");
        EXPECT_EQ(w.m_paidEdit->text(), "995,00");

        type(w.m_totalEdit, "zwölf", &FeeAdministrationWindow::leaveTotal, w);
        EXPECT_EQ(m_services.prompter.texts().value(0),
            "Sie haben im Eingabefeld \"Gesamt\" einen falschen Wert eingetragen");
        EXPECT_EQ(m_services.sound.beeps(), 1);
    }

    // On a single station the change goes into the event in memory and the file at once.
    TEST_F(FeeWindowTest, StoresClubCorrectionsAndPaymentsOnASingleStation)
    {
        open(standardEvent());
        FeeAdministrationWindow w(m_services.session, {});
        w.m_totalEdit->setText("30,00");
        w.m_openEdit->setText("-6,00");
        w.m_paidEdit->setText("24,00");
        w.saveFeeChange();
        w.m_totalEdit->setText("36,00");
        w.saveFeeChange();
        QStringList onDisk = fileLines(m_path);
        const qsizetype k = onDisk.indexOf("[Startgeldkorrektur]");
        EXPECT_EQ(onDisk.at(k + 1), "A;36;-6;24;");
        EXPECT_EQ(onDisk.at(k + 2), "[Nummernkreise]");
        EXPECT_EQ(m_services.document().Wettkampfdatei(), onDisk);
        EXPECT_EQ(w.m_totalEdit->text(), "36,00");

        w.switchView();
        w.m_overviewGrid->setCurrentCell(2, 1);
        w.m_totalEdit->setText("20");
        w.m_openEdit->setText("-5");
        w.saveFeeChange();
        onDisk = fileLines(m_path);
        EXPECT_EQ(feeOf(onDisk, 2), "20,00{-05,00}");
        // The club's figures come from its participants again.
        EXPECT_EQ(onDisk.at(onDisk.indexOf("[Startgeldkorrektur]") + 1), "[Nummernkreise]");
        EXPECT_EQ(m_services.document().Wettkampfdatei(), onDisk);
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << m_services.prompter.texts().join('|').toStdString();
    }

    // The club's address goes into the club database (bound values, an apostrophe included) and
    // comes back when the club is selected again, the postcode with five digits.
    TEST_F(FeeWindowTest, StoresTheClubAddressInTheDatabase)
    {
        open(feeEvent({ feeParticipant(1, "TSV d'Ort", "10,00{00,00}"), feeParticipant(2, "Zebra", "10,00{00,00}") }));
        auto owned = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(m_dir.path() + "/"));
        ASSERT_TRUE(owned->CreateDataBase()) << owned->lastError().toStdString();
        m_services.session.setDatabase(std::move(owned));
        FeeAdministrationWindow w(m_services.session, {});
        ASSERT_EQ(w.m_nameEdit->text(), "TSV d'Ort");
        w.m_name2Edit->setText("Abteilung Lauf");
        w.m_streetEdit->setText("Hauptstr. 1");
        w.m_postcodeEdit->setText("01234");
        w.m_townEdit->setText("Ort");
        w.saveClubAddress();
        w.m_overviewGrid->setCurrentCell(2, 1);
        EXPECT_TRUE(w.m_streetEdit->text().isEmpty());
        w.m_overviewGrid->setCurrentCell(1, 1);
        EXPECT_EQ(w.m_name2Edit->text(), "Abteilung Lauf");
        EXPECT_EQ(w.m_streetEdit->text(), "Hauptstr. 1");
        EXPECT_EQ(w.m_postcodeEdit->text(), "01234");
        EXPECT_EQ(w.m_townEdit->text(), "Ort");
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
    }

    // The participants write the club in lower case: the window finds the stored club without
    // regard to case, and "&Speichern" updates that club rather than adding a second one. A club
    // not stored yet is added once, and stored again it is updated.
    TEST_F(FeeWindowTest, StoresTheShownClubOnceAfterACaseBlindFind)
    {
        open(feeEvent(
            { feeParticipant(1, "tv musterstadt", "10,00{00,00}"), feeParticipant(2, "Zebra", "10,00{00,00}") }));
        auto owned = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(m_dir.path() + "/"));
        ASSERT_TRUE(owned->CreateDataBase()) << owned->lastError().toStdString();
        Verein stored;
        stored.verein1 = "TV Musterstadt";
        stored.strasse = "Alte Str. 1";
        ASSERT_TRUE(owned->insertVerein(stored));
        StarterDatabase& db = *owned;
        m_services.session.setDatabase(std::move(owned));
        const auto clubs = [&db] {
            DatabaseTable table(db, DatabaseTable::Kind::Verein);
            EXPECT_TRUE(table.reload());
            QStringList rows;
            for (int r = 0; r < table.rowCount(); ++r) {
                const Verein v = table.vereinAt(r);
                rows << v.verein1 + '|' + v.strasse;
            }
            return rows;
        };

        FeeAdministrationWindow w(m_services.session, {});
        w.show();
        ASSERT_EQ(w.m_nameEdit->text(), "tv musterstadt");
        EXPECT_EQ(w.m_streetEdit->text(), "Alte Str. 1");
        w.m_streetEdit->selectAll();
        QTest::keyClicks(w.m_streetEdit, "Neue Str. 2");
        QTest::mouseClick(w.m_saveAddressButton, Qt::LeftButton);
        EXPECT_EQ(clubs(), QStringList({ "TV Musterstadt|Neue Str. 2" }));

        w.m_overviewGrid->setCurrentCell(2, 1);
        ASSERT_EQ(w.m_nameEdit->text(), "Zebra");
        QTest::keyClicks(w.m_streetEdit, "Weg 3");
        QTest::mouseClick(w.m_saveAddressButton, Qt::LeftButton);
        w.m_streetEdit->selectAll();
        QTest::keyClicks(w.m_streetEdit, "Weg 4");
        QTest::mouseClick(w.m_saveAddressButton, Qt::LeftButton);
        EXPECT_EQ(clubs(), QStringList({ "TV Musterstadt|Neue Str. 2", "Zebra|Weg 4" }));
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << m_services.prompter.texts().join('|').toStdString();
    }

    // Escape after typing a payment or an address asks first; "Nein", and Escape on the question,
    // keep the window open with what was typed. With nothing typed, or on "Ja", Escape closes it.
    TEST_F(FeeWindowTest, EscapeKeepsATypedPaymentOrAddressUnlessTheAnswerIsYes)
    {
        open(standardEvent());
        for (const char* field : { "Edit6", "Edit3" }) { // "Bezahlt:", the street
            SCOPED_TRACE(field);
            FeeAdministrationWindow w(m_services.session, {});
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            auto* edit = w.findChild<QLineEdit*>(QString::fromLatin1(field));
            ASSERT_NE(edit, nullptr);
            m_services.prompter.clear();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, "5");
            const QString typed = edit->text();
            m_services.prompter.script({ ScriptedPrompter::Escape, MsgResult::No });
            for (int press = 0; press < 2; ++press) {
                QTest::keyClick(edit, Qt::Key_Escape);
                EXPECT_TRUE(w.isVisible()) << press;
                EXPECT_EQ(edit->text(), typed) << press;
            }
            ASSERT_EQ(m_services.prompter.prompts().size(), 2);
            EXPECT_EQ(m_services.prompter.texts().first(), kDropTypedInputQuestion);
            m_services.prompter.script({ MsgResult::Yes });
            QTest::keyClick(edit, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        }
        FeeAdministrationWindow untouched(m_services.session, {});
        untouched.show();
        untouched.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&untouched));
        m_services.prompter.clear();
        QTest::keyClick(untouched.m_paidEdit, Qt::Key_Escape);
        EXPECT_FALSE(untouched.isVisible());
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
        // Nothing of it reached the event file.
        EXPECT_EQ(fileLines(m_path), standardEvent());
    }

    // A payment typed and not stored stays until the user lets it go: a click on another row or
    // on another cell of the row shown, a moving key in the overview and the other view ask first,
    // and "Nein", also Escape, keeps the row and the payment; "Ja" shows the other row.
    TEST_F(FeeWindowTest, AnotherRowAsksBeforeATypedPaymentGoes)
    {
        open(standardEvent());
        FeeAdministrationWindow w(m_services.session, {});
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.m_nameEdit->text(), "A");
        ASSERT_EQ(w.m_paidEdit->text(), "12,00");
        w.m_paidEdit->setFocus();
        selectAllByKeys(w.m_paidEdit);
        QTest::keyClicks(w.m_paidEdit, "20,00");
        const auto clickCell = [&w](int row, int column) {
            QTest::mouseClick(w.m_overviewGrid->viewport(), Qt::LeftButton, {},
                w.m_overviewGrid->visualItemRect(w.m_overviewGrid->item(row, column)).center());
        };
        const struct {
            const char* way;
            std::function<void()> act;
        } ways[] = {
            { "a click on another row", [&] { clickCell(2, 1); } },
            { "a click on another cell of the row", [&] { clickCell(1, 3); } },
            { "a moving key in the overview",
                [&w] {
                    w.m_overviewGrid->setFocus();
                    QTest::keyClick(w.m_overviewGrid, Qt::Key_Down);
                } },
            { "the other view", [&w] { QTest::mouseClick(w.m_viewButton, Qt::LeftButton); } },
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.way);
            m_services.prompter.clear();
            m_services.prompter.script({ ScriptedPrompter::Escape });
            way.act();
            ASSERT_EQ(m_services.prompter.texts(), QStringList { kDropTypedRecordQuestion });
            EXPECT_EQ(m_services.prompter.prompts().first().safe, MsgResult::No);
            EXPECT_EQ(w.m_overviewGrid->currentRow(), 1);
            EXPECT_EQ(w.m_nameEdit->text(), "A");
            EXPECT_EQ(w.m_paidEdit->text(), "20,00");
            EXPECT_FALSE(w.EinzelstarterModus());
        }
        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes });
        clickCell(2, 1);
        EXPECT_EQ(m_services.prompter.texts(), QStringList { kDropTypedRecordQuestion });
        EXPECT_EQ(w.m_overviewGrid->currentRow(), 2);
        EXPECT_EQ(w.m_nameEdit->text(), "B");
        EXPECT_TRUE(w.m_paidEdit->text().isEmpty());
        // With nothing typed a row is shown without a question.
        m_services.prompter.clear();
        clickCell(1, 1);
        EXPECT_EQ(w.m_nameEdit->text(), "A");
        EXPECT_TRUE(m_services.prompter.texts().isEmpty());
        EXPECT_EQ(fileLines(m_path), standardEvent());
    }

    // The amount fields take digits and the comma; any other key is dropped with a beep ("." too:
    // reading an amount drops it, so a typed 12.5 would become 125,00).
    TEST_F(FeeWindowTest, AmountFieldsDropOtherKeysWithABeep)
    {
        open(standardEvent());
        FeeAdministrationWindow w(m_services.session, {});
        w.show();
        for (QLineEdit* amount : { w.m_paidEdit, w.m_openEdit, w.m_totalEdit }) {
            amount->clear();
            amount->setFocus();
            const int before = m_services.sound.beeps();
            QTest::keyClicks(amount, "1a2.5 0,5-#x");
            EXPECT_EQ(amount->text(), "1250,5") << amount->objectName().toStdString();
            EXPECT_EQ(m_services.sound.beeps() - before, 6);
            QTest::keyClick(amount, Qt::Key_Backspace);
            QTest::keyClick(amount, Qt::Key_Home);
            QTest::keyClick(amount, Qt::Key_Delete);
            EXPECT_EQ(amount->text(), "250,");
            EXPECT_EQ(m_services.sound.beeps() - before, 6) << "editing keys pass without a beep";
        }
    }

    // A workstation's payment goes to the server, which keeps the event in memory: its file and
    // memory carry the change, and the server's next save cannot undo it.
    TEST_F(FeeWindowTest, AWorkstationPaysThroughTheServer)
    {
        open(standardEvent());
        ServerSockets& sockets = m_services.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        const quint16 port = sockets.serverPort(ServerPort::Requests);
        m_services.session.client().connectToServer("127.0.0.1", port);
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));

        TestSession workstation;
        workstation.document().setEvent(m_path);
        ClientPart& client = workstation.session.client();
        client.setServerName("127.0.0.1");
        client.connectToServer("127.0.0.1", port);
        ASSERT_TRUE(waitUntil([&] { return client.ClientID() == 1; }));

        FeeAdministrationWindow w(workstation.session, {});
        ASSERT_EQ(w.m_overviewGrid->rowCount(), 3);
        w.m_totalEdit->setText("99,00");
        w.saveFeeChange();
        // Club corrections have no request: refused, and nothing written behind the server's back.
        const qsizetype prompts = workstation.prompter.texts().size();
        EXPECT_EQ(workstation.prompter.texts().last(),
            "Die Startgeldkorrektur eines Vereins kann nur am Server des Netzwerkes erfolgen.");
        EXPECT_EQ(fileLines(m_path).at(fileLines(m_path).indexOf("[Startgeldkorrektur]") + 1), "[Nummernkreise]");

        // The refused correction stays in its field: the other view asks before it goes.
        w.switchView();
        EXPECT_EQ(workstation.prompter.texts().mid(prompts), QStringList { kDropTypedRecordQuestion });
        w.m_overviewGrid->setCurrentCell(3, 1);
        w.m_totalEdit->setText("20,00");
        w.m_openEdit->setText("-5,00");
        w.saveFeeChange();
        ASSERT_TRUE(waitUntil([&] { return feeOf(fileLines(m_path), 3) == "20,00{-05,00}"; }));
        EXPECT_EQ(feeOf(m_services.document().Wettkampfdatei(), 3), "20,00{-05,00}");
        ASSERT_TRUE(waitUntil([&] { return w.m_paidEdit->text() == "15,00"; }));
        EXPECT_EQ(
            Teilnehmerzeile::parse(m_services.document().Wettkampfdatei().at(m_services.document().participantIndex(3)))
                .Name,
            "Name3");
        EXPECT_EQ(workstation.prompter.texts().size(), prompts + 1);
    }

    // A workstation's payment whose reply comes after the waiting time: the window says that it
    // may still be stored and to check before repeating it, and the late reply then says what
    // the server did.
    TEST_F(FeeWindowTest, ATimeOutSaysThePaymentMayStillBeStoredAndTheLateReplyWhatWasDone)
    {
        open(standardEvent());
        sockettest::HeldServer server;
        ASSERT_TRUE(server.listen());
        m_services.session.client().connectToServer("127.0.0.1", server.port());
        ASSERT_TRUE(server.accept(1));
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 1; }));

        FeeAdministrationWindow w(m_services.session, {});
        w.setReplyTimeoutMs(200);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.m_viewButton, Qt::LeftButton);
        QTest::mouseClick(w.m_overviewGrid->viewport(), Qt::LeftButton, {},
            w.m_overviewGrid->visualItemRect(w.m_overviewGrid->item(3, 1)).center());
        w.m_paidEdit->setFocus();
        QTest::keyClick(w.m_paidEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_paidEdit, "20,00");
        QTest::keyClick(w.m_paidEdit, Qt::Key_Tab);
        QTest::mouseClick(w.m_saveFeeButton, Qt::LeftButton);
        ASSERT_TRUE(server.waitForRequests(1));
        ASSERT_TRUE(waitUntil([&] { return !m_services.prompter.texts().isEmpty(); }));
        EXPECT_EQ(m_services.prompter.texts().first(),
            QStringLiteral("Der Server hat die Änderung des Startgelds von Vorname3 Name3 (Startnummer 3) nicht "
                           "rechtzeitig bestätigt.\nEs ist möglich, dass er sie dennoch ausführt: bitte prüfen Sie "
                           "das, bevor Sie sie wiederholen. Kommt seine Antwort noch, wird gemeldet, was er getan "
                           "hat."));
        // The payment that may not be stored stays in its field, and what is typed meanwhile stays
        // when the late reply comes.
        EXPECT_EQ(w.m_paidEdit->text(), "20,00");
        w.m_streetEdit->setFocus();
        QTest::keyClicks(w.m_streetEdit, "Hauptstr. 1");
        w.m_paidEdit->setFocus();
        selectAllByKeys(w.m_paidEdit);
        QTest::keyClicks(w.m_paidEdit, "25,00");

        NetzAntwort stored;
        stored.Antwort = replies::Korrigiert1.toString();
        stored.ClientID = 1;
        stored.Startnummer = 3;
        stored.Nummer2 = 3;
        server.answer(stored);
        ASSERT_TRUE(waitUntil([&] { return m_services.prompter.texts().size() == 2; }));
        EXPECT_EQ(m_services.prompter.texts().at(1),
            QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\nDer Server hat die "
                           "Korrektur der Startnummer 3 gespeichert.\nWas seither eingegeben wurde, bleibt "
                           "unverändert."));
        EXPECT_EQ(w.m_overviewGrid->currentRow(), 3);
        EXPECT_EQ(w.m_streetEdit->text(), "Hauptstr. 1");
        EXPECT_EQ(w.m_paidEdit->text(), "25,00");
    }

    // A workstation, with a server in a process of its own; its registration window holds a
    // runner typed and not yet sent when a fee is booked in the fee administration: the server's
    // confirmation of the fee goes to the fee window, and the runner stays as typed.
    TEST_F(FeeWindowTest, AFeeBookedAtAWorkstationLeavesTheRunnerBeingTyped)
    {
        QStringList event
            = feeEvent({ feeParticipant(5, "A", "12,00{-12,00}"), feeParticipant(7, "B", "12,00{00,00}") });
        event.replace(event.indexOf("True;17"), "False;17"); // numbers typed by hand
        const qsizetype klassen = event.indexOf("[Klassen]");
        event.insert(klassen + 1, "M30");
        event.insert(klassen + 2, "30");
        event.insert(klassen + 3, "34");
        event.insert(klassen + 4, "1");
        open(event);
        QProcess server;
        const quint16 port = startServerProcess(server, QStringLiteral(VELOCAN_IMPORT_SERVER), { m_path });
        ASSERT_NE(port, 0) << server.readAllStandardError().toStdString();
        TestSession workstation;
        workstation.document().setEvent(m_path);
        ClientPart& client = workstation.session.client();
        client.setServerName("127.0.0.1");
        client.connectToServer("127.0.0.1", port);
        ASSERT_TRUE(waitUntil([&] { return client.ClientID() == 1; }));

        ParticipantEntryWindow entry(workstation.session);
        entry.show();
        entry.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
        QTest::mouseClick(entry.m_newOrAddButton, Qt::LeftButton);
        ASSERT_EQ(entry.m_newOrAddButton->text(), "&Hinzufügen");
        for (const auto& [edit, text] : { std::pair { entry.m_startNumberEdit, QStringLiteral("12") },
                 std::pair { entry.m_nameEdit, QStringLiteral("Berg") },
                 std::pair { entry.m_birthYearEdit, QStringLiteral("94") } }) {
            edit->setFocus();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
        }

        FeeAdministrationWindow fees(workstation.session, {});
        fees.show();
        fees.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fees));
        QTest::mouseClick(fees.m_viewButton, Qt::LeftButton);
        ASSERT_EQ(cellText(fees.m_overviewGrid, 1, 0), "5");
        QTest::mouseClick(fees.m_overviewGrid->viewport(), Qt::LeftButton, {},
            fees.m_overviewGrid->visualItemRect(fees.m_overviewGrid->item(1, 1)).center());
        fees.m_paidEdit->setFocus();
        QTest::keyClick(fees.m_paidEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(fees.m_paidEdit, "12,00");
        QTest::keyClick(fees.m_paidEdit, Qt::Key_Tab);
        QTest::mouseClick(fees.m_saveFeeButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return feeOf(fileLines(m_path), 5) == "12,00{00,00}"; }))
            << feeOf(fileLines(m_path), 5).toStdString() << " row " << fees.m_overviewGrid->currentRow() << " paid "
            << fees.m_paidEdit->text().toStdString() << " total " << fees.m_totalEdit->text().toStdString() << " open "
            << fees.m_openEdit->text().toStdString() << qPrintable(workstation.prompter.texts().join(u'|'));
        ASSERT_TRUE(waitUntil([&] { return fees.m_saveFeeButton->isEnabled() && client.requestsInFlight() == 0; }));
        QCoreApplication::sendPostedEvents();

        EXPECT_EQ(entry.m_startNumberEdit->text(), "12");
        EXPECT_EQ(entry.m_nameEdit->text(), "Berg");
        EXPECT_EQ(entry.m_birthYearEdit->text(), "94");
        EXPECT_EQ(entry.m_newOrAddButton->text(), "&Hinzufügen");
        EXPECT_TRUE(workstation.prompter.texts().isEmpty()) << qPrintable(workstation.prompter.texts().join(u'\n'));
        entry.close();
        server.kill();
        server.waitForFinished(10000);
    }

} // namespace
} // namespace velocan::test
