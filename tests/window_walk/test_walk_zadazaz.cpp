// The finish-order recorder's window and its dialogs, with the event's start numbers checked and a
// list of five-digit numbers typed: no text is shown only in part.
#include "core/text_file.h"
#include "finishrecorder/ui/finish_recorder_window.h"
#include "finishrecorder/ui/start_number_edit.h"
#include "tests/support/event_generator.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/test_session.h"
#include "tests/window_walk/walk_report.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace velocan::test {
namespace {

    TEST(WindowWalkZadazaz, TheWindowAndItsDialogsShowTheirTextsWhole)
    {
        setUpLikeTheProgram(QStringLiteral("Zadazaz"));
        TempProgramFolder folder;
        TestSession services;
        const QString path = folder.file(QStringLiteral("Daten/Zieleinlauf.vca"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(textfile::writeLines(path, generateEvent(200, 37)).ok());

        for (const QString& eventPath : { QString(), path }) {
            SCOPED_TRACE(eventPath.isEmpty() ? "without the check" : "with the check");
            FinishRecorderWindow form(services.session, eventPath,
                FinishOrderRecorder::FileDialogs {
                    [] { return QString(); }, [] { return QString(); }, [] { return QString(); } });
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            // Numbers the event does not know are taken after the question, answered "Ja".
            for (const char* number : { "12345", "23456", "7", "34567" }) {
                QTest::keyClicks(form.m_startNumberEdit, QString::fromLatin1(number));
                QTest::keyClick(form.m_startNumberEdit, Qt::Key_Return);
            }
            form.m_finishGrid->selectRow(1);

            WindowWalker walker;
            walker.check(&form);
            for (QPushButton* button : { form.m_changeButton, form.m_insertButton })
                walker.walk(button->objectName(), [button] { QTest::mouseClick(button, Qt::LeftButton); });
            expectNoCutTexts(walker, 3);
        }
    }

} // namespace
} // namespace velocan::test
