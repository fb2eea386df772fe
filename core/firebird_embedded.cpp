#include "core/firebird_embedded.h"

#include "core/file_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <ibase.h>

#include <mutex>

#include <unistd.h>

#ifndef VELOCAN_FIREBIRD_SYSTEM_ROOT
#define VELOCAN_FIREBIRD_SYSTEM_ROOT "/usr/lib/x86_64-linux-gnu/firebird/3.0"
#endif

namespace velocan {

namespace {

    // SuperClassic lets several processes share one file. "Remote" stays first so that a
    // "host:path" database name still reaches a Firebird server; a plain path goes to the engine.
    const QByteArray kFirebirdConf
        = "# Written by Velocan: the embedded engine shares database files between processes.\n"
          "ServerMode = SuperClassic\n"
          "Providers = Remote, Engine12\n"
          "UdfAccess = None\n";

    // What the engine needs from the system's Firebird folder besides its configuration.
    const char* const kLinkedEntries[] = { "plugins", "UDF", "firebird.msg", "plugins.conf", "intl/fbintl.conf" };
    // The character-set module is refused when it is loaded through a link (no character set but
    // the built-in ones is then known), so it is copied.
    const char* const kCopiedEntries[] = { "intl/libfbintl.so" };

    void setError(QString* error, const QString& message)
    {
        if (error)
            *error = message;
    }

    bool ensureFolder(const QString& path, QString* error)
    {
        // A link left in its place would make us write into the system's folder.
        if (QFileInfo(path).isSymLink())
            QFile::remove(path);
        if (QDir().mkpath(path))
            return true;
        setError(error, QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(path));
        return false;
    }

    bool ensureLink(const QString& target, const QString& link, QString* error)
    {
        const QFileInfo info(link);
        if (info.isSymLink() && info.symLinkTarget() == target)
            return true;
        if (info.isSymLink() || info.exists())
            QFile::remove(link);
        // Another process may have made the same link a moment ago.
        if (QFile::link(target, link) || QFileInfo(link).symLinkTarget() == target)
            return true;
        setError(error, QStringLiteral("Die Verknüpfung \"%1\" konnte nicht angelegt werden.").arg(link));
        return false;
    }

    bool ensureCopy(const QString& source, const QString& target, QString* error)
    {
        QFile from(source);
        if (!from.open(QIODevice::ReadOnly)) {
            setError(error, QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.").arg(source));
            return false;
        }
        const QByteArray content = from.readAll();
        QFile existing(target);
        if (!QFileInfo(target).isSymLink() && existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
            return true;
        existing.close();
        // Written aside and renamed, so that a process that has the module loaded keeps its copy.
        const Status written = writeWholeFile(target, content);
        if (!written)
            setError(error, written.message);
        return written.ok();
    }

    bool ensureConf(const QString& path, QString* error)
    {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == kFirebirdConf)
            return true;
        existing.close();
        const Status written = writeWholeFile(path, kFirebirdConf);
        if (!written)
            setError(error, written.message);
        return written.ok();
    }

    bool buildRoot(QString* error)
    {
        const QString systemRoot = QStringLiteral(VELOCAN_FIREBIRD_SYSTEM_ROOT);
        if (!QFileInfo::exists(systemRoot + QStringLiteral("/plugins"))) {
            setError(error, QStringLiteral("Die Firebird-Installation wurde nicht gefunden (%1).").arg(systemRoot));
            return false;
        }
        const QString root = FirebirdEmbedded::rootFolder();
        if (root.isEmpty()) {
            setError(error, QStringLiteral("Es gibt keinen beschreibbaren Ordner für die Datenbank-Engine."));
            return false;
        }
        const QString lockFolder = root + QStringLiteral("/lock");
        const QString tmpFolder = root + QStringLiteral("/tmp");
        if (!ensureFolder(lockFolder, error) || !ensureFolder(tmpFolder, error)
            || !ensureFolder(root + QStringLiteral("/intl"), error))
            return false;
        for (const char* entry : kLinkedEntries) {
            const QString name = QString::fromLatin1(entry);
            if (!ensureLink(systemRoot + QLatin1Char('/') + name, root + QLatin1Char('/') + name, error))
                return false;
        }
        for (const char* entry : kCopiedEntries) {
            const QString name = QString::fromLatin1(entry);
            if (!ensureCopy(systemRoot + QLatin1Char('/') + name, root + QLatin1Char('/') + name, error))
                return false;
        }
        if (!ensureConf(root + QStringLiteral("/firebird.conf"), error))
            return false;
        qputenv("FIREBIRD", QFile::encodeName(root));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lockFolder));
        qputenv("FIREBIRD_TMP", QFile::encodeName(tmpFolder));
        return true;
    }

    QString statusText(const ISC_STATUS* status)
    {
        QString text;
        const ISC_STATUS* vector = status;
        char buffer[512];
        while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += QString::fromLocal8Bit(buffer);
        }
        return text;
    }

    // A literal inside the statement text: a single quote is doubled.
    QByteArray quoted(const QByteArray& value)
    {
        QByteArray result = value;
        result.replace('\'', "''");
        return '\'' + result + '\'';
    }

} // namespace

QString FirebirdEmbedded::rootFolder()
{
    // Every program of the user must find the same lock folder, also one started without
    // XDG_RUNTIME_DIR (two lock folders for one file would let two engines write it unaware of
    // each other), so the session's runtime folder is looked up when the variable is missing.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        const uint uid = ::getuid();
        const QFileInfo session(QStringLiteral("/run/user/%1").arg(uid));
        if (session.isDir() && session.ownerId() == uid)
            runtime = session.filePath();
    }
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/velocan-firebird");
}

bool FirebirdEmbedded::prepare(QString* error)
{
    static std::once_flag once;
    static bool prepared = false;
    static QString failure;
    std::call_once(once, [] { prepared = buildRoot(&failure); });
    if (!prepared)
        setError(error, failure);
    return prepared;
}

bool FirebirdEmbedded::createDatabase(const QString& path, const QString& user, const QString& password, QString* error)
{
    if (!prepare(error))
        return false;
    if (QFileInfo::exists(path)) {
        setError(error,
            QStringLiteral("Die Datenbank \"%1\" ist bereits vorhanden und wird nicht überschrieben.")
                .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The path cannot be a statement parameter, so it goes in as a literal.
    const QByteArray statement = "CREATE DATABASE " + quoted(QFile::encodeName(path)) + " USER " + quoted(user.toUtf8())
        + " PASSWORD " + quoted(password.toUtf8())
        + " PAGE_SIZE 8192 SET NAMES 'ISO8859_1' DEFAULT CHARACTER SET ISO8859_1";
    ISC_STATUS_ARRAY status {};
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0;
    if (isc_dsql_execute_immediate(status, &database, &transaction, 0, statement.constData(), 3, nullptr)) {
        setError(error,
            QStringLiteral("Die Datenbank \"%1\" konnte nicht erzeugt werden:\n%2")
                .arg(QDir::toNativeSeparators(path), statusText(status)));
        return false;
    }
    isc_detach_database(status, &database);
    return true;
}

} // namespace velocan
