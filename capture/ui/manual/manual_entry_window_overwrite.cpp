#include "capture/ui/manual/manual_entry_window.h"

#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/session.h"
#include "platform/sound.h"

#include <QLineEdit>

// The questions of the manual-entry window whether a time stopped for a runner who has one
// replaces it: asked beside the number field, each about the times it names only.
namespace velocan {

using namespace manualentry;

void ManualEntryWindow::connectOverwriteQuestions()
{
    // A question whose time has left the error list, or about a runner whose newer time was taken
    // since, is taken back.
    connect(m_entry, &ManualEntry::errorListChanged, this, &ManualEntryWindow::withdrawStaleOverwrites);
    connect(m_entry, &ManualEntry::timeTaken, this, [this](const QString& nr, const QString& ergebnis) {
        const auto standing = m_overwriteQuestions.constFind(nr);
        if (standing == m_overwriteQuestions.cend() || m_entry->isNewest(standing->question))
            return;
        withdrawOverwrite(nr,
            (ergebnis.isEmpty() ? QStringLiteral("inzwischen wurde die Leistung dieser Startnummer annulliert.")
                                : QStringLiteral("inzwischen wurde f\u00FCr diese Startnummer die Laufzeit %1 erfasst.")
                                      .arg(ergebnis))
                + QStringLiteral(" Die Zeit %1 steht weiter in der Fehlerliste.").arg(standing->question.reading));
    });
}

std::optional<ResultTransfer::Ueber> ManualEntryWindow::mayReplaceStoredTime(
    const Teilnehmer& t, const QString& reading, const QString& ergebnistext)
{
    const ManualEntry::Known bisher = m_entry->knownTime(t);
    if (bisher.time.isEmpty())
        return ResultTransfer::Ueber { bisher.gelesen, false };
    // A judge's mis-key must not wipe a real time; nor may a question take the next runner's keys.
    // The time just stopped waits in the error list, and the window asks beside the number field.
    // Kept out, it is the runner's newest time: a question about an earlier one is taken back.
    m_session.sound().warningBeep();
    askOverwrite(m_entry->keepOut(t.startnummer, reading, ergebnistext, bisher));
    m_startNumberEdit->clear();
    m_editShowsSent = false;
    m_startNumberEdit->setFocus();
    clearParticipant();
    m_resultEdit->clear();
    return std::nullopt;
}

namespace {
    QString withoutSemicolon(const QString& ergebnistext)
    {
        return ergebnistext.chopped(ergebnistext.endsWith(u';') ? 1 : 0);
    }

    // The overwrite question; `before`: the time an earlier question named, when the runner holds
    // another one by now.
    QString overwriteText(const ManualEntry::OverwriteQuestion& q, const std::optional<QString>& before)
    {
        const QString neu = withoutSemicolon(q.ergebnistext);
        const QString prefix = QStringLiteral("F\u00FCr den Teilnehmer mit der Startnummer ") + q.startnummer;
        if (!before)
            return prefix + QStringLiteral(" wurde bereits eine Laufzeit erfasst (") + q.known
                + QStringLiteral(").\r\n\r\nM\u00F6chten Sie diese Zeit mit der Laufzeit ") + neu
                + QStringLiteral(" \u00FCberschreiben?\r\n\r\nBei \"Nein\" bleibt die erfasste Zeit, und die neue "
                                 "Zeit wird in die Fehlerliste eingetragen.");
        if (q.known.isEmpty())
            return prefix + QStringLiteral(" ist die Laufzeit ") + *before
                + QStringLiteral(" inzwischen nicht mehr erfasst.\r\n\r\nM\u00F6chten Sie die Laufzeit ") + neu
                + QStringLiteral(" senden?\r\n\r\nBei \"Nein\" bleibt die neue Zeit in der Fehlerliste.");
        return prefix + QStringLiteral(" ist inzwischen statt der Laufzeit ") + *before
            + QStringLiteral(" die Laufzeit ") + q.known
            + QStringLiteral(" erfasst.\r\n\r\nM\u00F6chten Sie diese Zeit mit der Laufzeit ") + neu
            + QStringLiteral(" \u00FCberschreiben?\r\n\r\nBei \"Nein\" bleibt die erfasste Zeit, und die neue "
                             "Zeit bleibt in der Fehlerliste.");
    }
} // namespace

void ManualEntryWindow::askOverwrite(const ManualEntry::OverwriteQuestion& q, const std::optional<QString>& before)
{
    const QString nr = q.startnummer;
    // One question per runner, about his newest time.
    if (const auto older = m_overwriteQuestions.constFind(nr); older != m_overwriteQuestions.cend())
        m_notices->withdraw(older->id);
    const int id = m_notices->ask(
        overwriteText(q, before), [this, nr, taken = q.taken](bool yes) { overwriteAnswered(nr, taken, yes); });
    m_overwriteQuestions.insert(nr, { id, q });
}

void ManualEntryWindow::overwriteAnswered(const QString& startnummer, quint64 taken, bool yes)
{
    const auto standing = m_overwriteQuestions.constFind(startnummer);
    if (standing == m_overwriteQuestions.cend() || standing->question.taken != taken)
        return;
    const ManualEntry::OverwriteQuestion q = standing->question;
    m_overwriteQuestions.erase(standing);
    if (!yes)
        return; // the time stays in the error list, as it was asked
    using Kind = ManualEntry::OverwriteOutcome::Kind;
    const ManualEntry::OverwriteOutcome outcome = m_entry->overwrite(q);
    switch (outcome.kind) {
    case Kind::Sent:
        return;
    case Kind::Gone:
        tell(QStringLiteral("Die Zeit %1 der Startnummer %2 steht nicht mehr in der Fehlerliste; sie wurde nicht "
                            "gesendet.")
                 .arg(q.reading, startnummer));
        return;
    case Kind::Superseded:
        tell(QStringLiteral("Die Zeit %1 der Startnummer %2 wurde nicht gesendet: inzwischen wurde f\u00FCr diese "
                            "Startnummer eine neuere Zeit erfasst. Sie steht weiter in der Fehlerliste.")
                 .arg(q.reading, startnummer));
        return;
    case Kind::KnownChanged: {
        // The runner holds another time than the question named: asked again, naming both.
        ManualEntry::OverwriteQuestion again = q;
        again.known = outcome.known;
        again.gelesen = outcome.gelesen;
        askOverwrite(again, q.known);
        return;
    }
    }
}

void ManualEntryWindow::withdrawOverwrite(const QString& startnummer, const QString& why)
{
    const auto standing = m_overwriteQuestions.constFind(startnummer);
    if (standing == m_overwriteQuestions.cend())
        return;
    const ManualEntry::OverwriteQuestion q = standing->question;
    m_notices->withdraw(standing->id);
    m_overwriteQuestions.erase(standing);
    tell(QStringLiteral("Die Frage, ob die Laufzeit %1 der Startnummer %2 mit %3 \u00FCberschrieben werden soll, ist "
                        "zur\u00FCckgenommen: ")
                .arg(q.known, startnummer, withoutSemicolon(q.ergebnistext))
            + why,
        false);
}

void ManualEntryWindow::withdrawStaleOverwrites()
{
    const QStringList numbers = m_overwriteQuestions.keys();
    for (const QString& nr : numbers) {
        const ManualEntry::OverwriteQuestion& q = m_overwriteQuestions.value(nr).question;
        if (!m_entry->errorList().eintraege().contains(Fehlereintrag { q.startnummer, q.reading, false }))
            withdrawOverwrite(nr, QStringLiteral("die Zeit %1 steht nicht mehr in der Fehlerliste.").arg(q.reading));
    }
}

} // namespace velocan
