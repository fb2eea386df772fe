// Escape acts as the cancel button it is bound to, in windows that are no dialog as in dialogs.
#include "core/ui/escape_key.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace velocan;

namespace {

// Shows the window, makes it the active one and presses Escape in its edit, as a user would.
void pressEscapeIn(QWidget& window, QLineEdit* edit)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
}

struct CancelWindow {
    QWidget* content = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* cancel = nullptr;
    int clicks = 0;

    explicit CancelWindow(QWidget* parent)
    {
        content = new QWidget(parent);
        auto* layout = new QVBoxLayout(content);
        edit = new QLineEdit(content);
        cancel = new QPushButton(QStringLiteral("&Abbruch"), content);
        layout->addWidget(edit);
        layout->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, cancel, [this] { ++clicks; });
        bindEscapeTo(cancel);
    }
};

} // namespace

TEST(EscapeKeyTest, EscapeClicksTheCancelButtonOfAPlainWindowAndAMainWindow)
{
    QWidget plain;
    CancelWindow inPlain(&plain);
    (new QVBoxLayout(&plain))->addWidget(inPlain.content);
    pressEscapeIn(plain, inPlain.edit);
    EXPECT_EQ(inPlain.clicks, 1);

    QMainWindow main;
    CancelWindow inMain(&main);
    main.setCentralWidget(inMain.content);
    pressEscapeIn(main, inMain.edit);
    EXPECT_EQ(inMain.clicks, 1);
}

TEST(EscapeKeyTest, AHiddenOrDisabledCancelButtonLeavesEscapeAlone)
{
    for (const bool hidden : { true, false }) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        QWidget window;
        CancelWindow panel(&window);
        (new QVBoxLayout(&window))->addWidget(panel.content);
        if (hidden)
            panel.cancel->hide();
        else
            panel.cancel->setEnabled(false);
        pressEscapeIn(window, panel.edit);
        EXPECT_EQ(panel.clicks, 0);
        EXPECT_TRUE(window.isVisible());
    }
}

// In a dialog the button's own reaction runs instead of the plain reject: a cancel that asks
// first, or keeps the dialog open, does so on Escape too.
TEST(EscapeKeyTest, InADialogTheButtonsReactionReplacesThePlainReject)
{
    QDialog dialog;
    CancelWindow panel(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(panel.content);
    pressEscapeIn(dialog, panel.edit);
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_TRUE(dialog.isVisible()) << "the button keeps the dialog open";
}
