/*
 * Keeps a crash copy of an unsaved finish order in numbered slot files inside one folder and
 * encodes and decodes the copy's line format. acquire() takes the first slot whose lock file no
 * running program holds. That lock stays in m_lock for the object's lifetime. claimLeftCopies()
 * then also locks each other slot that holds a copy and whose owner has ended, keeping those locks
 * in m_claims. read, remove, keepAside and adopt act only on the own slot or on such claimed
 * slots. Destroying a lock, through adopt, releaseClaims or the destructor, frees that slot for
 * other recorders.
 */
#include "finishrecorder/finish_order_recovery.h"

#include "finishrecorder/finish_order_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace velocan {

namespace {

    // Each line of a copy ends with CR LF, and decode splits on exactly this sequence.
    const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

    // Writes the reason only when the caller asked for one, so decode(bytes) without `fehler`
    // still works.
    std::optional<FinishOrderRecovery::Content> refused(QString* fehler, const QString& reason)
    {
        if (fehler)
            *fehler = reason;
        return std::nullopt;
    }

} // namespace

QByteArray FinishOrderRecovery::encode(const Content& content)
{
    QByteArray bytes;
    // Reserves a rough estimate of 16 bytes per entry plus the path, so most copies need no
    // reallocation.
    bytes.reserve(64 + content.zieleinlaufDateiname.size() + content.entries.size() * 16);
    bytes += kHeaderLine.toUtf8() + kLineEnd;
    bytes += content.zieleinlaufDateiname.toUtf8() + kLineEnd;
    for (const Entry& entry : content.entries)
        bytes += entry.startNumber.toUtf8() + ';' + entry.remark.toUtf8() + ';' + kLineEnd;
    bytes += kEndLine.toUtf8() + kLineEnd;
    return bytes;
}

std::optional<FinishOrderRecovery::Content> FinishOrderRecovery::decode(const QByteArray& bytes, QString* fehler)
{
    // Worked example: "H\r\nF\r\n12;x;\r\n[Ende]\r\n" splits into five parts, "H", "F", "12;x;",
    // "[Ende]" and "". The empty last part shows the final CR LF was written, so a copy cut off
    // mid-line is refused.
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // Every line ends with CR LF, so the text after the last one is empty.
    if (lines.size() < 3 || lines.constFirst() != kHeaderLine || !lines.constLast().isEmpty())
        return refused(fehler, QStringLiteral("Die Datei ist keine vollständige Sicherungskopie."));
    // After the empty tail is dropped, the last line must be the end line. Entries are read from
    // index 2 up to, but not including, that end line.
    lines.removeLast();
    if (lines.constLast() != kEndLine)
        return refused(fehler, QStringLiteral("Die Schlusszeile \"[Ende]\" fehlt."));
    Content content;
    // The second line is the finish-order path, taken as is. An empty line here means a list that
    // was never saved.
    content.zieleinlaufDateiname = lines.at(1);
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u';');
        if (fields.size() != 3 || !finishorderfile::isStartNumber(fields.at(0)))
            return refused(fehler, QStringLiteral("Zeile %1 enthält keine gültige Startnummer.").arg(i + 1));
        content.entries.append({ fields.at(0), fields.at(1) });
    }
    return content;
}

QString FinishOrderRecovery::copyPath(const QString& folder, int slot)
{
    // Slot 1, and any slot number below it, uses the name without a number. Slots 2 and up append
    // "_<slot>".
    return QDir(folder).filePath(
        slot <= 1 ? QStringLiteral("~Zieleinlauf.tmp") : QStringLiteral("~Zieleinlauf_%1.tmp").arg(slot));
}

QString FinishOrderRecovery::lockPath(const QString& folder, int slot)
{
    return QDir(folder).filePath(
        slot <= 1 ? QStringLiteral("~Zieleinlauf.lck") : QStringLiteral("~Zieleinlauf_%1.lck").arg(slot));
}

FinishOrderRecovery::FinishOrderRecovery(QString folder)
    : m_folder(std::move(folder))
{
}

FinishOrderRecovery::~FinishOrderRecovery() = default;

// Tries the slots in order 1..kSlots and stops at the first lock it gets. Calling it again after
// success changes nothing.
bool FinishOrderRecovery::acquire()
{
    if (acquired())
        return true;
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(lockPath(m_folder, slot));
        // Only a lock whose program has ended is stale: a recorder left running for hours keeps
        // its slot however old its lock file is.
        lock->setStaleLockTime(0);
        // tryLock(0) does not wait: a slot held by another recorder is passed over at once.
        if (lock->tryLock(0)) {
            // The slot number is set only together with the lock, so acquired() is true only while
            // this object holds the slot's lock file.
            m_slot = slot;
            m_lock = std::move(lock);
            m_fehler.clear();
            return true;
        }
        // LockFailedError means another process holds the lock, so the next slot is tried. Any
        // other error means the lock file could not be written, and trying further slots in the
        // same folder would not help.
        if (lock->error() != QLockFile::LockFailedError) {
            m_fehler = QStringLiteral("Im Programmordner \"%1\" kann keine Datei angelegt werden.")
                           .arg(QDir::toNativeSeparators(m_folder));
            return false;
        }
    }
    // Reached only when every one of the kSlots locks is held by a running recorder.
    m_fehler = QStringLiteral("Es laufen bereits %1 Zieleinlauferfassungen.").arg(kSlots);
    return false;
}

QString FinishOrderRecovery::path() const { return acquired() ? copyPath(m_folder, m_slot) : QString(); }

bool FinishOrderRecovery::exists() const { return acquired() && QFileInfo::exists(path()); }

// Returns 1-based slot numbers. The locks taken here stay in m_claims, so a second call reports
// already-claimed slots again without locking them twice, and only while their copy still exists.
QList<int> FinishOrderRecovery::claimLeftCopies()
{
    QList<int> left;
    if (!acquired())
        return left;
    if (exists())
        left.append(m_slot);
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (slot == m_slot)
            continue;
        if (m_claims.count(slot) != 0) {
            if (QFileInfo::exists(copyPath(m_folder, slot)))
                left.append(slot);
            continue;
        }
        // Slots without a copy are never locked, so a recorder starting meanwhile can still take
        // them with acquire().
        if (!QFileInfo::exists(copyPath(m_folder, slot)))
            continue;
        auto lock = std::make_unique<QLockFile>(lockPath(m_folder, slot));
        lock->setStaleLockTime(0);
        // A running recorder holds its slot: its copy is its own.
        if (!lock->tryLock(0))
            continue;
        // Looked at again under the lock: the recorder of the slot may have saved and ended meanwhile.
        if (!QFileInfo::exists(copyPath(m_folder, slot)))
            continue;
        // Keeping the QLockFile alive keeps the slot locked. Dropping it from m_claims unlocks it.
        m_claims[slot] = std::move(lock);
        left.append(slot);
    }
    return left;
}

textfile::Status FinishOrderRecovery::read(int slot, Content& content) const
{
    QByteArray bytes;
    // File errors pass through unchanged. A file that reads but does not decode is reported as
    // ReadFailed, with decode's German reason as the message.
    textfile::Status status = textfile::readBytes(copyPath(m_folder, slot), bytes);
    if (!status)
        return status;
    QString fehler;
    const std::optional<Content> decoded = decode(bytes, &fehler);
    if (!decoded)
        return { textfile::Error::ReadFailed, fehler };
    content = *decoded;
    return {};
}

textfile::Status FinishOrderRecovery::read(Content& content) const
{
    // Before acquire() there is no own slot. The last acquire() failure text, which may be empty,
    // becomes the error message.
    if (!acquired())
        return { textfile::Error::ReadFailed, m_fehler };
    return read(m_slot, content);
}

void FinishOrderRecovery::remove(int slot)
{
    // Slots that are neither own nor claimed are left alone, since their copy may belong to a
    // running recorder.
    if (slot == m_slot || m_claims.count(slot) != 0)
        QFile::remove(copyPath(m_folder, slot));
}

QString FinishOrderRecovery::keepAside(int slot, const QString& suffix)
{
    if (slot != m_slot && m_claims.count(slot) == 0)
        return {};
    const QString copy = copyPath(m_folder, slot);
    if (!QFileInfo::exists(copy))
        return {};
    const QString aside = copy + suffix;
    // An older file with the aside name is deleted first, because QFile::rename does not overwrite
    // an existing target.
    QFile::remove(aside);
    return QFile::rename(copy, aside) ? aside : QString();
}

// Example: own slot 1 holds no copy and slot 3 was claimed. The lock of slot 3 becomes m_lock, and
// the old lock of slot 1 is destroyed, which frees slot 1. From then on path() names slot 3's
// copy.
bool FinishOrderRecovery::adopt(int slot)
{
    if (slot == m_slot)
        return true;
    const auto claim = m_claims.find(slot);
    // Refused when the slot was never claimed, or when the own slot still holds a copy, since
    // giving up that slot would leave its copy unheld.
    if (claim == m_claims.end() || exists())
        return false;
    m_lock = std::move(claim->second);
    m_claims.erase(claim);
    m_slot = slot;
    return true;
}

// Clearing the map destroys the locks, which unlocks their slots for the next recorder that
// starts.
void FinishOrderRecovery::releaseClaims() { m_claims.clear(); }

textfile::Status FinishOrderRecovery::write(const Content& content)
{
    if (!acquired())
        return { textfile::Error::WriteFailed, m_fehler };
    // Writes into the own slot's copy only, after the content is encoded.
    return textfile::writeBytes(path(), encode(content));
}

void FinishOrderRecovery::remove()
{
    if (acquired())
        remove(m_slot);
}

QString FinishOrderRecovery::keepAside(const QString& suffix)
{
    return acquired() ? keepAside(m_slot, suffix) : QString();
}

} // namespace velocan
