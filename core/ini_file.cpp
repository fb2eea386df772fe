/*
 * Reads and edits a line-based configuration file at m_path, loading the whole file again for
 * every read and rewriting it whole for every change. Sections are found without regard to case by
 * findSection, and keys within them by findKey; in both cases the first match wins. Every write
 * goes through writeStrings, deleteKey or eraseSection. writeStrings checks all entries with
 * refusal before anything loads and merges each one with put. All three hand the lines to store,
 * which refuses to replace a file that exists but cannot be read as text.
 */
#include "core/ini_file.h"

#include "core/text_file.h"
#include "core/windows1252.h"

#include <optional>

namespace velocan {

namespace {

    // A trimmed line that starts with '[' and has a later ']' is a header; the name is what lies
    // between, trimmed, so "  [ Net ] x" gives "Net" and "[]" gives an empty name.
    std::optional<QString> sectionName(const QString& line)
    {
        const QString t = line.trimmed();
        if (t.size() >= 2 && t.front() == u'[') {
            const qsizetype close = t.indexOf(u']');
            if (close > 0)
                return t.mid(1, close - 1).trimmed();
        }
        return std::nullopt;
    }

    bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

    // The key of a "key=value" line, or nothing for lines that are no entry.
    std::optional<QString> keyOf(const QString& line)
    {
        // The first '=' splits the line, so "a=b=c" has key "a" and reads back the value "b=c"; a
        // line without '=' (a comment, for instance) is no entry.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return std::nullopt;
        return line.left(eq).trimmed();
    }

    struct Span {
        qsizetype header = -1; // index of the section line, -1 when the section is missing
        qsizetype end = -1; // one past the last line of the section
    };

    // Only the first section of that name counts, and it ends at the next header of any name. For
    // "[A]", "k=1", "[B]" and section "a", header is 0 and end is 2; a later duplicate "[A]" is
    // never read or written.
    Span findSection(const QStringList& lines, const QString& section)
    {
        Span s;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto name = sectionName(lines[i]);
            if (!name)
                continue;
            if (s.header >= 0) {
                s.end = i;
                return s;
            }
            if (sameName(*name, section))
                s.header = i;
        }
        if (s.header >= 0)
            s.end = lines.size();
        return s;
    }

    qsizetype findKey(const QStringList& lines, const Span& s, const QString& key)
    {
        for (qsizetype i = s.header + 1; i < s.end; ++i) {
            const auto k = keyOf(lines[i]);
            if (k && sameName(*k, key))
                return i;
        }
        return -1;
    }

    bool hasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

    // Why an entry cannot be written so that it reads back as written; empty when it can.
    QString refusal(const QString& section, const QString& key, const QString& value)
    {
        // A ']' in a section name would close the header early, and an '=' in a key would move the
        // split, so neither could read back as written.
        if (hasLineBreak(section) || section.contains(u']'))
            return QStringLiteral("Der Abschnittsname \"%1\" kann nicht in die Konfigurationsdatei geschrieben werden.")
                .arg(section.simplified());
        if (hasLineBreak(key) || key.contains(u'='))
            return QStringLiteral("Der Schlüssel \"%1\" kann nicht in die Konfigurationsdatei geschrieben werden.")
                .arg(key.simplified());
        if (hasLineBreak(value))
            return QStringLiteral("Der Wert für \"%1\" enthält einen Zeilenumbruch und kann nicht in der "
                                  "Konfigurationsdatei gespeichert werden.")
                .arg(key);
        // The file is Windows-1252: such a letter would read back as '?', another value.
        if (!windows1252::canEncode(value))
            return QStringLiteral("Der Wert für \"%1\" enthält Zeichen, die die Konfigurationsdatei nicht aufnehmen "
                                  "kann (%2), und kann deshalb nicht in ihr gespeichert werden.")
                .arg(key, windows1252::unencodable(value));
        return {};
    }

    // "$1F" and "0x1F" are read as hexadecimal (31), anything else as decimal; trailing text or a
    // number outside int gives nothing.
    std::optional<int> parseInteger(const QString& text)
    {
        const QString t = text.trimmed();
        bool ok = false;
        int v = 0;
        if (t.startsWith(u'$'))
            v = t.mid(1).toInt(&ok, 16);
        else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            v = t.mid(2).toInt(&ok, 16);
        else
            v = t.toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
        return v;
    }

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

QStringList IniFile::load() const
{
    // A missing file reads as empty, and so does one that is no text file.
    QByteArray bytes;
    // Null bytes mark the file as binary, and load() then treats it like a missing file.
    if (!textfile::readBytes(m_path, bytes) || bytes.contains('\0'))
        return {};
    return textfile::splitLines(bytes);
}

QString IniFile::unreadableReason() const
{
    QByteArray bytes;
    const textfile::Status s = textfile::readBytes(m_path, bytes);
    // A missing file is no reason to refuse a write, because the write creates it.
    if (s.error == textfile::Error::NotFound)
        return {};
    if (!s)
        return s.message;
    if (bytes.contains('\0'))
        return QStringLiteral("Sie enthält Nullbytes und ist deshalb keine Textdatei.");
    return {};
}

Status IniFile::store(const QStringList& lines)
{
    // Without this check, a file that exists but could not be read would load as empty and be
    // replaced by only the new entries.
    if (const QString reason = unreadableReason(); !reason.isEmpty())
        return { Status::Error::WriteFailed, reason + QStringLiteral(" Sie wird deshalb nicht überschrieben.") };
    return textfile::writeLines(m_path, lines);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QStringList lines = load();
    const Span s = findSection(lines, section);
    if (s.header < 0)
        return defaultValue;
    const qsizetype i = findKey(lines, s, key);
    if (i < 0)
        return defaultValue;
    return lines[i].mid(lines[i].indexOf(u'=') + 1).trimmed();
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    // readString's default is used here, so a missing key or a non-numeric value both fall back to
    // defaultValue.
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any non-zero integer reads as true; a word such as "true" is not a number and gives the
    // default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString& section) const { return findSection(load(), section).header >= 0; }

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const QStringList lines = load();
    const Span s = findSection(lines, section);
    return s.header >= 0 && findKey(lines, s, key) >= 0;
}

QStringList IniFile::readSectionKeys(const QString& section) const
{
    const QStringList lines = load();
    const Span s = findSection(lines, section);
    QStringList keys;
    // A missing section has header -1, and the condition ends the loop at once; lines with an
    // empty key are skipped, and duplicate keys are all listed.
    for (qsizetype i = s.header + 1; s.header >= 0 && i < s.end; ++i) {
        if (const auto k = keyOf(lines[i]); k && !k->isEmpty())
            keys.append(*k);
    }
    return keys;
}

namespace {

    // Puts "key=value" into `lines`: in place of the key's entry, else after the section's last
    // entry (before any blank lines that separate sections), else in a new section at the end.
    void put(QStringList& lines, const QString& section, const QString& key, const QString& value)
    {
        const QString entry = key + u'=' + value;
        const Span s = findSection(lines, section);
        // A new section is appended directly after the last line, with no blank line before it.
        if (s.header < 0) {
            lines.append(u'[' + section + u']');
            lines.append(entry);
            return;
        }
        if (const qsizetype i = findKey(lines, s, key); i >= 0) {
            lines[i] = entry;
            return;
        }
        // With "[A]", "k=1", "", "[B]", end is 3 and at backs up to 2, so the entry goes before
        // the blank line; at never goes above header+1, so in an empty section it lands right
        // after the header.
        qsizetype at = s.end;
        while (at > s.header + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    }

} // namespace

Status IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeStrings({ { section, key, value } });
}

Status IniFile::writeStrings(const QList<Entry>& entries)
{
    // Every value is checked before the file changes: a refused one leaves every byte as it was.
    for (const Entry& e : entries)
        if (QString problem = refusal(e.section, e.key, e.value); !problem.isEmpty())
            return { Status::Error::WriteFailed, std::move(problem) };
    // Entries are merged in order, so a later entry for the same key replaces an earlier one, and
    // the single store means the file takes all of them or none.
    QStringList lines = load();
    for (const Entry& e : entries)
        put(lines, e.section, e.key, e.value);
    return store(lines);
}

Status IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

Status IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

Status IniFile::deleteKey(const QString& section, const QString& key)
{
    QStringList lines = load();
    const Span s = findSection(lines, section);
    const qsizetype i = s.header >= 0 ? findKey(lines, s, key) : -1;
    // A key or section that is missing writes nothing and reports success.
    if (i < 0)
        return {};
    // Only the first matching line goes; a duplicate of the key further down the section becomes
    // the one that is read.
    lines.removeAt(i);
    return store(lines);
}

Status IniFile::eraseSection(const QString& section)
{
    QStringList lines = load();
    const Span s = findSection(lines, section);
    if (s.header < 0)
        return {};
    // Removes the header and every line up to the next header, including the blank lines that
    // separated the two.
    lines.remove(s.header, s.end - s.header);
    return store(lines);
}

} // namespace velocan
