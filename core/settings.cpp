/*
 * Typed reads and writes of the configuration keys through IniFile. Each get converts the key's
 * section and name to QString and passes the key's own default, except FolderKey, whose default is
 * programFolder(). Each set turns its value into text and goes through write(), which refuses when
 * no file is set and keeps the status message in m_lastError. store() adds tell(), which reports a
 * failure through the prompter. Changes gathers entries converted the same way as set(), and
 * setAll hands them to the file in one call.
 */
#include "core/settings.h"

#include "core/program_folder.h"
#include "core/prompter.h"

#include <QFileInfo>

namespace velocan {

Settings::Settings(const QString& iniPath) { setFile(iniPath); }

void Settings::setFile(const QString& iniPath)
{
    const QFileInfo info(iniPath);
    // An empty path leaves the IniFile with an empty path, so hasFile() turns false. Otherwise the
    // file name is looked up in the absolute folder of the path.
    m_ini = IniFile(iniPath.isEmpty() ? QString() : findFileIgnoringCase(info.absolutePath(), info.fileName()));
    // Clears the previous file's message, so lastError() never refers to another file.
    m_lastError.clear();
}

QString Settings::programFolder() const
{
    if (!hasFile())
        return {};
    QString folder = QFileInfo(m_ini.path()).absolutePath();
    // absolutePath() has no trailing slash except for a root folder. For example,
    // "C:/Velocan/Velocan.Ini" gives "C:/Velocan/".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool Settings::get(const FlagKey& key) const
{
    return m_ini.readBool(key.section.toString(), key.name.toString(), key.fallback);
}

int Settings::get(const NumberKey& key) const
{
    return m_ini.readInteger(key.section.toString(), key.name.toString(), key.fallback);
}

QString Settings::get(const TextKey& key) const
{
    return m_ini.readString(key.section.toString(), key.name.toString(), key.fallback.toString());
}

QString Settings::get(const FolderKey& key) const
{
    // The default is computed at each read from the current file, so without a file it is empty.
    return m_ini.readString(key.section.toString(), key.name.toString(), programFolder());
}

Status Settings::set(const FlagKey& key, bool value)
{
    // The same "1"/"0" text that Changes writes, so a flag stored either way reads back alike.
    return write(key.section, key.name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

Status Settings::set(const NumberKey& key, int value) { return write(key.section, key.name, QString::number(value)); }

Status Settings::set(const TextKey& key, const QString& value) { return write(key.section, key.name, value); }

Status Settings::set(const FolderKey& key, const QString& value) { return write(key.section, key.name, value); }

bool Settings::store(const FlagKey& key, bool value) { return tell(set(key, value), key.section, key.name); }

bool Settings::store(const NumberKey& key, int value) { return tell(set(key, value), key.section, key.name); }

bool Settings::store(const TextKey& key, const QString& value) { return tell(set(key, value), key.section, key.name); }

bool Settings::store(const FolderKey& key, const QString& value)
{
    return tell(set(key, value), key.section, key.name);
}

Settings::Changes& Settings::Changes::set(const FlagKey& key, bool value)
{
    // Converts the value exactly as the matching Settings::set does, so setAll writes the same
    // text as single writes.
    m_entries.append(
        { key.section.toString(), key.name.toString(), value ? QStringLiteral("1") : QStringLiteral("0") });
    return *this;
}

Settings::Changes& Settings::Changes::set(const NumberKey& key, int value)
{
    m_entries.append({ key.section.toString(), key.name.toString(), QString::number(value) });
    return *this;
}

Settings::Changes& Settings::Changes::set(const TextKey& key, const QString& value)
{
    m_entries.append({ key.section.toString(), key.name.toString(), value });
    return *this;
}

Settings::Changes& Settings::Changes::set(const FolderKey& key, const QString& value)
{
    m_entries.append({ key.section.toString(), key.name.toString(), value });
    return *this;
}

Status Settings::setAll(const Changes& changes)
{
    Status status;
    // The same refusal as write(), and nothing is written.
    if (!hasFile())
        status = { Status::Error::WriteFailed, QStringLiteral("Es ist keine Konfigurationsdatei festgelegt.") };
    else
        status = m_ini.writeStrings(changes.entries());
    // lastError() takes this status's message after every call, successful or not.
    m_lastError = status.message;
    return status;
}

Status Settings::write(QStringView section, QStringView name, const QString& value)
{
    Status status;
    if (!hasFile())
        status = { Status::Error::WriteFailed, QStringLiteral("Es ist keine Konfigurationsdatei festgelegt.") };
    else
        status = m_ini.writeString(section.toString(), name.toString(), value);
    m_lastError = status.message;
    return status;
}

bool Settings::tell(const Status& status, QStringView section, QStringView name)
{
    // A failure is shown only when a prompter is set; the result is the same either way.
    if (!status && m_prompter)
        m_prompter->error(QStringLiteral("Die Einstellung \"%1\" (Abschnitt [%2]) konnte nicht in der "
                                         "Konfigurationsdatei gespeichert werden.\n\r%3")
                              .arg(name, section, status.message));
    return status.ok();
}

} // namespace velocan
