// Server discovery over UDP on the loopback network (broadcast to 127.255.255.255), on a port
// the system chose for the first station and shared by the others.
#include "core/network/server_discovery.h"
#include "tests/network/socket_station.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velocan;
using namespace velocan::sockettest;

TEST(ServerDiscovery, ASearchListsEveryOtherStationOnce)
{
    NetworkPorts ports = NetworkPorts::loopbackSystemChosen();
    ServerDiscovery searching, alpha, beta;
    ASSERT_TRUE(searching.open(ports, "SUCHER")) << searching.errorString().toStdString();
    ports.discovery = searching.localPort();
    ASSERT_NE(ports.discovery, 0);
    ASSERT_TRUE(alpha.open(ports, "ALPHA")) << alpha.errorString().toStdString();
    ASSERT_TRUE(beta.open(ports, "BETA"));
    // The searching station needs the shared port too, to broadcast to it.
    ASSERT_TRUE(searching.open(ports, "SUCHER"));

    QSignalSpy ended(&searching, &ServerDiscovery::broadcastsEnded);
    searching.startSearch();
    EXPECT_TRUE(searching.ServerSuche());
    ASSERT_TRUE(ended.wait(10000));
    // Ten questions, each answered by both: every station is listed once, the own name never.
    ASSERT_TRUE(waitUntil([&] { return searching.servers().size() == 2; }));
    QStringList found = searching.servers();
    found.sort();
    EXPECT_EQ(found, (QStringList { "\\\\ALPHA", "\\\\BETA" }));
    // A station that does not search ignores the answers.
    EXPECT_TRUE(alpha.servers().isEmpty());

    // Once the search is over, answers are no longer collected.
    searching.stopSearch();
    EXPECT_FALSE(searching.ServerSuche());
    EXPECT_EQ(searching.servers().size(), 2);
}

// Two stations on one computer answer with the same name: the searching station still lists the
// other, and only its own answers are left out.
TEST(ServerDiscovery, AStationOfTheSameNameIsFoundButNotTheOwnAnswer)
{
    NetworkPorts ports = NetworkPorts::loopbackSystemChosen();
    ServerDiscovery searching, other;
    ASSERT_TRUE(searching.open(ports, "RECHNER")) << searching.errorString().toStdString();
    ports.discovery = searching.localPort();
    ASSERT_TRUE(other.open(ports, "RECHNER"));
    ASSERT_TRUE(searching.open(ports, "RECHNER"));

    QSignalSpy found(&searching, &ServerDiscovery::serverFound);
    searching.startSearch();
    ASSERT_TRUE(found.wait(5000));
    EXPECT_EQ(searching.servers(), QStringList { "\\\\RECHNER" });

    // Alone, a station finds nobody: its own answers come back and are left out.
    ServerDiscovery alone;
    NetworkPorts own = NetworkPorts::loopbackSystemChosen();
    ASSERT_TRUE(alone.open(own, "RECHNER"));
    own.discovery = alone.localPort();
    ASSERT_TRUE(alone.open(own, "RECHNER"));
    QSignalSpy ended(&alone, &ServerDiscovery::broadcastsEnded);
    alone.startSearch();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(alone.servers().isEmpty());
}
