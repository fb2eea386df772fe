#pragma once

#include "capture/capture_recovery.h"
#include "capture/result_link.h"
#include "core/network/reply_outcome.h"
#include "core/program_notices.h"
#include "core/status.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class QTimer;

namespace velocan {

class Session;
enum class DocumentChange;

// The station's one list, per event, of the runners' results that have not reached the server
// yet: the one owner of a result between the moment a window takes it and the server's
// confirmation. Every sender of a result (the timing window's finishes and error-list merge, a
// time correction, "Läufer löschen", manual entry and the stopwatch, the imports, the lap windows)
// puts the runner's newest value into it before it writes the results file or sends, and sends
// through it. A newer value of a runner replaces the older one, a deletion is an entry of its own,
// and an entry leaves when the server has stored or refused the value it holds. The list sends
// again what got no reply, one after the other, and only ever the value an entry holds now, so
// nothing older is sent after something newer; and only while the server still holds what the
// station saw when the value was taken: otherwise it asks, naming both values.
//
// A list lives exactly as long as its event is open: the session's event document says when an
// event opens and closes, and the list of the open event is made then (taking over what the
// program kept of the event) and retired when the event closes or another opens. A retired list
// sends nothing more; its values stay in its file and are taken over when the event is open
// again. Whoever keeps a list beyond a call holds it (halten), so it is never deleted under him.
//
// It lives on disk in the program folder (capturerecovery, kind "Ergebnisausgang"), so that it
// survives a kill and a power cut: each change is appended to the file and checked, a caller that
// puts many values syncs once for all of them (sichern), and the file is rewritten short through
// the one writer when it has grown, and removed when no entry is left. While the list lives it holds
// its file (capturerecovery::Sperre): another station running from the same program folder leaves it
// alone.
class ResultOutbox : public QObject {
    Q_OBJECT
public:
    static constexpr int kAntwortFristMs = 5000;
    static constexpr int kWiederholungMs = 1000; // a pause before a value without reply is sent again
    // Values the list sends again at the same time: as many as a list of results has in flight
    // (the server answers one connection's requests in order and saves once for all that reached
    // it together).
    static constexpr int kHoechstensUnterwegs = 64;

    // Whether a request of this kind carries a runner's result ("chipErgebnis", "Ergebnisse",
    // "Ergebnisliste", "LoeschErgebnis", "Restmeter").
    static bool istErgebnis(QStringView befehl);
    // Whether two result texts say the same: run times by their value ("00:45:00,0" and
    // "0:45:00,0"), anything else as text.
    static bool gleicherWert(const QString& a, const QString& b);
    // A result as a question names it: "kein Ergebnis" for none, else the value.
    static QString inWorten(const QString& wert);

    // One runner's newest value.
    struct Eintrag {
        quint64 id = 0;
        qint32 startnummer = 0;
        QString befehl;
        QString ergebnis; // the request's result text as sent, with its closing ';'
        qint32 bundesland = 0;
        // What the server held for the runner as far as the station saw when the value was taken:
        // the result in the station's copy of the event, or the value the server last confirmed
        // to this station; and the station's own earlier values of the runner that may have
        // reached the server unconfirmed. Several are kept as "a|b".
        QString grundlage;
        double erfasst = 0.0; // when the value was taken, days since 30.12.1899
        bool nachgeholt = false; // kept from an earlier opening of the event
        // The result without its ';' ("0:45:00,0", "99:99:99,99" for a deletion).
        QString wert() const;
        // A request's result text as the server reads it and the list keeps it: up to the first
        // ';', without line breaks, closed by ';'.
        static QString ergebnisText(const QString& name);
        // Whether the server holding `jetzt` holds what the station saw when the value was taken.
        bool grundlageHaelt(const QString& jetzt) const;
        // `wert` counts as what the station saw too; false when it did already.
        bool auchGesehen(const QString& wert);
        // What a value that goes again does while the server holds `beimServer`: it arrived, it
        // goes (the server holds what the station saw), or the user decides.
        enum class Vergleich { Angekommen, Senden, Fragen };
        Vergleich vergleichen(const QString& beimServer) const;
        NetzAnfrage anfrage(qint32 clientId) const;
    };

    // --- The list of the open event -----------------------------------------------------------
    // The shell calls this when it builds the session, before an event is opened: from then on
    // the list of an event is made when it opens and retired when it closes. A program part that
    // asks for a list first (a test without the shell) sets it up then.
    static void einrichten(Session& session);
    // The list of the event open in the session (one that keeps nothing on disk while none is).
    static ResultOutbox& of(Session& session);
    // The same, held: it lives at least as long as the pointer, retired or not. A window or
    // processing that sends for its event holds its event's list.
    static std::shared_ptr<ResultOutbox> halten(Session& session);

    ResultOutbox(Session& session, const capturerecovery::Veranstaltung& veranstaltung);
    ~ResultOutbox() override;

    const capturerecovery::Veranstaltung& veranstaltung() const { return m_veranstaltung; }
    // Retired: its event closed or another opened. It sends nothing more and keeps what it is given.
    bool abgeloest() const { return m_abgeloest; }
    // The file; empty when the list is kept in memory only (no event path or program folder).
    const QString& pfad() const { return m_pfad; }
    // Why the file could not be written last; empty when it could.
    const QString& fehler() const { return m_fehler; }

    // --- Putting a value --------------------------------------------------------------------
    // What vormerken() replaced, so that a writer whose own file refused the value can take it
    // back.
    struct Vormerkung {
        quint64 id = 0;
        qint32 startnummer = 0;
        std::optional<Eintrag> vorher;
        bool unveraendert = false; // the runner's entry held this value already
    };
    enum class Sicherung { Sofort, MitDemStapel };
    // Puts the request's value as the runner's newest one (a request that carries no result is
    // refused: id 0). `erfasst`: when it was taken (now when 0). With Sicherung::Sofort the file
    // is synced at once; with MitDemStapel the caller calls sichern() after its batch.
    // `inVeranstaltung`: the runner's result in the station's event copy, when the caller has his
    // line at hand (looked up otherwise).
    Vormerkung vormerken(const NetzAnfrage& anfrage, double erfasst = 0.0, Sicherung sicherung = Sicherung::Sofort,
        const std::optional<QString>& inVeranstaltung = std::nullopt);
    // The writer's own file refused the value: the runner's entry is what it was before.
    void zuruecknehmen(const Vormerkung& vormerkung);
    // Syncs what was appended since the last sync.
    Status sichern();
    // The server itself holds the runner's newest value (a forced finish it stores while this
    // station's timing window is open, or results written into the server's own event): an entry
    // of the runner leaves, so that no older value follows it.
    void vomServerGehalten(qint32 startnummer);
    // The server took back what it held (its event file refused the save): the runner's entry
    // from before comes back and is sent again, unless a newer value has been put meanwhile.
    void wiederherstellen(const Eintrag& eintrag);

    // --- Sending ---------------------------------------------------------------------------
    using OutcomeCallback = std::function<void(const ReplyOutcome&)>;
    // Puts a result (see vormerken; the same value again changes nothing) and sends it now;
    // `done` gets what ClientPart::sendAndAwait gives (Stored, Refused, Unanswered, NotSent, and
    // Late after Unanswered), also a Late when the list's own resend is stored or refused after
    // the first try went unanswered. A request that carries no result is only sent. As with
    // ClientPart, `done` belongs to `asker`; an outcome that needs telling once the asker is gone
    // is handed back to the program. A retired list keeps the value and sends nothing (NotSent).
    void senden(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done);
    // A batch (a list of results, a lap-length change, an import) puts all its values before its
    // first request, each runner's last one counting; they stay the batch's to send while
    // `stapel` lives, and the list sends what is left once it is gone.
    void stapelVormerken(const QList<SentRequest>& requests, const QObject* stapel);
    // Sends one request of such a batch: the value, when the runner's entry still holds it; when
    // a newer value of the runner has been put since, nothing is sent and `done` hears NotSent
    // with `superseded` set.
    void stapelSenden(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done);
    // How long the list's own requests wait for their reply.
    void setAntwortFristMs(int ms) { m_antwortFristMs = ms; }
    // What the server holds for the runner now ("kein Ergebnis" as kNoResult), read as the
    // compare-ask-send step reads it; none when it cannot be read (`fehler` says why).
    std::optional<QString> amServer(qint32 startnummer, QString& fehler);
    // senden() of a value a window compared itself with what the server held (`gelesen`, as
    // amServer() read it): the value goes over that reading, what the user chose to replace on his
    // "Ja" when `gewaehlt`, and is compared once more right before it leaves; what another station
    // stores meanwhile the list asks about itself, never replacing it unasked.
    void sendenUeber(SentRequest request, const QString& gelesen, bool gewaehlt, int timeoutMs, const QObject* asker,
        OutcomeCallback done);

    // --- Compare, ask and send: one step ------------------------------------------------------
    // A value a window sends on the user's word (a time the error list gives to a runner, a result
    // of the series correction): its request, and what the server may hold for the runner that the
    // value replaces without a question ("kein Ergebnis" where the value may take an empty place,
    // the value it was computed from, what the server held when it was taken).
    struct Abgleichwert {
        SentRequest request;
        QStringList ersetzbar;
    };
    // A question of the step about one value: what the server holds for the runner now, and, when
    // it held another value earlier in this step (another station stored one while a question
    // stood or after an answer: this station sends nothing meanwhile), that value, and whether the
    // user had chosen to replace it ("Ja").
    struct Abgleichfrage {
        qsizetype index = -1;
        QString beimServer;
        std::optional<QString> vorher;
        bool vorherJa = false;
    };
    using Abgleichfragen = std::function<bool(const Abgleichfrage&)>;
    struct Abgleich {
        // Put into the list, each over what the server held at the reading after the last answer;
        // none is sent yet.
        QList<qsizetype> senden;
        // What was put for each of them, in the order of `senden`, so that a window whose own file
        // then refuses the value can take it back (zuruecknehmen); id 0 for a request without a result.
        QList<Vormerkung> vormerkungen;
        // Answered "Nein" (or Escape): the server's value stays, the value is the window's again.
        QList<qsizetype> behalten;
        // What the server holds could not be read before the first question: nothing was put.
        QString fehler;
    };
    // The one step of every window that sends a kept or corrected value: reads what the server
    // holds now, compares each value, asks `frage` where the server holds another value than the
    // value may replace unasked, and after each answer reads again, asking again about a runner whose
    // value changed meanwhile, until a reading after the last answer shows nothing new. Then each
    // value to go is put into the list over what that reading showed (what the user chose to
    // replace, or what the value may replace unasked) and is compared once more right before it
    // leaves (stapelSenden, or the list's own sending): what another station stores meanwhile is
    // asked about by the list itself, never replaced unasked.
    Abgleich abgleichen(const QList<Abgleichwert>& werte, const Abgleichfragen& frage);
    // What a window's question of the step says of the runner's value at the server: what it holds
    // and that this station did not send it, or, when it changed during the step, what it held and
    // whether the user had chosen to replace that with `gewaehlt` ("Ihre Korrektur").
    static QString abgleichLage(qint32 startnummer, const Abgleichfrage& f, const QString& gewaehlt);
    // What a value of this station replaces at the server without a question: no result, and what
    // the runner's entry in this list holds and was put over (this station's own values).
    QStringList ohneFrageErsetzbar(qint32 startnummer) const;
    // A value the user keeps out on "Nein" goes to the manual capture's error list with its
    // runner: to the error list of a capture window of the event that takes it (`owner` while it
    // lives, the newest counting), else into the error list the program folder keeps for the event.
    // The taker says whether it kept it.
    using FehlerlistenAblage = std::function<bool(qint32 startnummer, const QString& wert)>;
    void setFehlerliste(const QObject* owner, FehlerlistenAblage ablage);
    // Sends what waits now (new values first in the order they were put, then those without a
    // reply after their pause), at most kHoechstensUnterwegs at a time. A value that goes again
    // goes only while the server holds what the station saw when it was taken.
    void sendeWartende();
    // An outcome whose sender does not tell it in words of its own: the program tells it.
    void zurueckgeben(const ReplyOutcome& outcome) { link().handBack(outcome); }

    // --- What it holds ---------------------------------------------------------------------
    // The entries, oldest first.
    QList<Eintrag> eintraege() const;
    std::optional<Eintrag> eintrag(qint32 startnummer) const;
    // Whether the server stored `wert` for the runner from this list while it lives (it was the
    // last value it had confirmed for him).
    bool zugestellt(qint32 startnummer, const QString& wert) const;
    qsizetype anzahl() const { return static_cast<qsizetype>(m_eintraege.size()); }
    // The German line for a status bar; empty when everything reached the server.
    const QString& zustand() const { return m_zustand; }

    // A value older than what the station's own files hold now is never sent again: the timing
    // window's processing tells the list, for each value before it is sent again, whether its
    // results file holds something newer for the runner. Belongs to `owner`: the newest owner
    // that lives counts (a second processing of the same window while it reads a file, then the
    // window's own again).
    using Veraltet = std::function<bool(const Eintrag&)>;
    void setVeraltetPruefung(const QObject* owner, Veraltet pruefung);
    // The way requests leave (the timing window's link; tests hand in their own); none: the
    // session's client part. Belongs to `owner` as above.
    void setLink(const QObject* owner, ResultLink* link);

    // --- What the opening of the event found --------------------------------------------------
    // What the list took over when the event opened: the values sent again, those the event
    // holds already, the kept files it did not take, and the questions (with both sides named).
    // Said once, at the opening (the user's own command): the shell takes it right after it
    // opened the event. What nobody took is said through the program's notices when the list
    // first sends.
    struct Uebernahmebericht {
        struct Frage {
            QString text;
            std::function<void(bool ja)> antwort;
        };
        QStringList hinweise;
        QList<Frage> fragen;
        bool leer() const { return hinweise.isEmpty() && fragen.isEmpty(); }
    };
    Uebernahmebericht uebernahmeNehmen();
    // Tells a report taken before (or takes it now) through the session's prompter, each question
    // a box whose Escape keeps what the event holds; an answer may bring a question of its own.
    void uebernahmeMelden(Uebernahmebericht bericht);
    void uebernahmeMelden() { uebernahmeMelden(uebernahmeNehmen()); }

    // --- Life (the session's keeper calls these) ---------------------------------------------
    // Reads what the program kept for the event and compares it with the event as it is now.
    void uebernehmen();
    // The open event's name or date changed (an edit, the server's correction read again): the
    // same event, the file's head follows.
    void veranstaltungGeaendert(const capturerecovery::Veranstaltung& veranstaltung);
    void abloesen();
    // The same event is open again while the list was still held: it goes on as it was.
    void wiederaufnehmen();
    // Another list of the same path was made: this one keeps its values in memory only.
    void dateiAbgeben();
    // Nobody holds the list any more (it goes from the event loop): its file is let go now, so that
    // the next list of its event, here or at another station, takes it over.
    void loslassen();

signals:
    // The entries or their state changed (for the status line of a window).
    void geaendert();

private:
    struct Laufend;
    struct Hoerer;
    // How an entry's life ends: what its senders waiting for a late outcome hear.
    struct Ende {
        std::optional<NetzAntwort> reply; // the server's reply to the value (stored or refused)
        QString reason; // a refusal's reason, or why the value is not sent again
        bool ersetzt = false; // not sent again: another value of the runner takes its place
        bool journal = true; // its file says so (not when a newer line of the runner replaces it)
    };
    // What the server holds now, per start number, as far as the station can read it.
    using Stand = QHash<qint32, QString>;

    ResultLink& link();
    const Veraltet* veraltetPruefung() const;
    Eintrag* finden(qint32 startnummer);
    const Eintrag* finden(qint32 startnummer) const;
    Eintrag* findenId(quint64 id);
    Laufend& laufend(quint64 id);
    Eintrag& einfuegen(Eintrag e);
    void appendJournal(const QStringList& zeilen);
    void compactIfLong();
    Status rewriteFile();
    Status neueDatei(const QStringList& zeilen);
    QString eintragZeile(const Eintrag& e) const;
    // The one end of an entry's life (a reply, the value found at the server, a newer value, a
    // deletion, the user's "Nein", the takeover): the entry leaves, its question is withdrawn and
    // its senders hear it, in one step. What the list knows of a request still able to bring a
    // late reply stays until then.
    void beenden(quint64 id, const Ende& ende);
    void setGehalten(quint64 id, Laufend& l, bool gehalten);
    void sendEntry(quint64 id, SentRequest request, int timeoutMs, std::shared_ptr<Hoerer> hoerer);
    void ausgang(quint64 id, const ReplyOutcome& outcome, bool angenommen);
    void melden(const std::shared_ptr<Hoerer>& hoerer, const ReplyOutcome& outcome);
    static bool lebt(const Hoerer& h);
    void angekommen(quint64 id);
    // A late "stored" of a value whose server held another station's value meanwhile: said with both.
    void spaetUeberschrieben(const Laufend& l, qint32 startnummer, const QString& wert);
    void abgelehntBehalten(quint64 id, Laufend& l, const ReplyOutcome& outcome);
    // Whether the entry may go (or be checked) in this pass: not while it is on its way, held by its
    // question or its batch, or refused in this run; `wartetNoch` while its pause runs; `veraltet`
    // when it ended because the station's files hold something newer.
    bool bereit(quint64 id, qint64 now, bool& wartetNoch, bool& veraltet);
    bool veraltetEntfernen(quint64 id);
    void pruefenWartende(qint64 now, bool& wartetNoch);
    void setZustand(const QString& text);
    // Sends what waits again after the pause for a value without reply; bald(): at the next turn
    // of the event loop.
    void spaeter();
    void bald();
    QString grundlageFuer(qint32 startnummer, const std::optional<QString>& inVeranstaltung) const;
    // vormerken(); `gelesen`: what the server holds for the runner as the caller has just read it,
    // which is what the value goes over (with the station's own older value that may be on its way).
    Vormerkung vormerkenUeber(const NetzAnfrage& anfrage, double erfasst, Sicherung sicherung,
        const std::optional<QString>& inVeranstaltung, const std::optional<QString>& gelesen);
    // Before a value of a batch leaves that is to be compared first: what the server holds now.
    enum class Vorpruefung { Senden, Gefragt, Unlesbar };
    Vorpruefung vorDemSenden(quint64 id, QString& fehler);
    // The answer "Nein" to the list's own question: the server's value stays, the value goes to the
    // error list with its runner (a time) and leaves the list; what became of it is told to its
    // senders, or in `bericht` (the opening's report), or in the program's notices.
    void neinBehalten(quint64 id, const QString& beimServer, QStringList* bericht = nullptr);
    // Files the value in the manual capture's error list (see setFehlerliste); the German words
    // of where it is now, or of why it could not be kept there.
    QString inFehlerliste(const Eintrag& eintrag);
    static QString ergebnisIn(const Stand& stand, qint32 startnummer);
    // The results the station's copy of the event holds; the server's event (read from its file
    // on a workstation, whose copy is read only now and then). Each is read once per change of
    // the event: the copy follows the document's changes, the file is read again only when it
    // is another file or was written since.
    const Stand& standDerVeranstaltung();
    std::optional<Stand> standDesServers(QString& fehler);
    void veranstaltungVeraendert(DocumentChange was, int startnummer);
    // A value whose server holds another one than the station saw: asked, with both named.
    void fragen(quint64 id, const QString& beimServer);
    void unbeantworteteMelden();
    void journalUebernehmen(const QStringList& zeilen, QStringList& unlesbar);
    void vergleichen(const QList<quint64>& ids, QStringList& hinweise);
    void fremdeDateiUebernehmen(const capturerecovery::Fund& fund);
    double jetzt() const;

    Session& m_session;
    capturerecovery::Veranstaltung m_veranstaltung;
    std::unique_ptr<capturerecovery::Sperre> m_sperre; // the hold on the file
    QString m_pfad;
    QString m_fehler;
    bool m_abgeloest = false;

    bool m_uebernahmeLaeuft = false; // the opening reads the file: nothing is appended to it
    std::map<quint64, Eintrag> m_eintraege; // by id: in the order put
    QHash<qint32, quint64> m_nachNummer; // start number -> id
    QHash<quint64, std::shared_ptr<Laufend>> m_laufend; // per entry id: requests on their way, next try, listeners
    // Entries that go again and are compared with what the server holds before they go; entries
    // held for the user's answer. Both by id, in the order put.
    std::set<quint64> m_pruefen;
    std::set<quint64> m_gehalten;
    // What the station's copy of the event holds (with each runner's line, to follow a change of
    // it), and what the server's event file held when it was last read (with what identifies
    // that file's state).
    std::optional<Stand> m_stand;
    QHash<qint32, int> m_standZeile;
    std::optional<Stand> m_serverStand;
    QByteArray m_serverStandKennung;
    quint64 m_naechsteId = 1;
    int m_journalZeilen = 0; // lines of the file after its head
    bool m_dateiDa = false; // the file exists with its head
    bool m_ungesichert = false; // appended since the last sync
    QHash<qint32, QString> m_bestaetigt; // the value the server last stored for a runner from here
    QString m_zustand;
    QTimer* m_timer = nullptr;
    QTimer* m_bald = nullptr;
    QFile m_datei; // the file, open for appends while it is there
    int m_autoUnterwegs = 0;
    // Refusals kept and not said yet (said together, kAbgelehntSammelnMs after the first).
    static constexpr int kAbgelehntSammelnMs = 300;
    QStringList m_abgelehntZuMelden;
    int m_antwortFristMs = kAntwortFristMs;

    QList<std::pair<QPointer<const QObject>, ResultLink*>> m_links; // by owner, the newest last
    std::unique_ptr<ResultLink> m_sessionLink;
    QList<std::pair<QPointer<const QObject>, Veraltet>> m_veraltet;
    QList<std::pair<QPointer<const QObject>, FehlerlistenAblage>> m_fehlerlisten;

    // The takeover: what is to be said, and the questions, until someone takes them; those told
    // through the program's notices while they wait for their answer.
    Uebernahmebericht m_bericht;
    bool m_berichtWirdGemeldet = false; // the opening's taker tells it now (uebernahmeMelden)
    QList<std::shared_ptr<ProgramNotices::Question>> m_berichtsFragen;
};

} // namespace velocan
