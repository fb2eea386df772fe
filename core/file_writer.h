#pragma once

#include "core/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velocan {

// The one way the program writes a whole file (event, relay and results files, lists, backups,
// exports, the configuration file). The bytes go into a temporary file beside the target; every
// write, the sync to the disk and the closing are checked, and only then is the temporary file
// renamed over the target. On any failure the target stays as it was, the temporary file is
// removed, and the status says why in German, for the caller to show. A crash or a full disk never
// leaves a half-written or empty file in the target's place.
//
// The temporary file is named after the target with '.' and six random letters, at least one
// upper-case and one lower-case (textfile::isWriteTemporaryName recognises what an interrupted
// write leaves). A file made piece by piece (a list of 20,000 rows) is written as it comes:
// after the first failure every further piece is dropped and commit() reports that failure.
// Destroying the writer without commit() leaves the target too.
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

    QString m_path; // the file to replace
    QString m_finalPath; // the file a link named by m_path points to, else m_path
    QString m_tempPath;
    int m_fd = -1;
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
} // namespace filewriter

} // namespace velocan
