#include "finishrecorder/finish_order_recorder.h"

#include "core/file_writer.h"
#include "core/prompter.h"
#include "core/session.h"
#include "finishrecorder/finish_order_file.h"
#include "finishrecorder/finish_order_recovery.h"
#include "finishrecorder/valid_start_numbers.h"
#include "platform/sound.h"

#include <QLoggingCategory>

namespace velocan {

// What the recorder does with its recovery copy, for those who watch the program from outside.
Q_LOGGING_CATEGORY(lcRecorder, "velocan.zadazaz", QtWarningMsg)

namespace {

    const QString kDuplicate = QStringLiteral("Diese Startnummer wurde bereits eingegeben.");
    const QString kDuplicateCaption = QStringLiteral("Eingabefehler");
    const QString kDeleteQuestion = QStringLiteral("Möchten Sie die gewählte Startnummer wirklich löschen?");
    const QString kPlaceQuestion = QStringLiteral("Möchten Sie den Zadazaz für diesen Platz wirklich ändern?");
    const QString kNotFound = QStringLiteral("Die gesuchte Nummer wurde nicht gefunden.");
    const QString kSaveQuestion
        = QStringLiteral("Die Zieleinlaufdatei wurde geändert. Möchten Sie die Änderungen speichern?");
    const QString kNotDigits
        = QStringLiteral("Eine Startnummer besteht aus einer bis neun Ziffern; bitte geben Sie nur Ziffern ein.");
    const QString kEntryGone = QStringLiteral(
        "Der Eintrag, für den dieses Fenster geöffnet wurde, ist nicht mehr in der Liste. Es wurde nichts geändert.");

} // namespace

FinishOrderRecorder::FinishOrderRecorder(Session& session, FileDialogs dialogs, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_dialogs(std::move(dialogs))
{
    m_recoveryRetry.setSingleShot(true);
    m_recoveryRetry.setInterval(kRecoveryRetryMs);
    connect(&m_recoveryRetry, &QTimer::timeout, this, &FinishOrderRecorder::updateRecovery);
}

QString FinishOrderRecorder::eventPathFromArguments(const QStringList& arguments)
{
    // The main program passes the event path as one argument, as it stands: a Linux path holds
    // "/" and may hold blanks, so nothing is encoded. Further arguments are ignored.
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

int FinishOrderRecorder::placeOf(quint64 id) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == id)
            return static_cast<int>(i + 1);
    }
    return 0;
}

quint64 FinishOrderRecorder::idAt(int place) const
{
    return place >= 1 && place <= count() ? m_entries.at(place - 1).id : kInputRow;
}

void FinishOrderRecorder::markChanged()
{
    setChanged(true);
    updateRecovery();
}

void FinishOrderRecorder::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    emit stateChanged();
}

QString FinishOrderRecorder::caption() const
{
    return QStringLiteral("Zieleinlauf  ")
        + (m_zieleinlaufDateiname.isEmpty() ? QStringLiteral("Neu") : m_zieleinlaufDateiname);
}

bool FinishOrderRecorder::isValidStartNumber(const QString& startNumber) const
{
    return m_validSet.contains(startNumber);
}

QString FinishOrderRecorder::remarkFor(const QString& startNumber) const
{
    return isValidStartNumber(startNumber) ? kRemarkOk : kRemarkUnknown;
}

bool FinishOrderRecorder::contains(const QString& startNumber) const
{
    for (const Entry& entry : m_entries) {
        if (entry.startNumber == startNumber)
            return true;
    }
    return false;
}

void FinishOrderRecorder::loadEventStartNumbers()
{
    if (!m_veranstaltungDateiname.isEmpty())
        loadValidNumbers(false);
}

void FinishOrderRecorder::loadValidNumbers(bool askForFile)
{
    if (askForFile && m_dialogs.chooseEventFile) {
        const QString chosen = m_dialogs.chooseEventFile();
        if (!chosen.isEmpty())
            m_veranstaltungDateiname = chosen;
    }
    const ValidStartNumbers loaded = loadValidStartNumbers(m_veranstaltungDateiname);
    switch (loaded.outcome) {
    case ValidStartNumbers::Outcome::NoFile:
        setCheckOff();
        return;
    case ValidStartNumbers::Outcome::ReadFailed:
    case ValidStartNumbers::Outcome::Damaged:
        setCheckOff();
        m_session.prompter().error(loaded.message);
        return;
    case ValidStartNumbers::Outcome::NoParticipants:
        m_veranstaltungDateiname.clear();
        m_upperLabel = QStringLiteral("Achtung !");
        m_lowerLabel = QStringLiteral("Keine Teilnehmer erfaßt");
        emit stateChanged();
        // Unticking a box the user ticked shows the labels of a switched-off check instead.
        if (m_checkTicked)
            setCheckOff();
        return;
    case ValidStartNumbers::Outcome::Loaded:
        break;
    }
    m_gueltigeStartnummern = loaded.numbers;
    m_gueltigeStartnummern.append(finishorderfile::kEndLine);
    m_validSet = QSet<QString>(loaded.numbers.cbegin(), loaded.numbers.cend());
    m_upperLabel = QStringLiteral("Startnummerngültigkeitsprüfung");
    m_lowerLabel = loaded.eventName;
    m_checkCaption = kCheckOnCaption;
    m_checkTicked = true;
    recheckRemarks();
    emit stateChanged();
    updateRecovery();
}

void FinishOrderRecorder::setCheckOff()
{
    m_veranstaltungDateiname.clear();
    m_checkTicked = false;
    m_checkCaption = kCheckOffCaption;
    m_upperLabel = QStringLiteral("ACHTUNG !");
    m_lowerLabel = QStringLiteral("Gültigkeitsüberprüfung für Startnummern ist nicht aktiviert!");
    emit stateChanged();
}

void FinishOrderRecorder::validNumbersCheckToggled(bool ticked)
{
    if (ticked == m_checkTicked)
        return;
    if (!ticked) {
        setCheckOff();
        return;
    }
    m_checkTicked = true;
    if (m_checkCaption != kCheckOnCaption)
        loadValidNumbers(true);
}

void FinishOrderRecorder::recheckRemarks()
{
    if (m_entries.isEmpty())
        return;
    for (Entry& entry : m_entries)
        entry.remark = remarkFor(entry.startNumber);
    entriesChanged(1);
}

void FinishOrderRecorder::appendEntry(const QString& startNumber, const QString& remark)
{
    m_entries.append({ startNumber, remark, m_nextId++ });
    emit entryAppended(count());
}

bool FinishOrderRecorder::acceptable(const QString& startNumber, Refusal refusal)
{
    if (finishorderfile::isStartNumber(startNumber))
        return true;
    m_session.sound().warningBeep();
    if (!startNumber.isEmpty()) {
        if (refusal == Refusal::Told)
            emit told(QStringLiteral("\"%1\": ").arg(startNumber) + kNotDigits);
        else
            m_session.prompter().message(kNotDigits, MsgType::Warning);
    }
    return false;
}

bool FinishOrderRecorder::add(const QString& startNumber)
{
    if (startNumber.isEmpty() || !acceptable(startNumber, Refusal::Told))
        return false;
    if (contains(startNumber)) {
        m_session.sound().warningBeep();
        emit told(QStringLiteral("Startnummer %1: ").arg(startNumber) + kDuplicate);
        return false;
    }
    // A number no participant carries is kept and marked: the runner crossed the line, and the
    // numbers typed behind him follow in their order.
    const bool unknown = checkOn() && !isValidStartNumber(startNumber);
    if (unknown)
        m_session.sound().warningBeep();
    appendEntry(startNumber, unknown ? kRemarkUnknown : kRemarkOk);
    setChanged(true);
    updateRecovery();
    if (unknown) {
        const quint64 id = m_entries.constLast().id;
        m_keepUnknownQuestions.append({ id, startNumber });
        emit keepUnknownAsked(id, startNumber);
    }
    return true;
}

bool FinishOrderRecorder::answerKeepUnknown(quint64 id, const QString& startNumber, bool keep)
{
    // Only the question as it was asked: the same entry with the same number. Questions about an
    // entry that changed or went were withdrawn (reviewKeepUnknownQuestions).
    if (!m_keepUnknownQuestions.removeOne(KeepUnknownQuestion { id, startNumber }))
        return false;
    if (keep)
        return true;
    const int place = placeOf(id);
    if (place == 0 || m_entries.at(place - 1).startNumber != startNumber)
        return false;
    m_entries.removeAt(place - 1);
    entriesChanged(place);
    setChanged(true);
    updateRecovery();
    return true;
}

void FinishOrderRecorder::entriesChanged(int place)
{
    emit entriesChangedFrom(place);
    reviewKeepUnknownQuestions();
}

void FinishOrderRecorder::entriesReplaced()
{
    emit entriesReset();
    reviewKeepUnknownQuestions();
}

void FinishOrderRecorder::reviewKeepUnknownQuestions()
{
    // A question stands while its entry holds the number it named, still not found. An entry
    // changed to another number no participant carries was asked about in the change dialog
    // itself: that answer stands, this question goes.
    for (qsizetype i = 0; i < m_keepUnknownQuestions.size();) {
        const KeepUnknownQuestion question = m_keepUnknownQuestions.at(i);
        const int place = placeOf(question.id);
        const Entry* entry = place > 0 ? &m_entries.at(place - 1) : nullptr;
        if (entry && entry->remark == kRemarkUnknown && entry->startNumber == question.startNumber) {
            ++i;
            continue;
        }
        m_keepUnknownQuestions.removeAt(i);
        emit keepUnknownWithdrawn(question.id);
    }
}

bool FinishOrderRecorder::removeAt(int place)
{
    bool removed = false;
    if (place >= 1 && place <= count() && m_session.prompter().confirm(kDeleteQuestion, SafeAnswer::No)) {
        m_entries.removeAt(place - 1);
        removed = true;
        entriesChanged(place);
    }
    setChanged(true);
    updateRecovery();
    return removed;
}

std::variant<FinishOrderRecorder::DialogTarget, FinishOrderRecorder::DialogOutcome> FinishOrderRecorder::dialogTarget(
    quint64 id, const QString& startNumber, bool beep)
{
    if (!acceptable(startNumber))
        return DialogOutcome::StayOpen;
    if (!m_session.prompter().confirm(kPlaceQuestion, SafeAnswer::No))
        return DialogOutcome::Close;
    const int place = id == kInputRow ? 0 : placeOf(id);
    if (id != kInputRow && place == 0) {
        m_session.prompter().message(kEntryGone, MsgType::Warning);
        return DialogOutcome::Close;
    }
    // The entry's own number counts as entered too: a change must change something.
    if (contains(startNumber)) {
        if (beep)
            m_session.sound().warningBeep();
        m_session.prompter().captionedMessage(kDuplicate, MsgType::Warning, kDuplicateCaption);
        return DialogOutcome::StayOpen;
    }
    const std::optional<QString> remark = askedRemark(startNumber, false);
    if (!remark)
        return DialogOutcome::StayOpen;
    return DialogTarget { place, *remark };
}

FinishOrderRecorder::DialogOutcome FinishOrderRecorder::change(quint64 id, const QString& startNumber)
{
    const auto target = dialogTarget(id, startNumber, false);
    if (const auto* outcome = std::get_if<DialogOutcome>(&target))
        return *outcome;
    const auto& [place, remark] = std::get<DialogTarget>(target);
    if (place == 0) {
        // Opened on the input row: the number becomes a new last entry, so the list keeps its
        // empty input row below the entries.
        appendEntry(startNumber, remark);
    } else {
        m_entries[place - 1].startNumber = startNumber;
        m_entries[place - 1].remark = remark;
        entriesChanged(place);
    }
    setChanged(true);
    updateRecovery();
    return DialogOutcome::Close;
}

std::optional<QString> FinishOrderRecorder::askedRemark(const QString& startNumber, bool beep)
{
    if (!checkOn() || isValidStartNumber(startNumber))
        return kRemarkOk;
    if (beep)
        m_session.sound().warningBeep();
    // "Nein" loses the number typed at the line; Escape keeps it, marked as not in the competition.
    if (!m_session.prompter().confirm(kUnknownQuestion, SafeAnswer::Yes))
        return std::nullopt;
    return kRemarkUnknown;
}

FinishOrderRecorder::DialogOutcome FinishOrderRecorder::insertBefore(quint64 id, const QString& startNumber)
{
    const auto target = dialogTarget(id, startNumber, true);
    if (const auto* outcome = std::get_if<DialogOutcome>(&target))
        return *outcome;
    const auto& [place, remark] = std::get<DialogTarget>(target);
    if (place == 0) {
        appendEntry(startNumber, remark);
    } else {
        m_entries.insert(place - 1, { startNumber, remark, m_nextId++ });
        entriesChanged(place);
    }
    setChanged(true);
    updateRecovery();
    return DialogOutcome::Close;
}

int FinishOrderRecorder::search(const QString& startNumber)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).startNumber == startNumber)
            return static_cast<int>(i + 1);
    }
    m_session.prompter().captionedMessage(kNotFound, MsgType::Information, QStringLiteral("ACHTUNG"));
    return 0;
}

FinishOrderRecorder::Flow FinishOrderRecorder::askToSave()
{
    if (!m_changed)
        return Flow::Go;
    switch (m_session.prompter().message(
        kSaveQuestion, MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel)) {
    case MsgResult::Yes:
        // A cancelled or failed save keeps the list: the operation that asked does not go on.
        return save() ? Flow::Go : Flow::Stop;
    case MsgResult::No:
        return Flow::Go;
    case MsgResult::Ok:
    case MsgResult::Cancel:
        break;
    }
    return Flow::Stop;
}

bool FinishOrderRecorder::writeTo(const QString& path)
{
    QStringList numbers;
    numbers.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        numbers.append(entry.startNumber);
    const finishorderfile::Status status = finishorderfile::write(path, numbers);
    if (!status) {
        m_session.prompter().error(status.message);
        return false;
    }
    return true;
}

bool FinishOrderRecorder::save()
{
    if (m_zieleinlaufDateiname.isEmpty())
        return saveAs();
    if (!writeTo(m_zieleinlaufDateiname))
        return false;
    setChanged(false);
    updateRecovery();
    return true;
}

bool FinishOrderRecorder::saveAs()
{
    const QString path = m_dialogs.chooseFinishOrderToSave ? m_dialogs.chooseFinishOrderToSave() : QString();
    if (path.isEmpty() || !writeTo(path))
        return false;
    m_zieleinlaufDateiname = path;
    m_changed = false;
    emit stateChanged();
    updateRecovery();
    return true;
}

bool FinishOrderRecorder::newList()
{
    if (askToSave() == Flow::Stop)
        return false;
    m_entries.clear();
    m_zieleinlaufDateiname.clear();
    m_changed = false;
    entriesReplaced();
    emit stateChanged();
    updateRecovery();
    return true;
}

bool FinishOrderRecorder::openList()
{
    if (askToSave() == Flow::Stop)
        return false;
    const QString path = m_dialogs.chooseFinishOrderToOpen ? m_dialogs.chooseFinishOrderToOpen() : QString();
    // A cancelled dialog or a file that cannot be read leaves the list as it was.
    if (path.isEmpty())
        return false;
    // What killed saves left beside the file goes when its folder is opened.
    (void)filewriter::removeLeftovers(path);
    finishorderfile::FinishOrder order;
    const finishorderfile::Status status = finishorderfile::read(path, order);
    if (!status) {
        m_session.prompter().error(status.message);
        return false;
    }
    QList<Entry> entries;
    entries.reserve(order.size());
    int unknown = 0;
    for (const finishorderfile::FinishOrderEntry& read : order) {
        QString remark;
        if (checkOn()) {
            remark = remarkFor(read.startNumber);
            if (remark == kRemarkUnknown)
                ++unknown;
        }
        entries.append({ read.startNumber, remark, m_nextId++ });
    }
    m_entries = std::move(entries);
    m_zieleinlaufDateiname = path;
    m_changed = false;
    entriesReplaced();
    emit stateChanged();
    updateRecovery();
    if (unknown > 0)
        m_session.prompter().information(
            QStringLiteral("Bei der Überprüfung der Zieleinlaufdatei wurde festgestellt, daß ")
            + QString::number(unknown) + QStringLiteral(" Startnummern erfaßt wurden, die im aktuellen Wettkampf")
            + QStringLiteral(" nicht vergeben wurden. Bitte überprüfen Sie diese Unstimmigkeit."));
    return true;
}

bool FinishOrderRecorder::mayClose()
{
    if (askToSave() == Flow::Stop)
        return false;
    // Saved or dropped by the user's answer: nothing is left to recover.
    if (m_recovery && m_recoveryState == RecoveryState::Active)
        m_recovery->remove();
    m_recoveryState = RecoveryState::Ended;
    return true;
}

void FinishOrderRecorder::updateRecovery()
{
    m_recoveryRetry.stop();
    if (!m_recovery || m_recoveryState != RecoveryState::Active || !m_recovery->acquired())
        return;
    if (!m_changed) {
        m_recovery->remove();
        return;
    }
    FinishOrderRecovery::Content content;
    content.zieleinlaufDateiname = m_zieleinlaufDateiname;
    content.entries.reserve(m_entries.size());
    for (const Entry& entry : std::as_const(m_entries))
        content.entries.append({ entry.startNumber, entry.remark });
    const textfile::Status status = m_recovery->write(content);
    if (status) {
        m_recoveryWriteFailed = false;
        qCInfo(lcRecorder).noquote() << "Sicherungskopie geschrieben:" << count() << "Startnummern";
        return;
    }
    // Tried again until the disk takes it, whether or not anything more is typed.
    m_recoveryRetry.start();
    qCInfo(lcRecorder).noquote() << "Sicherungskopie nicht geschrieben:" << count() << "Startnummern";
    // Said once, not after every number typed at the line; said again after a write succeeded.
    if (m_recoveryWriteFailed)
        return;
    m_recoveryWriteFailed = true;
    // Told in the window: a box would take the numbers typed at the line meanwhile.
    m_session.sound().warningBeep();
    emit told(
        QStringLiteral("Die Sicherungskopie des Zieleinlaufs konnte nicht geschrieben werden: %1\n\rBitte speichern "
                       "Sie den Zieleinlauf, damit bei einem Absturz keine Startnummer verloren geht.")
            .arg(status.message));
}

void FinishOrderRecorder::offerRecovery()
{
    if (!m_recovery || m_recoveryState != RecoveryState::Waiting)
        return;
    if (!m_recovery->acquired()) {
        m_recoveryState = RecoveryState::Active;
        m_session.prompter().message(
            QStringLiteral("Für den Zieleinlauf kann keine Sicherungskopie angelegt werden: %1\n\rNicht gespeicherte "
                           "Startnummern gehen verloren, wenn das Programm abstürzt.")
                .arg(m_recovery->fehler()),
            MsgType::Warning);
        return;
    }
    // Every copy that no running recorder holds is offered, one after the other, until one is
    // taken; the rest wait for the next start.
    const QList<int> left = m_recovery->claimLeftCopies();
    for (qsizetype i = 0; i < left.size(); ++i) {
        const int slot = left.at(i);
        FinishOrderRecovery::Content content;
        const textfile::Status status = m_recovery->read(slot, content);
        if (!status) {
            const QString aside = m_recovery->keepAside(slot, QStringLiteral(".defekt"));
            m_session.prompter().error(
                QStringLiteral(
                    "Die Sicherungskopie eines nicht gespeicherten Zieleinlaufs kann nicht gelesen werden: %1")
                    .arg(status.message)
                + (aside.isEmpty() ? QString() : QStringLiteral("\n\rSie wurde als \"%1\" aufbewahrt.").arg(aside)));
            if (m_recoveryState != RecoveryState::Waiting)
                return;
            continue;
        }
        qCInfo(lcRecorder) << "Sicherungskopie angeboten";
        const QString wo = content.zieleinlaufDateiname.isEmpty()
            ? QStringLiteral(" (noch nicht gespeichert)")
            : QStringLiteral(" der Datei \"%1\"").arg(content.zieleinlaufDateiname);
        // Only an explicit "Nein" drops the copy: Escape and closing the box take it.
        const MsgResult answer = m_session.prompter().message(
            QStringLiteral("Es wurde eine Sicherungskopie eines nicht gespeicherten Zieleinlaufs%1 mit %2 "
                           "Startnummern gefunden.\n\r\n\rMöchten Sie diesen Zieleinlauf wiederherstellen?")
                // In one step: a "%2" in the file name would take the count of a second one.
                .arg(wo, QString::number(content.entries.size())),
            MsgType::Confirmation, MsgButtons::YesNo, MsgResult::Yes);
        // Ended from outside while the question was open: the copies stay for the next start.
        if (m_recoveryState != RecoveryState::Waiting)
            return;
        if (answer == MsgResult::No) {
            m_recovery->remove(slot);
            qCInfo(lcRecorder) << "Sicherungskopie verworfen";
            continue;
        }
        // Taken over where it lies: the list is written on into this copy. Should that fail, the
        // copy stays as well and is offered again, which loses nothing.
        m_recovery->adopt(slot);
        restore(content);
        const qsizetype waiting = left.size() - i - 1;
        m_recovery->releaseClaims();
        if (waiting > 0)
            m_session.prompter().information(
                QStringLiteral("Es gibt noch %1 weitere Sicherungskopie(n) nicht gespeicherter Zieleinläufe. Sie "
                               "werden beim nächsten Start der Zieleinlauferfassung angeboten.")
                    .arg(waiting));
        break;
    }
    m_recovery->releaseClaims();
    m_recoveryState = RecoveryState::Active;
    updateRecovery();
    qCInfo(lcRecorder) << "Bereit";
}

void FinishOrderRecorder::restore(const FinishOrderRecovery::Content& content)
{
    QList<Entry> entries;
    entries.reserve(content.entries.size());
    for (const FinishOrderRecovery::Entry& entry : content.entries)
        entries.append({ entry.startNumber, checkOn() ? remarkFor(entry.startNumber) : entry.remark, m_nextId++ });
    m_entries = std::move(entries);
    m_zieleinlaufDateiname = content.zieleinlaufDateiname;
    m_changed = true;
    entriesReplaced();
    emit stateChanged();
    qCInfo(lcRecorder).noquote() << "Sicherungskopie übernommen:" << count() << "Startnummern";
}

void FinishOrderRecorder::endWithoutAsking()
{
    if (m_recoveryState == RecoveryState::Active && m_changed)
        updateRecovery();
    m_recoveryState = RecoveryState::Ended;
}

} // namespace velocan
