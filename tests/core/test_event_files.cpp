// The files of an event go together: their names, the check that nothing is written over another
// event's file, moves noted in a journal that the next opening finishes, and what a program killed
// during a download left put right.
#include "core/event_document.h"
#include "core/event_files.h"
#include "core/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan {
namespace {

    using K = eventfiles::Kind;

    QStringList eventLines(const QString& name, const QString& datum)
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0", "False;0", "0",
            "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "False",
            "[Klassen]", "[Wettbewerbe]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
            "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;" + name + ";TV;1975;10 km;W45;99:99:99,99;0;0;0;0;GER;-1;;;;;0;0;", "[Ende]" };
    }

    QByteArray bytesOf(const QString& path)
    {
        QByteArray bytes;
        if (QFile::exists(path))
            (void)textfile::readBytes(path, bytes);
        return bytes;
    }

    class EventFilesTest : public ::testing::Test {
    protected:
        QTemporaryDir dir;
        QString lauf() const { return dir.filePath(QStringLiteral("Lauf.vca")); }
        void write(const QString& path, const QByteArray& bytes)
        {
            ASSERT_TRUE(textfile::writeBytes(path, bytes).ok());
        }
        // Event A at Lauf.vca with every file of its own.
        void writeA()
        {
            write(lauf(), textfile::joinLines(eventLines(QStringLiteral("Stadtlauf"), QStringLiteral("14.06.2026"))));
            for (K kind : eventfiles::unnamedKinds())
                write(eventfiles::pathOf(lauf(), kind), QByteArray(8, char('a' + int(kind))));
            write(eventfiles::pathOf(lauf(), K::Relay), "5;1;Ast;Anna;\r\n");
        }
    };

    TEST_F(EventFilesTest, AnEventFileNamesItsFiles)
    {
        const QString path = QStringLiteral("/d/Stadt lauf.vca");
        EXPECT_EQ(eventfiles::pathOf(path, K::Relay), QStringLiteral("/d/Stadt lauf.vsf"));
        EXPECT_EQ(eventfiles::pathOf(path, K::Results), QStringLiteral("/d/Stadt lauf.vrz"));
        EXPECT_EQ(eventfiles::pathOf(path, K::TimingLog), QStringLiteral("/d/Stadt lauf.log"));
        EXPECT_EQ(eventfiles::pathOf(path, K::ProcessedCount), QStringLiteral("/d/Stadt lauf_Protokollstand.txt"));
        EXPECT_EQ(eventfiles::pathOf(path, K::Errors), QStringLiteral("/d/Stadt lauf_Fehler.err"));
        EXPECT_EQ(eventfiles::baseName({ QStringLiteral("Lauf 1/2: Nacht?"), QStringLiteral("01.01.2026") }),
            QStringLiteral("Lauf 1-2- Nacht- 01.01.2026"));
    }

    // A save writes only where the event file holds its event or nothing: over another event, an
    // error page or an empty file it writes nothing, says so and signals the other event.
    TEST_F(EventFilesTest, NothingIsSavedOverAFileOfAnotherEvent)
    {
        writeA();
        EventDocument doc;
        QStringList lines;
        QStringList relay;
        ASSERT_TRUE(EventDocument::readFiles(lauf(), lines, relay).ok());
        doc.adopt(lauf(), lines, relay);
        EXPECT_TRUE(doc.TeilnehmerSpeichern().ok()) << "its own file";

        const struct {
            const char* what;
            QByteArray there;
        } others[] = {
            { "another event",
                textfile::joinLines(eventLines(QStringLiteral("Zweitlauf"), QStringLiteral("20.09.2026"))) },
            { "an error page", "<html>Fehler 404</html>" },
            { "an empty file", "" },
        };
        for (const auto& other : others) {
            SCOPED_TRACE(other.what);
            write(lauf(), other.there);
            int found = 0;
            const QMetaObject::Connection counting
                = QObject::connect(&doc, &EventDocument::otherEventAtPath, [&found] { ++found; });
            const Status saved = doc.TeilnehmerSpeichern();
            EXPECT_EQ(saved.error, Status::Error::OtherEvent);
            EXPECT_EQ(bytesOf(lauf()), other.there);
            EXPECT_EQ(bytesOf(eventfiles::pathOf(lauf(), K::Relay)), "5;1;Ast;Anna;\r\n");
            EXPECT_EQ(found, 1);
            EXPECT_EQ(doc.SpeichernUnter(lauf()).error, Status::Error::OtherEvent);
            QObject::disconnect(counting);
        }
        QFile::remove(lauf());
        EXPECT_TRUE(doc.TeilnehmerSpeichern().ok()) << "an absent file";
    }

    // A move noted and cut off by a kill is finished by the next opening in the folder; a free name
    // beside takes an identical file as it is.
    TEST_F(EventFilesTest, AMoveCutOffIsFinishedByTheNextOpening)
    {
        writeA();
        const QString aside = eventfiles::freePath(lauf(), QStringLiteral("Stadtlauf 14.06.2026"));
        EXPECT_EQ(aside, dir.filePath(QStringLiteral("Stadtlauf 14.06.2026.vca")));
        const QList<eventfiles::Move> moves = eventfiles::allMoves(lauf(), aside);
        ASSERT_EQ(moves.size(), 6);
        const QByteArray results = bytesOf(eventfiles::pathOf(lauf(), K::Results));
        ASSERT_TRUE(eventfiles::plan(lauf(), moves).ok());
        // The program was killed after the first move.
        ASSERT_TRUE(QFile::rename(moves.first().from, moves.first().to));
        EXPECT_TRUE(eventfiles::finishMoves(dir.filePath(QStringLiteral("Anderer.vca"))).isEmpty());
        for (K kind : eventfiles::kinds())
            EXPECT_FALSE(QFile::exists(eventfiles::pathOf(lauf(), kind)));
        EXPECT_EQ(bytesOf(eventfiles::pathOf(aside, K::Results)), results);
        EXPECT_TRUE(QDir(dir.path()).entryList({ QStringLiteral("~Wechsel_*") }, QDir::Files).isEmpty());

        const QByteArray same = bytesOf(aside);
        const QByteArray sameRelay = bytesOf(eventfiles::pathOf(aside, K::Relay));
        EXPECT_EQ(eventfiles::freePath(lauf(), QStringLiteral("Stadtlauf 14.06.2026"), &same, &sameRelay), aside);
        EXPECT_EQ(eventfiles::freePath(lauf(), QStringLiteral("Stadtlauf 14.06.2026")),
            dir.filePath(QStringLiteral("Stadtlauf 14.06.2026 (2).vca")));
    }

    // What a program killed during a download left: the event kept before it goes back to its
    // path when nothing is there, goes whole beside with its own files when another event came,
    // goes back when what came is no event (which is kept beside), and stays beside as it was when
    // the same event came and nobody decided.
    TEST_F(EventFilesTest, TheNextOpeningPutsRightWhatAKilledDownloadLeft)
    {
        const QStringList a = eventLines(QStringLiteral("Stadtlauf"), QStringLiteral("14.06.2026"));
        const QStringList relay { QStringLiteral("5;1;Ast;Anna;") };
        const QStringList other = eventLines(QStringLiteral("Zweitlauf"), QStringLiteral("20.09.2026"));
        QStringList newer = a;
        newer[newer.size() - 2].replace(QStringLiteral("99:99:99,99"), QStringLiteral("0:41:00,0"));
        const struct {
            const char* came;
            std::optional<QByteArray> there; // none: no file
            QString aAt; // where A lies afterwards
            QString cameAt; // where what came lies afterwards
        } cases[] = {
            { "nothing", std::nullopt, QStringLiteral("Lauf.vca"), {} },
            { "another event", textfile::joinLines(other), QStringLiteral("Stadtlauf 14.06.2026.vca"),
                QStringLiteral("Lauf.vca") },
            { "no event", QByteArray("<html/>"), QStringLiteral("Lauf.vca"),
                QStringLiteral("Lauf (Download ohne Veranstaltung).vca") },
            { "the same event", textfile::joinLines(newer), QStringLiteral("Stadtlauf 14.06.2026 (vor Download).vca"),
                QStringLiteral("Lauf.vca") },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.came);
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            writeA();
            ASSERT_TRUE(eventfiles::keepBeforeDownload(lauf(), a, relay).ok());
            QFile::remove(lauf());
            if (c.there)
                write(lauf(), *c.there);
            const QStringList said = eventfiles::recover(lauf());
            EXPECT_EQ(said.size(), 1) << qPrintable(said.join(u'\n'));
            const QString aAt = dir.filePath(c.aAt);
            EXPECT_EQ(bytesOf(aAt), textfile::joinLines(a));
            EXPECT_EQ(bytesOf(eventfiles::pathOf(aAt, K::Relay)), textfile::joinLines(relay));
            if (!c.cameAt.isEmpty()) {
                EXPECT_EQ(bytesOf(dir.filePath(c.cameAt)), *c.there);
            }
            // A's other files are with A, or, for the same event, stay with it at its path.
            const QString filesAt = QByteArrayView(c.came) == "the same event" ? lauf() : aAt;
            EXPECT_EQ(bytesOf(eventfiles::pathOf(filesAt, K::Results)), QByteArray(8, char('a' + int(K::Results))));
            EXPECT_TRUE(eventfiles::copyBeforeDownload(lauf()).isEmpty());
        }
    }

} // namespace
} // namespace velocan
