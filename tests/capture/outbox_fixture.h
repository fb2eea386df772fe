#pragma once

// What the tests of the station's list of results share: the server as a test plays it, an event,
// a run of the program on it, and detection processing over the list.
#include "capture/capture_recovery.h"
#include "capture/detection_processing.h"
#include "capture/result_outbox.h"
#include "capture/results_file.h"
#include "capture/timing_log.h"
#include "core/event_document.h"
#include "core/teilnehmerzeile.h"
#include "core/text_file.h"
#include "tests/network/socket_station.h"
#include "tests/support/test_session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velocan::outboxtest {

using sockettest::waitUntil;

// The server as a test plays it: connected or not, replying at once or when told.
class ServerLink : public ResultLink {
public:
    bool connected = true;
    bool replies = true;
    bool refuses = false; // the server refuses what it is sent (its disk is full)
    QList<NetzAnfrage> sent;
    QList<std::function<void(std::optional<NetzAntwort>)>> waiting;
    // Per request that got no reply at once, in the order sent: its reply after the waiting
    // time, saying "stored".
    QList<std::function<void()>> lateStored;

    bool isConnected() const override { return connected; }
    void sendAndAwait(SentRequest request, int, const QObject*, OutcomeCallback done) override
    {
        sent.append(request.anfrage);
        const auto reply = [request, done](std::optional<NetzAntwort> a) { done(ergebnisAusgang(request, a)); };
        if (!connected) {
            ReplyOutcome o = ergebnisAusgang(request, std::nullopt);
            o.kind = ReplyOutcome::Kind::NotSent;
            done(o);
        } else if (replies) {
            reply(refuses ? refused(request.anfrage.Startnummer) : stored(request.anfrage.Startnummer));
        } else {
            waiting.append(reply);
            lateStored.append([request, done] {
                ReplyOutcome o = ergebnisAusgang(request, stored(request.anfrage.Startnummer));
                o.kind = ReplyOutcome::Kind::Late;
                done(o);
            });
        }
    }
    qint32 clientId() const override { return 0; }
    bool hasDisplayStations() const override { return false; }
    bool readyForDisplayStations() const override { return true; }
    void sendToDisplayStations(const NetzAntwort&) override { }

    static NetzAntwort stored(qint32 nr)
    {
        NetzAntwort a;
        a.Antwort = QStringLiteral("Einzelergebnis");
        a.Startnummer = nr;
        return a;
    }
    static NetzAntwort refused(qint32 nr)
    {
        NetzAntwort a;
        a.Antwort = replies::ErrorCode4.toString();
        a.Startnummer = nr;
        return a;
    }
    // The oldest request waiting gets its reply, or its time-out.
    void answer(qint32 nr) { waiting.takeFirst()(stored(nr)); }
    void expire() { waiting.takeFirst()(std::nullopt); }
    QStringList values() const
    {
        QStringList v;
        for (const NetzAnfrage& a : sent)
            v << QStringLiteral("%1 %2 %3").arg(a.Befehl).arg(a.Startnummer).arg(a.Name);
        return v;
    }
};

inline QString participant(int nr, const QString& leistung = QStringLiteral("99:99:99,99"))
{
    Teilnehmerzeile z;
    z.Startnummer = QString::number(nr);
    z.Vorname = QStringLiteral("Vorname%1").arg(nr);
    z.Name = QStringLiteral("Name%1").arg(nr);
    z.Wettbewerb = QStringLiteral("10 km");
    z.Altersklasse = QStringLiteral("M30");
    z.Leistung = leistung;
    return z.toLine();
}

// One course without split points starting at 0:00 on the timing clock.
inline QStringList eventLines(const QString& name, const QString& datum, const QStringList& teilnehmer)
{
    return QStringList { "VELOCAN - WETTKAMPFDATEI[10]", "[Veranstaltung]", name, "LAC", "Ort", datum, "0", "0",
        "False;0", "0", "0", "[Altersklassenmapping]", "[Startgeldsaetze]", "[Startgeldkorrektur]", "[Nummernkreise]",
        "False", "[Klassen]", "[Wettbewerbe]", "10 km", "1;0;0;00:00;0;0;0;", "0:00:00,0;0;0;", "M30", "[----------]",
        "[Sonderwertung]", "[Mannschaftswertung]", "[Negativliste]", "[Teilnehmer]" }
    + teilnehmer + QStringList { "[Ende]" };
}

inline NetzAnfrage chip(qint32 nr, const QString& zeit) { return DetectionProcessing::chipErgebnis(nr, zeit); }

inline NetzAnfrage loeschung(qint32 nr)
{
    NetzAnfrage a;
    a.Befehl = commands::LoeschErgebnis.toString();
    a.Startnummer = nr;
    a.Name = QStringLiteral("99:99:99,99;");
    return a;
}

// One run of the program on the event: a session of its own over the same program folder and
// event file. As the main program does, the session's lists follow the event from the start, the
// event is opened, and what its list took over is said at the opening.
struct ProgramRun {
    using Responder = std::function<MsgResult(const test::ScriptedPrompter::Prompt&)>;
    test::TestSession t;
    ServerLink link;
    QObject owner;

    // With `server`, the station is a workstation logged on to that server, and the event is the
    // server's.
    ProgramRun(const QString& programFolder, const QString& eventPath, const QStringList& lines,
        const Responder& responder = {}, const QString& server = {})
    {
        t.state().ProgrammPfad = programFolder;
        if (!server.isEmpty()) {
            t.state().Netzmodus = NetworkRole::Client;
            t.session.client().setServerName(server);
        }
        // Every question gets Escape unless a test says otherwise.
        t.prompter.setResponder(responder ? responder : [](const test::ScriptedPrompter::Prompt& p) { return p.safe; });
        ResultOutbox::einrichten(t.session);
        t.document().adopt(eventPath, lines, {});
        ResultOutbox& o = ResultOutbox::of(t.session);
        o.setLink(&owner, &link);
        o.uebernahmeMelden();
    }
    ResultOutbox& outbox()
    {
        ResultOutbox& o = ResultOutbox::of(t.session);
        o.setLink(&owner, &link);
        return o;
    }
    QStringList prompts() { return t.prompter.texts(); }
};

class ResultOutboxTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString programFolder;
    QString eventPath;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        programFolder = home.path() + u'/';
        ASSERT_TRUE(QDir(home.path()).mkpath("Daten"));
        eventPath = home.filePath("Daten/Lauf.vca");
    }
    QString outboxFile(const QString& event) const
    {
        return capturerecovery::path(programFolder, event, capturerecovery::kOutbox);
    }
    QStringList outboxFiles() const
    {
        return QDir(programFolder).entryList({ "~Ergebnisausgang_*" }, QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// What the timing window shows in its notices.
struct NoticeView : DetectionView {
    QStringList notices;
    void notice(const QString& text) override { notices.append(text); }
};

class ProcessingWithOutbox : public ResultOutboxTest {
protected:
    std::unique_ptr<ProgramRun> run;
    ResultsFile zeiten;
    ResultsFile fehler;
    TimingLog log;
    NoticeView view;
    QDateTime now { QDate(2024, 12, 31), QTime(10, 0) };
    std::unique_ptr<DetectionProcessing> dp;

    void SetUp() override
    {
        ResultOutboxTest::SetUp();
        const QStringList lines = eventLines("Silvesterlauf", "31.12.2024", { participant(123), participant(124) });
        ASSERT_TRUE(textfile::writeLines(eventPath, lines));
        run = std::make_unique<ProgramRun>(programFolder, eventPath, lines);
        run->t.state().ZeitmessStrecken = QStringList { "10 km" };
        run->t.state().ZeitmessPunkte = QStringList { "1" };
        zeiten.setPath(Zeitdateiname(eventPath));
        fehler.setPath(Fehlerdateiname(eventPath));
        log.setPath(Logdateiname(eventPath));
        ASSERT_TRUE(zeiten.clear().ok());
        ASSERT_TRUE(fehler.clear().ok());
        ASSERT_TRUE(log.load().ok());
        dp = std::make_unique<DetectionProcessing>(
            run->t.session, zeiten, fehler, log, run->link, view, [this] { return now; });
    }
    void feed(const QString& line)
    {
        dp->appendLine(line);
        dp->processQueue();
    }
};

} // namespace velocan::outboxtest
