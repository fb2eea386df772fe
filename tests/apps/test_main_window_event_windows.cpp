// One event under every window: whatever makes another event the open one ("Öffnen", "&Neu ...",
// a log-on to a server, a file of another event at the open event's path) first asks every
// window of the open event, as closing the event does, and closes them; "Nein" or Escape keeps
// the event and every window as they were, and the other event's file keeps every byte. Windows
// of no event stay open. A window left open all the same saves nothing into the next event and
// says why. "Schliessen" at a server with workstations refuses before it asks anything.
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"
#include "core/controls/time_text_edit.h"
#include "core/event_document.h"
#include "core/network/server_sockets.h"
#include "core/text_file.h"
#include "core/ui/configuration_window.h"
#include "core/ui/escape_key.h"
#include "output/ui/output_window.h"
#include "registration/ui/admin/database_windows.h"
#include "registration/ui/admin/fee_administration_window.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_header_page.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "shell/main_window.h"
#include "tests/apps/main_window_driver.h"
#include "tests/network/socket_station.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace velocan::test {
namespace {

    using sockettest::waitUntil;

    // The editor's question when another event is to open: only "Ja", which saves into the open
    // event, lets it go.
    const QString kSaveBeforeOtherEventQuestion
        = QStringLiteral("Die Veranstaltungsdaten in diesem Fenster wurden geändert und sind noch nicht gespeichert. "
                         "Sollen die Änderungen jetzt gespeichert werden?\n\r„Nein“ behält das Fenster mit Ihren "
                         "Änderungen offen.");

    // A question as asked, the window it names ("im Fenster „…“") written as "in diesem Fenster"
    // again and the reason before it left out.
    QString unnamed(const QString& text)
    {
        QString t = text;
        t.replace(QRegularExpression(QStringLiteral("im Fenster „[^“]*“")), QStringLiteral("in diesem Fenster"));
        const qsizetype reason = t.indexOf(QStringLiteral("\n\r"));
        return reason >= 0 && !t.startsWith(QStringLiteral("Ihre"))
                && !t.startsWith(QStringLiteral("Die Veranstaltungsdaten"))
            ? t.mid(reason + 2)
            : t;
    }
    const QString kStopwatchQuestion
        = QStringLiteral("Die Stoppuhr läuft noch. Möchten Sie diese Maske wirklich schließen und die Stoppuhr auf "
                         "Null zurücksetzen? Dieser Vorgang kann nicht rückgängig gemacht werden.");

    QStringList eventLines(const QString& name, const QString& datum, const QString& runner)
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0", "False;0", "0",
            "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]", "True",
            "[Klassen]", "W45", "45", "49", "0", "[Wettbewerbe]", "10 km", "0;0;0;10:00;0;0;0;", "0:00:00,0;0;0;",
            "W45", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
            "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;" + runner + ";TV Nord;1975;10 km;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;", "[Ende]" };
    }

    QByteArray bytesOf(const QString& path)
    {
        QByteArray bytes;
        EXPECT_TRUE(textfile::readBytes(path, bytes).ok()) << qPrintable(path);
        return bytes;
    }

    // A way to another event, and whether it went there.
    struct Way {
        const char* name;
        std::function<void()> go;
        std::function<bool()> done;
    };

    class EventWindowsTest : public MainWindowDriver {
    protected:
        QString m_stadtlauf; // event A
        QString m_zweitlauf; // event B
        QStringList m_zweitlaufLines;
        quint16 m_deadPort = 0;

        void SetUp() override
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            m_deadPort = probe.serverPort();
        }

        MainWindow& create()
        {
            m_window.reset();
            m_window = std::make_unique<MainWindow>(m_services.session, m_folder.path());
            m_window->state().ZeitmessHinweis = false;
            m_stadtlauf = m_folder.file(QStringLiteral("Daten/Stadtlauf.vca"));
            m_zweitlauf = m_folder.file(QStringLiteral("Daten/Zweitlauf.vca"));
            m_zweitlaufLines = eventLines(QStringLiteral("Zweitlauf"), QStringLiteral("20.09.2026"), "Zweit");
            EXPECT_TRUE(textfile::writeLines(
                m_stadtlauf, eventLines(QStringLiteral("Stadtlauf"), QStringLiteral("14.06.2026"), "Berger"))
                            .ok());
            EXPECT_TRUE(textfile::writeLines(m_zweitlauf, m_zweitlaufLines).ok());
            EXPECT_TRUE(m_window->OpenEvent(m_stadtlauf));
            m_window->show();
            activate(m_window.get());
            m_services.prompter.clear();
            return *m_window;
        }

        EventDocument& document() { return m_services.session.document(); }
        QString openName() { return document().Wettkampfdatei().value(2); }
        QStringList unnamedTexts() const
        {
            QStringList texts;
            for (const QString& t : m_services.prompter.texts())
                texts << unnamed(t);
            return texts;
        }

        // --- The windows ------------------------------------------------------------------

        // "Zeiten korrigieren > Einzelkorrektur" with a time typed for runner 1.
        Opened typeCorrection()
        {
            menuKeys(Qt::Key_Z, Qt::Key_G);
            auto* submenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!submenu)
                return {};
            QTest::keyClick(submenu, Qt::Key_E);
            QPointer<ManualEntryWindow> w = shownWindow<ManualEntryWindow>();
            if (!w)
                return {};
            typeTimeOfRunner1(*w);
            return { w.data(), [w] { return w && w->isVisible() && w->m_resultEdit->text() == u"0:41:12,3"; } };
        }
        // "St&artgeldverwaltung" with a payment typed.
        Opened typePayment()
        {
            menuKeys(Qt::Key_T, Qt::Key_A);
            QPointer<FeeAdministrationWindow> w = shownWindow<FeeAdministrationWindow>();
            if (!w)
                return {};
            typeInto(w->m_paidEdit, QStringLiteral("20,00"));
            return { w.data(), [w] { return w && w->isVisible() && w->m_paidEdit->text() == u"20,00"; } };
        }
        // "Listenausgabe": nothing typed, nothing asked.
        Opened openListOutput()
        {
            QTest::mouseClick(commandButton("SpeedButton4"), Qt::LeftButton);
            QPointer<OutputWindow> w = shownWindow<OutputWindow>();
            return { w.data(), [w] { return w && w->isVisible(); } };
        }

        // --- The ways to another event ------------------------------------------------------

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
                // A download (or a copy) brings another event to the open event's path, and the
                // event file is read again.
                { "another event at the open event's path",
                    [this] {
                        if (document().WettkampfDateiName() == m_stadtlauf && openName() == u"Stadtlauf") {
                            ASSERT_TRUE(QFile::remove(m_stadtlauf) && QFile::copy(m_zweitlauf, m_stadtlauf));
                        }
                        EXPECT_FALSE(document().TeilnehmerLaden().ok()) << "no reading again of the open event";
                        QTest::qWait(50); // the opening runs once the reading has returned
                    },
                    [this] { return openName() == u"Zweitlauf"; } },
            };
        }
    };

    // Each window of the open event with something typed, and each way to another event in turn:
    // the window is asked; its keeping answer keeps the window with what was typed, event A and
    // event B's file byte for byte, and nobody goes there; the answer that lets the input go
    // closes the window and the other event is the open one, B's file still byte for byte as it
    // was. The list output holds nothing typed: it is not asked, and it goes all the same.
    TEST_F(EventWindowsTest, EveryWindowOfTheOpenEventIsAskedAndClosedBeforeAnotherOpens)
    {
        struct HeldWindow {
            const char* name;
            std::function<Opened()> open;
            QString question; // empty: nothing to ask
            MsgResult keep;
            MsgResult drop;
        };
        const QList<HeldWindow> table {
            { "the event editor",
                [this] {
                    const Opened changed = changeEvent(QStringLiteral("Neuer Veranstalter"));
                    // With the event's timing system chosen, so that "Ja" can save.
                    if (auto* editor = qobject_cast<EventEditor*>(changed.window.data())) {
                        editor->headerPage().m_timingSystemBox->setFocus();
                        QTest::keyClick(editor->headerPage().m_timingSystemBox, Qt::Key_Down);
                    }
                    return changed;
                },
                kSaveBeforeOtherEventQuestion, MsgResult::No, MsgResult::Yes },
            { "the registration window", [this] { return typeEntry(); }, kDropTypedInputQuestion, MsgResult::No,
                MsgResult::Yes },
            { "the single correction", [this] { return typeCorrection(); }, kDropTypedInputQuestion, MsgResult::No,
                MsgResult::Yes },
            { "the series correction", [this] { return typeSeriesCorrection(); }, kDropTypedInputQuestion,
                MsgResult::No, MsgResult::Yes },
            { "the fee administration", [this] { return typePayment(); }, kDropTypedInputQuestion, MsgResult::No,
                MsgResult::Yes },
            { "the list output", [this] { return openListOutput(); }, QString(), MsgResult::No, MsgResult::Yes },
        };
        int turn = 0;
        for (const HeldWindow& held : table) {
            for (const int shift : { 0, 2 }) {
                create();
                const Way way = ways().at((turn + shift) % 4);
                SCOPED_TRACE(std::string(held.name) + ", " + way.name);
                const QByteArray zweitlauf = bytesOf(m_zweitlauf);
                const QByteArray stadtlauf = bytesOf(m_stadtlauf);
                const Opened opened = held.open();
                ASSERT_TRUE(opened.window && opened.kept());
                const QStringList asked = held.question.isEmpty() ? QStringList() : QStringList { held.question };

                if (!held.question.isEmpty()) {
                    m_services.prompter.clear();
                    m_services.prompter.script({ held.keep });
                    way.go();
                    EXPECT_EQ(unnamedTexts().mid(0, 1), asked) << qPrintable(m_services.prompter.texts().join(u'|'));
                    EXPECT_TRUE(opened.kept());
                    EXPECT_FALSE(way.done());
                    EXPECT_EQ(document().WettkampfDateiName(), m_stadtlauf);
                    EXPECT_EQ(m_window->m_headlineLabel->text(), QStringLiteral("Stadtlauf     14.06.2026"));
                    EXPECT_EQ(bytesOf(m_zweitlauf), zweitlauf);
                    if (QLatin1String(way.name) == QLatin1String("another event at the open event's path")) {
                        // Event A stays with its file; the file found there is kept under its own
                        // event's name, byte for byte.
                        EXPECT_EQ(bytesOf(m_stadtlauf), stadtlauf);
                        const QString aside = m_folder.file(QStringLiteral("Daten/Zweitlauf 20.09.2026.vca"));
                        EXPECT_EQ(bytesOf(aside), zweitlauf);
                        EXPECT_TRUE(QFile::remove(aside));
                    }
                }

                m_services.prompter.clear();
                m_services.prompter.script({ held.drop });
                way.go();
                EXPECT_EQ(unnamedTexts().mid(0, asked.size()), asked)
                    << qPrintable(m_services.prompter.texts().join(u'|'));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(!opened.window || !opened.window->isVisible());
                EXPECT_TRUE(way.done());
                EXPECT_EQ(bytesOf(m_zweitlauf), zweitlauf);
                if (document().WettkampfDateiName() == m_stadtlauf && openName() == u"Zweitlauf") {
                    EXPECT_EQ(bytesOf(m_stadtlauf), zweitlauf) << "the file at the path is B as it came";
                    // A, as it was open, is kept beside it.
                    EXPECT_EQ(bytesOf(m_folder.file(QStringLiteral("Daten/Stadtlauf 14.06.2026.vca"))), stadtlauf);
                }
            }
            ++turn;
        }
    }

    // The windows of no event stay: the starter database with a record typed and the
    // configuration are not asked when another event opens, and keep what was typed.
    TEST_F(EventWindowsTest, WindowsOfNoEventStayOpenUnasked)
    {
        create();
        menuKeys(Qt::Key_D, Qt::Key_S);
        QPointer<StarterDatabaseWindow> starters = shownWindow<StarterDatabaseWindow>();
        ASSERT_TRUE(starters);
        QTest::mouseClick(starters->m_newButton, Qt::LeftButton);
        typeInto(starters->m_nameEdit, QStringLiteral("Verloren"));
        menuKeys(Qt::Key_T, Qt::Key_K);
        QPointer<ConfigurationWindow> configuration = shownWindow<ConfigurationWindow>();
        ASSERT_TRUE(configuration);
        typeInto(configuration->m_clubLine1Edit, QStringLiteral("TV Neu"));

        m_services.prompter.clear();
        ASSERT_TRUE(m_window->OpenEvent(m_zweitlauf));
        EXPECT_TRUE(m_services.prompter.texts().isEmpty()) << qPrintable(m_services.prompter.texts().join(u'|'));
        ASSERT_TRUE(starters && configuration);
        EXPECT_TRUE(starters->isVisible() && configuration->isVisible());
        EXPECT_EQ(starters->m_nameEdit->text(), u"Verloren");
        EXPECT_EQ(configuration->m_clubLine1Edit->text(), u"TV Neu");
    }

    // The last defence: an event editor and a registration window that nothing asked (they are no
    // window of the main window) stay open with event A's input while event B opens. "OK" of the
    // editor and "Hinzufügen" of the registration write nothing into B and say why; B and A keep
    // every byte.
    TEST_F(EventWindowsTest, AWindowLeftOpenUnderAnotherEventSavesNothingIntoIt)
    {
        create();
        const QByteArray stadtlauf = bytesOf(m_stadtlauf);
        const QByteArray zweitlauf = bytesOf(m_zweitlauf);
        EventEditor editor(m_services.session);
        editor.show();
        activate(&editor);
        typeInto(editor.headerPage().m_organiserEdit, QStringLiteral("Neuer Veranstalter"));
        editor.headerPage().m_timingSystemBox->setFocus();
        QTest::keyClick(editor.headerPage().m_timingSystemBox, Qt::Key_Down);
        ASSERT_TRUE(editor.model().hasZeitmesssystem());
        ParticipantEntryWindow entry(m_services.session);
        entry.show();
        activate(&entry);
        QTest::mouseClick(entry.m_newOrAddButton, Qt::LeftButton);
        typeInto(entry.m_startNumberEdit, QStringLiteral("120"));
        typeInto(entry.m_nameEdit, QStringLiteral("Verloren"));
        typeInto(entry.m_firstNameEdit, QStringLiteral("Vera"));
        typeInto(entry.m_birthYearEdit, QStringLiteral("1980"));
        QTest::mouseClick(entry.m_femaleRadio, Qt::LeftButton, {}, QPoint(8, entry.m_femaleRadio->height() / 2));
        entry.m_competitionBox->setCurrentIndex(entry.m_competitionBox->findText(QStringLiteral("10 km")));
        entry.leaveSex();
        ASSERT_EQ(entry.m_ageClassBox->currentText(), u"W45") << qPrintable(m_services.prompter.texts().join(u'|'));

        ASSERT_TRUE(m_window->OpenEvent(m_zweitlauf));
        ASSERT_TRUE(editor.isVisible() && entry.isVisible());
        const QString why
            = QStringLiteral("Dieses Fenster gehört zur Veranstaltung „Stadtlauf“ vom 14.06.2026, die nicht mehr "
                             "geöffnet ist.");

        m_services.prompter.clear();
        QTest::mouseClick(editor.m_okButton, Qt::LeftButton);
        const QString toldByEditor = m_services.prompter.texts().join(u'|');
        EXPECT_TRUE(toldByEditor.contains(why)) << qPrintable(toldByEditor);
        EXPECT_TRUE(editor.isVisible());

        m_services.prompter.clear();
        activate(&entry);
        QTest::mouseClick(entry.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !entry.waitingForReply(); }));
        const QString toldByEntry = m_services.prompter.texts().join(u'|');
        EXPECT_TRUE(toldByEntry.contains(why)) << qPrintable(toldByEntry);
        EXPECT_EQ(entry.m_nameEdit->text(), u"Verloren");

        QTest::qWait(100);
        EXPECT_EQ(bytesOf(m_zweitlauf), zweitlauf);
        EXPECT_EQ(bytesOf(m_stadtlauf), stadtlauf);
        EXPECT_EQ(document().Wettkampfdatei(), m_zweitlaufLines);
    }

    // "Veranstaltung > Schliessen" at a server with a workstation logged on and the stopwatch
    // running: the refusal comes first, and nothing is asked or closed; the stopwatch runs on.
    TEST_F(EventWindowsTest, SchliessenAtAServerWithWorkstationsRefusesBeforeItAsks)
    {
        MainWindow& w = create();
        ASSERT_TRUE(waitUntil([&] { return m_services.session.client().ClientID() == 0; }));
        w.state().Zeitmessfamilie = TimingFamily::Keine;
        QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("t&echnische Zeiterfassung mit Velocan-Stoppuhr"))
                choice = b;
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        QPointer<ManualEntryWindow> stopwatch = shownWindow<ManualEntryWindow>();
        ASSERT_TRUE(stopwatch);
        QTest::mouseClick(stopwatch->m_singleModeButton, Qt::LeftButton);
        ASSERT_TRUE(stopwatch->stopwatch().running());
        sockettest::RawStation workstation;
        ASSERT_TRUE(workstation.connectTo(m_services.session.serverSockets().serverPort(ServerPort::Requests)));
        ASSERT_TRUE(waitUntil([&] { return w.commandContext().workstationsLoggedOn; }));

        m_services.prompter.clear();
        m_services.prompter.setResponder([](const ScriptedPrompter::Prompt&) { return MsgResult::Yes; });
        menuKeys(Qt::Key_V, Qt::Key_L);
        EXPECT_EQ(m_services.prompter.texts(),
            QStringList { QStringLiteral("Um die Veranstaltungsdaten bearbeiten zu können, müssen alle angemeldeten "
                                         "Benutzer das Programm verlassen.") });
        ASSERT_TRUE(stopwatch);
        EXPECT_TRUE(stopwatch->isVisible());
        EXPECT_TRUE(stopwatch->stopwatch().running());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(document().WettkampfDateiName(), m_stadtlauf);
        m_services.prompter.setResponder({});
    }

} // namespace
} // namespace velocan::test
