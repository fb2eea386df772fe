#pragma once

#include "core/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>

namespace velocan {

// The one way the program writes a whole file (event, relay and results files, lists, backups,
// exports, the configuration file). The bytes go into a temporary file beside the target; every
// write, the sync to the disk and the closing are checked, and only then is the temporary file
// renamed over the target. On any failure the target stays as it was, the temporary file is
// removed, and the status says why in German, for the caller to show. A crash or a full disk never
// leaves a half-written or empty file in the target's place.
//
// A target reached through symbolic links (also a chain of them, and linked folders) is written
// where the system's own reading of the path leads (filewriter::finalTarget); the links stay links.
// The temporary file lies beside that final file.
//
// The temporary file is named after the target with ".~" and six random letters, at least one
// upper-case and one lower-case (filewriter::isTemporaryName), and the writer holds a lock on it (a
// lock of the open file, fcntl F_OFD_SETLK) from its creation until the rename is done. The system
// drops the lock of a program that ends, however it ends, so a temporary file that nobody holds is
// one a killed or crashed write left; every writer removes those of its folder before it writes
// (filewriter::removeLeftovers). On a file share the stations see each other's locks.
// A file made piece by piece (a list of 20,000 rows) is written as it comes: after the first
// failure every further piece is dropped and commit() reports that failure. Destroying the writer
// without commit() leaves the target too.
class FileWriter {
public:
    explicit FileWriter(QString path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    const QString& path() const { return m_path; }

    // Creates the temporary file. Refuses a target that is a folder or a file that may not be
    // written.
    Status open();
    // False once a piece could not be written whole (commit() says why).
    [[nodiscard]] bool write(QByteArrayView bytes);
    // Writes what is left, syncs, closes and renames over the target.
    Status commit();
    // Drops what was written; the target stays.
    void cancel();

private:
    bool flushBuffer();
    bool writeOut(const char* data, qsizetype size);
    void fail(Status::Error error, const QString& what, int errorNumber);
    void discardTemporary();
    bool createTemporary(const QString& folder, const QString& targetName);

    QString m_path; // the file to replace
    QString m_finalPath; // the file at the end of the links that m_path names, else m_path
    QString m_tempPath;
    int m_fd = -1;
    int m_lockFd = -1; // holds the temporary file's lock between its closing and the rename
    QByteArray m_buffer;
    Status m_status;
    bool m_opened = false;
    bool m_targetExisted = false;
};

// Writes `bytes` as the whole file `path` through a FileWriter.
Status writeWholeFile(const QString& path, QByteArrayView bytes);

// Copies the file `source` over `target` through a FileWriter: the previous copy stays whole until
// the new one is.
Status copyWholeFile(const QString& source, const QString& target);

namespace filewriter {
    // The German reason for a system error number ("der Datenträger ist voll").
    QString reason(int errorNumber);

    // The file that a write of `path` replaces, found as the system finds it: `path` in its real
    // folder (absolute, the folder's links and ".." followed), or, when it is a symbolic link, the
    // file at the end of its chain of links, which need not exist yet; each link's target is read
    // from the real folder the link lies in, never as text ("conf/../real.ini" behind a linked
    // folder "conf" leads out of the folder "conf" links to). Empty, with the error number in
    // `errorNumber`, when the chain does not end (links in a circle).
    QString finalTarget(const QString& path, int* errorNumber = nullptr);

    // True when `fileName` (a name without folder) is one this writer gives its temporary files:
    // a target's name, ".~" and six letters of both cases. No other file is ever taken for one:
    // a name a user may give beside the event ("Lauf.vca.Backup", "Lauf.vca.Montag") never is.
    bool isTemporaryName(const QString& fileName);
    // The same for the temporary files of a write of `targetName`.
    bool isTemporaryNameOf(const QString& fileName, const QString& targetName);

    // On a file system that keeps no locks, a temporary file of this writer that nobody has
    // written to for this long was left by a program that ended during the write.
    inline constexpr std::chrono::minutes kAbandonedAge { 10 };

    // Removes, in the folder of `path`'s final target (links followed), every temporary file of
    // this writer (isTemporaryName) that no running write holds, whatever file it was for; only
    // what the program can prove it left, nothing else in the folder. The writer does this before
    // each write; a caller that opens a file without writing it (an event) does it too. Returns
    // how many files were removed.
    int removeLeftovers(const QString& path);

    // Puts what was appended to or written in place in the file `path` (links followed) on the
    // disk (fdatasync): the appending files (the timing log, the results file's records) call it
    // once for a batch of writes before they show the batch as stored. A failure says why in
    // German; the bytes may then be lost by a power cut.
    Status syncFile(const QString& path);
} // namespace filewriter

} // namespace velocan
