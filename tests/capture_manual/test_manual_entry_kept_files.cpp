// What the program folder keeps of the manual capture's error list comes back to its event's
// window, also when it was kept under the event's former name or date.
#include "capture/capture_recovery.h"
#include "capture/manual/manual_entry.h"
#include "tests/capture_manual/manual_entry_station.h"

#include <QDir>
#include <QLabel>

namespace velocan::test {
namespace {

    using ManualEntryKeptFiles = ManualEntryStation;

    // A workstation typed 15 late entries it did not know yet: their numbers wait with their times
    // in its error list. The event's name and date were corrected at the server meanwhile. The next
    // window of the event asks in its notices about the file kept under the former name, naming
    // both events and what it holds; no box takes the keys. "Ja" takes all 15 into the error list,
    // which is kept under the event's name now, and the file of the former name goes.
    TEST_F(ManualEntryKeptFiles, AnErrorListKeptUnderTheEventsFormerNameIsOfferedInTheWindow)
    {
        const QString kept = manualentry::FehlerlistenSicherung(m_s.session).path();
        capturerecovery::Veranstaltung vorher = capturerecovery::Veranstaltung::aus(m_s.document());
        vorher.name = QStringLiteral("Stadtlauf (vor der Korrektur)");
        vorher.datum = QStringLiteral("30.04.2024");
        QStringList entries;
        for (int nr = 106; nr <= 120; ++nr)
            entries << QStringLiteral("%1;0:%2:00,0;Fehler;").arg(nr + 1000).arg(nr - 70);
        ASSERT_TRUE(capturerecovery::write(kept, vorher, entries).ok());

        auto w = window(ManualEntryWindow::Modus::Manuell);
        showActive(*w);
        EXPECT_TRUE(m_s.prompter.prompts().isEmpty()) << "in the window, not in a box";
        EXPECT_TRUE(w->captureErrorList().isEmpty());
        const QStringList fragen = w->m_notices->questions();
        ASSERT_EQ(fragen.size(), 1) << notices(*w).join('|').toStdString();
        EXPECT_TRUE(fragen.first().contains("\u201EStadtlauf (vor der Korrektur)\u201C vom 30.04.2024"))
            << fragen.first().toStdString();
        EXPECT_TRUE(fragen.first().contains("15 Eintr\u00E4ge:")) << fragen.first().toStdString();
        answer(*w, true);
        ASSERT_EQ(w->captureErrorList().size(), 15);
        EXPECT_EQ(w->m_errorCountLabel->text(), "15 Eintr\u00E4ge");
        const QStringList files
            = QDir(m_dir.path()).entryList({ QStringLiteral("~Fehlerliste_*") }, QDir::Files | QDir::Hidden);
        ASSERT_EQ(files, QStringList { QFileInfo(kept).fileName() });
        const capturerecovery::Inhalt jetzt
            = capturerecovery::read(kept, capturerecovery::Veranstaltung::aus(m_s.document()));
        EXPECT_EQ(jetzt.herkunft, capturerecovery::Herkunft::Eigen);
        EXPECT_EQ(jetzt.lines.size(), 15);
        EXPECT_EQ(QApplication::focusWidget(), w->m_startNumberEdit) << "the keys stay with the number field";
    }

} // namespace
} // namespace velocan::test
