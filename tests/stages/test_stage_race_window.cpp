#include "output/ui/stages/stage_race_window.h"

#include "core/text_file.h"
#include "output/stages/stage_race.h"
#include "output/ui/certificates/certificate_dialog.h"
#include "tests/support/test_session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

QStringList eventLines(const QString& kurs, const QStringList& teilnehmer = {})
{
    QStringList lines { "Version 10", "[Veranstaltung]", "Etappe", "[Wettbewerbe]", kurs, "1;0;0;09:00;0;",
        "0:00:00,0;0;0;", "M30", "[----------]", "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]",
        "[Teilnehmer]" };
    for (const QString& t : teilnehmer) {
        const QStringList f = t.split(u';');
        lines << QStringLiteral("%1;Name;Vorname;Verein;1980;%2;M30;%3;").arg(f[0], kurs, f[1]);
    }
    lines << "[Ende]";
    return lines;
}

class StageRaceWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::TestSession t;
    QStringList antworten; // paths the file dialogs answer, in order

    QString datei(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(textfile::writeLines(path, lines).ok());
        return path;
    }
    void dialoge(StageRaceWindow& w)
    {
        w.setDateiwahl([this](QWidget*, bool, const QString&, const QString&) {
            return antworten.isEmpty() ? QString() : antworten.takeFirst();
        });
    }
};

} // namespace

TEST_F(StageRaceWindowTest, NewRaceSavedWithThreeStagesTakesThreeCoursesPerScoring)
{
    const QString a = datei("a.vca", eventLines("10 km A"));
    const QString b = datei("b.vca", eventLines("10 km B"));
    const QString c = datei("c.vca", eventLines("10 km C"));
    const QString d = datei("d.vca", eventLines("10 km D"));
    t.document().setEvent(a);
    StageRaceWindow w(t.session);
    dialoge(w);
    EXPECT_EQ(w.m_masterStageEdit->text(), "Masteretappe noch nicht festgelegt");
    EXPECT_FALSE(w.m_nameEdit->isEnabled()); // no stage-race file beside the event

    w.newStageRace();
    EXPECT_TRUE(w.m_nameEdit->isEnabled());
    w.m_nameEdit->setText("Tour");
    antworten = { a };
    w.changeStage(1);
    EXPECT_TRUE(w.m_addStageButton->isEnabled());
    antworten = { b, c, d };
    w.addStage();
    w.addStage();
    w.addStage();
    EXPECT_EQ(w.Etappenpfade(), QStringList({ a, b, c, d }));
    EXPECT_EQ(w.m_courseList->count(), 4);

    // Deleting stage 2 of four moves 3 and 4 up.
    t.prompter.script({ MsgResult::Yes });
    w.removeStage(2);
    EXPECT_EQ(w.Etappenpfade(), QStringList({ a, c, d }));
    EXPECT_EQ(w.findChild<QLineEdit*>("VEdit4"), nullptr);

    w.m_newScoringEdit->setText("Lang");
    w.addScoring();
    EXPECT_EQ(w.m_scoringBox->currentText(), "Lang");
    EXPECT_FALSE(w.m_addCourseButton->isEnabled()); // not saved yet: no stage counts

    const QString vsg = dir.filePath("tour.vsg");
    antworten = { vsg };
    ASSERT_TRUE(w.saveStageRace());
    EXPECT_FALSE(w.geaendert());
    for (int i = 0; i < 3; ++i) {
        w.m_courseList->setCurrentRow(i);
        w.addCourse();
    }
    EXPECT_EQ(w.m_scoringCourseList->count(), 3);
    EXPECT_FALSE(w.m_addCourseButton->isEnabled());

    // The same course twice is refused with the error.
    w.m_scoringCourseList->item(0)->setSelected(true);
    w.removeCourses();
    w.m_courseList->setCurrentRow(1);
    w.addCourse();
    EXPECT_TRUE(t.prompter.texts().last().contains("bereits Bestandteil der Etappenwertung \"Lang\""));
    EXPECT_EQ(w.m_scoringCourseList->count(), 2);

    ASSERT_TRUE(w.saveStageRace());
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(vsg, lines).ok());
    EXPECT_EQ(stages::GetAnzEtappen(lines), 3);
    EXPECT_EQ(stages::Wertungsstrecken(stages::KonfigurationLesen(lines).strecken, "Lang"),
        QStringList({ "10 km C", "10 km D" }));
    EXPECT_EQ(lines[2], "Tour");
}

TEST_F(StageRaceWindowTest, OpensTheRaceBesideTheEventAndAsksBeforeLosingChanges)
{
    const QString a = datei("lauf.vca", eventLines("10 km", { "1;00:40:00,0" }));
    const QString b = datei("b.vca", eventLines("10 km", { "1;00:41:00,0" }));
    stages::Etappenlauf lauf;
    lauf.bezeichnung = "Tour";
    lauf.etappen = { a, b };
    lauf.strecken = { "[Strecken]", "Lang", "10 km", "10 km", "[----]", "[Ende_Strecken]" };
    datei("lauf.vsg", stages::KonfigurationErstellen(lauf));
    t.document().setEvent(a);

    StageRaceWindow w(t.session);
    dialoge(w);
    EXPECT_EQ(w.m_nameEdit->text(), "Tour");
    EXPECT_EQ(w.Etappenpfade(), QStringList({ a, b }));
    EXPECT_EQ(w.m_scoringCourseList->count(), 2);
    EXPECT_FALSE(w.geaendert());

    // Closing after a change: "Ja" saves.
    w.m_nameEdit->setText("Tour 2026");
    w.m_nameEdit->textEdited("Tour 2026");
    EXPECT_TRUE(w.geaendert());
    t.prompter.script({ MsgResult::Yes });
    w.reject();
    QStringList lines;
    ASSERT_TRUE(textfile::readLines(dir.filePath("lauf.vsg"), lines).ok());
    EXPECT_EQ(lines[2], "Tour 2026");
}

TEST_F(StageRaceWindowTest, CertificatesGetTheStageTotalsOnlyWithTheMasterOpen)
{
    const QString a = datei("lauf.vca", eventLines("10 km", { "1;00:40:00,0", "2;00:30:00,0" }));
    const QString b = datei("b.vca", eventLines("10 km", { "1;00:41:00,0", "2;99:99:99,99" }));
    stages::Etappenlauf lauf;
    lauf.etappen = { a, b };
    lauf.strecken = { "[Strecken]", "Lang", "10 km", "10 km", "[----]", "[Ende_Strecken]" };
    const QString vsg = datei("lauf.vsg", stages::KonfigurationErstellen(lauf));

    t.document().setEvent(b);
    StageRaceWindow w(t.session);
    dialoge(w);
    antworten = { vsg };
    w.openStageRace();
    int gezeigt = 0;
    w.setUrkundenDialog([&](QDialog&) { ++gezeigt; });
    w.showCertificates();
    EXPECT_EQ(gezeigt, 0);
    ASSERT_FALSE(t.prompter.notices().isEmpty());
    EXPECT_TRUE(t.prompter.notices().last().contains("keine Urkunden ausgegeben"));

    QStringList event;
    ASSERT_TRUE(textfile::readLines(a, event).ok());
    t.document().adopt(a, event, {});
    w.setUrkundenDialog([&](QDialog& d) {
        ++gezeigt;
        EXPECT_TRUE(t.state().Etappenmodus);
        EXPECT_TRUE(t.state().EtapGridAktiv);
        EXPECT_EQ(d.windowTitle(), "Urkundendruck - Einzelwertung");
    });
    w.showCertificates();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(t.state().AnzEtappen, 2);
    EXPECT_EQ(t.state().EtapDateiName, vsg);
    EXPECT_FALSE(t.state().Etappenmodus);

    // A stage file gone: no certificates with shortened totals.
    QFile::remove(b);
    w.showCertificates();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_TRUE(t.prompter.texts().last().contains("2. Etappe"));
}
