// Closing the program from the main window's title bar and closing the event with "Veranstaltung >
// Sch&liessen": every open window that would lose something is asked before any window closes,
// and one "Nein" keeps every window, the event and the program as they were.
#include "capture/links/network_decoder_link.h"
#include "capture/ui/manual/manual_entry_window.h"
#include "capture/ui/manual/result_tools_windows.h"
#include "capture/ui/time_reader_window.h"
#include "capture/ui/timelists/csv_import_window.h"
#include "capture/ui/timelists/merge_windows.h"
#include "capture/ui/timelists/time_list_editor_window.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/time_text_edit.h"
#include "core/event_document.h"
#include "core/settings.h"
#include "core/starter_database.h"
#include "core/text_file.h"
#include "core/ui/escape_key.h"
#include "registration/ui/admin/database_windows.h"
#include "registration/ui/admin/fee_administration_window.h"
#include "registration/ui/event_editor/event_editor.h"
#include "registration/ui/event_editor/event_editor_competitions_page.h"
#include "registration/ui/event_editor/event_editor_header_page.h"
#include "registration/ui/event_editor/event_editor_options_page.h"
#include "registration/ui/event_editor/fee_rate_window.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "registration/ui/teams/negative_list_window.h"
#include "registration/ui/teams/team_class_window.h"
#include "registration/ui/teams/team_scoring_window.h"
#include "shell/main_window.h"
#include "tests/apps/main_window_driver.h"
#include "tests/capture/simulators/timing_simulators.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

namespace velocan::test {
namespace {

    // The questions as asked, each window they name ("im Fenster „…“": the closing of every window
    // names it) written as "in diesem Fenster" again.
    QString unnamed(const QString& text)
    {
        QString t = text;
        t.replace(QRegularExpression(QStringLiteral("im Fenster „[^“]*“")), QStringLiteral("in diesem Fenster"));
        return t;
    }
    QStringList unnamed(const QStringList& texts)
    {
        QStringList all;
        for (const QString& t : texts)
            all << unnamed(t);
        return all;
    }

    const QString kStopwatchQuestion
        = QStringLiteral("Die Stoppuhr läuft noch. Möchten Sie diese Maske wirklich schließen und die Stoppuhr auf "
                         "Null zurücksetzen? Dieser Vorgang kann nicht rückgängig gemacht werden.");
    const QString kStopReadingQuestion
        = QStringLiteral("Möchten Sie das Einlesen der Zeiten wirklich stoppen?\n\rSolange es gestoppt ist, liest "
                         "die Zeitmessung keine Zeiten von der Zeitmessanlage ein.");
    const QString kEventChangedQuestion
        = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");
    const QString kTimeListChangedQuestion
        = QStringLiteral("Die Zeitdatei wurde geändert. Möchten Sie diese Änderungen speichern?");
    const QString kTeamScoringQuestion
        = QStringLiteral("Die zuletzt von Ihnen angelegte Mannschaftswertung ist noch nicht gespeichert.\n\rMöchten "
                         "sie diese Mannschaftswertung noch speichern?");
    const QString kMergedTimesQuestion
        = QStringLiteral("Die Laufzeiten wurden verändert. Möchten Sie diese Änderungen speichern?");
    const QString kMergeTimeQuestion
        = QStringLiteral("Die Laufzeit wurde verändert. Möchten Sie diese Änderung speichern?");
    const QString kImportedTimesQuestion
        = QStringLiteral("Sie haben die importierten Zeiten noch nicht in Ihrer Veranstaltungsdatei gespeichert. "
                         "Möchten Sie die importierten Zeiten jetzt speichern?");

    // A current-version event with one age class, one competition and one participant.
    QStringList eventLines()
    {
        return { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Silvesterlauf", "LAC", "Ort", "31.12.2024", "0",
            "0", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]",
            "[Nummernkreise]", "True", "[Klassen]", "W45", "45", "49", "0", "[Wettbewerbe]", "10 km",
            "0;0;0;10:00;0;0;0;", "0:00:00,0;0;0;", "W45", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]",
            "[Negativliste]", "Volkssport;ohne Verein; ;", "[Teilnehmer]",
            "1;Anna;Berger;TV Nord;1975;10 km;W45;99:99:99,99;12,00{00,00};0;0;0;GER;-1;;;;;0;0;", "[Ende]" };
    }

    void clickItem(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // A radio button reacts on its indicator and caption only, not on the whole stretched widget.
    void clickRadio(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // A window of the table below: how it is opened and typed into, and what it asks before it
    // closes, in the order asked, each question with the answer that lets the input go.
    struct HeldWindow {
        const char* name;
        std::function<Opened()> open;
        QList<QPair<QString, MsgResult>> drops;
        MsgResult keep; // the answer to the first question that keeps what was typed
    };

    class MainWindowClosingTest : public MainWindowDriver {
    protected:
        MainWindow& create()
        {
            m_window = std::make_unique<MainWindow>(m_services.session, m_folder.path());
            m_window->state().ZeitmessHinweis = false;
            EXPECT_TRUE(m_window->session().database().isOpen());
            const QString path = m_folder.file(QStringLiteral("Daten/Silvester.vca"));
            EXPECT_TRUE(textfile::writeLines(path, eventLines()).ok());
            EXPECT_TRUE(m_window->OpenEvent(path));
            m_window->show();
            activate(m_window.get());
            m_services.prompter.clear();
            return *m_window;
        }

        // A new record typed in a database window.
        static void typeNewRecord(DatabaseWindow& w, QLineEdit* first, const QString& text)
        {
            QTest::mouseClick(w.m_newButton, Qt::LeftButton);
            ASSERT_TRUE(w.isNewRecord());
            typeInto(first, text);
        }

        // The window system's close, as the title bar's button sends it; whether it was accepted.
        bool titleBarClose()
        {
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            qApp->notify(m_window.get(), &close);
            return close.isAccepted();
        }

        bool eventOpen() { return !m_window->document().Wettkampfdatei().isEmpty(); }

        // Closes the event ("Veranstaltung > Sch&liessen") or the program (the title bar); whether
        // it closed.
        bool closeEventOrProgram(bool fromMenu)
        {
            if (!fromMenu)
                return titleBarClose();
            menuKeys(Qt::Key_V, Qt::Key_L);
            return !eventOpen();
        }

        // A command of the main window's menu by a click on its item, the menu opened by its key.
        void menuClick(Qt::Key menu, const char* item)
        {
            activate(m_window.get());
            QTest::keyClick(m_window.get(), menu, Qt::AltModifier);
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            QAction* action = m_window->menuItem(QString::fromLatin1(item));
            ASSERT_NE(action, nullptr);
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
        }

        // An entry of "Ergebnisse erfassen", chosen and run.
        void runCaptureEntry(const QString& entry)
        {
            QTest::mouseClick(m_window->m_captureButton, Qt::LeftButton);
            QAbstractButton* choice = nullptr;
            for (QAbstractButton* b : m_window->m_chooserGroup->findChildren<QAbstractButton*>())
                if (b->text() == entry)
                    choice = b;
            ASSERT_NE(choice, nullptr);
            clickRadio(choice);
            QTest::mouseClick(m_window->m_nextButton, Qt::LeftButton);
        }

        // "&manuelle Ergebniseingabe" with a time typed for the participant and not sent.
        Opened typeManualResult()
        {
            runCaptureEntry(QStringLiteral("&manuelle Ergebniseingabe"));
            QPointer<ManualEntryWindow> w = shownWindow<ManualEntryWindow>();
            if (!w)
                return {};
            typeTimeOfRunner1(*w);
            const QString typed = w->m_resultEdit->text();
            EXPECT_EQ(typed, u"0:41:12,3");
            return { w.data(), [w, typed] {
                        return w && w->isVisible() && w->m_nameLabel->text() == u"Berger, Anna"
                            && w->m_resultEdit->text() == typed;
                    } };
        }

        // "Zeitmessung > Zeitdatei bearbeiten" with a time added.
        Opened typeTimeList()
        {
            menuClick(Qt::Key_Z, "Zeitdateibearbeiten1");
            QPointer<TimeListEditorWindow> w = shownWindow<TimeListEditorWindow>();
            if (!w)
                return {};
            QTest::mouseClick(w->m_timeEdit, Qt::LeftButton);
            QTest::keyClick(w->m_timeEdit, Qt::Key_Home);
            QTest::keyClicks(w->m_timeEdit, QStringLiteral("012345"));
            QTest::mouseClick(w->m_addButton, Qt::LeftButton);
            EXPECT_EQ(w->editing().anzahl(), 1);
            return { w.data(), [w] { return w && w->editing().anzahl() == 1 && w->editing().geaendert(); } };
        }

        // A page of the event editor, by a click on its tab.
        static void showPage(EventEditor& e, int page)
        {
            QTabBar* pages = e.m_pageTabs->tabBar();
            QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(page).center());
        }

        // The event editor's team-scoring window for the first competition.
        TeamScoringWindow* openTeamScoring()
        {
            QPointer<EventEditor> e = openEventEditor();
            if (!e)
                return nullptr;
            showPage(*e, 2);
            CompetitionsPage& page = e->competitionsPage();
            clickItem(page.m_competitionList, 0);
            EXPECT_EQ(e->m_pageTabs->currentIndex(), 2) << qPrintable(m_services.prompter.texts().join(u'|'));
            EXPECT_TRUE(page.m_teamScoringButton->isEnabled());
            QTest::mouseClick(page.m_teamScoringButton, Qt::LeftButton);
            TeamScoringWindow* t = page.findChild<TeamScoringWindow*>();
            if (t)
                activate(t);
            return t;
        }

        // The event editor's team-scoring window with a new team scoring entered whole, not stored.
        Opened typeTeamScoring()
        {
            QPointer<TeamScoringWindow> t = openTeamScoring();
            if (!t)
                return {};
            QTest::mouseClick(t->m_newScoringButton, Qt::LeftButton);
            clickRadio(t->m_ageClassModeRadios[3]);
            clickRadio(t->m_scoringModeRadios[0]);
            typeInto(t->m_minimumEdit, QStringLiteral("2"));
            typeInto(t->m_maximumEdit, QStringLiteral("3"));
            QTest::keyClick(t->m_maximumEdit, Qt::Key_Tab);
            return { t.data(), [t] {
                        return t && t->m_minimumEdit->text() == u"2" && t->m_maximumEdit->text() == u"3"
                            && !t->MannschaftswertungGespeichert();
                    } };
        }

        // The team-scoring window's negative list with a club added, not taken with "&OK".
        Opened addToNegativeList()
        {
            QPointer<TeamScoringWindow> t = openTeamScoring();
            if (!t)
                return {};
            QTest::mouseClick(t->m_negativeListButton, Qt::LeftButton);
            QPointer<NegativeListWindow> n = t->findChild<NegativeListWindow*>();
            if (!n)
                return {};
            activate(n);
            typeInto(n->m_clubEdit, QStringLiteral("LG Gast"));
            QTest::mouseClick(n->m_addButton, Qt::LeftButton);
            const QString line = QStringLiteral("Volkssport;ohne Verein; ;LG Gast;");
            EXPECT_EQ(n->list().line(), line);
            return { n.data(), [n, t, line] {
                        return n && n->isVisible() && n->list().line() == line && t
                            && t->Negativlistenzeile() == u"Volkssport;ohne Verein; ;";
                    } };
        }

        // The team-scoring window's team classes with a new team class made, not taken with "&OK".
        Opened makeTeamClass()
        {
            QPointer<TeamScoringWindow> t = openTeamScoring();
            if (!t)
                return {};
            clickRadio(t->m_ageClassModeRadios[1]);
            QTest::mouseClick(t->m_teamClassesButton, Qt::LeftButton);
            QPointer<TeamClassWindow> c = t->findChild<TeamClassWindow*>();
            if (!c)
                return {};
            activate(c);
            QTest::mouseClick(c->m_newClassButton, Qt::LeftButton);
            typeInto(c->m_newClassEdit, QStringLiteral("Alle"));
            clickItem(c->m_individualClassList, 0);
            QTest::mouseClick(c->m_addClassesButton, Qt::LeftButton);
            const QStringList lines { QStringLiteral("Alle;W45;") };
            EXPECT_EQ(c->draft().lines(), lines);
            return { c.data(), [c, t, lines] {
                        return c && c->isVisible() && c->draft().lines() == lines && t
                            && t->Mannschaftsklassen().isEmpty();
                    } };
        }

        // The event editor's fee rates with a rate typed and not added.
        Opened typeFeeRate()
        {
            QPointer<EventEditor> e = openEventEditor();
            if (!e)
                return {};
            showPage(*e, 4);
            OptionsPage& options = e->optionsPage();
            QTest::mouseClick(options.m_feeAdministrationCheck, Qt::LeftButton, {},
                options.m_feeAdministrationCheck->glyphRect().center());
            EXPECT_TRUE(options.m_feeRatesButton->isEnabled());
            QTest::mouseClick(options.m_feeRatesButton, Qt::LeftButton);
            QPointer<FeeRateWindow> f = e->findChild<FeeRateWindow*>();
            if (!f)
                return {};
            activate(f);
            QTest::mouseClick(f->m_rate1Edit, Qt::LeftButton);
            QTest::keyClick(f->m_rate1Edit, Qt::Key_Home);
            QTest::keyClicks(f->m_rate1Edit, QStringLiteral("1250"));
            EXPECT_EQ(f->m_rate1Edit->text(), u"12,50");
            return { f.data(), [f, e] {
                        return f && f->isVisible() && f->m_rate1Edit->text() == u"12,50" && e
                            && !e->model().hasFeeRates();
                    } };
        }

        // The merge of a time list and a finish order, and in its "Zeit ändern" a time typed.
        Opened mergeWithATimeTyped()
        {
            const QString zeiten = m_folder.file(QStringLiteral("Daten/zeiten.VCZ"));
            const QString einlauf = m_folder.file(QStringLiteral("Daten/einlauf.VZE"));
            EXPECT_TRUE(textfile::writeLines(zeiten, { "[Velocan-Zeitdatei]", "0:40:00,0", "[Ende]" }).ok());
            EXPECT_TRUE(textfile::writeLines(einlauf, { "[Velocan - Zieleinlauferfassung]", "1", "[Ende]" }).ok());
            runCaptureEntry(QStringLiteral("Z&usammenführung von Zeit- und Zieleinlaufdatei"));
            QPointer<MergeChoiceWindow> choice = shownWindow<MergeChoiceWindow>();
            if (!choice)
                return {};
            choice->setFileDialog([zeiten, einlauf](const TimeListFileRequest& r) {
                return r.title.startsWith(u"Zeitnahme") ? zeiten : einlauf;
            });
            QTest::mouseClick(choice->m_timeListButton, Qt::LeftButton);
            QTest::mouseClick(choice->m_finishOrderButton, Qt::LeftButton);
            QTest::mouseClick(choice->m_nextButton, Qt::LeftButton);
            QPointer<MergeStatusWindow> merge = shownWindow<MergeStatusWindow>();
            if (!merge)
                return {};
            QTableWidget* grid = merge->m_mergeGrid;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 2)).center());
            QTest::mouseClick(merge->m_changeTimeButton, Qt::LeftButton);
            QPointer<MergeTimeDialog> dialog = merge->findChild<MergeTimeDialog*>();
            if (!dialog)
                return {};
            activate(dialog);
            QTest::mouseClick(dialog->m_timeEdit, Qt::LeftButton);
            QTest::keyClick(dialog->m_timeEdit, Qt::Key_Home);
            QTest::keyClicks(dialog->m_timeEdit, QStringLiteral("0414141"));
            const QString typed = dialog->m_timeEdit->text();
            return { merge.data(), [merge, dialog, typed] {
                        return merge && merge->isVisible() && merge->isChanged() && dialog && dialog->isVisible()
                            && dialog->m_timeEdit->text() == typed && dialog->m_timeEdit->isModified();
                    } };
        }

        // The result import with its times imported, and another time typed in "Markierte Zeit
        // bearbeiten".
        Opened editImportedTime()
        {
            const Opened imported = importResults();
            QPointer<CsvImportWindow> w = qobject_cast<CsvImportWindow*>(imported.window.data());
            if (!w)
                return {};
            QTableWidget* grid = w->m_resultGrid;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 3)).center());
            QTest::mouseClick(w->m_editTimeButton, Qt::LeftButton);
            EXPECT_TRUE(w->m_editPanel->isVisible());
            QTest::mouseClick(w->m_editTimeEdit, Qt::LeftButton);
            QTest::keyClick(w->m_editTimeEdit, Qt::Key_Home);
            QTest::keyClicks(w->m_editTimeEdit, QStringLiteral("041414"));
            const QString typed = w->m_editTimeEdit->text();
            EXPECT_NE(typed, w->import().ergebnisse().value(0).zeit);
            return { w.data(), [w, typed, imported] {
                        return imported.kept() && w->m_editPanel->isVisible() && w->m_editTimeEdit->text() == typed;
                    } };
        }

        // The result import with the times of a file imported, not saved.
        Opened importResults()
        {
            const QString datei = m_folder.file(QStringLiteral("Daten/ergebnisse.csv"));
            EXPECT_TRUE(textfile::writeLines(datei, { "0:40:00,0;1;10 km" }).ok());
            runCaptureEntry(QStringLiteral("Ergebnis&import aus Excel- oder Textdatei"));
            QPointer<CsvImportWindow> w = shownWindow<CsvImportWindow>();
            if (!w)
                return {};
            w->setFileDialog([datei](const TimeListFileRequest&) { return datei; });
            QTest::mouseClick(w->m_openButton, Qt::LeftButton);
            for (QCheckBox* course : w->m_courseChecks)
                QTest::mouseClick(course, Qt::LeftButton, {}, QPoint(8, course->height() / 2));
            QTest::mouseClick(w->m_importButton, Qt::LeftButton);
            EXPECT_TRUE(w->import().ungespeichert());
            return { w.data(), [w] { return w && w->isVisible() && w->import().ungespeichert(); } };
        }
    };

    // The program's end from the main window's title bar with a record typed in the starter and
    // club database windows and a payment typed in the fee administration: each window asks before
    // any closes, and a "Nein" at the last keeps all three with what was typed, and the program.
    TEST_F(MainWindowClosingTest, TheTitleBarAsksEveryWindowWithTypedInputBeforeAnyCloses)
    {
        create();
        menuKeys(Qt::Key_D, Qt::Key_S); // "&Datenbanken" > "&Starterdatenbank"
        QPointer<StarterDatabaseWindow> starters = shownWindow<StarterDatabaseWindow>();
        ASSERT_TRUE(starters);
        typeNewRecord(*starters, starters->m_nameEdit, QStringLiteral("Verloren"));
        typeInto(starters->m_firstNameEdit, QStringLiteral("Vera"));
        menuKeys(Qt::Key_D, Qt::Key_V); // "&Datenbanken" > "&Vereinsdatenbank"
        QPointer<ClubDatabaseWindow> clubs = shownWindow<ClubDatabaseWindow>();
        ASSERT_TRUE(clubs);
        typeNewRecord(*clubs, clubs->m_clubNameEdit, QStringLiteral("TSV Neu"));
        menuKeys(Qt::Key_T, Qt::Key_A); // "&Tools" > "St&artgeldverwaltung"
        QPointer<FeeAdministrationWindow> fees = shownWindow<FeeAdministrationWindow>();
        ASSERT_TRUE(fees);
        typeInto(fees->m_paidEdit, QStringLiteral("20,00"));

        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::Yes, ScriptedPrompter::Escape });
        EXPECT_FALSE(titleBarClose());
        EXPECT_EQ(unnamed(m_services.prompter.texts()), QStringList(3, kDropTypedInputQuestion));
        ASSERT_TRUE(starters && clubs && fees);
        EXPECT_TRUE(starters->isVisible() && clubs->isVisible() && fees->isVisible());
        EXPECT_EQ(starters->m_nameEdit->text(), "Verloren");
        EXPECT_EQ(starters->m_firstNameEdit->text(), "Vera");
        EXPECT_TRUE(starters->isNewRecord());
        EXPECT_EQ(clubs->m_clubNameEdit->text(), "TSV Neu");
        EXPECT_EQ(fees->m_paidEdit->text(), "20,00");
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_TRUE(eventOpen());

        // "Ja" everywhere: the windows go, and nothing typed was stored.
        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::Yes, MsgResult::Yes });
        EXPECT_TRUE(titleBarClose());
        EXPECT_EQ(unnamed(m_services.prompter.texts()), QStringList(3, kDropTypedInputQuestion));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!starters && !clubs && (!fees || !fees->isVisible()));
        QSqlQuery count(m_services.session.database().connection());
        ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM starter")) && count.next());
        EXPECT_EQ(count.value(0).toInt(), 0);
    }

    // "Veranstaltung > Schliessen" with the stopwatch running and a record typed in the starter
    // database: the record's question comes first ("Ja"), then the stopwatch's; its "Nein" keeps
    // the event, the stopwatch and the record as they were.
    TEST_F(MainWindowClosingTest, ANeinAtTheRunningStopwatchKeepsTheTypedRecordAndTheEvent)
    {
        MainWindow& w = create();
        w.state().Zeitmessfamilie = TimingFamily::Keine;
        QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* b : w.m_chooserGroup->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("t&echnische Zeiterfassung mit Velocan-Stoppuhr"))
                choice = b;
        ASSERT_NE(choice, nullptr);
        QTest::mouseClick(choice, Qt::LeftButton);
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        QPointer<ManualEntryWindow> stopwatch = shownWindow<ManualEntryWindow>();
        ASSERT_TRUE(stopwatch);
        QTest::mouseClick(stopwatch->m_singleModeButton, Qt::LeftButton);
        ASSERT_TRUE(stopwatch->stopwatch().running());

        menuKeys(Qt::Key_D, Qt::Key_S);
        QPointer<StarterDatabaseWindow> starters = shownWindow<StarterDatabaseWindow>();
        ASSERT_TRUE(starters);
        typeNewRecord(*starters, starters->m_nameEdit, QStringLiteral("Verloren"));

        m_services.prompter.clear();
        m_services.prompter.script({ MsgResult::Yes, MsgResult::No });
        menuKeys(Qt::Key_V, Qt::Key_L); // "&Veranstaltung" > "Sch&liessen"
        EXPECT_EQ(unnamed(m_services.prompter.texts()), (QStringList { kDropTypedInputQuestion, kStopwatchQuestion }));
        ASSERT_TRUE(starters && stopwatch);
        EXPECT_TRUE(starters->isVisible());
        EXPECT_EQ(starters->m_nameEdit->text(), "Verloren");
        EXPECT_TRUE(starters->isNewRecord());
        EXPECT_TRUE(stopwatch->isVisible());
        EXPECT_TRUE(stopwatch->stopwatch().running());
        EXPECT_TRUE(eventOpen());
        EXPECT_TRUE(w.isVisible());
    }

    // Another event never opens under a capture window: "&Neu ..." and a log-on to a server (the
    // command's half after its server choice) ask the running stopwatch as closing the event does.
    // Escape keeps the stopwatch and the event; "Ja" closes the window before the event goes. While
    // the timing window is open, "Netzwerkanmeldung am Server" is off, as "Ö&ffnen" and "&Neu ..." are.
    TEST_F(MainWindowClosingTest, AnotherEventOpensOnlyAfterTheCaptureWindowsWereAsked)
    {
        quint16 deadPort = 0;
        {
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            deadPort = probe.serverPort();
        }
        struct Way {
            const char* name;
            std::function<void()> go;
            std::function<bool(const QSignalSpy& connecting)> done;
        };
        const QList<Way> ways {
            { "&Neu ...", [this] { menuKeys(Qt::Key_V, Qt::Key_N); },
                [this](const QSignalSpy&) { return !eventOpen(); } },
            { "log-on to a server",
                [this, deadPort] {
                    m_window->logOnTo(
                        QStringLiteral("\\\\127.0.0.1"), m_folder.file(QStringLiteral("Daten/x.vca")), deadPort);
                },
                [](const QSignalSpy& connecting) { return connecting.count() > 0; } },
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            m_window.reset();
            MainWindow& w = create();
            w.state().Zeitmessfamilie = TimingFamily::Keine;
            runCaptureEntry(QStringLiteral("t&echnische Zeiterfassung mit Velocan-Stoppuhr"));
            QPointer<ManualEntryWindow> stopwatch = shownWindow<ManualEntryWindow>();
            ASSERT_TRUE(stopwatch);
            QTest::mouseClick(stopwatch->m_singleModeButton, Qt::LeftButton);
            ASSERT_TRUE(stopwatch->stopwatch().running());
            QSignalSpy connecting(&w.logOn(), &LogOn::connectionStarting);
            QSignalSpy failed(&w.logOn(), &LogOn::failed);

            m_services.prompter.clear();
            m_services.prompter.script({ ScriptedPrompter::Escape });
            way.go();
            EXPECT_EQ(m_services.prompter.texts(), QStringList { kStopwatchQuestion });
            ASSERT_TRUE(stopwatch);
            EXPECT_TRUE(stopwatch->isVisible());
            EXPECT_TRUE(stopwatch->stopwatch().running());
            EXPECT_TRUE(eventOpen());
            EXPECT_FALSE(way.done(connecting));

            m_services.prompter.clear();
            m_services.prompter.script({ MsgResult::Yes });
            way.go();
            EXPECT_EQ(m_services.prompter.texts(), QStringList { kStopwatchQuestion });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(!stopwatch || !stopwatch->isVisible());
            EXPECT_TRUE(way.done(connecting));
            if (connecting.count() > 0) {
                EXPECT_TRUE(failed.count() > 0 || failed.wait(10000));
            }
        }

        m_window.reset();
        MainWindow& w = create();
        w.state().Zeitmessfamilie = TimingFamily::PMK;
        w.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
        ASSERT_TRUE(m_services.session.settings().set(keys::IPTimeSystem::Adress, QStringLiteral("127.0.0.1")));
        QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
        QTest::mouseClick(w.m_nextButton, Qt::LeftButton);
        QPointer<TimeReaderWindow> timing = shownWindow<TimeReaderWindow>();
        ASSERT_TRUE(timing);
        for (const Command id : { Command::NetworkLogOn, Command::Oeffnen, Command::Neu })
            EXPECT_FALSE(w.command(id)->isEnabled()) << commandLine(id).name;
        EXPECT_FALSE(w.m_networkLogOnButton->isEnabled());
        timing->close();
        for (const Command id : { Command::NetworkLogOn, Command::Oeffnen, Command::Neu })
            EXPECT_TRUE(w.command(id)->isEnabled()) << commandLine(id).name;
    }

    // Closing the event or the program while the timing window reads asks as the timing window's
    // own Escape does; its safe answer keeps reading, the event and the program.
    TEST_F(MainWindowClosingTest, ClosingWhileTheTimingWindowReadsAsksAndTheSafeAnswerKeepsReading)
    {
        for (const bool fromMenu : { true, false }) {
            SCOPED_TRACE(fromMenu ? "Veranstaltung > Schliessen" : "title bar");
            m_window.reset();
            MainWindow& w = create();
            // A Pacemark decoder on this computer, the course and the finish released.
            w.state().Zeitmessfamilie = TimingFamily::PMK;
            w.state().Zeitmesssystem = TimingSystem::PacemarkNetzwerk;
            w.state().ZeitmessStrecken = QStringList { QStringLiteral("10 km") };
            w.state().ZeitmessPunkte = QStringList { QStringLiteral("1") };
            ASSERT_TRUE(m_services.session.settings().set(keys::IPTimeSystem::Adress, QStringLiteral("127.0.0.1")));
            QTest::mouseClick(w.m_captureButton, Qt::LeftButton);
            ASSERT_FALSE(w.m_chooserPanel->isHidden());
            QTest::mouseClick(w.m_nextButton, Qt::LeftButton); // the timing system, chosen first
            QPointer<TimeReaderWindow> timing = shownWindow<TimeReaderWindow>();
            ASSERT_TRUE(timing);
            m_services.prompter.clear();
            // The decoder listens on a port of its own: the link is pointed there, as its address.
            NetworkDecoderSimulator decoder;
            ASSERT_TRUE(decoder.start());
            auto* link = dynamic_cast<NetworkDecoderLink*>(timing->link());
            ASSERT_NE(link, nullptr);
            link->setZiel(QStringLiteral("127.0.0.1"), decoder.port());
            link->oeffnen();
            ASSERT_TRUE(QTest::qWaitFor([&] { return timing->m_startButton->isEnabled(); }, 10000));
            QTest::mouseClick(timing->m_startButton, Qt::LeftButton);
            ASSERT_TRUE(timing->isReading()) << qPrintable(m_services.prompter.texts().join(u'\n'));

            m_services.prompter.clear();
            m_services.prompter.script({ ScriptedPrompter::Escape });
            if (fromMenu)
                menuKeys(Qt::Key_V, Qt::Key_L);
            else
                EXPECT_FALSE(titleBarClose());
            EXPECT_EQ(m_services.prompter.texts(), QStringList { kStopReadingQuestion });
            ASSERT_TRUE(timing);
            EXPECT_TRUE(timing->isVisible());
            EXPECT_TRUE(timing->isReading());
            EXPECT_TRUE(eventOpen());
            EXPECT_TRUE(w.isVisible());

            // "Ja" ends the reading with the window, and the event or the program closes.
            m_services.prompter.clear();
            m_services.prompter.script({ MsgResult::Yes });
            if (fromMenu) {
                menuKeys(Qt::Key_V, Qt::Key_L);
                EXPECT_FALSE(eventOpen());
                EXPECT_FALSE(w.isVisible());
            } else {
                EXPECT_TRUE(titleBarClose());
            }
            EXPECT_EQ(m_services.prompter.texts(), QStringList { kStopReadingQuestion });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(timing);
        }
    }

    // Two windows that ask before they close, the one opened last asked first: its questions are
    // answered so that its input may go, the other one's so that it stays. Nothing closes, and
    // both keep what was typed in them, with the event and the program; then, all input let go,
    // both close. Each window of the table takes its turn as the one asked first (closing the
    // event and closing the program in turn); the time-list editor stays, or the event editor
    // when it is the time-list editor's turn.
    TEST_F(MainWindowClosingTest, ANeinAtOneWindowKeepsEveryWindowWithWhatWasTypedInIt)
    {
        const HeldWindow timeList { "the time-list editor", [this] { return typeTimeList(); },
            { { kTimeListChangedQuestion, MsgResult::No } }, MsgResult::Cancel };
        const HeldWindow eventEditor { "the event editor", [this] { return changeEvent(QStringLiteral("LG West")); },
            { { kEventChangedQuestion, MsgResult::No } }, MsgResult::Cancel };
        const QList<HeldWindow> table {
            eventEditor,
            { "the team-scoring window in the event editor", [this] { return typeTeamScoring(); },
                { { kTeamScoringQuestion, MsgResult::No }, { kEventChangedQuestion, MsgResult::No } }, MsgResult::Yes },
            { "the registration window", [this] { return typeEntry(); },
                { { kDropTypedInputQuestion, MsgResult::Yes } }, MsgResult::No },
            { "the time-list merge with its open \"Zeit ändern\"", [this] { return mergeWithATimeTyped(); },
                { { kMergeTimeQuestion, MsgResult::No }, { kMergedTimesQuestion, MsgResult::No } }, MsgResult::Yes },
            { "the result import", [this] { return importResults(); }, { { kImportedTimesQuestion, MsgResult::No } },
                MsgResult::Cancel },
            { "the result import with a time typed in its edit panel", [this] { return editImportedTime(); },
                { { kDropTypedInputQuestion, MsgResult::Yes }, { kImportedTimesQuestion, MsgResult::No } },
                MsgResult::No },
            { "the negative list in the team-scoring window", [this] { return addToNegativeList(); },
                { { kDropTypedInputQuestion, MsgResult::Yes }, { kEventChangedQuestion, MsgResult::No } },
                MsgResult::No },
            { "the team classes in the team-scoring window", [this] { return makeTeamClass(); },
                { { kDropTypedInputQuestion, MsgResult::Yes }, { kEventChangedQuestion, MsgResult::No } },
                MsgResult::No },
            { "the fee rates in the event editor", [this] { return typeFeeRate(); },
                { { kDropTypedInputQuestion, MsgResult::Yes }, { kEventChangedQuestion, MsgResult::No } },
                MsgResult::No },
            timeList,
            { "the series correction", [this] { return typeSeriesCorrection(); },
                { { kDropTypedInputQuestion, MsgResult::Yes } }, MsgResult::No },
            { "the manual result entry with a time typed", [this] { return typeManualResult(); },
                { { kDropTypedInputQuestion, MsgResult::Yes } }, MsgResult::No },
        };
        bool fromMenu = false;
        for (const HeldWindow& first : table) {
            fromMenu = !fromMenu;
            const HeldWindow& staying = first.name == timeList.name ? eventEditor : timeList;
            SCOPED_TRACE(std::string(first.name) + (fromMenu ? ", Veranstaltung > Schliessen" : ", title bar"));
            m_window.reset();
            create();
            const Opened stays = staying.open();
            const Opened goes = first.open();
            ASSERT_TRUE(stays.window && goes.window);
            ASSERT_TRUE(stays.kept() && goes.kept());

            QHash<QString, MsgResult> answers;
            QStringList asked;
            for (const auto& [question, drop] : first.drops) {
                answers.insert(question, drop);
                asked << question;
            }
            answers.insert(staying.drops.first().first, staying.keep);
            asked << staying.drops.first().first;
            m_services.prompter.clear();
            m_services.prompter.setResponder(
                [&answers](const ScriptedPrompter::Prompt& p) { return answers.value(unnamed(p.text), p.safe); });
            EXPECT_FALSE(closeEventOrProgram(fromMenu));
            EXPECT_EQ(unnamed(m_services.prompter.texts()), asked)
                << qPrintable(m_services.prompter.texts().join(u'|'));
            EXPECT_TRUE(stays.window && stays.window->isVisible());
            EXPECT_TRUE(goes.window && goes.window->isVisible());
            EXPECT_TRUE(stays.kept());
            EXPECT_TRUE(goes.kept());
            EXPECT_TRUE(eventOpen());
            EXPECT_TRUE(m_window->isVisible());

            // Every input let go: both windows close with the event or the program.
            answers.insert(staying.drops.first().first, staying.drops.first().second);
            asked.last() = staying.drops.first().first;
            m_services.prompter.clear();
            EXPECT_TRUE(closeEventOrProgram(fromMenu));
            EXPECT_EQ(unnamed(m_services.prompter.texts()), asked)
                << qPrintable(m_services.prompter.texts().join(u'|'));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(!stays.window || !stays.window->isVisible());
            EXPECT_TRUE(!goes.window || !goes.window->isVisible());
            m_services.prompter.setResponder({});
        }
    }

} // namespace
} // namespace velocan::test
