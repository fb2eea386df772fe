// Right after a log-on (or a start) the station's list of results says what it found for the event
// on its own, when it first sends, while no capture window is open yet and a timekeeper may already
// type numbers blind. With the program's own boxes (no script): what it states ("… erneut gesendet")
// stands beside and takes no key, so that the numbers typed reach the field that has the keyboard;
// a question about a kept value is answered by no Return typed for something else, only by its own
// keys (Escape keeps the event's value).
#include "core/ui/dialog_prompter.h"
#include "tests/capture/outbox_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace velocan;

namespace {

using namespace velocan::outboxtest;

// A session whose prompts are the program's own windows.
struct DialogSession {
    QTemporaryDir settingsFolder;
    platform::SilentSound sound;
    DialogPrompter prompter { sound };
    platform::FakeProcessLauncher launcher;
    platform::FakeDocumentOpener opener;
    Session session { prompter, sound, launcher, opener };

    DialogSession()
    {
        session.setNetworkPorts(NetworkPorts::loopbackSystemChosen());
        session.settings().setFile(settingsFolder.filePath(QStringLiteral("Velocan.Ini")));
    }
};

// The timekeeper's keys: each goes to the widget that has the keyboard at that moment, as keys
// typed blind do.
void typeBlind(const QString& keys)
{
    for (const QChar c : keys) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeModalWidget();
        if (!target)
            continue;
        if (c == u'\n')
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClick(target, c.toLatin1());
    }
}

class KeptValuesAfterLogOn : public ResultOutboxTest {
protected:
    DialogSession d;
    ServerLink link;
    QObject owner;
    QWidget window; // the field a timekeeper types numbers into
    QLineEdit* field = nullptr;

    void SetUp() override
    {
        ResultOutboxTest::SetUp();
        d.session.state().ProgrammPfad = programFolder;
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible())
                w->close();
    }
    // The event as the log-on opens it: its list takes over what the program folder keeps, and
    // says so on its own from the event loop.
    void logOn(const QStringList& lines)
    {
        ASSERT_TRUE(textfile::writeLines(eventPath, lines).ok());
        ResultOutbox::einrichten(d.session);
        d.session.document().adopt(eventPath, lines, {});
        ResultOutbox::of(d.session).setLink(&owner, &link);
    }
    void keep(int nr, const QString& zeit, const QString& grundlage)
    {
        ASSERT_TRUE(capturerecovery::write(outboxFile(eventPath),
            capturerecovery::Veranstaltung::aus(eventPath,
                eventLines("Silvesterlauf", "31.12.2024", { participant(7), participant(11), participant(4) })),
            { QStringLiteral("+1;%1;chipErgebnis;0;%2;45657.375;%3;").arg(nr).arg(grundlage, zeit) })
                        .ok());
    }
};

// 7's kept finish goes again after the log-on, and the list says so: the numbers typed meanwhile
// ("11", Return, "4", Return) all reach the field, and the statement stands until it is read.
TEST_F(KeptValuesAfterLogOn, WhatTheListStatesTakesNoKeyTypedBlind)
{
    keep(7, QStringLiteral("00:41:00,0"), QStringLiteral("99:99:99,99"));
    QStringList entered;
    QObject::connect(field, &QLineEdit::returnPressed, field, [&] {
        entered << field->text();
        field->clear();
    });
    // The keys come as soon as the list has said it, whatever stands then.
    std::function<void(int)> whenSaid = [&](int tries) {
        bool said = QApplication::activeModalWidget() != nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            said = said || ((qobject_cast<MessageWindow*>(w) || qobject_cast<QMessageBox*>(w)) && w->isVisible());
        if (!said) {
            if (tries < 200)
                QTimer::singleShot(10, [&, tries] { whenSaid(tries + 1); });
            return;
        }
        typeBlind(QStringLiteral("11\n4\n"));
        // A box the keys did not end would hold the test: ended as a failure.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a box took the keys";
            box->done(QDialog::Rejected);
        }
    };
    QTimer::singleShot(0, [&] { whenSaid(0); });
    logOn(eventLines("Silvesterlauf", "31.12.2024", { participant(7), participant(11), participant(4) }));
    ASSERT_TRUE(waitUntil([&] { return link.sent.size() == 1; }));
    waitUntil([&] { return entered.size() == 2; }, 2000);
    EXPECT_EQ(entered, (QStringList { "11", "4" }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible())
            shown << m->text();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.join(u'|').contains(QStringLiteral("Sie werden jetzt erneut gesendet")))
        << qPrintable(shown.join(u'|'));
}

// Meanwhile another station stored 0:45:00,0 for 7: the list asks before its kept finish goes over
// it. Returns and numbers typed blind leave the question standing; Escape answers it, and the
// event's value stays.
TEST_F(KeptValuesAfterLogOn, AQuestionAboutAKeptValueIsAnsweredByNoReturnTypedBlind)
{
    keep(7, QStringLiteral("00:41:00,0"), QStringLiteral("99:99:99,99"));
    bool stoodAfterReturns = false;
    QString asked;
    std::function<void(int)> whenAsked = [&](int tries) {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            if (tries < 200)
                QTimer::singleShot(10, [&, tries] { whenAsked(tries + 1); });
            return;
        }
        asked = box->windowTitle();
        typeBlind(QStringLiteral("\n11\n\n4\n"));
        stoodAfterReturns = QApplication::activeModalWidget() == box && box->isVisible();
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, Qt::Key_Escape);
    };
    QTimer::singleShot(0, [&] { whenAsked(0); });
    logOn(eventLines("Silvesterlauf", "31.12.2024",
        { participant(7, QStringLiteral("00:45:00,0")), participant(11), participant(4) }));
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(asked, QStringLiteral("Bestätigen"));
    EXPECT_TRUE(stoodAfterReturns) << "a Return typed blind answered the question";
    EXPECT_TRUE(waitUntil([&] { return ResultOutbox::of(d.session).anzahl() == 0; }));
    EXPECT_TRUE(link.sent.isEmpty()) << "the event's 0:45:00,0 stays";
}

} // namespace
