// The main window of a test with two events and every file of each (EventPair): event A open, its
// files at its path; the stand-in for the outside FTP program in the program folder; the ways a
// user makes another event the open one.
#pragma once

#include "core/admin/ftp_hand_off.h"
#include "core/event_document.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "shell/main_window.h"
#include "tests/apps/main_window_driver.h"
#include "tests/event_switch/event_pair.h"
#include "tests/network/socket_station.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace velocan::test {

class SwitchDriver : public MainWindowDriver {
protected:
    std::unique_ptr<EventPair> m_pair;

    void SetUp() override
    {
        // The window's FTP hand-off and its stand-in meet on names of this test only.
        qputenv("VELOCAN_MESSAGE_SCOPE", QUuid::createUuid().toString(QUuid::Id128).left(12).toLatin1());
        qputenv("FAKE_TRANSFIX_RECORD", m_folder.file(QStringLiteral("aufrufe.txt")).toLocal8Bit());
        qunsetenv("FAKE_TRANSFIX_DOWNLOAD");
        qunsetenv("FAKE_TRANSFIX_SAY");
    }
    void TearDown() override
    {
        m_window.reset();
        qunsetenv("VELOCAN_MESSAGE_SCOPE");
        qunsetenv("FAKE_TRANSFIX_RECORD");
        qunsetenv("FAKE_TRANSFIX_DOWNLOAD");
        qunsetenv("FAKE_TRANSFIX_SAY");
    }

    // The window with event A open from its files, B in a folder of its own.
    MainWindow& create()
    {
        m_window.reset();
        // Each run on fresh files: the data folder, the stick, and what the program folder kept.
        for (const char* folder : { "Daten", "Stick", "web" })
            QDir(m_folder.file(QString::fromLatin1(folder))).removeRecursively();
        for (const QString& kept :
            QDir(m_folder.path()).entryList({ QStringLiteral("~Zeitmessprotokoll_*") }, QDir::Files | QDir::Hidden))
            QFile::remove(m_folder.file(kept));
        QFile::remove(m_folder.file(QStringLiteral("aufrufe.txt")));
        m_pair = std::make_unique<EventPair>(
            m_folder.file(QStringLiteral("Daten")), m_folder.file(QStringLiteral("Stick")));
        EXPECT_TRUE(m_pair->writeBoth());
        m_window = std::make_unique<MainWindow>(m_services.session, m_folder.path());
        m_window->state().ZeitmessHinweis = false;
        EXPECT_TRUE(m_window->OpenEvent(m_pair->a));
        m_window->show();
        activate(m_window.get());
        m_services.prompter.clear();
        return *m_window;
    }

    EventDocument& document() { return m_services.session.document(); }
    QString openName() { return document().Wettkampfdatei().value(2); }
    FtpHandOff& ftp() { return *m_window->findChild<FtpHandOff*>(); }

    // The stand-in FTP program in the program folder; a download brings `download` (none: the
    // file stays as it is) and says it is complete.
    void installTransfix(int intervalMs = 600000)
    {
        const QString target = m_folder.file(QStringLiteral("Transfix"));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELOCAN_FAKE_TRANSFIX), target));
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
        ASSERT_TRUE(m_services.session.settings().set(keys::FTP::Intervall, intervalMs));
        qputenv("FAKE_TRANSFIX_SAY", "Velocan Download complete");
    }
    void downloadBrings(const QString& file)
    {
        if (file.isEmpty())
            qunsetenv("FAKE_TRANSFIX_DOWNLOAD");
        else
            qputenv("FAKE_TRANSFIX_DOWNLOAD", file.toLocal8Bit());
    }
    int transfixStarts() const
    {
        QFile file(m_folder.file(QStringLiteral("aufrufe.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(QString::fromUtf8(file.readAll()).count(u'\n'));
    }
    QStringList ftpLog() const
    {
        QStringList lines;
        (void)textfile::readLines(m_pair->folder + QStringLiteral("/FTPLog.log"), lines);
        return lines;
    }

    // "Online > Daten-Download" by its keys: "Online" has no letter of its own, it is reached from
    // "Inf&o" beside it; "Daten-Download" is its last item.
    void switchDownload()
    {
        activate(m_window.get());
        QTest::keyClick(m_window.get(), Qt::Key_O, Qt::AltModifier);
        auto* info = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(info, nullptr);
        QTest::keyClick(info, Qt::Key_Left);
        auto* online = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(online, nullptr);
        ASSERT_EQ(online->objectName(), QStringLiteral("Online1"));
        QTest::keyClick(online, Qt::Key_Up);
        ASSERT_EQ(online->activeAction(), m_window->menuItem(QStringLiteral("DatenDownload1")));
        QTest::keyClick(online, Qt::Key_Return);
    }
    // Switches "Daten-Download" and waits until the download it starts at once is settled.
    bool switchDownloadAndSettle()
    {
        QSignalSpy settled(&ftp(), &FtpHandOff::downloadSettled);
        switchDownload();
        return settled.count() > 0 || settled.wait(20000);
    }
};

} // namespace velocan::test
