#pragma once

// An event served by the test's own station: its client is connected to its own server part, so
// the requests of the correction windows reach the event file as in the program.
#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/network/server_sockets.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "tests/network/socket_station.h"
#include "tests/support/event_server.h"
#include "tests/support/test_session.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace velocan::correctiontest {

inline QString participant(int nr, const QString& wettbewerb, const QString& verein = QStringLiteral("LG Nord"))
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(nr);
    z.Vorname = QStringLiteral("Vorname%1").arg(nr);
    z.Name = QStringLiteral("Name%1").arg(nr);
    z.Verein = verein;
    z.Wettbewerb = wettbewerb;
    z.Altersklasse = QStringLiteral("M30");
    return z.toLine();
}

// 10K: one split, course start 0:10:00,0. HM: net timing with two splits.
inline const QStringList kZeitWettbewerbe { "10K", "1;0;0;00:00;0;", "0:10:00,0;1;0;", "M30", "[----------]", "HM",
    "1;0;0;00:00;0;", "0:00:00,0;2;1;", "M30", "[----------]" };
// An hour run in metres with one team scoring.
inline const QStringList kStundenlauf { "Stundenlauf", "3;0;0;00:00;0;", "0:00:00,0;0;0;", "M30", "[----------]" };

inline QStringList eventLines(
    const QStringList& wettbewerbe, const QStringList& teilnehmer, const QStringList& mannschaften = {})
{
    QStringList l { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", "Stadtlauf", "TSV Nord", "Nordstadt",
        "01.05.2024", "0", "2", "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]",
        "[Startgeldkorrektur]", "[Nummernkreise]", "False", "[Klassen]", "[Wettbewerbe]" };
    l << wettbewerbe << "[Sonderwertung]"
      << "[Mannschaftswertung]" << mannschaften << "[Negativliste]"
      << "[Teilnehmer]" << teilnehmer << "[Ende]";
    return l;
}

class ServedEvent : public ::testing::Test {
protected:
    test::TestSession t;
    QTemporaryDir dir;
    QString path;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        t.state().ProgrammPfad = dir.path() + u'/';
        t.state().Zeitmessfamilie = TimingFamily::Zordex;
    }
    void serve(const QStringList& lines)
    {
        path = dir.filePath("Lauf.vca");
        ASSERT_TRUE(textfile::writeLines(path, lines));
        t.document().adopt(path, lines, {});
        ServerSockets& sockets = t.session.serverSockets();
        ASSERT_TRUE(sockets.listen(ServerPort::Requests));
        t.session.client().connectToServer("localhost", sockets.serverPort(ServerPort::Requests));
        ASSERT_TRUE(sockettest::waitUntil([&] { return t.session.client().ClientID() == 0; }));
    }
    // The performance field of a participant line in the event document.
    QString leistung(int nr) const
    {
        const int i = t.session.document().participantIndex(nr);
        return i < 0 ? QString() : Teilnehmerzeile::parse(t.session.document().Wettkampfdatei().at(i)).Leistung;
    }
    bool waitForLeistung(int nr, const QString& text)
    {
        return sockettest::waitUntil([&] { return leistung(nr) == text; });
    }
    // Whether the saved event file holds the performance (the server saves after each request).
    QString leistungAufPlatte(int nr) const
    {
        QStringList lines;
        const velocan::Status read = textfile::readLines(path, lines);
        EXPECT_TRUE(read.ok() || read.error == velocan::Status::Error::NotFound)
            << read.message.toStdString(); // none: empty
        for (const QString& l : lines)
            if (l.startsWith(QString::number(nr) + u';'))
                return Teilnehmerzeile::parse(l).Leistung;
        return {};
    }
};

// A server part in a process of its own, serving the event file at its path, with the session's
// client connected to it: a test stops it (a busy or hanging server), lets it go on, or kills it.
class ServerProcess {
public:
    ~ServerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // `environment`: the process's own, e.g. with a disk fault (tests/support/io_fault.h).
    [[nodiscard]] bool start(const QString& eventPath, test::TestSession& t,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        const quint16 port = test::startServerProcess(m_process, QStringLiteral(VELOCAN_SERVER_PROCESS), { eventPath });
        if (port == 0)
            return false;
        m_port = port;
        t.session.client().resetClientID();
        t.session.client().connectToServer(QStringLiteral("127.0.0.1"), port);
        return sockettest::waitUntil([&] { return t.session.client().ClientID() >= 0; });
    }
    // The port it serves on, for another station to log on.
    quint16 port() const { return m_port; }
    void stop() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    void signal(int number) { ASSERT_EQ(::kill(static_cast<pid_t>(m_process.processId()), number), 0); }

    QProcess m_process;
    quint16 m_port = 0;
};

using test::typeAtFocus;

// A lap record of an hour run at 400 m: `runden` laps and `rest` metres after them.
inline TRundenSatz lapRecord(qint32 nr, int runden = 25, float rest = 150.0F)
{
    TRundenSatz r;
    r.Startnr = nr;
    r.Disziplin = QStringLiteral("Stundenlauf");
    r.Charakter = 3;
    r.Rundenlaenge = 400.0F;
    r.Runden = runden;
    r.Restmeter = rest;
    r.Gesamtstrecke = static_cast<float>(runden) * 400.0F + rest;
    return r;
}

inline double tage(qint64 ms) { return timingrecords::millisecondsToDays(ms); }
inline qint64 ms(double tage) { return tage == 0.0 ? 0 : timingrecords::daysToMilliseconds(tage).value_or(-1); }

} // namespace velocan::correctiontest
