// Masks and units of the result edit, the lookup, the requests and the error list of manual entry,
// and what ManualEntry keeps without a window, against the station's own server on loopback.
#include "capture/manual/manual_entry.h"
#include "capture/manual/result_transfer.h"
#include "capture/result_outbox.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "tests/capture_manual/fixture_event.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    using namespace manualentry;
    using test::manual::eventWith;
    using test::manual::participant;

    struct MaskCase {
        int maske;
        TimingFamily familie;
        bool ganzeSekunden;
        const char* mask;
        const char* unit;
    };

    TEST(ManualEntryMasks, FollowCaptureMaskFamilyAndWholeSeconds)
    {
        const MaskCase cases[] = {
            { 0, TimingFamily::QVX, false, "!00:00,00;1;_", "min" },
            { 0, TimingFamily::QVX, true, "!00:00,00;1;_", "min" }, // QVX ignores the option
            { 0, TimingFamily::Keine, false, "!0:00:00,0;1;_", "h" },
            { 1, TimingFamily::Zordex, true, "!0:00:00;1;_", "h" },
            { 1, TimingFamily::QVX, false, "!0:00:00,00;1;_", "h" },
            { 2, TimingFamily::Keine, false, "!00:00:00,0;1;_", "h" },
            { 2, TimingFamily::PMK, true, "!00:00:00;1;_", "h" },
            { 3, TimingFamily::Keine, false, "!00.000;1;_", "m" },
            { 4, TimingFamily::QVX, true, "!000,000;1;_", "km" },
        };
        for (const MaskCase& c : cases) {
            const Maske m = SetEditMask(c.maske, c.familie, c.ganzeSekunden);
            EXPECT_EQ(m.mask, c.mask) << c.maske << timingFamilyText(c.familie).toStdString();
            EXPECT_EQ(m.unit, c.unit) << c.maske << timingFamilyText(c.familie).toStdString();
        }
    }

    TEST(ManualEntryMasks, FromAStoredResult)
    {
        EXPECT_EQ(maskFromResult("0:12:34,5", 1, false).mask, "!0:00:00,0;1;_");
        EXPECT_EQ(maskFromResult("0:12:34,5", 1, false).unit, "h");
        EXPECT_EQ(maskFromResult("0:12:34,5", 1, true).mask, "!0:00:00;1;_");
        EXPECT_EQ(shownResult("0:12:34,5", true), "0:12:34");
        EXPECT_EQ(ergebnistext("0:12:34", 1, true), "00:12:34,0;");
        EXPECT_EQ(ergebnistext("12.345", 3, true), "12.345;");
        EXPECT_EQ(maskFromResult("12:34,56", 0, false).unit, "min");
        EXPECT_EQ(maskFromResult("12.345", 3, false).mask, "!00.000;1;_");
    }

    TEST(ManualEntryLookup, ComparesTheNumberAsText)
    {
        const QStringList e
            = eventWith({ participant(12, "10K", "M30", "0:41:12,3"), participant(13, "Stunde", "M30") });
        const auto t = finde(e, "12");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->name, "Name12, Vorname12");
        EXPECT_EQ(t->leistung, "0:41:12,3");
        EXPECT_EQ(t->erfassungsmaske, 1);
        EXPECT_TRUE(t->hatErgebnis());
        EXPECT_EQ(finde(e, "13")->erfassungsmaske, 3);
        EXPECT_FALSE(finde(e, "012"));
        EXPECT_FALSE(finde(e, " 12"));
        EXPECT_FALSE(finde(e, ""));
        EXPECT_EQ(veranstaltungsname(e), "Stadtlauf");
    }

    TEST(ManualEntryRequests, AnnulmentGoesAsDeletionNotAsAFinishTime)
    {
        const NetzAnfrage a = annullierungsAnfrage(3, 17);
        EXPECT_EQ(a.Befehl, "LoeschErgebnis");
        EXPECT_EQ(a.Name, "99:99:99,99;");
        EXPECT_EQ(a.Startnummer, 17);
        EXPECT_EQ(a.ClientID, 3);
        const NetzAnfrage e = ergebnisAnfrage(3, 17, "0:12:34,5;");
        EXPECT_EQ(e.Befehl, "Ergebnisse");
        EXPECT_EQ(e.Name, "0:12:34,5;");
        EXPECT_EQ(ergebnislisteAnfrage(0, 132, "0:41:12,3;").Befehl, "Ergebnisliste");
        const NetzAnfrage end = listenendeAnfrage(2);
        EXPECT_EQ(end.Befehl, "Listenende");
        EXPECT_EQ(end.Startnummer, 0);
        EXPECT_TRUE(end.Name.isEmpty());
    }

    TEST(ManualEntryErrorList, TakesOverDeletesTheSelectedRowAndTakesATimeForItsNumber)
    {
        Fehlerliste l({ Fehlereintrag::parse("123;0:41:12,3;Fehler;"), Fehlereintrag::parse("5;;Fehler;"),
            Fehlereintrag::parse("123;0:50:00,0;Fehler;"), Fehlereintrag::parse("77;0:45:00,0;Fehler;") });
        EXPECT_EQ(l.eintraege().first().line(), "123;0:41:12,3;Fehler;");

        // An entry without a time is not sent as an empty result.
        EXPECT_FALSE(l.uebernehmen(1, "6"));
        EXPECT_TRUE(l.uebernehmen(0, "132"));
        EXPECT_EQ(l.eintraege().first().line(), "132;0:41:12,3;OK;");

        // Deleting removes the selected row, not the first one with the same number.
        l.loeschen(2);
        ASSERT_EQ(l.size(), 3);
        EXPECT_EQ(l.eintraege().at(2).startnummer, "77");

        EXPECT_TRUE(l.uebernehmen(2, "78"));
        EXPECT_TRUE(l.hatUnkorrigierte());
        ASSERT_EQ(l.korrigierte().size(), 2);

        // The time typed after a number not found goes to that number's entry without a time.
        EXPECT_FALSE(l.zeitNachtragen("6", "0:20:00,0"));
        EXPECT_TRUE(l.zeitNachtragen("5", "0:20:00,0"));
        EXPECT_EQ(l.eintraege().at(1).line(), "5;0:20:00,0;Fehler;");
        EXPECT_FALSE(l.zeitNachtragen("5", "0:21:00,0"));
        EXPECT_EQ(anzahlText(0), "keine Eintr\u00E4ge");
        EXPECT_EQ(anzahlText(3), "3 Eintr\u00E4ge");
    }

    // ManualEntry without a window: numbers not found and times kept out wait in the error list and
    // in the program folder, a result sent waits until the server confirms it, a time kept out is
    // sent after all on request, and the next entry of the event takes the error list over. What
    // it has to say it tells; nothing asks.
    TEST(ManualEntryState, KeepsErrorListAndResultsWithoutAWindow)
    {
        QTemporaryDir dir;
        test::TestSession t;
        t.state().ProgrammPfad = dir.path() + u'/';
        const QString path = dir.filePath("lauf.vca");
        const QStringList lines = eventWith({ participant(12, "10K", "M30"), participant(13, "10K", "M30") });
        ASSERT_TRUE(textfile::writeLines(path, lines));
        t.document().adopt(path, lines, {});
        ServerSockets& sockets = t.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        ASSERT_TRUE(sockettest::waitUntil([&] { return t.session.client().ClientID() == 0; }));
        const auto resultInFile = [&](int nr) {
            QStringList now;
            if (!textfile::readLines(path, now))
                return QString();
            for (const QString& l : std::as_const(now))
                if (eventlines::field(l, 1) == QString::number(nr))
                    return eventlines::field(l, 8);
            return QString();
        };
        FakeStopwatchClock clock;
        const QString kept = FehlerlistenSicherung(t.session).path();
        {
            ManualEntry entry(t.session, ManualEntry::Modus::TechnischeStoppuhr, clock);
            QSignalSpy told(&entry, &ManualEntry::told);
            QSignalSpy confirmed(&entry, &ManualEntry::confirmed);
            EXPECT_TRUE(entry.takenOver().isEmpty());
            EXPECT_FALSE(entry.find("777"));
            entry.fileNotFound("777", "0:01:00,0");
            EXPECT_TRUE(QFile::exists(kept));

            entry.send("12", QStringLiteral("00:05:03,4;"));
            EXPECT_EQ(entry.unconfirmed().size(), 1);
            ASSERT_TRUE(sockettest::waitUntil([&] { return confirmed.count() == 1; }));
            EXPECT_TRUE(entry.unconfirmed().isEmpty());
            EXPECT_EQ(resultInFile(12), "00:05:03,4");
            const std::optional<Teilnehmer> twelve = entry.find("12");
            ASSERT_TRUE(twelve);
            EXPECT_EQ(entry.knownTime(*twelve).time, "00:05:03,4");

            // 12 stopped twice again: each time waits in the error list; only the newer one may
            // be sent after all, and only once.
            using Kind = ManualEntry::OverwriteOutcome::Kind;
            const ManualEntry::OverwriteQuestion older
                = entry.keepOut("12", "0:05:30,0", QStringLiteral("00:05:30,0;"), entry.knownTime(*twelve));
            const ManualEntry::OverwriteQuestion newer
                = entry.keepOut("12", "0:06:00,0", QStringLiteral("00:06:00,0;"), entry.knownTime(*twelve));
            EXPECT_EQ(entry.errorList().size(), 3);
            EXPECT_FALSE(entry.isNewest(older));
            ASSERT_EQ(entry.overwrite(newer).kind, Kind::Sent);
            EXPECT_EQ(entry.overwrite(newer).kind, Kind::Gone);
            EXPECT_EQ(entry.overwrite(older).kind, Kind::Superseded);
            ASSERT_TRUE(sockettest::waitUntil([&] { return confirmed.count() == 2; }));
            EXPECT_EQ(resultInFile(12), "00:06:00,0");
            ASSERT_EQ(entry.errorList().size(), 2);
            EXPECT_EQ(entry.errorList().eintraege().first().line(), "777;0:01:00,0;Fehler;");
            EXPECT_EQ(entry.errorList().eintraege().last().line(), "12;0:05:30,0;Fehler;");
            entry.replaceErrorList(manualentry::Fehlerliste({ entry.errorList().eintraege().first() }));

            // Without a connection the result waits in the station's list of results, which sends
            // it once a server is there; it is told, and the error list keeps no copy of it.
            t.session.client().disconnectFromServer();
            entry.send("13", QStringLiteral("00:07:00,0;"));
            ASSERT_TRUE(sockettest::waitUntil([&] { return told.count() == 1; }));
            EXPECT_EQ(entry.errorList().size(), 1);
            EXPECT_TRUE(told.first().first().toString().startsWith(
                "Das Ergebnis 00:07:00,0 der Startnummer 13 wurde nicht gesendet: keine Verbindung zum Server."))
                << told.first().first().toString().toStdString();
            EXPECT_EQ(ResultOutbox::of(t.session).eintrag(13)->wert(), "00:07:00,0");
            EXPECT_TRUE(t.prompter.prompts().isEmpty());

            // 13 gets a newer time meanwhile: only that one waits.
            entry.send("13", QStringLiteral("00:07:30,0;"));
            EXPECT_EQ(entry.errorList().size(), 1);
            EXPECT_EQ(ResultOutbox::of(t.session).eintrag(13)->wert(), "00:07:30,0");
        }
        // The next entry of the event (after the program ended) takes the error list over; the
        // time waiting for the server is the list of results' alone.
        ManualEntry next(t.session, ManualEntry::Modus::ManuelleStoppuhr, clock);
        EXPECT_EQ(next.errorList().size(), 1);
        EXPECT_EQ(next.errorList().eintraege().first().line(), "777;0:01:00,0;Fehler;");
        EXPECT_TRUE(next.takenOver().contains("1 Eintrag")) << next.takenOver().toStdString();
        EXPECT_TRUE(t.prompter.prompts().isEmpty());
    }

    // Event A "Stadtlauf" is open with the technical stopwatch; event B (another folder, the same
    // numbers, other people) is opened meanwhile and a result stored in it. The entry still looks
    // up A's runner, and a time it stops goes to A's list, which is retired now: the entry tells
    // it as not sent, never as unanswered, and nothing reaches B.
    TEST(ManualEntryState, LooksUpAndSendsForTheEventItWasMadeFor)
    {
        QTemporaryDir dir;
        test::TestSession t;
        t.state().ProgrammPfad = dir.path() + u'/';
        ASSERT_TRUE(QDir(dir.path()).mkpath("A") && QDir(dir.path()).mkpath("B"));
        const QString a = dir.filePath("A/lauf.vca");
        const QString b = dir.filePath("B/lauf.vca");
        const QStringList stadtlauf = eventWith({ participant(3, "10K", "M30") });
        QStringList waldlauf = eventWith({ participant(3, "10K", "M30").replace("Name3", "Wald3") });
        waldlauf[2] = QStringLiteral("Waldlauf");
        ASSERT_TRUE(textfile::writeLines(a, stadtlauf) && textfile::writeLines(b, waldlauf));
        t.document().adopt(a, stadtlauf, {});
        ServerSockets& sockets = t.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        ASSERT_TRUE(sockettest::waitUntil([&] { return t.session.client().ClientID() == 0; }));
        FakeStopwatchClock clock;
        ManualEntry entry(t.session, ManualEntry::Modus::TechnischeStoppuhr, clock);
        QSignalSpy told(&entry, &ManualEntry::told);

        t.document().adopt(b, waldlauf, {});
        t.state().ErgebnisseVorhanden = true;
        const std::optional<Teilnehmer> three = entry.find("3");
        ASSERT_TRUE(three);
        EXPECT_EQ(three->name, "Name3, Vorname3");

        entry.send("3", QStringLiteral("00:05:03,4;"));
        ASSERT_TRUE(sockettest::waitUntil([&] { return told.count() == 1; }));
        const QString text = told.first().first().toString();
        EXPECT_TRUE(text.contains("wurde nicht gesendet: die Veranstaltung dieses Fensters ist nicht mehr"))
            << text.toStdString();
        // A's list keeps it for A's next opening; the error list keeps no copy.
        EXPECT_TRUE(entry.errorList().isEmpty());
        sockettest::waitUntil([] { return false; }, 300);
        EXPECT_EQ(Teilnehmerzeile::parse(test::participantsIn(b).value(0)).Leistung, "99:99:99,99");
    }

    // A time whose confirmation did not come in time waits in the list of results; before it goes
    // again, another window of the station puts a newer time of the runner. The entry hears that
    // its time is sent no more, in those words: no reply came, late or otherwise.
    TEST(ManualEntryState, ATimeANewerOneReplacedAfterItsWaitingTimeIsToldAsSentNoMore)
    {
        QTemporaryDir dir;
        test::TestSession t;
        t.state().ProgrammPfad = dir.path() + u'/';
        const QString path = dir.filePath("lauf.vca");
        const QStringList lines = eventWith({ participant(3, "10K", "M30") });
        ASSERT_TRUE(textfile::writeLines(path, lines));
        t.document().adopt(path, lines, {});
        sockettest::HeldServer server; // takes the requests and never answers
        ASSERT_TRUE(server.logOn(t.session.client()));
        FakeStopwatchClock clock;
        ManualEntry entry(t.session, ManualEntry::Modus::TechnischeStoppuhr, clock);
        entry.transfer().setTimeoutMs(200);
        QSignalSpy told(&entry, &ManualEntry::told);

        entry.send("3", QStringLiteral("00:05:03,4;"));
        ASSERT_TRUE(sockettest::waitUntil([&] { return told.count() == 1; }));
        EXPECT_TRUE(told.last().first().toString().contains("nicht innerhalb von 1 Sekunden"))
            << told.last().first().toString().toStdString();

        ResultOutbox::of(t.session).vormerken(manualentry::ergebnislisteAnfrage(0, 3, QStringLiteral("00:05:10,0;")));
        ASSERT_TRUE(sockettest::waitUntil([&] { return told.count() == 2; }));
        const QString text = told.last().first().toString();
        EXPECT_TRUE(text.startsWith("Das Ergebnis 00:05:03,4 der Startnummer 3 wird nicht mehr gesendet:"))
            << text.toStdString();
        EXPECT_EQ(ResultOutbox::of(t.session).eintrag(3)->wert(), "00:05:10,0");
    }

} // namespace
} // namespace velocan
