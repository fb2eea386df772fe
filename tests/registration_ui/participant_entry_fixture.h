/*
 * Supplies the test data and a Qt test fixture for the participant-entry window. participant
 * builds one line through Teilnehmerzeile, and eventWith places such lines between "[Teilnehmer]"
 * and "[Ende]" of a fixed event. A test calls open to write that event into its temporary folder
 * and adopt it as the session document. If it needs them, the test also calls withDatabase to hand
 * the session a starter database, and serve to make the station its own server. choose and send
 * then drive the window's widgets, and send blocks until the window no longer waits for a reply.
 */
#pragma once

// What the tests of the registration window share: an event of two competitions (one a relay),
// its participant lines, and a fixture with the event open, the station serving itself and,
// where a test asks for it, a real starter database file.
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/starter_database.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velocan::test {

using sockettest::waitUntil;

// The first name is derived from the number: bib "12" gives "Vorname12". The club, birth year,
// competition "10K" and fee "00,00{00,00}" are the same for every line.
inline QString participant(const QString& bib, const QString& name, const QString& klasse = QStringLiteral("M30"))
{
    Teilnehmerzeile z;
    z.Startnummer = bib;
    z.Vorname = QStringLiteral("Vorname") + bib;
    z.Name = name;
    z.Verein = QStringLiteral("LG Nord");
    z.Geburtsjahr = QStringLiteral("1994");
    z.Wettbewerb = QStringLiteral("10K");
    z.Altersklasse = klasse;
    z.Startgeld = QStringLiteral("00,00{00,00}");
    return z.toLine();
}

// Every returned event has the same header and sections. Only the participant lines passed in
// change, and they are followed by "[Ende]".
inline QStringList eventWith(const QStringList& participants)
{
    QStringList e { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2026", "0", "0", "False;17", "1", "1", "[Altersklassenmapping]", "[Startgeldsaetze]", "1", "1", "0",
        "Gruppe 1", "alle Strecken;alle AK;", "M30;12,50;", "W30;11,00;", "[-----]", "[Startgeldkorrektur]",
        "[Nummernkreise]", "False", "10K;", "Staffel;", "[Klassen]", "M30", "30", "34", "1", "W30", "30", "34", "0",
        "M80", "80", "120", "1", "[Wettbewerbe]", "10K", "0;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "W30", "M80",
        "[----------]", "Staffel", "0;0;0;00:00;3;", "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[1]",
        "Firmenlauf", "10K;", "M30;W30;", "[-------]", "[2]", "Schülerlauf", "10K;", "W30;", "[-------]",
        "[Mannschaftswertung]", "[Negativliste]", "Volkssport;", "[Teilnehmer]" };
    e << participants << "[Ende]";
    return e;
}

class ParticipantEntryWindowTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    TestSession t;
    QString m_path;
    // A non-owning pointer. It stays null unless withDatabase runs, and after that the session
    // owns the object.
    StarterDatabase* m_db = nullptr;

    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The station's starter database, a real embedded file in the test's folder.
    void withDatabase()
    {
        // The database file lies at the default path inside the test's folder, which is passed
        // with a trailing slash.
        auto owned = std::make_unique<StarterDatabase>(StarterDatabase::defaultPath(m_dir.path() + "/"));
        // The raw pointer is taken before the unique pointer is moved into the session.
        m_db = owned.get();
        ASSERT_TRUE(m_db->CreateDataBase()) << m_db->lastError().toStdString();
        // Both tables must be selectable, or the fixture stops the test.
        ASSERT_TRUE(m_db->SelectStarter() && m_db->SelectVerein());
        t.session.setDatabase(std::move(owned));
    }
    void open(const QStringList& lines)
    {
        m_path = m_dir.filePath("lauf.vca");
        ASSERT_TRUE(textfile::writeLines(m_path, lines));
        // The document is adopted with the same lines that were written, so memory and disk agree.
        t.document().adopt(m_path, lines, {});
    }
    // The station serves itself and its own client is connected as number 0.
    void serve()
    {
        ServerSockets& sockets = t.session.serverSockets();
        // The station listens on the request port, its client connects through localhost, and the
        // wait ends once the server has assigned client ID 0.
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        ASSERT_TRUE(waitUntil([&] { return t.session.client().ClientID() == 0; }));
    }
    static void choose(QComboBox* box, const QString& text)
    {
        // findText gives -1 for a missing entry. The ASSERT then returns from choose only, after
        // reporting the text that was not found.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    static void send(ParticipantEntryWindow& w)
    {
        // The click sends the entry, and the wait fails the test if the window still awaits its
        // reply when waitUntil gives up.
        w.m_newOrAddButton->click();
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
    }
};

} // namespace velocan::test
