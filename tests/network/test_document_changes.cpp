// The event document's changes that the server part makes line by line.
#include "core/event_document.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/network/server_fixture.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::servertest;

TEST(DocumentChanges, StayInsideTheirSectionAndSignalWhatChanged)
{
    EventDocument document;
    QStringList event = eventWith({ 3, 12 });
    event.insert(event.indexOf("[Teilnehmer]") + 1, "012;Null;"); // not the number 12 in decimal form
    document.adopt("lauf.vca", event, {});
    QList<std::pair<DocumentChange, int>> changes;
    QObject::connect(&document, &EventDocument::changed, [&](DocumentChange what, int startnummer) {
        changes.append({ what, startnummer });
    });

    const int twelve = document.participantIndex(12);
    EXPECT_EQ(document.Wettkampfdatei().at(twelve).left(3), "12;");
    EXPECT_EQ(document.participantIndex(4), -1);
    const int header = static_cast<int>(event.indexOf("[Teilnehmer]"));
    const int end = static_cast<int>(event.indexOf("[Ende]"));

    EXPECT_FALSE(document.replaceParticipant(header, "1;"));
    EXPECT_FALSE(document.replaceParticipant(end, "1;"));
    EXPECT_FALSE(document.removeParticipant(end));
    EXPECT_FALSE(document.replaceDefinitionLine(header, "x"));
    EXPECT_FALSE(document.replaceDefinitionLine(twelve, "x"));
    EXPECT_EQ(document.Wettkampfdatei(), event);
    EXPECT_TRUE(changes.isEmpty());

    EXPECT_TRUE(document.replaceParticipant(twelve, "12;Neu\r\n;"));
    EXPECT_EQ(document.Wettkampfdatei().at(twelve), "12;Neu;");
    EXPECT_TRUE(document.removeParticipant(header + 2));
    EXPECT_TRUE(document.replaceDefinitionLine(8, "True;5"));
    document.restoreLines(event, {});
    EXPECT_EQ(document.Wettkampfdatei(), event);
    EXPECT_EQ(changes,
        (QList<std::pair<DocumentChange, int>>({ { DocumentChange::Participant, 12 },
            { DocumentChange::Participant, 3 }, { DocumentChange::Definition, 0 }, { DocumentChange::Whole, 0 } })));
}

namespace {

void setModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// Copies the user keeps beside a served event, an hour old, whatever their names look like: a
// workstation registers three runners (each saved by the server), the server opens the event again,
// and every copy is still there with its bytes. Only a temporary file of the program's own writer
// that no write holds any more goes.
TEST_F(ServerTest, TheUsersOwnFilesBesideAServedEventStayThroughItsSaves)
{
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QString relay = StaffeldateiName(path);
    const QStringList eigene { path + ".Backup", path + ".Montag", relay + ".Sicher", path + ".aBcDeF",
        path + ".backup", Zeitdateiname(path) + ".Kopie1" };
    for (const QString& datei : eigene) {
        ASSERT_TRUE(textfile::writeLines(datei, { "eigene Kopie" }).ok());
        setModified(datei, hourAgo);
    }
    const QString liegengeblieben = path + ".~QrStuV"; // a killed write's, as the writer names it
    ASSERT_TRUE(textfile::writeLines(liegengeblieben, { "halb" }).ok());
    setModified(liegengeblieben, hourAgo);

    for (const int startnummer : { 8, 9, 10 }) {
        const BatchResult r = send(registration(startnummer));
        ASSERT_TRUE(r.saved) << startnummer;
        ASSERT_EQ(sent(r).value(0).antwort, "Empfangen") << startnummer;
    }
    ASSERT_TRUE(document.TeilnehmerLaden().ok());
    for (const int startnummer : { 8, 9, 10 })
        EXPECT_GE(document.participantIndex(startnummer), 0) << startnummer;

    for (const QString& datei : eigene) {
        QStringList inhalt;
        EXPECT_TRUE(textfile::readLines(datei, inhalt).ok()) << datei.toStdString();
        EXPECT_EQ(inhalt, QStringList { "eigene Kopie" }) << datei.toStdString();
    }
    EXPECT_FALSE(QFile::exists(liegengeblieben));
}
