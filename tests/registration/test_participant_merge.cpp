// Merging another single station's event file: the order of the merged section, the duplicate log,
// the relay runners that come along, and the files as the next load reads them.
#include "core/event_document.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "registration/participants/participant_merge.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using Outcome = participantmerge::MergeResult::Outcome;

    QString participant(int startnummer, const QString& name)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(startnummer);
        z.Vorname = QStringLiteral("Vorname%1").arg(startnummer);
        z.Name = name;
        z.Verein = QStringLiteral("LG Nord");
        z.Geburtsjahr = QStringLiteral("1990");
        z.Wettbewerb = QStringLiteral("10K");
        z.Altersklasse = QStringLiteral("M30");
        return z.toLine();
    }

    QString relayTeam(int startnummer, const QString& station)
    {
        Teilnehmerzeile z;
        z.Startnummer = QString::number(startnummer);
        z.Vorname = station;
        z.Name = kRelayEntryName.toString();
        z.Wettbewerb = QStringLiteral("Staffel");
        return z.toLine();
    }

    QStringList header(const QString& date)
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt", date, "0",
            "0", "True;17", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
            "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]", "[Sonderwertung]", "[Mannschaftswertung]",
            "[Negativliste]", ";", "[Teilnehmer]" };
    }

    QStringList eventWith(const QStringList& participants, const QString& date = QStringLiteral("01.05.2024"))
    {
        return header(date) << participants << "[Ende]";
    }

    // The participant lines of an event, in file order.
    QStringList participantsOf(const QStringList& lines)
    {
        const qsizetype header = lines.indexOf(QStringLiteral("[Teilnehmer]"));
        const qsizetype end = lines.indexOf(QStringLiteral("[Ende]"), header);
        return lines.mid(header + 1, end - header - 1);
    }

    class ParticipantMergeTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(m_dir.isValid());
            m_current = m_dir.filePath("Lauf.vca");
            m_other = m_dir.filePath("Andere/Lauf.vca");
            ASSERT_TRUE(QDir(m_dir.path()).mkpath("Andere"));
            write(m_current, eventWith(currentParticipants), { "9;1;Alt;Anna;", "9;2;Alt;Bert;" });
            load();
        }

        static void write(const QString& path, const QStringList& event, const QStringList& relay = {})
        {
            ASSERT_TRUE(textfile::writeLines(path, event));
            if (!relay.isEmpty()) {
                ASSERT_TRUE(textfile::writeLines(StaffeldateiName(path), relay));
            }
        }

        void load()
        {
            ts.document().setEvent(m_current);
            ASSERT_TRUE(ts.document().TeilnehmerLaden());
        }

        QStringList fileLines(const QString& path)
        {
            QStringList lines;
            EXPECT_TRUE(textfile::readLines(path, lines)) << path.toStdString();
            return lines;
        }

        const QStringList currentParticipants
            = { participant(1, "Abel"), participant(5, "Fünf"), relayTeam(9, "Nord") };

        TempProgramFolder m_programFolder;
        QTemporaryDir m_dir;
        TestSession ts;
        QString m_current;
        QString m_other;
    };

    TEST_F(ParticipantMergeTest, MergesInOrderLogsDuplicatesAndKeepsEverythingAcrossReload)
    {
        // The other station's file: not in order, one bib taken by a person and one by a relay team.
        write(m_other,
            eventWith({ participant(12, "Zwölf"), relayTeam(3, "Süd"), participant(5, "Doppelt"), relayTeam(9, "Süd"),
                participant(7, "Sieben") }),
            { "3;1;Drei;Dora;", "3;2;Drei;Dirk;", "9;1;Fremd;Fritz;", "12;1;Kein;Team;" });

        const participantmerge::MergeResult r = participantmerge::merge(ts.session, m_other);

        EXPECT_EQ(r.outcome, Outcome::Merged);
        EXPECT_EQ(r.merged, 3);
        EXPECT_EQ(r.duplicates, 2);
        EXPECT_EQ(r.message,
            "Beim Datenimport wurde festgestellt, dass mindestens eine Startnummer doppelt vergeben wurde. Die "
            "betreffenden Teilnehmer wurden in der Datei \""
                + m_programFolder.path()
                + "Fehllog.vca\" gespeichert. Diese Datei kann ebenfalls mit Velocan bearbeitet werden.");
        const QStringList merged = { participant(1, "Abel"), relayTeam(3, "Süd"), participant(5, "Fünf"),
            participant(7, "Sieben"), relayTeam(9, "Nord"), participant(12, "Zwölf") };
        EXPECT_EQ(participantsOf(ts.document().Wettkampfdatei()), merged);

        // The duplicate log: the current event's lines up to "[Teilnehmer]", the refused lines, "[Ende]";
        // the refused relay team's runners beside it, not in the event.
        EXPECT_EQ(r.fehllogPath, m_programFolder.file("Fehllog.vca"));
        EXPECT_EQ(fileLines(r.fehllogPath),
            header("01.05.2024") << participant(5, "Doppelt") << relayTeam(9, "Süd") << "[Ende]");
        EXPECT_EQ(fileLines(m_programFolder.file("Fehllog.vsf")), QStringList({ "9;1;Fremd;Fritz;" }));

        // A fresh load of the saved files finds every merged line and runner; the relay team that
        // was already there keeps its own runners, and runners of a bib that is no relay team stay out.
        EventDocument reloaded;
        reloaded.setEvent(m_current);
        ASSERT_TRUE(reloaded.TeilnehmerLaden());
        EXPECT_EQ(participantsOf(reloaded.Wettkampfdatei()), merged);
        EXPECT_EQ(reloaded.Staffelliste(),
            QStringList({ "3;1;Drei;Dora;", "3;2;Drei;Dirk;", "9;1;Alt;Anna;", "9;2;Alt;Bert;" }));
        EXPECT_EQ(reloaded.Staffelliste(), ts.document().Staffelliste());
        EXPECT_TRUE(ts.prompter.prompts().isEmpty()); // the caller shows the message
    }

    TEST_F(ParticipantMergeTest, WithoutDuplicatesNoLogIsWritten)
    {
        write(m_other, eventWith({ participant(2, "Zwei") }));
        const participantmerge::MergeResult r = participantmerge::merge(ts.session, m_other);
        EXPECT_EQ(r.outcome, Outcome::Merged);
        EXPECT_EQ(r.merged, 1);
        EXPECT_EQ(r.message, "Es wurden alle Datensätze ordnungsgemäß importiert.");
        EXPECT_TRUE(r.fehllogPath.isEmpty());
        EXPECT_FALSE(QFile::exists(m_programFolder.file("Fehllog.vca")));
        EXPECT_EQ(participantsOf(fileLines(m_current)),
            QStringList(
                { participant(1, "Abel"), participant(2, "Zwei"), participant(5, "Fünf"), relayTeam(9, "Nord") }));
    }

    TEST_F(ParticipantMergeTest, IntoAnEventWithoutParticipants)
    {
        write(m_current, eventWith({}));
        load();
        write(m_other, eventWith({ participant(4, "Vier"), participant(2, "Zwei") }));
        const participantmerge::MergeResult r = participantmerge::merge(ts.session, m_other);
        EXPECT_EQ(r.outcome, Outcome::Merged);
        EXPECT_EQ(
            participantsOf(fileLines(m_current)), QStringList({ participant(2, "Zwei"), participant(4, "Vier") }));
    }

    // The one-pass merge gives what inserting each line on its own gives (the document's ordered
    // insertion, the rule of a single registration): lines out of order, numbers taken by the event
    // or twice in the file, relay teams with and without runners, a runner line of an existing
    // team, a current line without a number. The document hears of it once, the progress reaches
    // every line.
    TEST_F(ParticipantMergeTest, OnePassGivesWhatSingleInsertionsGive)
    {
        const QStringList current = eventWith({ participant(2, "Zwei"), participant(10, "Zehn"), relayTeam(20, "Nord"),
            participant(30, "Dreißig"), QStringLiteral("kaputt;ohne Nummer;"), participant(40, "Vierzig") });
        const QStringList currentRelay = { "20;1;Alt;Anna;", "25;1;Waise;Otto;", "Kopf ohne Nummer;", "30;1;X;Y;" };
        QList<std::pair<QString, int>> imported;
        for (const auto& [n, line] : { std::pair { 35, participant(35, "A") }, std::pair { 1, participant(1, "B") },
                 std::pair { 10, participant(10, "Doppelt") }, std::pair { 25, relayTeam(25, "Süd") },
                 std::pair { 15, relayTeam(15, "Ost") }, std::pair { 1, participant(1, "Zweimal") },
                 std::pair { 50, participant(50, "C") }, std::pair { 12, relayTeam(12, "West") },
                 std::pair { 3, participant(3, "D") } })
            imported.append({ line, n });
        const QStringList importedRelay
            = { "15;1;Ost;Olga;", "25;2;Süd;Sara;", "25;1;Süd;Sven;", "10;1;Nicht;Team;", "15;2;Ost;Omar;" };

        EventDocument reference;
        reference.adopt(m_current, current, currentRelay);
        QStringList duplicates;
        QStringList duplicateRunners;
        for (const auto& [line, n] : std::as_const(imported)) {
            QStringList runners;
            for (const QString& r : importedRelay)
                if (r.startsWith(QString::number(n) + u';'))
                    runners.append(r);
            if (reference.Einfuegen(line, n, runners).NetzStatus != EventDocument::kReceived) {
                duplicates.append(line);
                duplicateRunners.append(runners);
            }
        }

        QList<std::pair<int, int>> reports;
        const participantmerge::MergedLines merged
            = participantmerge::mergeLines(current, currentRelay, imported, importedRelay, [&](int done, int total) {
                  reports.append({ done, total });
              });
        EXPECT_EQ(merged.event, reference.Wettkampfdatei());
        EXPECT_EQ(merged.relay, reference.Staffelliste());
        EXPECT_EQ(merged.duplicates, duplicates);
        EXPECT_EQ(merged.duplicateRunners, duplicateRunners);
        EXPECT_EQ(merged.merged, 7);
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_EQ(reports.last(), std::make_pair(9, 9));

        // Through the session: one change of the document for the whole merge.
        write(m_current, current, currentRelay);
        load();
        QStringList fileOf;
        for (const auto& [line, n] : std::as_const(imported))
            fileOf.append(line);
        write(m_other, eventWith(fileOf), importedRelay);
        int changes = 0;
        QObject::connect(&ts.document(), &EventDocument::changed, [&changes] { ++changes; });
        const participantmerge::MergeResult r = participantmerge::merge(ts.session, m_other);
        EXPECT_EQ(r.outcome, Outcome::Merged);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(fileLines(m_current), reference.Wettkampfdatei());
    }

    // Whether the chosen file is of the open event is told by the one rule that tells events
    // apart, by its name and date wherever its header stands: a file of the same event with a line
    // before its header (as a text editor may leave one) is merged, one of another date with the
    // same lines is refused.
    TEST_F(ParticipantMergeTest, TheChosenFilesEventIsToldByItsNameAndDateWhereverItsHeaderStands)
    {
        write(m_other, QStringList { QString() } + eventWith({ participant(12, "Zwölf") }));
        const participantmerge::MergeResult merged = participantmerge::merge(ts.session, m_other);
        EXPECT_EQ(merged.outcome, Outcome::Merged) << merged.message.toStdString();
        EXPECT_EQ(merged.merged, 1);
        EXPECT_GE(ts.document().participantIndex(12), 0);

        const QStringList before = fileLines(m_current);
        write(m_other, QStringList { QString() } + eventWith({ participant(14, "Vierzehn") }, "02.05.2024"));
        const participantmerge::MergeResult refused = participantmerge::merge(ts.session, m_other);
        EXPECT_EQ(refused.outcome, Outcome::OtherEvent);
        EXPECT_EQ(fileLines(m_current), before);
    }

    // Every refusal leaves the document and the event file as they were.
    TEST_F(ParticipantMergeTest, RefusalsChangeNothing)
    {
        const QStringList before = fileLines(m_current);
        const QString otherDate = m_dir.filePath("Andere/Datum.vca");
        write(otherDate, eventWith({ participant(2, "Zwei") }, QStringLiteral("02.05.2024")));
        const QString otherName = m_dir.filePath("Andere/Name.vca");
        QStringList renamed = eventWith({ participant(2, "Zwei") });
        renamed[2] = QStringLiteral("Landlauf");
        write(otherName, renamed);
        const QString noNumber = m_dir.filePath("Andere/Kaputt.vca");
        write(noNumber, eventWith({ participant(2, "Zwei"), "x;Ohne;Nummer;" }));
        const QString empty = m_dir.filePath("Andere/Leer.vca");
        write(empty, eventWith({}));
        const QString noSection = m_dir.filePath("Andere/Kopf.vca");
        write(noSection, header("01.05.2024"));
        ASSERT_TRUE(QFile::link(m_current, m_dir.filePath("Andere/Verweis.vca")));

        const QString other = QStringLiteral("Es wurde festgestellt, dass die einzulesenden Daten möglicherweise aus "
                                             "einer anderen Veranstaltung stammen. Der Datenimport wird deshalb "
                                             "abgebrochen.");
        const QString same = QStringLiteral("Quell- und Zielverzeichnis dürfen nicht identisch sein.");
        struct Case {
            QString path;
            Outcome outcome;
            QString message; // whole text, or the end of it for read errors
        };
        const Case cases[] = {
            { otherDate, Outcome::OtherEvent, other },
            { otherName, Outcome::OtherEvent, other },
            { m_current, Outcome::SameFile, same },
            { m_dir.path() + "/Andere/../Lauf.vca", Outcome::SameFile, same },
            { m_dir.filePath("Andere/Verweis.vca"), Outcome::SameFile, same },
            { m_dir.filePath("Andere/Fehlt.vca"), Outcome::ReadError, "Es wurden keine Daten importiert." },
            { noNumber, Outcome::ReadError, "Es wurden keine Daten importiert." },
            { noSection, Outcome::ReadError, "Es wurden keine Daten importiert." },
            { empty, Outcome::Merged,
                "Die gewählte Datei enthält keine Teilnehmer. Es wurden keine Daten importiert." },
        };
        for (const Case& c : cases) {
            const participantmerge::MergeResult r = participantmerge::merge(ts.session, c.path);
            EXPECT_EQ(r.outcome, c.outcome) << c.path.toStdString();
            EXPECT_TRUE(r.message.endsWith(c.message)) << r.message.toStdString();
            EXPECT_EQ(r.merged, 0);
            EXPECT_EQ(ts.document().Wettkampfdatei(), before) << c.path.toStdString();
            EXPECT_EQ(fileLines(m_current), before);
        }
        EXPECT_FALSE(QFile::exists(m_programFolder.file("Fehllog.vca")));
    }

} // namespace
} // namespace velocan::test
