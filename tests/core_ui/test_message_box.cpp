/*
 * Checks the windows a DialogPrompter shows: its own MessageWindow for notices and questions, and
 * a standard QMessageBox for typed messages. Every call blocks in a modal loop, so each test first
 * queues a zero-timer through whenShown or pressWhenShown. That timer runs inside the loop, finds
 * the active modal widget, records what it shows and presses a button or key to end it. A silent
 * sound counts the notices played.
 */
#include "core/ui/message_box.h"

#include "core/ui/dialog_prompter.h"

#include "platform/sound.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QtMath>

#include <functional>

using namespace velocan;

namespace {

// Acts on the message window once it is shown modally, then the message function returns.
void whenShown(std::function<void(MessageWindow&)> act)
{
    // A zero-timer fires only when an event loop next runs, which is the modal loop of the message
    // about to be shown, so it must be queued before the call.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* form = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "no message window is shown";
            // Closes whatever other modal window is shown, so a window of the wrong kind cannot
            // leave the test waiting.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        act(*form);
    });
}

class MessageBoxTest : public ::testing::Test {
protected:
    bool HinweisAnzeigen(const QString& text) { return m_prompter.HinweisAnzeigen(text); }
    bool FrageAnzeigen(const QString& text, SafeAnswer safe = SafeAnswer::No)
    {
        return m_prompter.FrageAnzeigen(text, safe);
    }
    // The window the prompter shows its notices and questions in, read here after a call has
    // returned.
    MessageWindow& messageWindow() { return m_prompter.messageWindow(); }

    // Counts notice sounds instead of playing them; the prompter below is built on it, so it must
    // be declared first.
    platform::SilentSound m_sound;
    DialogPrompter m_prompter { m_sound };
};

QString longMessage()
{
    QString text;
    // Sixty lines, each ended by a break, make a page taller than the 400-pixel limit.
    for (int i = 1; i <= 60; ++i)
        text += QStringLiteral("Zeile %1 der Liste<br />").arg(i);
    return text;
}

} // namespace

TEST_F(MessageBoxTest, NoticeShowsOnlyOkAndPlaysTheSound)
{
    QString caption;
    bool noVisible = true;
    QString ok;
    whenShown([&](MessageWindow& form) {
        caption = form.windowTitle();
        // The notice uses the yes button as its OK button and hides the no button.
        ok = form.m_yesButton->text();
        noVisible = form.m_noButton->isVisible();
        QTest::mouseClick(form.m_yesButton, Qt::LeftButton);
    });
    EXPECT_TRUE(HinweisAnzeigen(QStringLiteral("Die Datei wurde gespeichert.")));
    EXPECT_EQ(caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(ok, QStringLiteral("OK"));
    EXPECT_FALSE(noVisible);
    // Each test gets a new fixture, so the count covers only this one notice.
    EXPECT_EQ(m_sound.notices(), 1);
}

TEST_F(MessageBoxTest, QuestionAnswersTrueOnlyForJa)
{
    for (const bool ja : { false, true }) {
        QString caption;
        QString yes;
        bool noVisible = false;
        whenShown([&](MessageWindow& form) {
            caption = form.windowTitle();
            yes = form.m_yesButton->text();
            noVisible = form.m_noButton->isVisible();
            QTest::mouseClick(ja ? form.m_yesButton : form.m_noButton, Qt::LeftButton);
        });
        EXPECT_EQ(FrageAnzeigen(QStringLiteral("Möchten Sie fortfahren ?")), ja);
        EXPECT_EQ(caption, QStringLiteral("Achtung"));
        EXPECT_EQ(yes, QStringLiteral("Ja"));
        EXPECT_TRUE(noVisible);
        EXPECT_EQ(messageWindow().m_noButton->text(), QStringLiteral("Nein"));
    }
}

TEST_F(MessageBoxTest, WindowFollowsTheHeightOfTheMessageUpTo400Pixels)
{
    // A few words: the window is the text's height plus 70, without a scroll bar.
    int browserHeight = 0;
    int documentHeight = 0;
    int windowHeight = 0;
    bool scrollBar = true;
    whenShown([&](MessageWindow& form) {
        browserHeight = form.m_browser->height();
        // The document's height rounded up, which the browser must match exactly while the text
        // stays under the limit.
        documentHeight = qCeil(form.m_browser->document()->size().height());
        windowHeight = form.height();
        scrollBar = form.m_browser->verticalScrollBar()->isVisible();
        form.m_yesButton->click();
    });
    HinweisAnzeigen(QStringLiteral("Bitte warten."));
    EXPECT_GT(browserHeight, 0);
    EXPECT_LT(browserHeight, 100);
    EXPECT_EQ(browserHeight, documentHeight);
    // The window adds a fixed 70 pixels to the browser's height; for example, a browser of 20
    // pixels gives a window of 90.
    EXPECT_EQ(windowHeight, browserHeight + 70);
    EXPECT_FALSE(scrollBar);

    // A long message: 400 pixels of it, a window of 470 and a scroll bar.
    whenShown([&](MessageWindow& form) {
        browserHeight = form.m_browser->height();
        windowHeight = form.height();
        scrollBar = form.m_browser->verticalScrollBar()->isVisible();
        EXPECT_EQ(form.width(), 460);
        form.m_yesButton->click();
    });
    HinweisAnzeigen(longMessage());
    EXPECT_EQ(browserHeight, 400);
    // Capped at 400, the browser scrolls and the window is 400 + 70 = 470.
    EXPECT_EQ(windowHeight, 470);
    EXPECT_TRUE(scrollBar);
}

TEST_F(MessageBoxTest, PageIsCentredVerdanaWithLineBreaksAndLeftParagraphs)
{
    // The \n\r pair is the message's line break; each pair becomes a <br />, so two pairs give an
    // empty line.
    const QString page = MessageWindow::pageFor(QStringLiteral("Achtung !\n\r\n\rKeine Klassen mehr."));
    EXPECT_TRUE(
        page.startsWith(QStringLiteral("<html>\r\n<head>\r\n<title></title>\r\n<style type=\"text/css\">\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("<body bgcolor=\"#FFFFFF\">\r\n<p>\r\n")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("Achtung !<br /><br />Keine Klassen mehr.</p></body></html>")));

    QTextBrowser browser;
    MessageWindow::showHtml(
        &browser, MessageWindow::pageFor(QStringLiteral("Erste Zeile\n\rZweite Zeile</p><p class=\"left\">links")));
    const QTextBlock first = browser.document()->firstBlock();
    // QTextDocument keeps a <br /> inside its block as the line-separator character, so both lines
    // form one block.
    EXPECT_EQ(first.text(), QStringLiteral("Erste Zeile") + QChar::LineSeparator + QStringLiteral("Zweite Zeile"));
    EXPECT_TRUE(first.blockFormat().alignment() & Qt::AlignHCenter);
    // The first family in the character format is the page's font, which comes from the page's
    // style.
    EXPECT_EQ(first.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Verdana"));
    const QTextBlock left = first.next();
    EXPECT_EQ(left.text(), QStringLiteral("links"));
    EXPECT_TRUE(left.blockFormat().alignment() & Qt::AlignLeft);
}

TEST_F(MessageBoxTest, PrompterShowsNoticesAndQuestionsInTheSharedWindow)
{
    Prompter& prompter = m_prompter;
    whenShown([](MessageWindow& form) { form.m_noButton->click(); });
    EXPECT_FALSE(prompter.question(QStringLiteral("Wirklich löschen?"), SafeAnswer::No));
    whenShown([](MessageWindow& form) { form.m_yesButton->click(); });
    prompter.notice(QStringLiteral("Gespeichert."));
    // The window still holds the last message after it has closed.
    EXPECT_EQ(messageWindow().message(), QStringLiteral("Gespeichert."));
    // Two sounds are expected for the question and the notice together.
    EXPECT_EQ(m_sound.notices(), 2);

    // The standard box answers with the button pressed.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Bestätigen"));
        // In the standard box, the \n\r pair becomes a plain newline.
        EXPECT_EQ(box->text(), QStringLiteral("Zeile eins\nZeile zwei"));
        box->button(QMessageBox::No)->click();
    });
    // The pressed No comes back, not the safe Cancel passed as the last argument.
    EXPECT_EQ(prompter.message(QStringLiteral("Zeile eins\n\rZeile zwei"), MsgType::Confirmation,
                  MsgButtons::YesNoCancel, MsgResult::Cancel),
        MsgResult::No);
}

TEST_F(MessageBoxTest, StandardBoxCarriesTheCaptionAWindowGivesIt)
{
    Prompter& prompter = m_prompter;
    const struct {
        const char* caption;
        MsgType type;
        const char* shown;
    } cases[] = {
        { "Eingabefehler", MsgType::Warning, "Eingabefehler" }, { "ACHTUNG", MsgType::Information, "ACHTUNG" },
        { "", MsgType::Warning, "Warnung" }, // without one, the kind's caption
    };
    for (const auto& c : cases) {
        QString title;
        QTimer::singleShot(0, [&title] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        // An empty caption falls back to the caption of the message kind, which is Warnung for a
        // warning.
        EXPECT_EQ(
            prompter.captionedMessage(QStringLiteral("Text"), c.type, QString::fromUtf8(c.caption)), MsgResult::Ok);
        EXPECT_EQ(title, QString::fromUtf8(c.shown)) << c.caption;
    }
}

TEST_F(MessageBoxTest, MessageDuringAnOpenMessageGetsAWindowOfItsOwn)
{
    QString nestedText;
    bool nestedAnswer = false;
    // The inner whenShown is queued from inside the outer window's loop, so it fires in the loop
    // of the nested notice.
    whenShown([&](MessageWindow& outer) {
        whenShown([&](MessageWindow& inner) {
            nestedText = inner.message();
            // The question's window is busy, so the notice has to come in a second window.
            EXPECT_NE(&inner, &outer);
            inner.m_yesButton->click();
        });
        nestedAnswer = HinweisAnzeigen(QStringLiteral("Verbindung zum Server verloren"));
        EXPECT_TRUE(outer.isVisible()) << "the question stays open";
        outer.m_yesButton->click();
    });
    // This returns only after the outer Ja click, which happens once the nested notice has
    // returned.
    EXPECT_TRUE(FrageAnzeigen(QStringLiteral("Speichern?"), SafeAnswer::Yes));
    EXPECT_TRUE(nestedAnswer);
    EXPECT_EQ(nestedText, QStringLiteral("Verbindung zum Server verloren"));
}

// Escape, closing the box (the title bar's button, Alt+F4) and Enter give the answer that keeps the
// data, in the own question window and in the standard box, whichever answer that is.
namespace {

enum class Key { Escape, Close, Enter };

// The return after the switch serves only a value outside the three enumerators.
const char* nameOf(Key key)
{
    switch (key) {
    case Key::Escape:
        return "Escape";
    case Key::Close:
        return "close";
    case Key::Enter:
        return "Enter";
    }
    return "";
}

// Presses `key` on the modal window shown next, as a user would: Escape and Enter go to the widget
// with the focus.
void pressWhenShown(Key key)
{
    QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            ADD_FAILURE() << "no modal window is shown";
            return;
        }
        // Keys go to the focused widget, as a real key press would; when nothing has focus, they
        // go to the box.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        switch (key) {
        case Key::Escape:
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case Key::Close:
            box->close();
            break;
        case Key::Enter:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        }
        // A box that did not end would hang the test: end it as a failure.
        if (QApplication::activeModalWidget() == box) {
            ADD_FAILURE() << nameOf(key) << " did not end the box";
            if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->done(-1);
        }
    });
}

} // namespace

TEST_F(MessageBoxTest, EscapeCloseAndEnterGiveTheSafeAnswerOfTheOwnQuestionWindow)
{
    for (const SafeAnswer safe : { SafeAnswer::Yes, SafeAnswer::No }) {
        for (const Key key : { Key::Escape, Key::Close, Key::Enter }) {
            // Six runs, each of the three keys with each safe answer.
            SCOPED_TRACE(std::string(nameOf(key)) + (safe == SafeAnswer::Yes ? ", safe Ja" : ", safe Nein"));
            pressWhenShown(key);
            EXPECT_EQ(FrageAnzeigen(QStringLiteral("Möchten Sie fortfahren ?"), safe), safe == SafeAnswer::Yes);
            // Whichever key answered, the shared window must be hidden again.
            EXPECT_TRUE(messageWindow().isHidden());
        }
    }
    // The explicit buttons still answer for themselves whatever the safe answer.
    whenShown([](MessageWindow& form) { QTest::mouseClick(form.m_noButton, Qt::LeftButton); });
    EXPECT_FALSE(FrageAnzeigen(QStringLiteral("Wiederherstellen?"), SafeAnswer::Yes));
    whenShown([](MessageWindow& form) { QTest::mouseClick(form.m_yesButton, Qt::LeftButton); });
    EXPECT_TRUE(FrageAnzeigen(QStringLiteral("Wirklich löschen?"), SafeAnswer::No));
    // A notice is still confirmed with Enter, and not by Escape.
    pressWhenShown(Key::Enter);
    EXPECT_TRUE(HinweisAnzeigen(QStringLiteral("Gespeichert.")));
    pressWhenShown(Key::Escape);
    // Escape on a notice returns false, while Enter confirms it with true.
    EXPECT_FALSE(HinweisAnzeigen(QStringLiteral("Gespeichert.")));
}

TEST_F(MessageBoxTest, EscapeCloseAndEnterGiveTheSafeAnswerOfTheStandardBox)
{
    Prompter& prompter = m_prompter;
    const struct {
        MsgButtons buttons;
        MsgResult safe;
        const char* name;
    } boxes[] = {
        { MsgButtons::YesNo, MsgResult::Yes, "Ja/Nein, safe Ja" },
        { MsgButtons::YesNo, MsgResult::No, "Ja/Nein, safe Nein" },
        { MsgButtons::YesNoCancel, MsgResult::Cancel, "Ja/Nein/Abbrechen, safe Abbrechen" },
        { MsgButtons::YesNoCancel, MsgResult::Yes, "Ja/Nein/Abbrechen, safe Ja" },
        { MsgButtons::YesNoCancel, MsgResult::No, "Ja/Nein/Abbrechen, safe Nein" },
    };
    // Fifteen runs, five button sets with their safe answers times three keys, each run going
    // through both message and captionedMessage.
    for (const auto& b : boxes) {
        for (const Key key : { Key::Escape, Key::Close, Key::Enter }) {
            SCOPED_TRACE(std::string(b.name) + ", " + nameOf(key));
            pressWhenShown(key);
            EXPECT_EQ(
                prompter.message(QStringLiteral("Änderungen speichern?"), MsgType::Confirmation, b.buttons, b.safe),
                b.safe);
            // The same through the box with a caption of its own.
            pressWhenShown(key);
            EXPECT_EQ(prompter.captionedMessage(QStringLiteral("Wiederherstellen?"), MsgType::Warning,
                          QStringLiteral("ACHTUNG"), b.buttons, b.safe),
                b.safe);
        }
    }
    // The confirmation shorthand asks the same box.
    pressWhenShown(Key::Escape);
    // Escape gives the safe Yes, so confirm returns true; below, closing gives the safe No and so
    // false.
    EXPECT_TRUE(prompter.confirm(QStringLiteral("Wiederherstellen?"), SafeAnswer::Yes));
    pressWhenShown(Key::Close);
    EXPECT_FALSE(prompter.confirm(QStringLiteral("Wirklich löschen?"), SafeAnswer::No));
}

// A question that comes on its own (after a start or a log-on, while a timekeeper may type blind)
// has no default button: Return and numbers leave it standing, whatever its safe answer; Escape and
// closing it give the safe answer, and its buttons answer for themselves.
TEST_F(MessageBoxTest, ADeliberateQuestionIsAnsweredByNoReturn)
{
    Prompter& prompter = m_prompter;
    for (const SafeAnswer safe : { SafeAnswer::Yes, SafeAnswer::No }) {
        for (const Key key : { Key::Escape, Key::Close }) {
            SCOPED_TRACE(std::string(nameOf(key)) + (safe == SafeAnswer::Yes ? ", safe Ja" : ", safe Nein"));
            bool stood = false;
            // Registered before pressWhenShown's timer, so both fire in the same modal loop and
            // this one tries digits, Return and Enter first.
            QTimer::singleShot(0, [&stood] {
                QWidget* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                for (const char c : { '1', '2' }) {
                    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                    QTest::keyClick(target, c);
                    QTest::keyClick(target, Qt::Key_Return);
                    // Both Return and the keypad Enter are tried after each digit.
                    QTest::keyClick(target, Qt::Key_Enter);
                }
                // True only if none of the six key presses ended the box.
                stood = QApplication::activeModalWidget() == box;
            });
            pressWhenShown(key);
            // The later Escape or close from pressWhenShown then ends the box with the safe
            // answer.
            EXPECT_EQ(prompter.confirmDeliberately(QStringLiteral("Sollen diese Einträge gesendet werden?"), safe),
                safe == SafeAnswer::Yes);
            EXPECT_TRUE(stood) << "Return answered the question";
        }
    }
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The standard box has no default button, so Return has nothing to press.
        EXPECT_EQ(box->defaultButton(), nullptr);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    // A click on Ja still answers true, although the safe answer is No.
    EXPECT_TRUE(prompter.confirmDeliberately(QStringLiteral("Sollen diese Einträge gesendet werden?"), SafeAnswer::No));
}
