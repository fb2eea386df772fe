// A request belongs to the event it was made in: a registration import of event A that runs when
// another event opens ("Öffnen", "&Neu ...", a log-on to a server) is asked first, as every window
// of the open event. "Nein" and Escape keep it running into A; "Ja" stops it, and every row it had
// sent is stored in A's file or named in its end message, none in the other event.
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/text_file.h"
#include "registration/ui/import/registration_import_window.h"
#include "shell/main_window.h"
#include "tests/apps/main_window_driver.h"
#include "tests/network/socket_station.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    constexpr int kRows = 1200;
    const QString kStillRunning = QStringLiteral("Meldedaten importieren: Der Import in die Veranstaltung „Stadtlauf“ "
                                                 "vom 14.06.2026 läuft noch.");

    QStringList eventLines(const QString& name, const QString& datum, const QString& runner)
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0", "False;0", "0",
            "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "False",
            "[Klassen]", "W45", "45", "49", "0", "[Wettbewerbe]", "10 km", "0;0;0;10:00;0;0;0;", "0:00:00,0;0;0;",
            "W45", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
            "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;" + runner + ";TV Nord;1978;10 km;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;", "[Ende]" };
    }

    QByteArray bytesOf(const QString& path)
    {
        QByteArray bytes;
        EXPECT_TRUE(textfile::readBytes(path, bytes).ok()) << qPrintable(path);
        return bytes;
    }

    // The imported runners a file holds.
    int importedIn(const QString& path)
    {
        QStringList lines;
        EXPECT_TRUE(textfile::readLines(path, lines).ok()) << qPrintable(path);
        return static_cast<int>(lines.filter(QRegularExpression(QStringLiteral("^\\d+;Vor;Importiert\\d+;"))).size());
    }

    struct Way {
        const char* name;
        std::function<void()> go;
        std::function<bool()> done; // the other event (or none) is open
    };

    class RequestsInFlightTest : public MainWindowDriver {
    protected:
        QString m_stadtlauf; // event A
        QString m_zweitlauf; // event B
        QString m_importFile;
        quint16 m_deadPort = 0;

        void SetUp() override
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            m_deadPort = probe.serverPort();
            ASSERT_TRUE(QDir().mkpath(m_folder.file(QStringLiteral("Daten"))));
            m_stadtlauf = m_folder.file(QStringLiteral("Daten/Stadtlauf.vca"));
            m_zweitlauf = m_folder.file(QStringLiteral("Daten/Zweitlauf.vca"));
            // "Meldedaten importieren": 1,200 runners of the one class.
            QStringList csv { QStringLiteral("Nr;Vorname;Name;Geschlecht;Geburtsjahr;Verein;Strecke") };
            for (int i = 0; i < kRows; ++i)
                csv.append(QStringLiteral("%1;Vor;Importiert%1;w;1979;LG A;10 km").arg(i));
            m_importFile = m_folder.file(QStringLiteral("Meldeliste.csv"));
            ASSERT_TRUE(textfile::writeLines(m_importFile, csv).ok());
        }

        // Event A open and the station serving itself; B beside it.
        void create()
        {
            m_window.reset();
            ASSERT_TRUE(textfile::writeLines(
                m_stadtlauf, eventLines(QStringLiteral("Stadtlauf"), QStringLiteral("14.06.2026"), "Berger"))
                            .ok());
            ASSERT_TRUE(textfile::writeLines(
                m_zweitlauf, eventLines(QStringLiteral("Zweitlauf"), QStringLiteral("20.09.2026"), "Zweit"))
                            .ok());
            m_window = std::make_unique<MainWindow>(m_services.session, m_folder.path());
            m_window->state().ZeitmessHinweis = false;
            ASSERT_TRUE(m_window->OpenEvent(m_stadtlauf));
            m_window->show();
            activate(m_window.get());
            ASSERT_TRUE(waitUntil([this] { return m_services.session.client().ClientID() == 0; }));
            m_services.prompter.clear();
        }

        EventDocument& document() { return m_services.session.document(); }

        // "Tools > Meldedaten importieren", the list opened, numbered from 100 without ranges or
        // the starter database, and "&Daten importieren" clicked.
        QPointer<RegistrationImportWindow> startImport()
        {
            menuKeys(Qt::Key_T, Qt::Key_M);
            QPointer<RegistrationImportWindow> w = shownWindow<RegistrationImportWindow>();
            if (!w)
                return {};
            w->setFileDialogHandler([this](const FileDialogRequest&) { return m_importFile; });
            QTest::mouseClick(w->m_openButton, Qt::LeftButton);
            EXPECT_EQ(w->grid().rows.size(), kRows);
            EXPECT_FALSE(w->m_numberRangesCheck->isChecked());
            typeInto(w->m_firstNumberEdit, QStringLiteral("100"));
            QTest::mouseClick(
                w->m_skipDatabaseCheck, Qt::LeftButton, {}, QPoint(8, w->m_skipDatabaseCheck->height() / 2));
            EXPECT_TRUE(w->m_skipDatabaseCheck->isChecked());
            EXPECT_TRUE(w->m_importButton->isEnabled());
            QTest::mouseClick(w->m_importButton, Qt::LeftButton);
            EXPECT_TRUE(w->running());
            return w;
        }

        QList<Way> ways()
        {
            return {
                { "Öffnen", [this] { m_window->OpenEvent(m_zweitlauf); },
                    [this] { return document().WettkampfDateiName() == m_zweitlauf; } },
                { "&Neu ...", [this] { menuKeys(Qt::Key_V, Qt::Key_N); },
                    [this] { return document().Wettkampfdatei().isEmpty(); } },
                { "a log-on to a server",
                    [this] {
                        m_window->logOnTo(
                            QStringLiteral("\\\\127.0.0.1"), m_folder.file(QStringLiteral("Daten/x.vca")), m_deadPort);
                    },
                    [this] { return m_window->commandContext().connecting; } },
            };
        }

        // The import's end message, once its last reply is in.
        QString endMessage()
        {
            EXPECT_TRUE(
                waitUntil([this] { return !m_services.prompter.texts().filter("Importiert: ").isEmpty(); }, 30000))
                << qPrintable(m_services.prompter.texts().join(u'|'));
            return m_services.prompter.texts().filter("Importiert: ").value(0);
        }
    };

    // Each way to another event while A's import has had its first replies, and each answer to the
    // import window's question. "Nein" and Escape: the window, its run and event A stay, and the
    // run imports every row into A. "Ja": the window goes and the other event opens; every row the
    // run imported is in A's file, the others are named in its end message (with A, which is no
    // longer open), and B's file keeps every byte.
    TEST_F(RequestsInFlightTest, AnImportRunningWhenAnotherEventOpensImportsIntoItsOwnEventOnly)
    {
        const QList<std::pair<const char*, ScriptedPrompter::Answer>> answers {
            { "Ja", MsgResult::Yes },
            { "Nein", MsgResult::No },
            { "Escape", ScriptedPrompter::Escape },
        };
        for (int wayIndex = 0; wayIndex < 3; ++wayIndex) {
            for (const auto& [answerName, answer] : answers) {
                ASSERT_NO_FATAL_FAILURE(create());
                const Way way = ways().at(wayIndex);
                SCOPED_TRACE(std::string(way.name) + ", " + answerName);
                const bool stops = QLatin1String(answerName) == QLatin1String("Ja");
                const QByteArray zweitlauf = bytesOf(m_zweitlauf);
                QPointer<RegistrationImportWindow> w = startImport();
                ASSERT_TRUE(w && w->running());

                // After the first replies, with rows on their way, the other event is asked for.
                bool went = false;
                bool wentThere = false;
                int inFlight = 0;
                m_services.prompter.script({ answer });
                const QMetaObject::Connection watching
                    = QObject::connect(w->m_progressBar, &QProgressBar::valueChanged, w, [&](int handled) {
                          if (handled < 20 || went)
                              return;
                          went = true;
                          QTimer::singleShot(0, m_window.get(), [&] {
                              inFlight = m_services.session.client().requestsInFlight();
                              way.go();
                              wentThere = way.done();
                          });
                      });
                ASSERT_TRUE(waitUntil([&] { return went && m_services.prompter.texts().size() > 0; }, 30000));
                EXPECT_GT(inFlight, 0) << "rows were on their way";
                EXPECT_TRUE(m_services.prompter.texts().value(0).startsWith(kStillRunning))
                    << qPrintable(m_services.prompter.texts().join(u'|'));

                if (!stops) {
                    ASSERT_TRUE(w && w->isVisible());
                    EXPECT_FALSE(wentThere);
                    EXPECT_EQ(document().WettkampfDateiName(), m_stadtlauf);
                    const QString end = endMessage();
                    EXPECT_TRUE(end.contains(QStringLiteral("Importiert: %1, nicht importiert: 0").arg(kRows)))
                        << qPrintable(end);
                    EXPECT_EQ(importedIn(m_stadtlauf), kRows);
                    EXPECT_EQ(bytesOf(m_zweitlauf), zweitlauf);
                    ASSERT_TRUE(w);
                    QObject::disconnect(watching);
                    w->close();
                    continue;
                }

                EXPECT_TRUE(waitUntil([&] { return w.isNull() || !w->isVisible(); }));
                QObject::disconnect(watching);
                EXPECT_TRUE(wentThere);
                const QString end = endMessage();
                const QRegularExpressionMatch counts
                    = QRegularExpression(QStringLiteral("Importiert: (\\d+), nicht importiert: (\\d+)")).match(end);
                ASSERT_TRUE(counts.hasMatch()) << qPrintable(end);
                const int imported = counts.captured(1).toInt();
                EXPECT_GE(imported, 20);
                EXPECT_EQ(imported + counts.captured(2).toInt(), kRows);
                EXPECT_TRUE(end.contains(QStringLiteral("Nicht gesendet, der Import wurde abgebrochen: Zeilen ")))
                    << qPrintable(end);
                EXPECT_EQ(importedIn(m_stadtlauf), imported) << qPrintable(end);
                EXPECT_EQ(bytesOf(m_zweitlauf), zweitlauf);
                // A's lines stay in memory while a log-on connects (and a failed one opens A again),
                // with what it imported; any other event's hold none.
                const bool aAgain = document().Wettkampfdatei().value(2) == u"Stadtlauf";
                EXPECT_EQ(
                    document().Wettkampfdatei().filter(QStringLiteral("Importiert")).size(), aAgain ? imported : 0);
            }
        }
    }

} // namespace
} // namespace velocan::test
