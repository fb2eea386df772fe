// The registration window's checks while a participant is typed, driven by keys, Tab and clicks:
// start numbers and years that are none, classes and clubs typed by hand, and what a refusal
// leaves (the entry as typed, the focus in the field to mend).
#include "core/teilnehmerzeile.h"
#include "registration/participants/registration_rules.h"
#include "registration/ui/participants/participant_entry_window.h"
#include "tests/registration_ui/participant_entry_fixture.h"
#include "tests/support/event_server.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    // An event with the single competition "10K", which the list then shows chosen.
    QStringList singleCompetitionEvent()
    {
        QStringList e = eventWith({});
        e.removeAll(QStringLiteral("Staffel;"));
        const qsizetype block = e.indexOf(QStringLiteral("Staffel"));
        e.remove(block, 5);
        return e;
    }

    // How the operator leaves a box.
    enum class Leave { Tab, ShiftTab, ClickElsewhere, ClickAdd };

    class TypedEntryTest : public ParticipantEntryWindowTest {
    protected:
        // "&Neu" and a participant typed as a typist does: number, Tab, name, Tab, first name,
        // Tab, year, a click on "männlich", Tab on to the class box.
        void typeParticipant(ParticipantEntryWindow& w, const QString& jahr, const QString& bib = QStringLiteral("12"),
            const QString& name = QStringLiteral("berg"), const QString& vorname = QStringLiteral("anna"))
        {
            w.show();
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            ASSERT_EQ(w.m_newOrAddButton->text(), "&Hinzufügen");
            ASSERT_TRUE(w.m_startNumberEdit->hasFocus());
            QTest::keyClicks(w.m_startNumberEdit, bib);
            QTest::keyClick(w.m_startNumberEdit, Qt::Key_Tab);
            typeText(w.m_nameEdit, name);
            QTest::keyClick(w.m_nameEdit, Qt::Key_Tab);
            typeText(w.m_firstNameEdit, vorname);
            QTest::keyClick(w.m_firstNameEdit, Qt::Key_Tab);
            QTest::keyClicks(w.m_birthYearEdit, jahr);
            QTest::mouseClick(w.m_maleRadio, Qt::LeftButton, {}, QPoint(8, w.m_maleRadio->height() / 2));
            ASSERT_EQ(w.sex(), 1);
            QTest::keyClick(w.m_maleRadio, Qt::Key_Tab);
            ASSERT_TRUE(w.m_ageClassBox->hasFocus());
        }

        static void leave(ParticipantEntryWindow& w, QWidget* box, Leave how)
        {
            switch (how) {
            case Leave::Tab:
                QTest::keyClick(box, Qt::Key_Tab);
                break;
            case Leave::ShiftTab:
                QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case Leave::ClickElsewhere:
                QTest::mouseClick(w.m_nameEdit, Qt::LeftButton);
                break;
            case Leave::ClickAdd:
                QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
                break;
            }
        }
    };

    // Manual numbering: the box takes as many digits as a start number can have, and a typed
    // number the server could not take is refused with the correction window's message instead
    // of going out as a request for the next free number.
    TEST_F(TypedEntryTest, AStartNumberThatIsNoneIsRefusedAndTheBoxHoldsSevenDigits)
    {
        open(singleCompetitionEvent());
        serve();
        ParticipantEntryWindow w(t.session);
        typeParticipant(w, "94", "0");
        for (const QString bib : { "0", "0000000" }) {
            SCOPED_TRACE(bib.toStdString());
            QTest::mouseClick(w.m_startNumberEdit, Qt::LeftButton);
            QTest::keyClick(w.m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w.m_startNumberEdit, bib);
            t.prompter.clear();
            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            EXPECT_FALSE(w.waitingForReply());
            EXPECT_EQ(t.prompter.texts(), QStringList { registrationrules::invalidStartnummerText(bib) });
            EXPECT_TRUE(t.prompter.texts().value(0).startsWith(
                QStringLiteral("Die Startnummer „%1“ ist keine gültige Startnummer.").arg(bib)));
            EXPECT_EQ(w.m_startNumberEdit->text(), bib);
            EXPECT_EQ(w.m_nameEdit->text(), "Berg");
            EXPECT_TRUE(participantsIn(m_path).isEmpty());
        }

        // Eleven digits typed: the box keeps seven, and that number is registered, not the
        // event's next free one (17).
        QTest::mouseClick(w.m_startNumberEdit, Qt::LeftButton);
        QTest::keyClick(w.m_startNumberEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.m_startNumberEdit, "12345678901");
        EXPECT_EQ(w.m_startNumberEdit->text(), "1234567");
        t.prompter.clear();
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
        const QStringList lines = participantsIn(m_path);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(Teilnehmerzeile::parse(lines.first()).Startnummer, "1234567");
        EXPECT_EQ(Teilnehmerzeile::parse(lines.first()).Name, "Berg");
    }

    // The year box takes a year written whole: "1994" is 1994, a man of 32 in class M30, and is
    // registered so, never cut to "19" (2019, a child of seven). Three digits are no year the box
    // can mean: leaving the box says so and returns to it, "&Hinzufügen" refuses, and what was
    // typed stays for the operator to mend.
    TEST_F(TypedEntryTest, AFourDigitYearIsThatYearAndThreeDigitsAreRefused)
    {
        open(singleCompetitionEvent());
        serve();
        ParticipantEntryWindow w(t.session);
        typeParticipant(w, "1994");
        EXPECT_EQ(w.m_birthYearEdit->text(), "1994");
        EXPECT_EQ(w.entry().Jahrgang4(), 1994);
        EXPECT_EQ(w.m_ageClassBox->currentText(), "M30");
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();
        QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
        QStringList lines = participantsIn(m_path);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(Teilnehmerzeile::parse(lines.first()).Geburtsjahr, "1994");
        EXPECT_EQ(Teilnehmerzeile::parse(lines.first()).Altersklasse, "M30");

        ParticipantEntryWindow next(t.session);
        typeParticipant(next, "94", "13");
        t.prompter.clear();
        QTest::mouseClick(next.m_birthYearEdit, Qt::LeftButton);
        QTest::keyClick(next.m_birthYearEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(next.m_birthYearEdit, "196");
        QTest::keyClick(next.m_birthYearEdit, Qt::Key_Tab);
        EXPECT_EQ(t.prompter.texts(), QStringList { registrationrules::invalidYearText("196") });
        EXPECT_TRUE(next.m_birthYearEdit->hasFocus());
        EXPECT_EQ(next.m_birthYearEdit->text(), "196");
        t.prompter.clear();
        QTest::mouseClick(next.m_newOrAddButton, Qt::LeftButton);
        EXPECT_FALSE(next.waitingForReply());
        ASSERT_FALSE(t.prompter.texts().isEmpty());
        EXPECT_EQ(t.prompter.texts().last(), registrationrules::invalidYearText("196"));
        EXPECT_TRUE(
            t.prompter.texts().last().startsWith(QStringLiteral("Das Geburtsjahr „196“ ist kein gültiges Jahr.")));
        EXPECT_EQ(next.m_birthYearEdit->text(), "196");
        lines = participantsIn(m_path);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(Teilnehmerzeile::parse(lines.first()).Startnummer, "12");
    }

    // A class typed by hand is checked when the box is left, whichever way: the question for a
    // class outside the year's ages, the notice for a text that is no class. The year 1990 has no
    // male class of this event, so leaving the sex box already says so and empties the class.
    TEST_F(TypedEntryTest, ATypedClassIsCheckedWheneverTheBoxIsLeft)
    {
        const struct {
            const char* name;
            const char* klasse;
            Leave how;
            QString expected;
        } cases[] = {
            { "outside the ages, Tab", "M30", Leave::Tab, ParticipantEntry::kKlasseUnzulaessig },
            // The question's OK returns to the class box, which leaves the sex box again.
            { "outside the ages, Shift+Tab", "M30", Leave::ShiftTab, ParticipantEntry::kKlasseUnzulaessig },
            { "outside the ages, a click elsewhere", "M30", Leave::ClickElsewhere,
                ParticipantEntry::kKlasseUnzulaessig },
            { "no class, Tab", "XYZ", Leave::Tab, ParticipantEntry::kKeineGueltigeKlasse },
            { "no class, Shift+Tab", "XYZ", Leave::ShiftTab, ParticipantEntry::kKeineGueltigeKlasse },
            { "no class, a click elsewhere", "XYZ", Leave::ClickElsewhere, ParticipantEntry::kKeineGueltigeKlasse },
        };
        open(singleCompetitionEvent());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            t.prompter.clear();
            ParticipantEntryWindow w(t.session);
            typeParticipant(w, "90");
            ASSERT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kKeineKlasse });
            EXPECT_TRUE(w.m_ageClassBox->currentText().isEmpty());
            QTest::keyClicks(w.m_ageClassBox, QString::fromLatin1(c.klasse));
            EXPECT_EQ(t.prompter.texts().size(), 1) << "typing asks nothing";
            leave(w, w.m_ageClassBox, c.how);
            ASSERT_GE(t.prompter.texts().size(), 2) << "leaving the box asks";
            EXPECT_EQ(t.prompter.texts().at(1), c.expected);
            if (t.prompter.texts().size() == 2) {
                EXPECT_EQ(w.m_ageClassBox->currentText(), QString::fromLatin1(c.klasse)) << "the typed class stays";
            }
        }
    }

    // A class taken from the list was checked when it was taken; leaving the box right after does
    // not ask a second time.
    TEST_F(TypedEntryTest, AClassChosenFromTheListIsAskedAboutOnce)
    {
        open(eventWith({}));
        ParticipantEntryWindow w(t.session);
        typeParticipant(w, "94");
        EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();
        EXPECT_EQ(w.m_ageClassBox->currentText(), "M30");
        // On to the competition list past "&Adresse" and the club, choose "10K", and back.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(w.m_competitionBox->hasFocus());
        QTest::keyClick(w.m_competitionBox, Qt::Key_Down);
        ASSERT_EQ(w.m_competitionBox->currentText(), "10K");
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_TRUE(w.m_ageClassBox->hasFocus());
        const int m80 = w.m_ageClassBox->findText("M80");
        ASSERT_GE(m80, 0);
        while (w.m_ageClassBox->currentIndex() < m80)
            QTest::keyClick(w.m_ageClassBox, Qt::Key_Down);
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kKlasseUnzulaessig });
        QTest::keyClick(w.m_ageClassBox, Qt::Key_Tab);
        EXPECT_EQ(t.prompter.texts(), QStringList { ParticipantEntry::kKlasseUnzulaessig });
    }

    // The club typed by hand is trimmed and begins with a capital when the box is left, also when
    // "&Hinzufügen" is clicked straight from it, and so it reaches the event file.
    TEST_F(TypedEntryTest, ATypedClubIsTidiedWheneverTheBoxIsLeftAndRegisteredSo)
    {
        open(singleCompetitionEvent());
        serve();
        int bib = 12;
        for (const Leave how : { Leave::Tab, Leave::ShiftTab, Leave::ClickElsewhere, Leave::ClickAdd }) {
            SCOPED_TRACE(static_cast<int>(how));
            ParticipantEntryWindow w(t.session);
            // Another number each time: the numbers typed before are registered.
            typeParticipant(w, "94", QString::number(bib));
            ASSERT_EQ(w.m_ageClassBox->currentText(), "M30");
            QTest::keyClick(w.m_ageClassBox, Qt::Key_Tab); // to "&Adresse"
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(w.m_clubBox->hasFocus());
            QTest::keyClicks(w.m_clubBox, "  lg nord ");
            leave(w, w.m_clubBox, how);
            if (how != Leave::ClickAdd) {
                EXPECT_EQ(w.m_clubBox->currentText(), "Lg nord");
                QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            }
            ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
            EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join("|").toStdString();
            const QStringList lines = participantsIn(m_path);
            ASSERT_FALSE(lines.isEmpty());
            const Teilnehmerzeile z = Teilnehmerzeile::parse(lines.last());
            EXPECT_EQ(z.Startnummer, QString::number(bib));
            EXPECT_EQ(z.Name, "Berg");
            EXPECT_EQ(z.Verein, "Lg nord");
            EXPECT_EQ(z.Altersklasse, "M30");
            ++bib;
        }
    }

    // A text the event file cannot hold is refused with the window as it was: the entry as typed,
    // nothing registered and nothing stored in the starter database. The focus is in the field
    // the refusal names, its text selected, so that the keys typed next mend it (on the address
    // panel, which opens for it); the entry then registers as mended. Left on "&Hinzufügen", the
    // keys typed next went nowhere and the next click sent the refused entry again.
    TEST_F(TypedEntryTest, TheKeysAfterARefusedTextMendItAndTheEntryIsRegistered)
    {
        open(singleCompetitionEvent());
        withDatabase();
        serve();
        const struct {
            const char* label; // the field the refusal names
            QString name, vorname, club, town; // as typed: the refused one with a letter no file holds
            QString mended; // typed over the refused text
            QString Teilnehmerzeile::*stored; // where the mended text is registered
        } cases[] = {
            { "Vorname", "berg", "Ayşe", "", "", "Ayse", &Teilnehmerzeile::Vorname },
            { "Name", "Yılmaz", "anna", "", "", "Yilmaz", &Teilnehmerzeile::Name },
            { "Verein", "berg", "anna", "Ağrı SK", "", "Agri SK", &Teilnehmerzeile::Verein },
            { "Wohnort", "berg", "anna", "", "Łódź", "Lodz", &Teilnehmerzeile::Ort },
        };
        int bib = 12;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            ParticipantEntryWindow w(t.session);
            typeParticipant(w, "94", QString::number(bib), c.name, c.vorname);
            QTest::mouseClick(w.m_addressButton, Qt::LeftButton);
            typeText(w.m_townEdit, c.town);
            QTest::mouseClick(w.m_addressOkButton, Qt::LeftButton);
            ASSERT_TRUE(w.m_clubBox->hasFocus());
            typeText(w.m_clubBox, c.club);
            // What the window shows of the entry.
            const auto shown = [&w] {
                QStringList texts;
                for (const QLineEdit* e : w.findChildren<QLineEdit*>())
                    texts << e->objectName() + u'=' + e->text();
                for (const QComboBox* b : w.findChildren<QComboBox*>())
                    texts << b->objectName() + u'=' + b->currentText();
                return texts << QString::number(w.sex()) << w.m_newOrAddButton->text();
            };
            const QStringList typed = shown();
            const int registered = static_cast<int>(participantsIn(m_path).size());
            ASSERT_TRUE(m_db->SelectStarter());
            const int starters = m_db->starterList().rowCount();
            t.prompter.clear();

            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            const QString refused = QString::fromUtf8(c.label) == u"Name" ? c.name
                : QString::fromUtf8(c.label) == u"Vorname"                ? c.vorname
                : QString::fromUtf8(c.label) == u"Verein"                 ? c.club
                                                                          : c.town;
            EXPECT_EQ(t.prompter.texts(), QStringList { registrationrules::checkFieldText(c.label, refused) });
            EXPECT_FALSE(w.waitingForReply());
            EXPECT_EQ(shown(), typed);
            EXPECT_EQ(participantsIn(m_path).size(), registered);
            ASSERT_TRUE(m_db->SelectStarter());
            EXPECT_EQ(m_db->starterList().rowCount(), starters);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            auto* box = qobject_cast<QComboBox*>(focus);
            QLineEdit* edit = box ? box->lineEdit() : qobject_cast<QLineEdit*>(focus);
            ASSERT_TRUE(edit) << qPrintable(focus->objectName());
            EXPECT_EQ(edit->text(), refused);
            EXPECT_EQ(edit->selectedText(), refused);

            // The next keys, wherever the focus is, mend the text; the entry is then registered.
            typeText(focus, c.mended);
            EXPECT_EQ(edit->text(), c.mended);
            if (w.m_addressOkButton->isVisible())
                QTest::mouseClick(w.m_addressOkButton, Qt::LeftButton);
            t.prompter.clear();
            QTest::mouseClick(w.m_newOrAddButton, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !w.waitingForReply(); }));
            EXPECT_TRUE(t.prompter.texts().isEmpty()) << t.prompter.texts().join(u'|').toStdString();
            const QStringList lines = participantsIn(m_path);
            ASSERT_EQ(lines.size(), registered + 1);
            const Teilnehmerzeile z = Teilnehmerzeile::parse(lines.last());
            EXPECT_EQ(z.Startnummer, QString::number(bib));
            EXPECT_EQ(z.*c.stored, c.mended);
            // The person as registered is the one the starter database holds.
            const std::optional<Starter> person = m_db->findStarter(z.Name, z.Vorname, 1994);
            ASSERT_TRUE(person);
            EXPECT_EQ(person->verein, z.Verein);
            EXPECT_EQ(person->ort, z.Ort);
            ++bib;
        }
    }

} // namespace
} // namespace velocan::test
