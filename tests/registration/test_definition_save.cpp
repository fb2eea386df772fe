/*
 * Checks saveDefinition, which writes the editor's lines over a file the server may have changed
 * since they were loaded. Each test writes a disk state into a temporary file, edits a copy of the
 * fixture through EventDefinition, AgeClasses or Competitions, and saves with the loaded lines as
 * the baseline. The saved file shows a merge: the editor's changes win where it made them, and the
 * server's registrations, counters and list entries survive elsewhere. A save that would leave a
 * new participant without its class or competition is refused, and the file is left untouched.
 */
#include "registration/age_classes.h"
#include "registration/competitions.h"
#include "registration/definition_save.h"
#include "registration/event_definition.h"
#include "tests/registration/definition_fixture.h"

#include "core/text_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace velocan;
using velocan::test::definitionEvent;
using velocan::test::sectionOf;

namespace {
const QString kNew
    = QStringLiteral("150;Eva;Fink;TV Ost;1985;10 km;W 30;99:99:99,99;;0;0;12,50{-12,50};GER;-1;;;;;0;0;");
const QString kNewInM30
    = QStringLiteral("206;Falk;Gros;TV Ost;1992;15 km;M 30;99:99:99,99;;0;0;00,00{00,00};GER;-1;;;;;0;0;");

// The server's work while the editor is open: a registration, the numbering counter, a range's
// next number and a club on the negative list.
QStringList serverApplied(QStringList disk, const QString& participant)
{
    // Start number 150 goes two lines above "[Ende]", ahead of the fixture's 201 and 205, so the
    // section stays in start-number order; 206 is placed directly before "[Ende]", last.
    disk.insert(disk.indexOf("[Ende]") - (participant.startsWith("150") ? 2 : 0), participant);
    // Index 8 holds the numbering switch and the next number; the fixture reads "True;120", so the
    // server has given out one number.
    disk[8] = "True;121";
    disk[disk.indexOf("10 km;100;199;120;")] = "10 km;100;199;151;";
    disk[disk.indexOf("[Negativliste]") + 1] += "LG Langsam;";
    return disk;
}

// dir is declared before path so the folder exists when path is built from it; QTemporaryDir
// removes the folder and the file when Files goes out of scope.
struct Files {
    QTemporaryDir dir;
    QString path = dir.filePath("lauf.vca");
    QStringList read() const
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines));
        return lines;
    }
};
} // namespace

TEST(DefinitionSave, NewEventIsWrittenAsItStands)
{
    Files f;
    const QStringList skeleton = EventDefinition::newEvent("Lauf", {}, {}, QDate(2025, 1, 1), {});
    // An empty baseline means nothing was loaded, so the skeleton goes to disk unchanged and the
    // written lines come back through the last argument.
    QStringList written;
    ASSERT_TRUE(saveDefinition(skeleton, {}, f.path, &written));
    EXPECT_EQ(f.read(), skeleton);
    EXPECT_EQ(written, skeleton);
}

TEST(DefinitionSave, KeepsWhatTheServerAppliedMeanwhile)
{
    Files f;
    const QStringList loaded = definitionEvent();
    ASSERT_TRUE(textfile::writeLines(f.path, serverApplied(loaded, kNew)));

    QStringList editor = loaded;
    ASSERT_TRUE(EventDefinition(editor).setHeader("Neuer Name", "LG Beispiel", "Musterstadt", QDate(2025, 6, 14)));
    ASSERT_TRUE(AgeClasses(editor).rename("M 30", "M30"));
    const EditResult r = saveDefinition(editor, loaded, f.path);
    ASSERT_TRUE(r) << r.message.toStdString();

    const QStringList saved = f.read();
    EXPECT_EQ(saved.at(2), "Neuer Name");
    EXPECT_EQ(saved.at(8), "True;121"); // the server's counter survives
    EXPECT_TRUE(saved.contains("10 km;100;199;151;"));
    EXPECT_TRUE(saved.contains("Volkssport;ohne Verein; ;LG Langsam;"));
    const QStringList participants = sectionOf(saved, "[Teilnehmer]");
    ASSERT_EQ(participants.size(), 5);
    // Participants 0 to 4 are 101, 102, 150, 201 and 205; index 4 is the old "15 km" participant
    // whose class the editor renamed.
    EXPECT_TRUE(participants.at(4).contains(";15 km;M30;")); // the editor's rename reaches the old lines
    EXPECT_EQ(participants.at(2), kNew); // the new line is the server's, in start-number order
}

TEST(DefinitionSave, UserChangesToNumberingWin)
{
    Files f;
    const QStringList loaded = definitionEvent();
    ASSERT_TRUE(textfile::writeLines(f.path, serverApplied(loaded, kNewInM30)));
    QStringList editor = loaded;
    // The user turns numbering off and sets the range's next number to 180, while the server
    // meanwhile moved the counter to 121 and the range to 151.
    ASSERT_TRUE(EventDefinition(editor).setStartnummernautomatik(false, "120"));
    ASSERT_TRUE(EventDefinition(editor).writeNumberRanges({ { "10 km", "100", "199", "180" } }));
    ASSERT_TRUE(saveDefinition(editor, loaded, f.path));
    const QStringList saved = f.read();
    EXPECT_EQ(saved.at(8), "False;121"); // the switch is the user's, the number the server's
    EXPECT_TRUE(saved.contains("10 km;100;199;180;"));
}

TEST(DefinitionSave, RefusesWhenNewParticipantsNeedWhatTheEditorRemoved)
{
    struct Case {
        const char* what;
        std::function<void(QStringList&)> edit;
        const char* says;
    };
    // Participant 206, registered at the server, uses "15 km" and "M 30"; each case renames one of
    // them in the editor, so a merge would leave 206 pointing at a name that no longer exists.
    const QList<Case> cases = {
        { "renamed class", [](QStringList& e) { ASSERT_TRUE(AgeClasses(e).rename("M 30", "M30")); },
            "Altersklasse \"M 30\"" },
        { "renamed competition",
            [](QStringList& e) {
                Competitions c(e);
                auto a = *c.read("15 km");
                a.BearbeiteterWettbewerb = "15 km neu";
                ASSERT_TRUE(c.change("15 km", a));
            },
            "Wettbewerb \"15 km\"" },
    };
    for (const Case& c : cases) {
        Files f;
        const QStringList loaded = definitionEvent();
        const QStringList disk = serverApplied(loaded, kNewInM30);
        ASSERT_TRUE(textfile::writeLines(f.path, disk));
        QStringList editor = loaded;
        c.edit(editor);
        const EditResult r = saveDefinition(editor, loaded, f.path);
        EXPECT_FALSE(r) << c.what;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains("206")) << c.what;
        EXPECT_EQ(f.read(), disk) << c.what; // the file stays as it was
    }
}

TEST(DefinitionSave, ParticipantsTheServerRemovedStayRemoved)
{
    Files f;
    const QStringList loaded = definitionEvent();
    QStringList disk = loaded;
    // Removing the line just above "[Ende]" deletes the last participant; saving the unchanged
    // loaded lines must not bring it back, since the editor never touched it.
    disk.removeAt(disk.indexOf("[Ende]") - 1); // participant 205 deleted at the server
    ASSERT_TRUE(textfile::writeLines(f.path, disk));
    ASSERT_TRUE(saveDefinition(loaded, loaded, f.path));
    EXPECT_EQ(f.read(), disk);
}
