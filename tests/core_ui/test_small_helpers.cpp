#include "core/ui/small_helpers.h"

#include "platform/desktop_document_opener.h"
#include "tests/support/test_session.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

using namespace velocan;

TEST(SmallHelpersTest, BeschriftungKuerzenCutsJustPastTheWidthAndAddsDots)
{
    const QString caption = QStringLiteral("Altersklassenwertung - Allgemein");
    QLabel probe;
    probe.setText(caption);
    ASSERT_GT(probe.sizeHint().width(), 160) << "the caption must be too wide for this test";

    QLabel label(caption);
    BeschriftungKuerzen(&label, 168);
    const QString text = label.text();
    ASSERT_TRUE(text.endsWith(QStringLiteral("...")));
    const QString kept = text.chopped(3);
    EXPECT_TRUE(caption.startsWith(kept));
    // Kept up to the first character that made it wider than 160 pixels, and no further.
    probe.setText(kept);
    EXPECT_GT(probe.sizeHint().width(), 160);
    probe.setText(kept.chopped(1));
    EXPECT_LE(probe.sizeHint().width(), 160);
    EXPECT_EQ(label.width(), label.sizeHint().width()) << "the label sizes itself to the new caption";

    // A caption that fits is left alone rather than given dots it does not need.
    QLabel shortLabel(QStringLiteral("Männer"));
    BeschriftungKuerzen(&shortLabel, 168);
    EXPECT_EQ(shortLabel.text(), QStringLiteral("Männer"));
}

TEST(SmallHelpersTest, DateiOeffnenReportsAFailureWithTheNotice)
{
    test::TestSession services;
    EXPECT_TRUE(services.session.DateiOeffnen(QStringLiteral("/tmp/Ergebnisliste.pdf")));
    EXPECT_TRUE(services.prompter.texts().isEmpty());

    services.opener.setResult(false);
    EXPECT_FALSE(services.session.DateiOeffnen(QStringLiteral("/tmp/Ergebnisliste.pdf")));
    EXPECT_EQ(services.prompter.notices(), QStringList { QStringLiteral("Es ist ein Fehler aufgetreten") });
    EXPECT_EQ(services.opener.opened().size(), 2);
}

TEST(SmallHelpersTest, DesktopOpenerRefusesAMissingFile)
{
    // The desktop hands any path to its opener and reports success; a missing file must fail.
    QTemporaryDir dir;
    platform::DesktopDocumentOpener opener;
    EXPECT_FALSE(opener.open(dir.filePath(QStringLiteral("Fehlt.pdf"))));
    EXPECT_FALSE(opener.open(dir.path()));
    EXPECT_FALSE(opener.open(QString()));
}

TEST(SmallHelpersTest, RechnernameLesenGivesTheHostName) { EXPECT_FALSE(RechnernameLesen().isEmpty()); }
