// The registration's windows, opened as a user opens them, on a laptop's screen and on one of
// 1024×768: each lies on the screen and shows its grids inside it, with their columns and at
// least three rows.
#include "core/starter_database.h"
#include "registration/ui/admin/database_windows.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "tests/support/fits_screen.h"
#include "tests/window_fit/program_on_screen.h"

namespace velocan::test {
namespace {

    using RegistrationWindowsOnScreen = ProgramOnScreen;

    // The window grew with its grid instead of cutting it: every named column lies inside it,
    // "Straße" and the contact beyond it included.
    TEST_F(RegistrationWindowsOnScreen, TheStarterDatabaseShowsEveryColumnInsideItsWindow)
    {
        start();
        Starter s;
        s.famname = QStringLiteral("Müller-Lüdenscheidt");
        s.vorname = QStringLiteral("Hans-Jürgen");
        s.gebjahr = 1961;
        s.verein = QStringLiteral("Lauffreunde Bärental");
        s.genus = 1;
        s.jahr = 2026;
        s.LKZ = QStringLiteral("GER");
        s.PLZ = QStringLiteral("79098");
        s.ort = QStringLiteral("Freiburg im Breisgau");
        s.strasse = QStringLiteral("Kaiser-Joseph-Straße 268");
        s.kontakt = QStringLiteral("0761 1234567");
        ASSERT_TRUE(services.session.database().insertStarter(s))
            << services.session.database().lastError().toStdString();
        auto* window = open<StarterDatabaseWindow>(Command::Starterdatenbank);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        expectOnScreen(*window, screen());
        auto* grid = window->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        expectInsideWindow(*grid);
        expectColumnsWhole(*grid);
        expectRowsInView(*grid);
    }

    // The entry window's starter grid has room for three starters below the entry, on the screen.
    TEST_F(RegistrationWindowsOnScreen, TheEntryWindowsStarterGridShowsThreeRows)
    {
        start();
        QTest::mouseClick(main->m_registrationButton, Qt::LeftButton);
        auto* entry = shown<ParticipantEntryWindow>();
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(entry));
        expectOnScreen(*entry, screen());
        expectInsideWindow(*entry->m_starterGrid);
        expectRowsInView(*entry->m_starterGrid);
        expectColumnsWhole(*entry->m_starterGrid);
    }

} // namespace
} // namespace velocan::test
