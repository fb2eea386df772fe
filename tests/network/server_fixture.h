#pragma once

#include "core/event_document.h"
#include "core/network/server_requests.h"

#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace velocan::servertest {

inline constexpr ConnectionId kSender = 7;
inline constexpr qint32 kSenderClientId = 3;
QHostAddress senderAddress(); // 192.168.0.7

// A reply as the tests compare it: its word and fields, its recipients and its pause.
struct Sent {
    QString antwort;
    QList<ServerPort> to; // empty: the sending connection only
    qint32 startnummer = 0;
    qint32 nummer2 = 0;
    qint32 anzahl = 0;
    QString zusatztext = {};
    int pauseMs = 0;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& sent, std::ostream* os);
QList<Sent> sent(const BatchResult& result);

class FakeTimingWindow : public TimingWindowLink {
public:
    bool open = false;
    QString clock = QStringLiteral("00:00:00,0");
    // What the window does with a manual result; the texts it was asked to store.
    ErzwungeneEndzeit endzeit;
    QStringList erzwungen;
    bool ZeitmessungOffen() const override { return open; }
    QString clockText() const override { return clock; }
    ErzwungeneEndzeit forceFinishTime(qint32 startnummer, const QString& laufzeit) override
    {
        erzwungen << QStringLiteral("%1 %2").arg(startnummer).arg(laufzeit);
        return endzeit;
    }
    // How the server settled the stored finishes, one entry per call; what it answers.
    QList<bool> settled;
    QString notTakenBack;
    QString settleForcedFinishes(bool kept) override
    {
        settled << kept;
        return notTakenBack;
    }
};

// A participant line; the other fields keep the defaults of a new registration.
QString participant(int startnummer, const QString& name, const QString& wettbewerb, const QString& klasse,
    const QString& leistung = QStringLiteral("99:99:99,99"), const QString& urkundenzaehler = QStringLiteral("0"));

// An event with the competitions 10K (M30, W30), 5K (M30) and the relay competition Staffel (MIX),
// number ranges on (10K;1;100;60; 5K;40;200;41; Staffel;300;301;302; used up), automatic numbers
// "True;17", and the participants 3, 5 (with a result and two certificates), 7, 12 (with a result
// and three certificates) and the relay team 20 with two runners.
QStringList eventLines();
QStringList relayLines();
// The event with only the given participants (every one a 10K runner).
QStringList eventWith(const QList<int>& startnummern);

NetzAnfrage request(QStringView befehl, qint32 startnummer = 0);
// A result request: `text` is the result with its closing ';'.
NetzAnfrage result(QStringView befehl, qint32 startnummer, const QString& text);
NetzAnfrage registration(qint32 startnummer, const QString& wettbewerb = QStringLiteral("10K"),
    const QString& klasse = QStringLiteral("M30"));

// The event and its relay file in a temporary folder, opened in a document, and a server on it.
class ServerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    EventDocument document;
    FakeTimingWindow timing;
    std::unique_ptr<RequestServer> server;
    QString path;

    void SetUp() override { open(eventLines(), relayLines()); }
    // Writes the files, opens them and starts a new server.
    void open(const QStringList& event, const QStringList& relay = {});

    BatchResult send(const NetzAnfrage& a, ServerPort port = ServerPort::Requests, ConnectionId connection = kSender);
    BatchResult sendBytes(
        const QByteArray& bytes, ServerPort port = ServerPort::Requests, ConnectionId connection = kSender);

    QStringList fileLines() const;
    QStringList relayFileLines() const;
    // The participant line of a start number in memory; empty when there is none.
    QString lineOf(int startnummer) const;
    QList<int> startnummern() const;
};

} // namespace velocan::servertest
