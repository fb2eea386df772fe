#pragma once

// What the parts of the station's list of results share (result_outbox*.cpp only).

#include "capture/result_outbox.h"
#include "core/teilnehmerzeile.h"

#include <QLoggingCategory>

namespace velocan {

Q_DECLARE_LOGGING_CATEGORY(lcResultOutbox)

namespace resultoutbox {

    inline const QString kNoResultText = kNoResult.toString();
    // Between the values an entry's server may hold as the station saw it ("a|b"): no result
    // text carries it.
    inline constexpr QChar kGrundlagenTrenner = u'|';

    // "kein Ergebnis" for a runner without result, else the value: for the questions.
    QString gezeigt(const QString& wert);
    // Whether the entry carries a run time (not a deletion, not a distance): a time kept out on
    // "Nein" goes to the error list.
    bool istZeit(const ResultOutbox::Eintrag& e);

} // namespace resultoutbox

// What the list knows of an entry while the program runs: its requests on their way, when it is
// sent again, the senders that were told "no reply" and wait for a late outcome, the batch that
// sends it, and the question it waits for.
struct ResultOutbox::Laufend {
    int unterwegs = 0;
    bool auto_ = false; // a request of the list's own is on its way
    bool gesendet = false; // it went out at least once in this run
    // A value that goes again (no reply, no connection, kept from an earlier run; see m_pruefen)
    // was found to go over what the server holds: it goes without another look unless the
    // runner's result at the server changes first.
    bool geprueft = false;
    // The server refused it and nobody heard it: it stays kept (and named) and goes again at the
    // next opening of the event, or when a sender sends it again.
    bool abgelehnt = false;
    qint64 naechsterVersuch = 0; // ms since the epoch; 0: at once
    QList<std::shared_ptr<Hoerer>> hoerer;
    // A batch put it and sends it while the batch lives.
    QPointer<const QObject> stapel;
    bool imStapel = false;
    // The server holds another value than the station saw: held until the user answers.
    bool gehalten = false;
    // What the question names as the server's value, until "Ja" lets the value go over it; kept
    // after the entry ended while a late reply may still come, so that a late "stored" over it is said.
    QString beimServer;
    // What the server held when the user chose, in a window's compare-ask-send, that this value
    // replaces it: a question of the list's own names the choice.
    QString gewaehlt;
    std::shared_ptr<ProgramNotices::Question> frage; // asked through the program's notices
    bool imBericht = false; // asked in the report of the opening, which its taker answers
};

// One sender's request and what it has been told.
struct ResultOutbox::Hoerer {
    QPointer<const QObject> asker;
    bool hadAsker = false;
    OutcomeCallback done;
    SentRequest request;
    bool erstesGemeldet = false;
    bool spaetGemeldet = false;

    // The sender of `request`, who hears its outcome through `done` while `asker` lives.
    static std::shared_ptr<Hoerer> fuer(const QObject* asker, OutcomeCallback done, const SentRequest& request)
    {
        auto h = std::make_shared<Hoerer>();
        h->asker = asker;
        h->hadAsker = asker != nullptr;
        h->done = std::move(done);
        h->request = request;
        return h;
    }
};

} // namespace velocan

namespace velocan {

// Makes the list of an event when the event opens and retires it when the event closes or another
// opens, following the session's event document; one per session, a child of its client part (the
// list goes on sending after the window that put a value has closed). An edit of the open event
// keeps its list.
class ResultOutboxKeeper : public QObject {
    Q_OBJECT
public:
    explicit ResultOutboxKeeper(Session& session);
    ~ResultOutboxKeeper() override;

    std::shared_ptr<ResultOutbox> aktuell();

private:
    void geoeffnet();
    void geschlossen();
    void geaendert();
    // The files of an event moved from one path to another: what the program folder keeps for it
    // at the old path follows.
    void verlegt(const QString& von, const QString& nach, const QStringList& kopf);
    std::shared_ptr<ResultOutbox> machen(const capturerecovery::Veranstaltung& veranstaltung);

    Session& m_session;
    std::shared_ptr<ResultOutbox> m_aktuell;
    // Retired lists someone still holds (the processing of a timing window still open).
    QList<std::weak_ptr<ResultOutbox>> m_abgeloeste;
};

} // namespace velocan
