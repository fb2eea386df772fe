#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QLocalServer;
class QLocalSocket;

namespace velocan::platform {

// Text messages between programs on the same computer, addressed by a window class name (as
// "TZeitmessung" for the outside timing program): the stand-in for finding a window of a class and
// sending it WM_COPYDATA. A receiver listens on a local socket named after the class name, per
// user; a message is one frame: the byte count (32 bits, big endian), `dwData` (64 bits), the
// sender's class name (16-bit length in UTF-16 units and its UTF-16LE text) and the UTF-16LE text.

// The local socket name of a class name for the current user. With the environment variable
// VELOCAN_MESSAGE_SCOPE set, the name is that scope's: programs started with the same scope (a
// program and the outside programs it starts) meet, other programs of the user do not (tests run
// programs side by side).
QString programMessageServerName(const QString& className);

// Receives the messages sent to one class name.
class ProgramMessageReceiver : public QObject {
    Q_OBJECT
public:
    explicit ProgramMessageReceiver(QObject* parent = nullptr);
    ~ProgramMessageReceiver() override;

    // Starts receiving for `className`. False when another receiver of this user listens on it
    // already; a socket left behind by a program that ended is removed.
    bool listen(const QString& className);
    void close();
    bool isListening() const;
    QString className() const { return m_className; }

signals:
    // One message, in the order they arrived. `senderClass` is empty when the sender gave none.
    void messageReceived(const QString& text, const QString& senderClass, quint64 dwData);

private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer* m_server;
    QString m_className;
    QHash<QLocalSocket*, QByteArray> m_buffers;
};

enum class SendResult {
    Sent,
    NoReceiver, // no program receives messages for the class name
    Failed, // the receiver was there but the message could not be written
};

// Whether a program receives messages for `className` (finding the window of the class).
bool receiverExists(const QString& className);

// Sends `text` to the receiver of `className`, naming `senderClass` for replies. Connects, writes
// the frame and disconnects; local sockets accept at once, so this waits at most `timeoutMs`.
SendResult sendProgramMessage(const QString& className, const QString& text, const QString& senderClass = {},
    quint64 dwData = 0, int timeoutMs = 500);

} // namespace velocan::platform
