// Two race days and every file of each, and the check that each is whole with its own files:
// event A "Stadtlauf" of 14.06.2026, open at the station, with its relay team 5, its results file,
// its timing log with the count of its processed lines and its error file; event B "Zweitlauf" of
// 20.09.2026 with relay team 7, on a stick outside the data folder, opened from there or copied
// (downloaded) to A's path.
#pragma once

#include "core/event_files.h"
#include "core/event_identity.h"
#include "core/text_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace velocan::test {

struct EventPair {
    // The bytes each file of an event holds; empty: the event has no such file.
    struct Files {
        QByteArray vca, vsf, vrz, log, count, err;
    };

    static QStringList eventLines(const QString& name, const QString& datum, const QString& runner, int team)
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0", "False;0", "0",
            "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "True",
            "[Klassen]", "W45", "45", "49", "0", "[Wettbewerbe]", "10 km", "0;0;0;10:00;0;0;0;", "0:00:00,0;0;0;",
            "W45", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
            "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;" + runner + ";TV Nord;1975;10 km;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;",
            QString::number(team)
                + ";Staffel;@Staffelmeldung@;TV Nord;1975;10 km;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;",
            "[Ende]" };
    }

    QString folder; // the data folder, ending without '/'
    QString a; // A's event file: <folder>/Stadtlauf.vca
    QString b; // B's event file on a stick: <stick>/Zweitlauf.vca
    QStringList aLines = eventLines(QStringLiteral("Stadtlauf"), QStringLiteral("14.06.2026"), "Berger", 5);
    QStringList bLines = eventLines(QStringLiteral("Zweitlauf"), QStringLiteral("20.09.2026"), "Zweit", 7);
    QStringList aRelay { "5;1;Ast;Anna;", "5;2;Ast;Arno;" };
    QStringList bRelay { "7;1;Birke;Bert;", "7;2;Birke;Berta;" };
    Files aFiles;
    Files bFiles;

    EventPair(const QString& dataFolder, const QString& stick)
        : folder(dataFolder)
        , a(dataFolder + QStringLiteral("/Stadtlauf.vca"))
        , b(stick + QStringLiteral("/Zweitlauf.vca"))
    {
        aFiles = { textfile::joinLines(aLines), textfile::joinLines(aRelay), QByteArray(168, 'A'),
            QByteArrayLiteral("000001 10:00:01.0 S0000001L001101E\r\n"),
            QByteArrayLiteral("1;000001 10:00:01.0 "
                              "S0000001L001101E\r\n"),
            QByteArray(168, 'F') };
        bFiles = { textfile::joinLines(bLines), textfile::joinLines(bRelay), {}, {}, {}, {} };
    }

    static bool write(const QString& path, const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            return true;
        QDir().mkpath(QFileInfo(path).absolutePath());
        return textfile::writeBytes(path, bytes).ok();
    }
    static bool writeAll(const QString& eventPath, const Files& files)
    {
        using K = eventfiles::Kind;
        return write(eventPath, files.vca) && write(eventfiles::pathOf(eventPath, K::Relay), files.vsf)
            && write(eventfiles::pathOf(eventPath, K::Results), files.vrz)
            && write(eventfiles::pathOf(eventPath, K::TimingLog), files.log)
            && write(eventfiles::pathOf(eventPath, K::ProcessedCount), files.count)
            && write(eventfiles::pathOf(eventPath, K::Errors), files.err);
    }
    bool writeBoth() { return writeAll(a, aFiles) && writeAll(b, bFiles); }

    // A user (or a share) copies B's event file, and its relay file with it when `withRelay`, over
    // A's: the files at A's path are replaced.
    bool copyBOverA(bool withRelay) const
    {
        QFile::remove(a);
        if (!QFile::copy(b, a))
            return false;
        const QString relay = eventfiles::pathOf(a, eventfiles::Kind::Relay);
        if (!withRelay)
            return true;
        QFile::remove(relay);
        return QFile::copy(eventfiles::pathOf(b, eventfiles::Kind::Relay), relay);
    }

    static QByteArray bytesOf(const QString& path)
    {
        QByteArray bytes;
        if (QFileInfo::exists(path))
            (void)textfile::readBytes(path, bytes);
        return bytes;
    }
    static Files filesOf(const QString& eventPath)
    {
        using K = eventfiles::Kind;
        return { bytesOf(eventPath), bytesOf(eventfiles::pathOf(eventPath, K::Relay)),
            bytesOf(eventfiles::pathOf(eventPath, K::Results)), bytesOf(eventfiles::pathOf(eventPath, K::TimingLog)),
            bytesOf(eventfiles::pathOf(eventPath, K::ProcessedCount)),
            bytesOf(eventfiles::pathOf(eventPath, K::Errors)) };
    }

    // Every event file below the data folder, by the event it holds.
    QStringList eventFilesOf(const QString& name) const
    {
        QStringList found;
        QDirIterator it(folder, { QStringLiteral("*.vca") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QStringList lines;
            if (textfile::readLines(path, lines).ok() && EventIdentity::of(lines).name == name)
                found << path;
        }
        found.sort();
        return found;
    }

    // A companion file whose event file is not there (a file of an event left behind).
    QStringList orphans() const
    {
        QStringList found;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QFileInfo(path).fileName();
            QString eventFile;
            for (const QString& suffix : { QStringLiteral("_Protokollstand.txt"), QStringLiteral("_Fehler.err") })
                if (name.endsWith(suffix))
                    eventFile = path.chopped(suffix.size()) + QStringLiteral(".vca");
            for (const QString& ext : { QStringLiteral(".vsf"), QStringLiteral(".vrz"), QStringLiteral(".log") })
                if (eventFile.isEmpty() && name.endsWith(ext) && name != u"FTPLog.log")
                    eventFile = path.chopped(3) + QStringLiteral("vca");
            if (!eventFile.isEmpty() && !QFileInfo::exists(eventFile))
                found << path;
        }
        return found;
    }

    // Each event once in the data folder, whole with its own files: A's event file holds `aNow` (A
    // as it was open), B's holds B as it came (with its relay file when `bRelayCame`); nothing of
    // one lies in the other's files or beside them, and no file of an event lies without its event
    // file. Without `bCame` B is not in the data folder but on its stick, as it was.
    void expectBothWhole(const QStringList& aNow, bool bRelayCame, bool bCame = true) const
    {
        const QStringList as = eventFilesOf(QStringLiteral("Stadtlauf"));
        const QStringList bs = eventFilesOf(QStringLiteral("Zweitlauf"));
        SCOPED_TRACE(qPrintable(QStringLiteral("A: %1; B: %2").arg(as.join(u','), bs.join(u','))));
        const Files original = filesOf(b);
        EXPECT_EQ(original.vca, bFiles.vca) << "B on its stick";
        EXPECT_EQ(original.vsf, bFiles.vsf);
        if (bCame) {
            EXPECT_EQ(bs.size(), 1) << "B once";
            if (!bs.isEmpty()) {
                const Files bThere = filesOf(bs.first());
                EXPECT_EQ(bThere.vca, bFiles.vca);
                EXPECT_EQ(bThere.vsf, bRelayCame ? bFiles.vsf : QByteArray()) << "B's relay file";
                EXPECT_TRUE(
                    bThere.vrz.isEmpty() && bThere.log.isEmpty() && bThere.count.isEmpty() && bThere.err.isEmpty())
                    << "nothing of A beside B";
            }
        } else {
            EXPECT_TRUE(bs.isEmpty());
        }
        ASSERT_EQ(as.size(), 1) << "A once";
        const Files aThere = filesOf(as.first());
        EXPECT_EQ(aThere.vca, textfile::joinLines(aNow));
        EXPECT_EQ(aThere.vsf, aFiles.vsf);
        EXPECT_EQ(aThere.vrz, aFiles.vrz);
        EXPECT_EQ(aThere.log, aFiles.log);
        EXPECT_EQ(aThere.count, aFiles.count);
        EXPECT_EQ(aThere.err, aFiles.err);
        EXPECT_TRUE(orphans().isEmpty()) << qPrintable(orphans().join(u','));
    }
};

} // namespace velocan::test
