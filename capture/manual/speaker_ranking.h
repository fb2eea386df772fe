#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace velocan {

class EventDocument;
enum class DocumentChange;

// The provisional places of the speaker information: the stored results of the event and the
// provisional times taken at the finish, kept ranked per competition and per age class of a
// competition. An arrival moves one entry; nothing is ranked again from scratch, and the event
// is not read again per announcement: stored results come in through the document's change
// signal.
//
// Ranking rules: times ascend (hundredths; a fraction of three or more digits counts 0),
// distances (capture mask above 2) descend; equal values share the place (1, 2, 2, 4) and keep
// file order.
class SpeakerRanking : public QObject {
    Q_OBJECT
public:
    struct Zeile {
        int akPlatz = 0;
        int gesamtPlatz = 0;
        QString startnummer;
        QString name;
        QString vorname;
        QString leistung; // stripped of leading zeros
    };

    explicit SpeakerRanking(QObject* parent = nullptr);
    ~SpeakerRanking() override;

    // Builds from event lines (the whole event).
    void setEvent(const QStringList& wettkampfdatei);
    // Follows a document: rebuilt on a whole change, one participant updated on a participant
    // change.
    void follow(const EventDocument& document);

    // True: provisional times of earlier runners stay and count (a single station). False: only
    // the current runner's provisional time counts beside the stored results (a network station).
    void setVorlaeufigeBehalten(bool on) { m_vorlaeufigeBehalten = on; }

    struct Plaetze {
        int gesamt = 0;
        int ak = 0;
    };
    // One announcement: the runner's provisional time ranked; its places. Nothing when the number
    // is unknown or the value cannot be read (nothing changes).
    std::optional<Plaetze> ansage(const QString& startnummer, const QString& zeit);
    // The places of a runner with a value; 0 when it has none.
    int gesamtPlatz(const QString& startnummer) const;
    int akPlatz(const QString& startnummer) const;
    // The runner's age-class ranking, best first.
    QList<Zeile> klassenliste(const QString& startnummer) const;

    // Leading "0" (and ":" for times) removed: 0:05:03,2 gives 5:03,2.
    static QString FuehrendeNullen(const QString& leistung, int erfassungsmaske);
    // The sort value (smaller is better); nothing when it cannot be read.
    static std::optional<qint64> sortwert(const QString& leistung, int erfassungsmaske);

private:
    struct Impl;
    void updateLine(int startnummer);
    void rebuild();
    std::unique_ptr<Impl> d;
    const EventDocument* m_document = nullptr;
    bool m_vorlaeufigeBehalten = true;
};

} // namespace velocan
