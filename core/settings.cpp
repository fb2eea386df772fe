#include "core/settings.h"

#include "core/program_folder.h"

#include <QFileInfo>

namespace velocan {

Settings::Settings(const QString& iniPath) { setFile(iniPath); }

void Settings::setFile(const QString& iniPath)
{
    const QFileInfo info(iniPath);
    m_ini = IniFile(iniPath.isEmpty() ? QString() : findFileIgnoringCase(info.absolutePath(), info.fileName()));
    m_lastError.clear();
}

QString Settings::programFolder() const
{
    if (!hasFile())
        return {};
    QString folder = QFileInfo(m_ini.path()).absolutePath();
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
    return m_ini.readString(key.section.toString(), key.name.toString(), programFolder());
}

bool Settings::set(const FlagKey& key, bool value)
{
    return write(key.section, key.name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Settings::set(const NumberKey& key, int value) { return write(key.section, key.name, QString::number(value)); }

bool Settings::set(const TextKey& key, const QString& value) { return write(key.section, key.name, value); }

bool Settings::set(const FolderKey& key, const QString& value) { return write(key.section, key.name, value); }

bool Settings::write(QStringView section, QStringView name, const QString& value)
{
    if (!hasFile()) {
        m_lastError = QStringLiteral("Es ist keine Konfigurationsdatei festgelegt.");
        return false;
    }
    const bool ok = m_ini.writeString(section.toString(), name.toString(), value);
    m_lastError = m_ini.lastError();
    return ok;
}

} // namespace velocan
