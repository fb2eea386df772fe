#pragma once

#include "core/status.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velocan {

// A Windows profile file ("Velocan.Ini"): sections and keys compare without regard to case,
// Windows-1252 text with CR LF, booleans as "1"/"0". Every read goes to the file and every write
// rewrites it at once (atomically), so a value written by one window is seen by the next reader.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Decimal (or "$"/"0x" hexadecimal) integers; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // True for any integer other than 0; text that is not an integer gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSectionKeys(const QString& section) const;

    // Each write rewrites the whole file through the program's file writer; a failure (the file
    // cannot be written, synced or put in place) leaves the file as it was, and the status says
    // why in German. A value, key or section with a line break is refused the same way: written
    // as it is, it would add lines of its own to the file (a value "x\n[Datenbank]\nCheck=1"
    // would set a key nobody chose), and no reader could get the value back. A key with "=" and
    // a section with "]" are refused for the same reason.
    Status writeString(const QString& section, const QString& key, const QString& value);
    // Several entries in one write: every one is checked first, and a refused one (as writeString
    // refuses it) writes none of them; then the file is rewritten once, so that it never holds
    // some of the values and not the others.
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    Status writeStrings(const QList<Entry>& entries);
    Status writeInteger(const QString& section, const QString& key, int value);
    Status writeBool(const QString& section, const QString& key, bool value);
    Status deleteKey(const QString& section, const QString& key);
    Status eraseSection(const QString& section);

    // Why the file cannot be read as a configuration file (it cannot be opened, or it holds NUL
    // bytes, so it is no text file); empty when it can, and when it does not exist. Such a file
    // reads as all defaults and is never written over: what it holds stays for the user.
    QString unreadableReason() const;

private:
    QStringList load() const;
    Status store(const QStringList& lines);

    QString m_path;
};

} // namespace velocan
