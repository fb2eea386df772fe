#pragma once

#include "core/network/network_ports.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;
class QUdpSocket;

namespace velocan {

// Discovery of servers on the discovery port: every station answers the question "SearchServer"
// with its computer name, sent to the broadcast address; a station that searches asks ten times,
// every 300 ms, and collects the names of the others as server entries ("\\" and the name).
// The port is shared, so several stations on one computer can listen on it side by side.
class ServerDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchBroadcasts = 10;
    static constexpr int kSearchIntervalMs = 300;
    static inline const QString kQuestion = QStringLiteral("SearchServer");

    explicit ServerDiscovery(QObject* parent = nullptr);
    ~ServerDiscovery() override;

    // Listens on the discovery port of `ports` (port 0: one the system chooses, see localPort)
    // and answers with `computername`; false with errorString when the port cannot be bound.
    bool open(const NetworkPorts& ports, const QString& computername);
    void close();
    bool isOpen() const;
    quint16 localPort() const;
    QString errorString() const { return m_error; }

    // A search (`ServerSuche`): forgets the servers found, then broadcasts the question. Answers
    // are taken until stopSearch, also after the last broadcast.
    void startSearch();
    void stopSearch();
    bool ServerSuche() const { return m_searching; }
    bool broadcasting() const;
    // The servers found, "\\" followed by the computer name, in the order they answered.
    const QStringList& servers() const { return m_servers; }

signals:
    void serverFound(const QString& entry);
    // The tenth broadcast went out.
    void broadcastsEnded();

private:
    void read();
    void broadcast(const QByteArray& text);
    void tick();

    QUdpSocket* m_socket = nullptr;
    QTimer* m_timer = nullptr;
    NetworkPorts m_ports;
    QString m_computername;
    QString m_error;
    bool m_searching = false;
    int m_ownAnswers = 0; // own answers sent and not yet heard back
    int m_broadcasts = 0;
    QStringList m_servers;
};

} // namespace velocan
