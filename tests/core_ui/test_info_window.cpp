#include "core/ui/info_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

using namespace velocan;

TEST(InfoWindowTest, ShowsVersionBuildAndTheTimingFamilyWhenSet)
{
    const struct {
        const char* family;
        const char* line; // empty: the line stays hidden
    } cases[] = {
        { "", "" },
        { "QVX", "Für Zeitmesssystem \"Quadrel\"" },
        { "Zordex", "Für Zeitmesssystem \"Zordex & Pacemark\"" },
        { "PMK", "Für Zeitmesssystem \"Pacemark\"" },
    };
    const platform::TFileVersionInfo version;
    for (const auto& c : cases) {
        QPointer<InfoWindow> form = new InfoWindow(QString::fromUtf8(c.family));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Info"));
        EXPECT_EQ(form->m_versionLabel->text(), QStringLiteral("Version ") + version.ProductVersion());
        EXPECT_EQ(form->m_buildLabel->text(), QStringLiteral("Build ") + version.FileVersion());
        EXPECT_FALSE(version.ProductVersion().isEmpty());
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(form->m_timingFamilyLabel->isHidden(), line.isEmpty()) << c.family;
        if (!line.isEmpty()) {
            EXPECT_EQ(form->m_timingFamilyLabel->text(), line);
        }
        EXPECT_EQ(form->m_pictureLabel->pixmap().size(), QSize(76, 76));

        form->show();
        EXPECT_EQ(form->m_timingFamilyLabel->isVisible(), !line.isEmpty()) << c.family;
        form->close(); // closing frees the window
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }
}
