#include "core/file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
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

    // Six random letters, at least one of each case, so that the name is recognised as one of
    // ours when it is left behind.
    QString randomLetters()
    {
        constexpr qsizetype kLetters = 6;
        QRandomGenerator* random = QRandomGenerator::global();
        QString letters;
        for (qsizetype i = 0; i < kLetters; ++i) {
            const char16_t base = i == 0 ? u'A' : i == 1 ? u'a' : (random->bounded(2) == 0 ? u'A' : u'a');
            letters.append(QChar(static_cast<char16_t>(base + random->bounded(26))));
        }
        // The two fixed-case letters go to random places.
        for (qsizetype i = kLetters - 1; i > 0; --i)
            std::swap(letters[i], letters[random->bounded(static_cast<int>(i + 1))]);
        return letters;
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
        default:
            return QString::fromLocal8Bit(std::strerror(errorNumber));
        }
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
    if (m_fd >= 0) {
        // Nothing of it is kept, so how the closing went does not matter.
        (void)::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        (void)::unlink(nativePath(m_tempPath).constData());
        m_tempPath.clear();
    }
    m_buffer.clear();
    m_opened = false;
}

Status FileWriter::open()
{
    discardTemporary();
    m_status = {};
    m_opened = true;
    const QFileInfo named(m_path);
    // A link stays a link: the file it names is replaced.
    m_finalPath = named.isSymLink() ? named.symLinkTarget() : named.absoluteFilePath();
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

    const QString folder = target.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir(folder).filePath(target.fileName() + u'.' + randomLetters());
        m_fd = ::open(nativePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_tempPath = candidate;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        fail(Status::Error::OpenFailed, QStringLiteral("konnte nicht angelegt werden"), errno);
        m_tempPath.clear();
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
