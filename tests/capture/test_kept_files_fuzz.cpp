// The list-file fuzzer: the station's list of results as a kill, a damaged disk or a second station
// may leave it in the program folder, with the lock beside it, opened over and over. Its inputs are
// the corpus in tests/data/kept_lists (cases that once failed are kept there) and changed copies of
// them, made from a fixed seed so that a failure comes back: the lines and the lock changed, the
// event's file named with any letter a folder allows ("[", "*", "?", "%", "\\", a line break,
// letters the code page lacks), and the event opened at a copy saved from it ("Speichern unter").
// Whatever the files hold, the opening never aborts, and every value kept for the event is taken,
// named to the user, already held by the event, or let go by a removal line of the list itself.
#include "core/windows1252.h"
#include "tests/capture/outbox_fixture.h"
#include "tests/support/temp_program_folder.h"

#include <QRegularExpression>

#include <random>

using namespace velocan;

namespace {

using namespace velocan::outboxtest;

struct Eingabe {
    QString name;
    QByteArray liste; // "@PFAD@" for the event's path
    std::optional<QByteArray> sperre;
    QString datei = QStringLiteral("Lauf.vca"); // the event file's name
    bool kopie = false; // opened at a copy saved from it ("Speichern unter")
};

QList<Eingabe> corpus()
{
    QList<Eingabe> eingaben;
    const QDir dir(test::testDataFile(QStringLiteral("kept_lists")));
    for (const QString& name : dir.entryList({ QStringLiteral("*.liste") }, QDir::Files, QDir::Name)) {
        Eingabe e { name, {}, std::nullopt };
        EXPECT_TRUE(textfile::readBytes(dir.filePath(name), e.liste).ok()) << qPrintable(name);
        const QString sperre = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".sperre"));
        if (QFileInfo::exists(sperre)) {
            QByteArray bytes;
            EXPECT_TRUE(textfile::readBytes(sperre, bytes).ok());
            e.sperre = bytes;
        }
        // The event file's name, "%XX" for a byte a text file cannot hold as it is (a line break).
        const QString datei = dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".datei"));
        if (QFileInfo::exists(datei)) {
            QByteArray bytes;
            EXPECT_TRUE(textfile::readBytes(datei, bytes).ok());
            e.datei = QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.trimmed()));
        }
        e.kopie = QFileInfo::exists(dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".kopie")));
        eingaben.append(e);
    }
    return eingaben;
}

// A changed copy: lines dropped, doubled, swapped, cut or garbled, ids and start numbers changed,
// removal lines put in, the head's date or name changed or gone, the lock empty, damaged, another
// computer's or an ended program's. At most ten lines after the head, runners 5 to 9.
class Veraenderer {
public:
    explicit Veraenderer(quint32 seed)
        : m_rng(seed)
    {
    }
    Eingabe aus(const Eingabe& e)
    {
        Eingabe neu = e;
        neu.name += QStringLiteral(" (verändert)");
        QList<QByteArray> zeilen = e.liste.split('\n');
        for (QByteArray& z : zeilen)
            if (z.endsWith('\r'))
                z.chop(1);
        while (!zeilen.isEmpty() && zeilen.last().isEmpty())
            zeilen.removeLast();
        const qsizetype kopf
            = zeilen.isEmpty() || !zeilen.first().startsWith("Veranstaltung=") ? 0 : qMin<qsizetype>(4, zeilen.size());
        QList<QByteArray> k = zeilen.mid(0, kopf);
        QList<QByteArray> rumpf = zeilen.mid(kopf);
        const int schritte = 1 + zahl(3);
        for (int i = 0; i < schritte; ++i)
            veraendern(k, rumpf);
        while (rumpf.size() > 10)
            rumpf.removeAt(zahl(static_cast<int>(rumpf.size())));
        QByteArray liste = (k + rumpf).join("\r\n");
        if (zahl(6) > 0)
            liste += "\r\n"; // else the last line is cut short
        neu.liste = liste;
        switch (zahl(7)) {
        case 0:
            neu.sperre = std::nullopt;
            break;
        case 1:
            neu.sperre = QByteArray();
            break;
        case 2:
            neu.sperre = zeile().left(zahl(20));
            break;
        case 3:
            neu.sperre = "4711\nZezavev\nzielrechner\n0123456789abcdef0123456789abcdef\n\n";
            break;
        case 4:
            neu.sperre = QByteArray::number(std::numeric_limits<int>::max() - 7) + "\nZezavev\n"
                + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + "\n\n";
            break;
        default:
            break; // as the input has it
        }
        if (zahl(3) == 0)
            neu.datei = dateiname();
        neu.kopie = zahl(4) == 0;
        return neu;
    }

private:
    int zahl(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    // A file name of letters a folder allows, those a pattern or a line reads otherwise among them.
    QString dateiname()
    {
        static const QStringList teile { "[", "]", "*", "?", "{", "}", ",", "\\", "%", "%41", "~", "!", "^", "$", "(",
            ")", "+", ".", "_1", "_0a1b2c3d", " ", "\t", "\n", "\r", "ä", "€", "Š", "ě", "ď", "🏃", "Lauf", "2026", "-",
            "#", ";", "'", "\"", "|", "&", ".tmp", ".lck" };
        QString name;
        for (int i = 0, n = 1 + zahl(8); i < n; ++i)
            name += teile.at(zahl(static_cast<int>(teile.size())));
        return name + (zahl(4) == 0 ? QStringLiteral(".VCA") : QStringLiteral(".vca"));
    }
    QByteArray zeile()
    {
        static const QList<QByteArray> wertTexte { "00:41:00,0", "0:42:00,0", "99:99:99,99", "12:00:0", "", "x" };
        QByteArray z = "+" + QByteArray::number(1 + zahl(6)) + ';' + QByteArray::number(5 + zahl(5))
            + ";chipErgebnis;0;99:99:99,99;" + QByteArray::number(45657.0 + zahl(100) / 100.0, 'g', 17) + ';'
            + wertTexte.at(zahl(static_cast<int>(wertTexte.size()))) + ';';
        return z;
    }
    void veraendern(QList<QByteArray>& kopf, QList<QByteArray>& rumpf)
    {
        const auto irgendeine = [&] { return zahl(static_cast<int>(rumpf.size())); };
        switch (zahl(rumpf.isEmpty() ? 2 : 12)) {
        case 0:
            rumpf.insert(rumpf.isEmpty() ? 0 : irgendeine(), zeile());
            break;
        case 1:
            if (kopf.size() >= 3) {
                if (zahl(2) == 0)
                    kopf[2] = "Datum=" + QByteArray::number(20 + zahl(12)) + ".12.2024";
                else
                    kopf.removeAt(1 + zahl(2));
            }
            break;
        case 2:
            rumpf.removeAt(irgendeine());
            break;
        case 3:
            rumpf.insert(irgendeine(), rumpf.at(irgendeine()));
            break;
        case 4:
            rumpf.swapItemsAt(irgendeine(), irgendeine());
            break;
        case 5: {
            QByteArray& z = rumpf[irgendeine()];
            z = z.left(zahl(static_cast<int>(z.size()) + 1));
            break;
        }
        case 6: {
            QByteArray& z = rumpf[irgendeine()];
            if (!z.isEmpty())
                z[zahl(static_cast<int>(z.size()))] = static_cast<char>("\x01;|+-x\xff"[zahl(7)]);
            break;
        }
        case 7: {
            QList<QByteArray> f = rumpf.at(irgendeine()).split(';');
            if (f.size() > 1)
                f[0] = "+" + QByteArray::number(1 + zahl(6));
            rumpf.append(f.join(';'));
            break;
        }
        case 8: {
            QByteArray& z = rumpf[irgendeine()];
            QList<QByteArray> f = z.split(';');
            if (f.size() > 1)
                f[1] = QByteArray::number(5 + zahl(5));
            z = f.join(';');
            break;
        }
        case 9:
            rumpf.insert(irgendeine(), "-" + QByteArray::number(1 + zahl(6)));
            break;
        case 10:
            rumpf[irgendeine()] += "extra;";
            break;
        default:
            rumpf.append(zeile());
            break;
        }
    }

    std::mt19937 m_rng;
};

// The runners a file's lines concern, and those whose value the file itself lets go: the last value
// line of the runner is whole and a later removal line of its id follows with no other value under
// that id in between.
struct Erwartung {
    QSet<qint32> laeufer;
    QSet<qint32> entlassen;
    QHash<qint32, QString> letzterWert; // of the last whole value line
};

bool ganzeZeile(const QString& z, quint64& id, qint32& nr, QString& wert)
{
    if (!z.startsWith(u'+') || !z.endsWith(u';'))
        return false;
    const QStringList f = z.mid(1).split(u';');
    bool a = false, b = false, c = false, d = false;
    id = f.value(0).toULongLong(&a);
    nr = f.value(1).toInt(&b);
    (void)f.value(3).toInt(&c);
    (void)f.value(5).toDouble(&d);
    wert = f.value(6);
    return f.size() == 8 && a && b && c && d && id > 0 && nr > 0 && !wert.isEmpty()
        && ResultOutbox::istErgebnis(f.at(2));
}

Erwartung erwartung(const QStringList& zeilen)
{
    Erwartung e;
    QHash<qint32, qsizetype> letzte; // runner -> index of his last value line
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString& z = zeilen.at(i);
        bool ok = false;
        const qint32 nr = z.startsWith(u'+') ? z.section(u';', 1, 1).toInt(&ok) : z.section(u';', 0, 0).toInt(&ok);
        if (ok && nr > 0) {
            e.laeufer.insert(nr);
            if (z.startsWith(u'+'))
                letzte.insert(nr, i);
        }
    }
    for (auto it = letzte.cbegin(); it != letzte.cend(); ++it) {
        quint64 id = 0;
        qint32 nr = 0;
        QString wert;
        if (!ganzeZeile(zeilen.at(it.value()), id, nr, wert))
            continue;
        e.letzterWert.insert(nr, wert);
        for (qsizetype i = it.value() + 1; i < zeilen.size(); ++i) {
            const QString& z = zeilen.at(i);
            if (z.startsWith(u'+') && z.section(u';', 0, 0).mid(1).toULongLong() == id)
                break; // the id given again: which value a removal lets go cannot be told
            if (z == u'-' + QString::number(id)) {
                e.entlassen.insert(nr);
                break;
            }
        }
    }
    return e;
}

// One station opening the event again and again, as the program does when the event is opened
// anew: each opening's list takes over what the program folder holds then.
class KeptListFuzz : public ResultOutboxTest {
protected:
    test::TestSession t;
    ServerLink link;
    QObject owner;

    void SetUp() override
    {
        ResultOutboxTest::SetUp();
        t.state().ProgrammPfad = programFolder;
        t.prompter.setResponder([](const test::ScriptedPrompter::Prompt& p) { return p.safe; });
        link.connected = false;
        ResultOutbox::einrichten(t.session);
    }
    // Opens the event over the input; false (with the failure added) when the invariant broke.
    bool oeffnen(const Eingabe& eingabe, const QStringList& lines)
    {
        // The event closed: its list lets its file go.
        t.document().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& f : QDir(programFolder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(programFolder + f);
        for (const char* ordner : { "Daten", "Kopie" }) {
            QDir(home.filePath(QString::fromLatin1(ordner))).removeRecursively();
            EXPECT_TRUE(QDir(home.path()).mkpath(QString::fromLatin1(ordner)));
        }
        // The event at its name; at a copy saved from it, the list is the original's.
        const QString original = home.filePath(QStringLiteral("Daten/") + eingabe.datei);
        const QString geoeffnet = eingabe.kopie ? home.filePath(QStringLiteral("Kopie/") + eingabe.datei) : original;
        EXPECT_TRUE(textfile::writeLines(original, lines).ok()) << qPrintable(original);
        const capturerecovery::Veranstaltung v = capturerecovery::Veranstaltung::aus(original, lines);
        if (eingabe.kopie) {
            EXPECT_TRUE(textfile::writeLines(geoeffnet, lines).ok());
            EXPECT_TRUE(capturerecovery::gespeichertUnter(programFolder, v, geoeffnet).ok());
        }
        const QStringList kopf = capturerecovery::kopf(v);
        QByteArray liste = eingabe.liste;
        liste.replace("Veranstaltung=@PFAD@", windows1252::encode(kopf.at(0)));
        liste.replace("Pfad=@PFAD@", windows1252::encode(kopf.at(3)));
        liste.replace("@PFAD@", windows1252::encode(v.pfad));
        const QString datei = outboxFile(original);
        EXPECT_TRUE(textfile::writeBytes(datei, liste).ok());
        if (eingabe.sperre) {
            const QFileInfo info(datei);
            EXPECT_TRUE(textfile::writeBytes(
                info.dir().filePath(QStringLiteral("~Sperre_%1.lck").arg(info.completeBaseName().mid(1))),
                *eingabe.sperre)
                            .ok());
        }
        QStringList zeilen = textfile::splitLines(liste);
        // At the copy the original's list is this event's only when its head names it whole.
        const bool kopfGanz = zeilen.mid(0, 4) == kopf;
        if (!zeilen.isEmpty() && zeilen.first().startsWith(QStringLiteral("Veranstaltung=")))
            zeilen = zeilen.mid(qMin<qsizetype>(4, zeilen.size()));
        const Erwartung erwartet = eingabe.kopie && !kopfGanz ? Erwartung {} : erwartung(zeilen);

        t.prompter.clear();
        t.document().adopt(geoeffnet, lines, {});
        ResultOutbox& outbox = ResultOutbox::of(t.session);
        outbox.setLink(&owner, &link);
        outbox.uebernahmeMelden();
        const QString gesagt = t.prompter.texts().join(u'|');
        QStringList verloren;
        for (const qint32 nr : erwartet.laeufer) {
            const bool genommen = outbox.eintrag(nr).has_value();
            const bool genannt
                = gesagt.contains(QRegularExpression(QStringLiteral("Startnummern? (?:[^|]*, )?%1(?!\\d)").arg(nr)));
            const bool angekommen = erwartet.letzterWert.contains(nr)
                && ResultOutbox::gleicherWert(erwartet.letzterWert.value(nr), QStringLiteral("99:99:99,99"));
            if (!genommen && !genannt && !angekommen && !erwartet.entlassen.contains(nr))
                verloren.append(QString::number(nr));
        }
        if (verloren.isEmpty())
            return true;
        ADD_FAILURE() << "Startnummer(n) " << qPrintable(verloren.join(", "))
                      << " weder übernommen noch genannt: " << qPrintable(eingabe.name) << "\nListe:\n"
                      << liste.toStdString() << "\nDatei: " << qPrintable(geoeffnet)
                      << "\nSperre: " << (eingabe.sperre ? eingabe.sperre->toHex().toStdString() : std::string("keine"))
                      << "\nGesagt: " << qPrintable(gesagt);
        return false;
    }
};

TEST_F(KeptListFuzz, TheOpeningNeverAbortsAndTakesOrNamesEveryKeptValue)
{
    const QStringList lines = eventLines("Silvesterlauf", "31.12.2024",
        { participant(5), participant(6), participant(7), participant(8), participant(9), participant(12) });
    ASSERT_TRUE(textfile::writeLines(eventPath, lines).ok());
    const QList<Eingabe> eingaben = corpus();
    ASSERT_GE(eingaben.size(), 9);
    // A few changed copies of each input in the suite; VELOCAN_FUZZ_RUNS (and VELOCAN_FUZZ_SEED) run
    // more by hand.
    const int runs
        = qEnvironmentVariableIsSet("VELOCAN_FUZZ_RUNS") ? qEnvironmentVariableIntValue("VELOCAN_FUZZ_RUNS") : 25;
    Veraenderer veraenderer(static_cast<quint32>(
        qEnvironmentVariableIsSet("VELOCAN_FUZZ_SEED") ? qEnvironmentVariableIntValue("VELOCAN_FUZZ_SEED") : 79));
    int fehler = 0;
    for (const Eingabe& e : eingaben) {
        SCOPED_TRACE(e.name.toStdString());
        fehler += oeffnen(e, lines) ? 0 : 1;
        for (int i = 0; i < runs && fehler < 3; ++i)
            fehler += oeffnen(veraenderer.aus(e), lines) ? 0 : 1;
    }
}

} // namespace
