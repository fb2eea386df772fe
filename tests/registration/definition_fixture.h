#pragma once

#include "core/text_file.h"
#include "tests/support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace velocan::test {

// The sample event with every definition section filled (tests/data/definition_event.vca).
inline QStringList definitionEvent()
{
    QStringList lines;
    const auto status = textfile::readLines(testDataFile(QStringLiteral("definition_event.vca")), lines);
    EXPECT_TRUE(status.ok()) << status.message.toStdString();
    return lines;
}

// Lines [from, to) of the section that begins with `header` (header excluded).
inline QStringList sectionOf(const QStringList& lines, const QString& header)
{
    const qsizetype h = lines.indexOf(header);
    qsizetype e = h + 1;
    while (e < lines.size()
        && !(lines.at(e).startsWith(u'[') && lines.at(e).endsWith(u']') && !lines.at(e).startsWith(QStringLiteral("[-"))
            && !lines.at(e).at(1).isDigit()))
        ++e;
    return lines.mid(h + 1, e - h - 1);
}

} // namespace velocan::test
