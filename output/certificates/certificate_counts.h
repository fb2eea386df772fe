#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace velocan {
class ClientPart;
}

namespace velocan::certificates {

// Raises the certificate counters at the server once a print job has finished: the printed start
// numbers go out as "Urkundenliste" requests, one after the other, each waiting for this
// station's own reply with a time-out. The object may go away while it waits (a window closes);
// a late reply then finds nobody and is dropped.
class Urkundenzaehlung : public QObject {
    Q_OBJECT
public:
    static constexpr int kAntwortFristMs = 10000;

    explicit Urkundenzaehlung(ClientPart& client, QObject* parent = nullptr);

    // False (changing nothing) while a count is still under way.
    [[nodiscard]] bool senden(const QStringList& nummern, int fristMs = kAntwortFristMs);
    bool laeuft() const { return m_laeuft; }

    // The German message of a failed count: no reply, or the server refused.
    static QString keineAntwortMeldung();

signals:
    // All requests were answered (`ok`), or the first that was not; `meldung` says why.
    void fertig(bool ok, const QString& meldung);

private:
    void naechste();

    ClientPart& m_client;
    QStringList m_offen; // numbers still to send, one request's worth at a time
    QList<QStringList> m_teile;
    int m_frist = kAntwortFristMs;
    bool m_laeuft = false;
};

} // namespace velocan::certificates
