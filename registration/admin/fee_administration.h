#pragma once

#include "core/event_identity.h"
#include "core/network/protocol_records.h"
#include "core/teilnehmerzeile.h"
#include "registration/fee_text.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velocan {

class Session;

// The figures of the fee administration, read from an event file's lines: per club, per fee
// within a club and per participant, all in whole cents, and the edits that store payments and
// corrections in those lines.
namespace feeadmin {

    // The name under which participants without a club are listed.
    extern const QString kNoClub;

    // One line of "[Startgeldkorrektur]": a club's figures set by hand.
    struct Correction {
        QString club;
        qint64 totalCents = 0;
        qint64 openCents = 0; // zero or negative
        qint64 paidCents = 0;
        bool operator==(const Correction&) const = default;
    };

    // One row of the club view.
    struct ClubRow {
        QString club;
        int count = 0;
        qint64 paidCents = 0;
        qint64 openCents = 0;
        bool corrected = false; // the figures come from "[Startgeldkorrektur]"
        qint64 totalCents() const { return paidCents - openCents; }
    };

    // One row of a club's details: the participants charged the same fee.
    struct DetailRow {
        qint64 dueCents = 0;
        int count = 0;
        qint64 amountCents() const { return dueCents * count; }
    };

    // One row of the individual view.
    struct ParticipantRow {
        QString startnummer;
        QString name; // "<Name>, <Vorname>"
        QString club; // the club as the club view lists it
        QString competition;
        FeeText fee;
    };

    struct Sums {
        int registrations = 0;
        qint64 paidCents = 0;
        qint64 openCents = 0;
        qint64 totalCents = 0;
    };

    // The club of a participant line as listed: kNoClub for an empty club or one of up to four blanks.
    QString listedClub(const QString& verein);

    // Club view: one row per club, clubs sorted without regard to case (spellings that differ only
    // in case are separate rows). Plain fee texts count 0; a correction line replaces the sums.
    QList<ClubRow> clubRows(const QStringList& event);
    // Details of one club (kNoClub: participants with an empty club field), fees in order of first
    // appearance.
    QList<DetailRow> details(const QStringList& event, const QString& club);
    // Individual view, in file order.
    QList<ParticipantRow> participantRows(const QStringList& event);
    Sums clubSums(const QList<ClubRow>& rows);
    Sums participantSums(const QList<ParticipantRow>& rows);

    std::optional<Correction> correction(const QStringList& event, const QString& club);
    // "<club>;<total>;<open>;<paid>;" with amounts in the short form "24", "-12", "12,5".
    QString correctionLine(const Correction& c);
    QString shortAmount(qint64 cents);

    // Amounts in the window's fields: two decimals, thousands separators ("1.234,50", "-5,00").
    QString groupedAmount(qint64 cents);
    // A field's text read back: thousands separators removed, empty is 0; none when unreadable.
    std::optional<qint64> readAmount(const QString& text);

    // Stores a club's figures in the lines: one correction line for the club, replacing the ones it
    // had. Empty, or the German reason why nothing was changed.
    QString storeCorrection(QStringList& event, const Correction& c);
    // Gives one participant the fee text "<total>{<open>}" and drops the correction line of its
    // club, so that the club's figures come from its participants again. Empty, or the reason.
    QString storeParticipantFee(QStringList& event, const QString& startnummer, qint64 totalCents, qint64 openCents);

    // The request that has the server rewrite a participant's line with a new fee text: every
    // other field as the line holds it, so the server's correction keeps it unchanged.
    NetzAnfrage feeRequest(qint32 clientId, const Teilnehmerzeile& line, const QString& startgeld);

    // How long a workstation waits for the server's reply to a fee change.
    inline constexpr int kReplyTimeoutMs = 15000;

} // namespace feeadmin

// The fee administration of one window: reads the event as this station knows it and stores a
// change where the event is kept. On the server and on a single station that is the event
// document in memory, saved at once; on a workstation the change goes as a request to the server,
// which keeps the event in its memory and would overwrite a file written behind its back.
class FeeAdministration : public QObject {
    Q_OBJECT
public:
    explicit FeeAdministration(Session& session, QObject* parent = nullptr);

    bool isWorkstation() const;
    // The event's lines as last read; TeilnehmerLaden reads them again. Empty, or the German error.
    QString TeilnehmerLaden();
    const QStringList& lines() const { return m_lines; }

    // The outcome of a store: empty on success, else the German message. Called once, perhaps later
    // (a workstation waits for the server's reply); the lines are read again before.
    using Done = std::function<void(const QString& error)>;
    void storeCorrection(const feeadmin::Correction& c, Done done);
    void storeParticipantFee(const QString& startnummer, qint64 totalCents, qint64 openCents, Done done);
    // How long a workstation waits for the server's reply to a participant's fee.
    void setReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }

signals:
    // The server's reply came after the waiting time (which `done` told): what it did, in words;
    // the lines have been read again.
    void lateReply(const QString& message);

private:
    QString applyLocally(const std::function<QString(QStringList&)>& edit);

    Session& m_session;
    EventBinding m_event; // the event open when the administration was opened
    QStringList m_lines;
    int m_replyTimeoutMs = feeadmin::kReplyTimeoutMs;
};

} // namespace velocan
