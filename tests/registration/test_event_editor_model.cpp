// The event editor's model: opening, the timing system, the proposed file name and the save flow
// with its effects on the document and the shared state.
#include "core/event_document.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "registration/event_editor_model.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// A complete 34-line event: mapping "1" at index 6, "3" at index 7 and "True;17" at index 8. It
// also has the range flag "True" at index 15 with one "10 km;" row, class "M 30", competition "10
// km" and no participants.
QStringList smallEvent()
{
    return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Lauf", "Verein", "Ort", "01.05.2024", "1", "3",
        "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]",
        "True", "10 km;", "[Klassen]", "M 30", "30", "39", "1", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;",
        "0:00:00,0;0;0;", "M 30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "Volkssport;ohne Verein; ;", "[Teilnehmer]", "[Ende]" };
}

QStringList readFile(const QString& path)
{
    QStringList lines;
    // EXPECT, not ASSERT: gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(textfile::readLines(path, lines).ok()) << path.toStdString();
    return lines;
}

// Members are initialised in declaration order, so state, document and model must stay below
// services, which they bind to, and eventPath below folder, from which it is built.
class EventEditorModelTest : public ::testing::Test {
protected:
    void SetUp() override { state.Datenordner = folder.path(); }

    // Stores `lines` as the current event and opens the model on it.
    void openCurrent(const QStringList& lines, TimingSystem zeitmesssystem = TimingSystem::BrindleSeriell)
    {
        ASSERT_TRUE(textfile::writeLines(eventPath, lines).ok());
        document.setEvent(eventPath);
        ASSERT_TRUE(document.TeilnehmerLaden().ok());
        // The system and mode are set before open because open takes them from the shared state;
        // the file must already be written and loaded into the document.
        state.Zeitmesssystem = zeitmesssystem;
        state.Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
        ASSERT_TRUE(model.open(QDate(2024, 5, 1)).ok());
    }

    test::TempProgramFolder folder;
    test::TestSession services;
    SharedState& state = services.state();
    EventDocument& document = services.document();
    EventEditorModel model { services.session };
    QString eventPath = folder.file(QStringLiteral("Lauf.vca"));
};

TEST_F(EventEditorModelTest, ANewEventStartsAsTheChangedSkeletonWithoutTimingSystem)
{
    // For each family, index 7 of the skeleton follows the family ("0" for none, "2" for PMK), and
    // the date passed to open lands at index 5.
    for (const auto& [family, line7] :
        { std::pair { TimingFamily::Keine, "0" }, std::pair { TimingFamily::PMK, "2" } }) {
        state.Zeitmessfamilie = family;
        state.Bearbeitungsmodus = EventEditorMode::NeueVeranstaltung;
        ASSERT_TRUE(model.open(QDate(2024, 5, 1)).ok());
        EXPECT_TRUE(model.isNewEvent());
        EXPECT_EQ(model.Veranstaltungsdaten().size(), 24);
        EXPECT_EQ(model.Veranstaltungsdaten().value(5), QStringLiteral("01.05.2024"));
        EXPECT_EQ(model.Veranstaltungsdaten().value(7), QString::fromLatin1(line7)) << line7;
        // A new event has no baseline yet: loadedLines stays empty and the copy counts as changed
        // from the start.
        EXPECT_TRUE(model.loadedLines().isEmpty());
        EXPECT_TRUE(model.VeranstaltungGeaendert());
        EXPECT_FALSE(model.hasZeitmesssystem());
        EXPECT_EQ(model.SaetzeProGruppe(), 1);
    }
}

TEST_F(EventEditorModelTest, TheCurrentEventIsReadUpToItsEndLine)
{
    QStringList onDisk = smallEvent();
    // Text after "[Ende]" is dropped on open, so the copy and the baseline both equal the event
    // without it.
    onDisk << QStringLiteral("left over after the end");
    openCurrent(onDisk, TimingSystem::CorvaneNetzwerk);
    EXPECT_FALSE(model.isNewEvent());
    EXPECT_EQ(model.Veranstaltungsdaten(), smallEvent());
    EXPECT_EQ(model.loadedLines(), smallEvent());
    EXPECT_FALSE(model.VeranstaltungGeaendert());
    EXPECT_EQ(model.Zeitmesssystem(), TimingSystem::CorvaneNetzwerk) << "the main window's value, not line 7";
    EXPECT_EQ(model.BearbeiteterWettbewerb(), QStringLiteral("10 km"));
}

TEST_F(EventEditorModelTest, AnUnreadableCurrentEventLeavesNothingToEdit)
{
    document.setEvent(folder.file(QStringLiteral("missing.vca")));
    state.Bearbeitungsmodus = EventEditorMode::AktuelleVeranstaltung;
    const textfile::Status status = model.open(QDate(2024, 5, 1));
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.message.isEmpty());
    EXPECT_TRUE(model.Veranstaltungsdaten().isEmpty());
    EXPECT_FALSE(model.VeranstaltungGeaendert());
    // With no copy to write into, writeHeader reports success and leaves the copy empty rather
    // than building one.
    EXPECT_TRUE(model.writeHeader(QStringLiteral("x"), {}, {}, QDate(2024, 5, 1)).ok) << "nothing to write into";
    EXPECT_TRUE(model.Veranstaltungsdaten().isEmpty());
}

TEST_F(EventEditorModelTest, ChoosingATimingSystemWritesLine7AndTheSharedStateAtOnce)
{
    openCurrent(smallEvent(), TimingSystem::BrindleSeriell);
    struct Case {
        TimingSystem chosen;
        const char* line7;
        TimingSystem state;
    };
    // Item 0 ("-- bitte wählen --") writes nothing but takes the choice back.
    for (const Case c : { Case { TimingSystem::CorvaneSeriell, "1", TimingSystem::CorvaneSeriell },
             Case { TimingSystem::PacemarkNetzwerk, "3", TimingSystem::PacemarkNetzwerk },
             Case { TimingSystem::Keines, "3", TimingSystem::PacemarkNetzwerk } }) {
        // The shared state is not reset between rounds, so the Keines round finds PacemarkNetzwerk
        // from the round before and leaves it there.
        model.discardChanges();
        model.chooseZeitmesssystem(c.chosen);
        EXPECT_TRUE(model.VeranstaltungGeaendert());
        EXPECT_EQ(model.Veranstaltungsdaten().value(7), QString::fromLatin1(c.line7)) << c.line7;
        EXPECT_EQ(state.Zeitmesssystem, c.state) << c.line7;
        EXPECT_EQ(model.hasZeitmesssystem(), c.chosen != TimingSystem::Keines);
    }
}

TEST_F(EventEditorModelTest, TheProposedFileNameIsNameDateAndExtensionWithoutSlashes)
{
    struct Case {
        const char* name;
        const char* proposed;
    };
    for (const Case c :
        { Case { "Stadtlauf", "Stadtlauf 01.05.2024.vca" }, Case { "Lauf 1/2", "Lauf 1-2 01.05.2024.vca" },
            Case { "../../etc/x", "..-..-etc-x 01.05.2024.vca" }, Case { "", " 01.05.2024.vca" } }) {
        // Each "/" becomes "-", so a name cannot add folders to the path; the date follows one
        // space as dd.MM.yyyy, which leaves an empty name with a leading space.
        EXPECT_EQ(EventEditorModel::proposedFileName(QString::fromUtf8(c.name), QDate(2024, 5, 1)),
            QString::fromUtf8(c.proposed));
    }
    state.Bearbeitungsmodus = EventEditorMode::NeueVeranstaltung;
    ASSERT_TRUE(model.open(QDate(2024, 5, 1)).ok());
    // The member version takes the name and date from the copy's header, so it follows
    // writeHeader: "Berg/Tal" on 24.12.2023.
    ASSERT_TRUE(model.writeHeader(QStringLiteral("Berg/Tal"), {}, {}, QDate(2023, 12, 24)).ok);
    EXPECT_EQ(model.proposedFileName(), QStringLiteral("Berg-Tal 24.12.2023.vca"));
}

TEST_F(EventEditorModelTest, SavingANewEventMakesItTheCurrentOneWithTheChosenSystem)
{
    // Without a timing family, opening an event sets no system; a save must keep the chosen one.
    ASSERT_TRUE(state.Zeitmessfamilie == TimingFamily::Keine);
    state.Bearbeitungsmodus = EventEditorMode::NeueVeranstaltung;
    // Both flags are set true so the test can see the save overwrite them from the saved lines,
    // where the skeleton has "0" at index 6 and "False" as the range flag.
    state.MappingAktiv = true;
    state.NummernkreiseAktiv = true;
    ASSERT_TRUE(model.open(QDate(2024, 5, 1)).ok());
    ASSERT_TRUE(
        model.writeHeader(QStringLiteral("Lauf"), QStringLiteral("LG"), QStringLiteral("Ort"), QDate(2024, 5, 1)).ok);
    model.chooseZeitmesssystem(TimingSystem::CorvaneSeriell);
    const QString path = folder.file(QStringLiteral("Neu.vca"));

    // After a successful save, the file, the copy, the baseline and the document's lines all
    // match, and the editor treats the event as the current one.
    const EditorSaveResult saved = model.save(path);

    ASSERT_TRUE(saved.saved) << saved.error.toStdString();
    EXPECT_TRUE(saved.loadError.isEmpty());
    EXPECT_EQ(readFile(path), model.Veranstaltungsdaten());
    EXPECT_EQ(model.loadedLines(), model.Veranstaltungsdaten());
    EXPECT_EQ(model.StammdatenDateiName(), path);
    EXPECT_EQ(document.WettkampfDateiName(), path);
    EXPECT_EQ(document.Wettkampfdatei(), model.Veranstaltungsdaten());
    EXPECT_EQ(state.Bearbeitungsmodus, EventEditorMode::AktuelleVeranstaltung);
    EXPECT_FALSE(model.isNewEvent());
    EXPECT_FALSE(model.VeranstaltungGeaendert());
    EXPECT_EQ(state.Zeitmesssystem, TimingSystem::CorvaneSeriell);
    EXPECT_FALSE(state.MappingAktiv) << "line 6 reads \"0\"";
    EXPECT_FALSE(state.NummernkreiseAktiv) << "the flag line reads \"False\"";
}

TEST_F(EventEditorModelTest, SavingTheCurrentEventSetsTheHeaderFlagsFromTheCopy)
{
    struct Case {
        const char* line6;
        const char* rangesFlag;
        bool mappingBefore;
        bool mappingAfter;
        bool rangesAfter;
    };
    // Line 6 other than "0" or "1" leaves the mapping flag as it was.
    for (const Case c : { Case { "1", "True", false, true, true }, Case { "0", "False", true, false, false },
             Case { "x", "True", true, true, true }, Case { "x", "False", false, false, false } }) {
        QStringList lines = smallEvent();
        lines[6] = QString::fromLatin1(c.line6);
        lines[15] = QString::fromLatin1(c.rangesFlag);
        openCurrent(lines, TimingSystem::PacemarkNetzwerk);
        state.MappingAktiv = c.mappingBefore;
        // The range flag is set to the opposite of the expected value, and the system to Keines,
        // so each check after the save can pass only if the save itself set it.
        state.NummernkreiseAktiv = !c.rangesAfter;
        state.Zeitmesssystem = TimingSystem::Keines; // as an opening without timing family leaves it
        ASSERT_TRUE(model.save().saved);
        EXPECT_EQ(state.MappingAktiv, c.mappingAfter) << c.line6;
        EXPECT_EQ(state.NummernkreiseAktiv, c.rangesAfter) << c.rangesFlag;
        // PacemarkNetzwerk is both the system openCurrent was given and what index 7 of
        // smallEvent, "3", holds.
        EXPECT_EQ(state.Zeitmesssystem, TimingSystem::PacemarkNetzwerk);
        EXPECT_EQ(model.StammdatenDateiName(), eventPath);
    }
}

// A line 7 the box cannot show (a file edited by hand) shows the nearest item and stays in the file
// as it is until a system is chosen.
TEST_F(EventEditorModelTest, ASaveWithoutAChoiceKeepsLine7AsTheFileHasIt)
{
    const struct {
        const char* line7;
        TimingSystem shown;
    } cases[] = {
        { "7", TimingSystem::PacemarkNetzwerk },
        { "-5", TimingSystem::Keines },
        { "x", TimingSystem::BrindleSeriell },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line7);
        QStringList lines = smallEvent();
        lines[7] = QString::fromLatin1(c.line7);
        // The shared system is set from the odd index 7 through the same conversion the state
        // check after the save uses.
        openCurrent(lines, timingSystemFromText(lines[7]));
        EXPECT_EQ(model.Zeitmesssystem(), c.shown);
        // Marked changed without a timing choice, the saved index 7 must read exactly as the file
        // had it, not as the item shown.
        model.markChanged();
        ASSERT_TRUE(model.save().saved);
        EXPECT_EQ(readFile(eventPath).value(7), QString::fromLatin1(c.line7));
        EXPECT_EQ(state.Zeitmesssystem, timingSystemFromText(lines[7]));
    }
}

TEST_F(EventEditorModelTest, ASaveKeepsWhatTheServerWroteMeanwhileAndComparesWithItNextTime)
{
    openCurrent(smallEvent(), TimingSystem::BrindleSeriell);
    ASSERT_TRUE(
        model.writeHeader(QStringLiteral("Lauf 2"), QStringLiteral("Verein"), QStringLiteral("Ort"), QDate(2024, 5, 1))
            .ok);
    model.markChanged();
    // The server gives a number and registers a participant while the editor is open.
    QStringList onDisk = smallEvent();
    onDisk[8] = QStringLiteral("True;18");
    const QString participant = QStringLiteral("17;Anna;Alt;TV;1990;10 km;M 30;99:99:99,99;;0;0;00,00{00,00};");
    onDisk.insert(onDisk.indexOf(QStringLiteral("[Ende]")), participant);
    ASSERT_TRUE(textfile::writeLines(eventPath, onDisk).ok());

    ASSERT_TRUE(model.save().saved);
    QStringList written = readFile(eventPath);
    EXPECT_EQ(written.value(2), QStringLiteral("Lauf 2"));
    EXPECT_EQ(written.value(8), QStringLiteral("True;18"));
    EXPECT_TRUE(written.contains(participant));
    // The copy and the baseline become the written lines, so the second save below finds nothing
    // new and rewrites the same file.
    EXPECT_EQ(model.Veranstaltungsdaten(), written) << "the copy holds the merged lines";
    EXPECT_EQ(model.loadedLines(), written) << "the next save compares with what was written";
    EXPECT_EQ(document.Wettkampfdatei(), written);

    // A second save changes nothing that the first one wrote.
    ASSERT_TRUE(model.save().saved);
    EXPECT_EQ(readFile(eventPath), written);
}

TEST_F(EventEditorModelTest, AFailedSaveChangesNeitherTheCopyNorTheFlagsNorTheDocument)
{
    struct Case {
        const char* name;
        bool newEvent;
    };
    for (const Case c : { Case { "new event into a missing folder", true },
             Case { "current event whose folder was removed", false } }) {
        SCOPED_TRACE(c.name);
        const QString dir = folder.file(QStringLiteral("Daten"));
        ASSERT_TRUE(QDir().mkpath(dir));
        // eventPath moves into "Daten" so that removing that folder also removes the current
        // event's file, and both cases then save into a folder that no longer exists.
        eventPath = dir + QStringLiteral("/Lauf.vca");
        if (c.newEvent) {
            state.Bearbeitungsmodus = EventEditorMode::NeueVeranstaltung;
            ASSERT_TRUE(model.open(QDate(2024, 5, 1)).ok());
        } else {
            openCurrent(smallEvent(), TimingSystem::BrindleSeriell);
        }
        // Choosing a system marks the copy changed, so the changed flag must still be set after
        // the failed save.
        model.chooseZeitmesssystem(TimingSystem::CorvaneNetzwerk);
        const QStringList copy = model.Veranstaltungsdaten();
        const QStringList baseline = model.loadedLines();
        const QStringList inMemory = document.Wettkampfdatei();
        const QString current = document.WettkampfDateiName();
        const EventEditorMode modus = state.Bearbeitungsmodus;
        ASSERT_TRUE(QDir(dir).removeRecursively());

        const EditorSaveResult saved = model.save(dir + QStringLiteral("/Neu.vca"));

        EXPECT_FALSE(saved.saved);
        EXPECT_FALSE(saved.error.isEmpty());
        EXPECT_EQ(model.Veranstaltungsdaten(), copy);
        EXPECT_EQ(model.loadedLines(), baseline);
        EXPECT_TRUE(model.VeranstaltungGeaendert());
        EXPECT_EQ(state.Bearbeitungsmodus, modus);
        EXPECT_EQ(document.WettkampfDateiName(), current);
        EXPECT_EQ(document.Wettkampfdatei(), inMemory);
        // The save must not create the missing folder in order to write into it.
        EXPECT_FALSE(QFileInfo::exists(dir));
    }
}

} // namespace
