#include "core/file_writer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velocan {

namespace {

    // Pieces are collected up to this size before they go to the disk: a list written row by row
    // costs a few large writes instead of one per row.
    constexpr qsizetype kBufferSize = 64 * 1024;

    QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

    constexpr qsizetype kRandomLetters = 6;
    // Marks the writer's temporary files; no file a user names ends in it.
    constexpr QStringView kTemporaryMark = u".~";

    // Six random letters, at least one of each case, so that the name is recognised as one of
    // ours when it is left behind.
    QString randomLetters()
    {
        QRandomGenerator* random = QRandomGenerator::global();
        QString letters;
        for (qsizetype i = 0; i < kRandomLetters; ++i) {
            const char16_t base = i == 0 ? u'A' : i == 1 ? u'a' : (random->bounded(2) == 0 ? u'A' : u'a');
            letters.append(QChar(static_cast<char16_t>(base + random->bounded(26))));
        }
        // The two fixed-case letters go to random places.
        for (qsizetype i = kRandomLetters - 1; i > 0; --i)
            std::swap(letters[i], letters[random->bounded(static_cast<int>(i + 1))]);
        return letters;
    }

    // Six ASCII letters of both cases.
    bool areRandomLetters(QStringView letters)
    {
        if (letters.size() != kRandomLetters)
            return false;
        bool upper = false;
        bool lower = false;
        for (const QChar c : letters) {
            if (c >= u'A' && c <= u'Z')
                upper = true;
            else if (c >= u'a' && c <= u'z')
                lower = true;
            else
                return false;
        }
        return upper && lower;
    }

    bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

    // Tries to take a lock on the whole file at once: 1 taken, 0 held by a running writer, -1 the
    // file system keeps no locks or refused for another reason. The writer takes a write lock,
    // whoever looks for leftovers a read lock: the two exclude each other. It is a lock of the open
    // file (not of the process, so no other descriptor's closing drops it); the system drops it
    // when the program ends, however it ends, and on a file share the other stations' locks and
    // the serving computer's meet, since both are byte-range locks there.
    int tryLock(int fd, short type)
    {
        struct flock lock { };
        lock.l_type = type;
        lock.l_whence = SEEK_SET; // from the first byte to the end, however long the file grows
        int locked = 0;
        do
            locked = ::fcntl(fd, F_OFD_SETLK, &lock);
        while (locked < 0 && errno == EINTR);
        if (locked == 0)
            return 1;
        return errno == EAGAIN || errno == EACCES ? 0 : -1;
    }

    // Takes the lock of a temporary file just created as `path`, without waiting. False when the
    // file is no longer under that name: a writer cleaning up took it for a leftover in the moment
    // between its creation and the lock, and the caller tries another name. On a file system
    // without locks the file is written unlocked; others then go by its age.
    bool lockNewTemporary(int fd, const QString& path)
    {
        if (tryLock(fd, F_WRLCK) == 0)
            return false;
        struct stat opened { };
        struct stat named { };
        return ::fstat(fd, &opened) == 0 && ::lstat(nativePath(path).constData(), &named) == 0
            && sameFile(opened, named);
    }

    // Removes the temporary file `path` when the write that made it has ended: no running writer
    // holds its lock (or, where the file system keeps no locks, nobody has written to it for
    // kAbandonedAge). The lock is held while the file is removed, and it is removed only while the
    // name still leads to the file that was locked: a writer that renamed it over its target in
    // the meantime keeps its new file.
    bool removeIfAbandoned(const QString& path)
    {
        const QByteArray native = nativePath(path);
        // Not through a link, and never waiting for a special file's other end.
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        bool removed = false;
        struct stat opened { };
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
            const int locked = tryLock(fd, F_RDLCK);
            bool abandoned = locked == 1;
            if (locked < 0) {
                const auto age = std::chrono::duration_cast<std::chrono::seconds>(filewriter::kAbandonedAge);
                abandoned = opened.st_mtime < QDateTime::currentSecsSinceEpoch() - age.count();
            }
            struct stat named { };
            if (abandoned && ::lstat(native.constData(), &named) == 0 && sameFile(opened, named))
                removed = ::unlink(native.constData()) == 0;
        }
        (void)::close(fd); // only read, and the lock goes with it
        return removed;
    }

    // The files of filewriter::removeLeftovers in the folder of `target` (a final target).
    int removeLeftoversBeside(const QString& target)
    {
        if (target.isEmpty())
            return 0;
        const QDir folder = QFileInfo(target).dir();
        int removed = 0;
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
            if (filewriter::isTemporaryName(name) && removeIfAbandoned(folder.filePath(name)))
                ++removed;
        }
        return removed;
    }

    // `path` (absolute) with its folder as the system finds it, every link and ".." of the folder
    // followed, and its own name as it stands; `path` itself when the folder does not exist (the
    // write then says so). Empty, with the error number in `errorNumber`, when the folder's links
    // run in a circle.
    QString inRealFolder(const QString& path, int* errorNumber)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString name = path.mid(slash + 1);
        // A name that is no file's name ends in a folder: the whole path is resolved.
        const bool folderName = name.isEmpty() || name == u"." || name == u"..";
        const QString folder = folderName ? path : slash <= 0 ? QStringLiteral("/") : path.left(slash);
        char real[PATH_MAX];
        if (::realpath(nativePath(folder).constData(), real) == nullptr) {
            if (errno != ELOOP)
                return path;
            if (errorNumber)
                *errorNumber = ELOOP;
            return {};
        }
        const QString realFolder = QFile::decodeName(real);
        if (folderName)
            return realFolder;
        return (realFolder.endsWith(u'/') ? realFolder : realFolder + u'/') + name;
    }

    // Syncs the folder, so that the rename itself is on the disk. The file's bytes were synced
    // before the rename and the rename replaces the old file as a whole, so a failure here can
    // only mean that a crash in the next moments brings back the previous, complete file; it does
    // not make the new one wrong, and the caller is not told.
    void syncFolder(const QString& folder)
    {
        const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        (void)::fsync(fd);
        (void)::close(fd);
    }

} // namespace

namespace filewriter {

    QString reason(int errorNumber)
    {
        switch (errorNumber) {
        case ENOSPC:
            return QStringLiteral("der Datenträger ist voll");
        case EDQUOT:
            return QStringLiteral("der zugeteilte Speicherplatz ist erschöpft");
        case EFBIG:
            return QStringLiteral("die Datei ist zu groß für den Datenträger");
        case EIO:
            return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
        case EROFS:
            return QStringLiteral("der Datenträger ist schreibgeschützt");
        case EACCES:
        case EPERM:
            return QStringLiteral("keine Berechtigung");
        case ENOENT:
            return QStringLiteral("der Ordner existiert nicht");
        case ENOTDIR:
            return QStringLiteral("ein Teil des Pfades ist kein Ordner");
        case ELOOP:
            return QStringLiteral("die Verknüpfungen verweisen im Kreis aufeinander");
        default:
            return QString::fromLocal8Bit(std::strerror(errorNumber));
        }
    }

    QString finalTarget(const QString& path, int* errorNumber)
    {
        // As many links as the system itself follows before it gives up.
        constexpr int kMaxLinks = 40;
        // Never cleaned as text: "conf/../real.ini" leads where the link "conf" leads, and up
        // from there.
        QString current = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
        for (int links = 0; links <= kMaxLinks; ++links) {
            current = inRealFolder(current, errorNumber);
            if (current.isEmpty())
                return {};
            const QByteArray native = nativePath(current);
            struct stat st { };
            if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
                return current;
            char target[PATH_MAX];
            const ssize_t length = ::readlink(native.constData(), target, sizeof target);
            if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
                return current;
            const QString next = QFile::decodeName(QByteArray(target, length));
            // A relative link is read from the real folder the link lies in, as the system reads it.
            current = QDir::isAbsolutePath(next) ? next : current.left(current.lastIndexOf(u'/') + 1) + next;
        }
        if (errorNumber)
            *errorNumber = ELOOP;
        return {};
    }

    bool isTemporaryName(const QString& fileName)
    {
        const qsizetype markAt = fileName.size() - kRandomLetters - kTemporaryMark.size();
        return markAt > 0 && QStringView(fileName).sliced(markAt, kTemporaryMark.size()) == kTemporaryMark
            && areRandomLetters(QStringView(fileName).last(kRandomLetters));
    }

    bool isTemporaryNameOf(const QString& fileName, const QString& targetName)
    {
        return !targetName.isEmpty() && fileName.size() == targetName.size() + kTemporaryMark.size() + kRandomLetters
            && fileName.startsWith(targetName) && isTemporaryName(fileName);
    }

    int removeLeftovers(const QString& path) { return removeLeftoversBeside(finalTarget(path)); }

    Status syncFile(const QString& path)
    {
        const auto failed = [&path](int errorNumber) {
            return Status { Status::Error::WriteFailed,
                QStringLiteral("Die Datei \"%1\" konnte nicht auf den Datenträger geschrieben werden (%2).")
                    .arg(path, reason(errorNumber)) };
        };
        const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return failed(errno);
        const int synced = ::fdatasync(fd);
        const int syncError = errno;
        (void)::close(fd); // only read
        if (synced != 0)
            return failed(syncError);
        return {};
    }

} // namespace filewriter

FileWriter::FileWriter(QString path)
    : m_path(std::move(path))
    , m_finalPath(m_path)
{
}

FileWriter::~FileWriter() { discardTemporary(); }

void FileWriter::fail(Status::Error error, const QString& what, int errorNumber)
{
    QString text = QStringLiteral("Die Datei \"%1\" %2 (%3).").arg(m_path, what, filewriter::reason(errorNumber));
    if (m_targetExisted)
        text += QStringLiteral(" Die bisherige Datei bleibt unverändert.");
    m_status = { error, text };
}

void FileWriter::discardTemporary()
{
    // Removed while its lock is still held, so that nobody else takes the name for a leftover.
    if (!m_tempPath.isEmpty()) {
        (void)::unlink(nativePath(m_tempPath).constData());
        m_tempPath.clear();
    }
    // Nothing of it is kept, so how the closing went does not matter.
    if (m_fd >= 0) {
        (void)::close(m_fd);
        m_fd = -1;
    }
    if (m_lockFd >= 0) {
        (void)::close(m_lockFd);
        m_lockFd = -1;
    }
    m_buffer.clear();
    m_opened = false;
}

bool FileWriter::createTemporary(const QString& folder, const QString& targetName)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir(folder).filePath(targetName + kTemporaryMark.toString() + randomLetters());
        const int fd = ::open(nativePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (lockNewTemporary(fd, candidate)) {
            m_fd = fd;
            m_tempPath = candidate;
            return true;
        }
        // Another writer removed it as a leftover before it was locked: the name is not ours any
        // more, only the descriptor goes.
        (void)::close(fd);
    }
    errno = EEXIST;
    return false;
}

Status FileWriter::open()
{
    discardTemporary();
    m_status = {};
    m_opened = true;
    // A link stays a link, also a chain of them: the file at its end is replaced.
    int linkError = 0;
    m_finalPath = filewriter::finalTarget(m_path, &linkError);
    if (m_finalPath.isEmpty()) {
        m_finalPath = m_path;
        fail(Status::Error::OpenFailed, QStringLiteral("kann nicht geschrieben werden"), linkError);
        m_opened = false;
        return m_status;
    }
    const QFileInfo target(m_finalPath);
    m_targetExisted = target.exists();
    if (target.isDir()) {
        m_status = { Status::Error::OpenFailed,
            QStringLiteral("\"%1\" ist ein Ordner und kann nicht als Datei geschrieben werden.").arg(m_path) };
        m_opened = false;
        return m_status;
    }
    if (m_targetExisted && !target.isWritable()) {
        fail(Status::Error::OpenFailed, QStringLiteral("ist schreibgeschützt und kann nicht ersetzt werden"), EACCES);
        m_opened = false;
        return m_status;
    }
    struct stat old { };
    const bool keepMode = m_targetExisted && ::stat(nativePath(m_finalPath).constData(), &old) == 0;

    // What killed writes left in this folder goes before anything new is put there.
    (void)filewriter::removeLeftovers(m_finalPath);
    if (!createTemporary(target.absolutePath(), target.fileName())) {
        fail(Status::Error::OpenFailed, QStringLiteral("konnte nicht angelegt werden"), errno);
        m_opened = false;
        return m_status;
    }
    // The new file keeps the permissions of the one it replaces. Should that fail, the file has
    // the permissions every new file of the program gets, and its content is still right.
    if (keepMode)
        (void)::fchmod(m_fd, old.st_mode & 07777);
    return m_status;
}

bool FileWriter::flushBuffer()
{
    const bool written = writeOut(m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0); // keeps its room for the next pieces
    return written;
}

bool FileWriter::writeOut(const char* data, qsizetype left)
{
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A regular file that takes no byte has no room for it.
            fail(Status::Error::WriteFailed, QStringLiteral("konnte nicht geschrieben werden"),
                written < 0 ? errno : ENOSPC);
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool FileWriter::write(QByteArrayView bytes)
{
    if (!m_opened || m_fd < 0 || !m_status)
        return false;
    if (bytes.size() >= kBufferSize) {
        // A large piece goes straight into the file, not through a copy.
        return flushBuffer() && writeOut(bytes.data(), bytes.size());
    }
    m_buffer.append(bytes.data(), bytes.size());
    if (m_buffer.size() >= kBufferSize)
        return flushBuffer();
    return true;
}

Status FileWriter::commit()
{
    if (!m_opened || m_fd < 0) {
        if (m_status)
            m_status
                = { Status::Error::OpenFailed, QStringLiteral("Die Datei \"%1\" wurde nicht geöffnet.").arg(m_path) };
        discardTemporary();
        return m_status;
    }
    if (m_status && flushBuffer()) {
        int synced = 0;
        do
            synced = ::fsync(m_fd);
        while (synced < 0 && errno == EINTR);
        if (synced < 0)
            fail(Status::Error::WriteFailed,
                QStringLiteral("konnte nicht sicher auf den Datenträger geschrieben werden"), errno);
    }
    if (m_status) {
        // The lock stays on a second descriptor until the rename is done: in between, another
        // writer must not take the closed file for a leftover.
        m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        // A failed close may mean that data never reached the disk (on a network file system).
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed < 0)
            fail(Status::Error::WriteFailed, QStringLiteral("konnte nicht geschrieben werden"), errno);
    }
    if (m_status) {
        if (::rename(nativePath(m_tempPath).constData(), nativePath(m_finalPath).constData()) == 0) {
            m_tempPath.clear();
            syncFolder(QFileInfo(m_finalPath).absolutePath());
        } else {
            fail(Status::Error::WriteFailed, QStringLiteral("konnte nicht ersetzt werden"), errno);
        }
    }
    discardTemporary();
    return m_status;
}

void FileWriter::cancel() { discardTemporary(); }

Status writeWholeFile(const QString& path, QByteArrayView bytes)
{
    FileWriter writer(path);
    if (Status s = writer.open(); !s)
        return s;
    (void)writer.write(bytes); // a failed piece is what commit() reports
    return writer.commit();
}

Status copyWholeFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return { in.exists() ? Status::Error::OpenFailed : Status::Error::NotFound,
            QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden (%2).").arg(source, in.errorString()) };
    FileWriter writer(target);
    if (Status s = writer.open(); !s)
        return s;
    for (;;) {
        const QByteArray piece = in.read(kBufferSize);
        if (piece.isEmpty()) {
            if (in.error() != QFileDevice::NoError) {
                writer.cancel();
                return {
                    Status::Error::ReadFailed,
                    QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden (%2).").arg(source, in.errorString())
                };
            }
            break;
        }
        if (!writer.write(piece))
            break; // commit() says why
    }
    return writer.commit();
}

} // namespace velocan
