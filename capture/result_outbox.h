#pragma once

#include "capture/capture_recovery.h"
#include "capture/result_link.h"
#include "core/network/reply_outcome.h"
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
#include <memory>
#include <optional>
#include <utility>

class QTimer;

namespace velocan {

class Session;

// The station's one list, per event, of the runners' results that have not reached the server
// yet: the one owner of a result between the moment a window takes it and the server's
// confirmation. Every sender of a result (the timing window's finishes and error-list merge, a
// time correction, "Läufer löschen", manual entry and the stopwatch, the imports, the lap windows)
// puts the runner's newest value into it before it writes the results file or sends, and sends
// through it. A newer value of a runner replaces the older one, a deletion is an entry of its own,
// and an entry leaves when the server has stored or refused the value it holds. The list sends
// again what got no reply, one after the other, and only ever the value an entry holds now, so
// nothing older is sent after something newer.
//
// It lives on disk in the program folder (capturerecovery, kind "Ergebnisausgang"), so that it
// survives a kill and a power cut: each change is appended to the file and checked, a caller that
// puts many values syncs once for all of them (sichern), and the file is rewritten short through
// the one writer when it has grown, and removed when no entry is left. The next run of the program
// takes over what it kept, for the same event only: an entry goes to the server again while the
// event holds what it held when the value was taken (or no result); one the event holds already
// leaves; for the others the user is asked, with both values named.
class ResultOutbox : public QObject {
    Q_OBJECT
public:
    static constexpr int kAntwortFristMs = 5000;
    static constexpr int kWiederholungMs = 1000; // a pause before a value without reply is sent again
    static constexpr int kHoechstensUnterwegs = 8; // values the list sends again at the same time

    // Whether a request of this kind carries a runner's result ("chipErgebnis", "Ergebnisse",
    // "Ergebnisliste", "LoeschErgebnis", "Restmeter").
    static bool istErgebnis(QStringView befehl);
    // Whether two result texts say the same: run times by their value ("00:45:00,0" and
    // "0:45:00,0"), anything else as text.
    static bool gleicherWert(const QString& a, const QString& b);

    // One runner's newest value.
    struct Eintrag {
        quint64 id = 0;
        qint32 startnummer = 0;
        QString befehl;
        QString ergebnis; // the request's result text as sent, with its closing ';'
        qint32 bundesland = 0;
        // The runner's result in the station's copy of the event when the value was taken (or the
        // value the server last confirmed to this station): what the server held then.
        QString grundlage;
        double erfasst = 0.0; // when the value was taken, days since 30.12.1899
        bool nachgeholt = false; // kept from an earlier run of the program
        // The result without its ';' ("0:45:00,0", "99:99:99,99" for a deletion).
        QString wert() const;
        NetzAnfrage anfrage(qint32 clientId) const;
    };

    // The list of the event open in the session, made when it is first asked for (then it takes
    // over what an earlier run kept) and anew when another event has been opened.
    static ResultOutbox& of(Session& session);

    explicit ResultOutbox(Session& session, QObject* parent = nullptr);
    ~ResultOutbox() override;

    const capturerecovery::Veranstaltung& veranstaltung() const { return m_veranstaltung; }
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
    // is handed back to the program.
    void senden(SentRequest request, int timeoutMs, const QObject* asker, OutcomeCallback done);
    // How long the list's own requests wait for their reply.
    void setAntwortFristMs(int ms) { m_antwortFristMs = ms; }
    // Sends what waits now (new values first in the order they were put, then those without a
    // reply after their pause), at most kHoechstensUnterwegs at a time.
    void sendeWartende();
    // An outcome whose sender does not tell it in words of its own: the program tells it.
    void zurueckgeben(const ReplyOutcome& outcome) { link().handBack(outcome); }

    // --- What it holds ---------------------------------------------------------------------
    // The entries, oldest first.
    QList<Eintrag> eintraege() const;
    std::optional<Eintrag> eintrag(qint32 startnummer) const;
    qsizetype anzahl() const { return m_eintraege.size(); }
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

    // --- Taking over an earlier run -----------------------------------------------------------
    // What the list found when it was made, told once: the values sent again, those the event
    // holds already, and, asked, those for which the event holds another value now. A window
    // that opens with notices of its own calls uebernahmeSelbstMelden() at once and this after
    // them; otherwise the list tells it itself as soon as the event loop runs.
    void uebernahmeMelden();
    void uebernahmeSelbstMelden() { m_uebernahmeVomFenster = true; }
    // The same for a window that shows it in its own notices (a capture window, whose keys no box
    // may take): the notices and the question, taken once; the window gives the user's answer
    // to uebernahmeEntscheiden ("Nein" lets the station's values go).
    struct Uebernahmebericht {
        QStringList hinweise;
        QString frage; // empty: nothing to decide
    };
    Uebernahmebericht uebernahmeNehmen();
    void uebernahmeEntscheiden(bool senden);

signals:
    // The entries or their state changed (for the status line of a window).
    void geaendert();

private:
    struct Laufend;
    struct Hoerer;

    ResultLink& link();
    const Veraltet* veraltetPruefung() const;
    qsizetype indexOf(qint32 startnummer) const;
    qsizetype indexOfId(quint64 id) const;
    Laufend& laufend(quint64 id);
    void laden();
    void appendJournal(const QStringList& zeilen);
    void compactIfLong();
    Status rewriteFile();
    QString eintragZeile(const Eintrag& e) const;
    void entfernen(qsizetype index);
    void sendEntry(quint64 id, SentRequest request, int timeoutMs, std::shared_ptr<Hoerer> hoerer);
    void ausgang(quint64 id, const ReplyOutcome& outcome);
    void melden(const std::shared_ptr<Hoerer>& hoerer, const ReplyOutcome& outcome);
    void setZustand(const QString& text);
    // Sends what waits again after the pause for a value without reply; bald(): at the next turn
    // of the event loop.
    void spaeter();
    void bald();
    QString grundlageFuer(qint32 startnummer, const std::optional<QString>& inVeranstaltung) const;
    QString ergebnisInVeranstaltung(qint32 startnummer) const;
    double jetzt() const;

    Session& m_session;
    capturerecovery::Veranstaltung m_veranstaltung;
    QString m_pfad;
    QString m_fehler;
    bool m_abgeloest = false; // another event is open: of() makes a new list

    QList<Eintrag> m_eintraege;
    QHash<quint64, std::shared_ptr<Laufend>> m_laufend; // per entry id: requests on their way, next try, listeners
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
    int m_antwortFristMs = kAntwortFristMs;

    QList<std::pair<QPointer<const QObject>, ResultLink*>> m_links; // by owner, the newest last
    std::unique_ptr<ResultLink> m_sessionLink;
    QList<std::pair<QPointer<const QObject>, Veraltet>> m_veraltet;

    // The takeover: what to tell, and the entries held for the user's answer.
    QString m_uebernahmeText;
    QList<quint64> m_gehalten;
    QStringList m_konflikte;
    QString m_fundText;
    bool m_uebernahmeVomFenster = false;
};

} // namespace velocan
