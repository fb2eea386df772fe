// The registration export: field order, fee amounts, sex letters, DNS and DNF, scoring marks and
// the bytes of the written file.
#include "core/text_file.h"
#include "registration/import/registration_export.h"
#include "tests/registration_import/import_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velocan::test {
namespace {

    using namespace registrationexport;

    TEST(RegistrationExport, FieldsFollowTheFieldListWhateverTheChoiceOrder)
    {
        // The source holds the standard fields plus one special-scoring entry.
        QStringList source = standardFields() + QStringList { "[1] Firmenlauf" };
        QStringList chosen;
        moveField("[1] Firmenlauf", source, chosen);
        // The window passes an entry of the source list itself.
        moveField(source.at(source.indexOf("Verein")), source, chosen);
        moveField(source.at(0), source, chosen);
        // The order follows the field list, not the order of choice: "[1] Firmenlauf" was moved
        // first but ends last.
        EXPECT_EQ(chosen, QStringList({ "Startnummer", "Verein", "[1] Firmenlauf" }));
        moveField("Verein", chosen, source);
        // Moving a field back returns it to its own index among the standard fields. It is not
        // appended at the end.
        EXPECT_EQ(source.indexOf("Verein"), 4) << "back in its place among the standard fields";
    }

    TEST(RegistrationExport, FeeAmounts)
    {
        // In these cases, a zero braced part leaves the amount before the braces, and a non-zero
        // braced part gives the amount. Leading zeros are dropped ("08,00" becomes "8,00"), and
        // empty or unreadable text gives "0,00".
        const struct {
            const char* fee;
            const char* amount;
        } cases[] = { { "12,50{00,00}", "12,50" }, { "12,50{-12,50}", "-12,50" }, { "20,00{-05,00}", "-5,00" },
            { "-12,00", "-12,00" }, { "08,00", "8,00" }, { "", "0,00" }, { "abc{x}", "0,00" } };
        for (const auto& c : cases)
            EXPECT_EQ(feeAmount(QString::fromUtf8(c.fee)), QString::fromUtf8(c.amount)) << c.fee;
    }

    TEST(RegistrationExport, FileBytesMatchTheStoredExport)
    {
        const QStringList event = fixtureLines("aktuell.vca");
        QStringList source = standardFields() + specialScoringFields(event);
        ExportOptions o;
        // The loop runs over a copy, because moveField removes each entry from source while the
        // loop runs.
        for (const QString& f : QStringList(source))
            moveField(f, source, o.fields);
        o.fields.removeAll("[1001] Teamwertung");
        o.competitions = { "10K", "5K" };
        o.separator = ",";
        o.skipWithoutResult = false;
        // These options need result records, so one split record of runner 100 is passed along.
        EXPECT_TRUE(needsResults(event, o));
        TZwischenZeiten split;
        split.Startnr = 100;
        split.Status = "Zwzeit";
        const QStringList lines = exportLines(event, { split }, o);

        QTemporaryDir dir;
        const QString path = dir.filePath("export.txt");
        ASSERT_TRUE(writeExport(path, lines).ok());
        QFile written(path);
        QFile expected(fixture("export_erwartet.txt"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        // On a mismatch, the produced lines are printed to show where the bytes differ.
        EXPECT_EQ(written.readAll(), expected.readAll()) << lines.join('\n').toStdString();

        // Runners without result are left out when asked.
        o.skipWithoutResult = true;
        // Headings are switched off, so the size counts only runner lines. Only runners 7 and 200
        // remain when no records are passed.
        o.withHeadings = false;
        const QStringList finished = exportLines(event, {}, o);
        ASSERT_EQ(finished.size(), 2);
        EXPECT_TRUE(finished.at(0).startsWith("7,"));
        EXPECT_TRUE(finished.at(1).startsWith("200,"));
    }

} // namespace
} // namespace velocan::test
