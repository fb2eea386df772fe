#pragma once

#include "core/text_file.h"
#include "registration/import/import_checks.h"
#include "registration/import/import_grid.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace velocan::test {

inline QString fixture(const QString& name) { return QStringLiteral(VELOCAN_IMPORT_FIXTURES "/") + name; }

inline QStringList fixtureLines(const QString& name)
{
    QStringList lines;
    const textfile::Status status = textfile::readLines(fixture(name), lines);
    EXPECT_TRUE(status.ok()) << status.message.toStdString();
    return lines;
}

// The clock year the checks are run with, so that ages do not move with the calendar.
inline constexpr int kYear = 2026;

// Reads an import file into a grid with the given headings and checks every row, as the window
// does after opening a file.
inline registrationimport::ImportGrid checkedGrid(const QStringList& eventLines, const QString& file,
    const QString& separator, const QStringList& headings, bool* faulty = nullptr)
{
    using namespace registrationimport;
    QStringList lines;
    EXPECT_TRUE(readImportFile(fixture(file), lines).ok());
    EXPECT_TRUE(missingHeadings(lines.value(0), separator, headings).isEmpty());
    ImportGrid grid;
    grid.headings = headings;
    grid.rows = readRows(lines, separator, columnMap(lines.value(0), separator, headings));
    const bool anyFault = RowChecks(eventLines, kYear).checkAll(grid);
    if (faulty)
        *faulty = anyFault;
    return grid;
}

} // namespace velocan::test
