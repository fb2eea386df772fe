/*
 * Checks the info window's texts, picture and timing-family line for every family, and that
 * closing the window deletes it.
 */
#include "core/ui/info_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

using namespace velocan;

TEST(InfoWindowTest, ShowsVersionBuildAndTheTimingFamilyWhenSet)
{
    const struct {
        TimingFamily family;
        const char* line; // empty: the line stays hidden
    } cases[] = {
        { TimingFamily::Keine, "" },
        { TimingFamily::QVX, "Für Zeitmesssystem \"Quadrel\"" },
        { TimingFamily::Zordex, "Für Zeitmesssystem \"Zordex & Pacemark\"" },
        { TimingFamily::PMK, "Für Zeitmesssystem \"Pacemark\"" },
    };
    for (const auto& c : cases) {
        // QPointer becomes null once the window is deleted, which the end of the loop checks.
        QPointer<InfoWindow> form = new InfoWindow(c.family);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Info"));
        // Version 10.0 of the program; the build line adds the patch level and the build number
        // that a release build sets (0 by default).
        EXPECT_EQ(form->m_versionLabel->text(), QStringLiteral("Version 10.0"));
        // The build text must be the version followed by a patch level of 0 and any build number.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Build 10\\.0\\.0\\.\\d+$"))
                        .match(form->m_buildLabel->text())
                        .hasMatch())
            << form->m_buildLabel->text().toStdString();
        const QString line = QString::fromUtf8(c.line);
        // Before the window is shown, isHidden tells whether the window hid the line itself; it
        // must be hidden exactly for Keine.
        EXPECT_EQ(form->m_timingFamilyLabel->isHidden(), line.isEmpty()) << c.line;
        if (!line.isEmpty()) {
            EXPECT_EQ(form->m_timingFamilyLabel->text(), line);
        }
        EXPECT_EQ(form->m_pictureLabel->pixmap().size(), QSize(76, 76));

        form->show();
        EXPECT_EQ(form->m_timingFamilyLabel->isVisible(), !line.isEmpty()) << c.line;
        form->close(); // closing frees the window
        // Runs the pending deferred deletes now, because the test has no event loop to run them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
}
