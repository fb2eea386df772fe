#include "capture/timing_log.h"

#include "capture/capture_recovery.h"
#include "capture/record_file_io.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace velocan {

Q_LOGGING_CATEGORY(lcTimingLog, "velocan.capture.timinglog", QtWarningMsg)

using namespace recordfileio;

namespace {

    // Rewrites a whole file through a temporary file renamed over the old one.
    FileStatus writeWhole(const QString& path, const QByteArray& bytes) { return textfile::writeBytes(path, bytes); }

    // A line of the file beside the log: the count of done lines, ';', the last of them.
    QString standZeile(qsizetype stand, const QStringList& lines)
    {
        return QString::number(stand) + u';' + (stand > 0 && stand <= lines.size() ? lines.at(stand - 1) : QString());
    }

} // namespace

namespace recordfileio {

    textfile::Status appendLines(const QString& path, const QStringList& lines)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return openFailure(path, f);
        const qint64 size = f.size();
        QByteArray bytes;
        // A file that another program left without a final line break would glue two entries.
        if (size > 0) {
            char last = 0;
            if (!f.seek(size - 1) || !f.getChar(&last))
                return writeFailure(path, f.errorString());
            if (last != '\n' && last != '\r')
                bytes.append("\r\n", 2);
        }
        for (const QString& line : lines) {
            bytes.append(windows1252::encode(line));
            bytes.append("\r\n", 2);
        }
        if (const QString reason = writeAt(f, size, bytes); !reason.isEmpty()) {
            f.resize(size);
            return writeFailure(path, reason);
        }
        f.close();
        if (f.error() != QFileDevice::NoError)
            return writeFailure(path, f.errorString());
        return {};
    }

} // namespace recordfileio

// --- TimingLog ------------------------------------------------------------------------------------

TimingLog::TimingLog(QString path)
    : m_path(std::move(path))
{
}

void TimingLog::setPath(const QString& path)
{
    m_path = path;
    m_lines.clear();
    m_ids.clear();
    m_offen.clear();
    m_unwritten = 0;
    m_standAufPlatte = -1;
    m_standUngeschrieben = false;
}

QString TimingLog::standPfad(const QString& logPath)
{
    const QFileInfo log(logPath);
    return log.dir().filePath(log.completeBaseName() + QStringLiteral("_Protokollstand.txt"));
}

void TimingLog::setRecoveryFile(const QString& recoveryPath, const QString& eventPath)
{
    m_recoveryPath = recoveryPath;
    m_eventPath = eventPath;
    m_recoveryKept = false;
    m_recoveryError.clear();
}

void TimingLog::assignIds()
{
    m_ids.clear();
    m_ids.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        m_ids.append(m_nextId++);
}

qsizetype TimingLog::indexOf(quint64 id) const
{
    const auto it = std::lower_bound(m_ids.cbegin(), m_ids.cend(), id);
    return it != m_ids.cend() && *it == id ? it - m_ids.cbegin() : -1;
}

FileStatus TimingLog::load()
{
    if (m_unwritten > 0)
        return failure(textfile::Error::ReadFailed,
            QStringLiteral("Das Protokoll \"%1\" wurde nicht neu eingelesen: %2 Zeile(n) stehen noch nicht in der "
                           "Datei.")
                .arg(m_path, QString::number(m_unwritten)));
    QStringList lines;
    FileStatus s = textfile::readLines(m_path, lines);
    if (s.error == textfile::Error::NotFound)
        lines.clear();
    else if (!s)
        return s;
    m_lines = std::move(lines);
    assignIds();
    m_offen.clear();
    m_standUngeschrieben = false;
    const qsizetype imProtokoll = m_lines.size();
    takeBackRecovered();
    // Without a count (a log of an older version, or one edited beyond recognition) the lines of
    // the file count as done; those kept in the program folder never reached it and are open.
    const qsizetype stand = standLesen().value_or(imProtokoll);
    // Every line after the last one done was taken in and never processed.
    for (qsizetype i = stand; i < m_lines.size(); ++i)
        m_offen.insert(m_ids.at(i));
    // The count is kept in one line again, so that the file does not grow from one opening to the
    // next.
    if (m_standAufPlatte >= 0) {
        const FileStatus kompakt = textfile::writeLines(standPfad(m_path), { standZeile(stand, m_lines) });
        if (kompakt.ok())
            m_standAufPlatte = stand;
        else
            qCWarning(lcTimingLog).noquote() << kompakt.message;
    }
    if (m_unwritten > 0)
        (void)writeUnwritten(); // what the disk does not take stays kept in the recovery file
    unwrittenBewahren();
    return {};
}

std::optional<qsizetype> TimingLog::standLesen()
{
    m_standAufPlatte = -1;
    QByteArray bytes;
    if (m_path.isEmpty() || !textfile::readBytes(standPfad(m_path), bytes).ok())
        return std::nullopt;
    // The last whole line counts; a line cut short by the end of the program is none.
    const qsizetype ende = bytes.lastIndexOf("\r\n");
    if (ende < 0)
        return std::nullopt;
    const qsizetype anfang = bytes.lastIndexOf("\r\n", ende - 1);
    const QString zeile = windows1252::decode(
        QByteArrayView(bytes).sliced(anfang < 0 ? 0 : anfang + 2).first(ende - (anfang < 0 ? 0 : anfang + 2)));
    const qsizetype semikolon = zeile.indexOf(u';');
    bool ok = false;
    const qsizetype stand = semikolon > 0 ? zeile.left(semikolon).toLongLong(&ok) : -1;
    if (!ok || stand < 0)
        return std::nullopt;
    m_standAufPlatte = stand;
    if (stand == 0)
        return 0;
    // The log may have changed since (lines deleted, or edited in another program): the last line
    // done is looked for near the place it had.
    const QString letzte = zeile.mid(semikolon + 1);
    if (stand <= m_lines.size() && m_lines.at(stand - 1) == letzte)
        return stand;
    for (qsizetype i = qMin(stand, m_lines.size()) - 1; i >= 0; --i)
        if (m_lines.at(i) == letzte)
            return i + 1;
    for (qsizetype i = stand; i < m_lines.size(); ++i)
        if (m_lines.at(i) == letzte)
            return i + 1;
    qCWarning(lcTimingLog).noquote() << "Der Verarbeitungsstand" << standPfad(m_path)
                                     << "passt nicht zum Protokoll; seine Zeilen gelten als verarbeitet.";
    return std::nullopt;
}

void TimingLog::takeBackRecovered()
{
    if (m_recoveryPath.isEmpty())
        return;
    QStringList kept;
    const FileStatus s = capturerecovery::read(m_recoveryPath, m_eventPath, kept);
    if (!s.ok()) {
        if (s.error != textfile::Error::NotFound)
            qCWarning(lcTimingLog).noquote() << s.message;
        return;
    }
    m_recoveryKept = true;
    // The first line: how many lines the log file had when the rest was kept. Lines the file took
    // after that (a write that came through before the program ended) are not taken twice.
    bool ok = false;
    const qsizetype hatteDatei = kept.isEmpty() ? -1 : kept.first().toLongLong(&ok);
    if (!ok || hatteDatei < 0)
        return;
    const qsizetype schonDrin = qBound<qsizetype>(0, m_lines.size() - hatteDatei, kept.size() - 1);
    for (qsizetype i = 1 + schonDrin; i < kept.size(); ++i) {
        m_lines.append(kept.at(i));
        m_ids.append(m_nextId++);
        ++m_unwritten;
    }
}

FileStatus TimingLog::append(const QString& line, Verarbeitung verarbeitung)
{
    QString entry = line;
    entry.replace(u'\r', u' ').replace(u'\n', u' ');
    m_lines.append(entry);
    m_ids.append(m_nextId++);
    if (verarbeitung == Verarbeitung::Offen)
        m_offen.insert(m_ids.constLast());
    ++m_unwritten;
    const FileStatus s = writeUnwritten();
    unwrittenBewahren();
    return s;
}

void TimingLog::erledigt(quint64 id)
{
    if (m_offen.erase(id) == 0)
        return;
    standSchreiben();
}

QList<TimingLog::OffeneZeile> TimingLog::offeneZeilen() const
{
    QList<OffeneZeile> zeilen;
    for (quint64 id : m_offen)
        if (const qsizetype i = indexOf(id); i >= 0)
            zeilen.append({ id, m_lines.at(i) });
    return zeilen;
}

qsizetype TimingLog::erledigteZeilen() const
{
    for (quint64 id : m_offen)
        if (const qsizetype i = indexOf(id); i >= 0)
            return i;
    return m_lines.size();
}

void TimingLog::standSchreiben()
{
    const qsizetype stand = erledigteZeilen();
    if (m_path.isEmpty() || (stand == m_standAufPlatte && !m_standUngeschrieben))
        return;
    // Appended, never rewritten in place: the line before stays whole if this one is cut short.
    const FileStatus s = appendLines(standPfad(m_path), { standZeile(stand, m_lines) });
    m_standUngeschrieben = !s.ok();
    if (s.ok())
        m_standAufPlatte = stand;
}

FileStatus TimingLog::writeUnwritten()
{
    if (m_unwritten == 0) {
        standSchreiben();
        return {};
    }
    const FileStatus s = appendLines(m_path, m_lines.mid(m_lines.size() - m_unwritten));
    if (s.ok())
        m_unwritten = 0;
    // The count follows the lines, so that it never counts lines the file does not have.
    if (m_unwritten == 0)
        standSchreiben();
    unwrittenBewahren();
    return s;
}

void TimingLog::unwrittenBewahren()
{
    if (m_recoveryPath.isEmpty() || (m_unwritten == 0 && !m_recoveryKept))
        return;
    QStringList kept;
    if (m_unwritten > 0) {
        kept.append(QString::number(m_lines.size() - m_unwritten));
        kept.append(m_lines.mid(m_lines.size() - m_unwritten));
    }
    const FileStatus s = capturerecovery::write(m_recoveryPath, m_eventPath, kept);
    if (s.ok()) {
        m_recoveryKept = !kept.isEmpty();
        m_recoveryError.clear();
    } else {
        m_recoveryError = s.message;
        qCWarning(lcTimingLog).noquote() << s.message;
    }
}

FileStatus TimingLog::removeAt(qsizetype index)
{
    if (index < 0 || index >= m_lines.size())
        return failure(textfile::Error::WriteFailed,
            QStringLiteral("Der Eintrag %1 des Protokolls \"%2\" existiert nicht.").arg(index + 1).arg(m_path));
    QStringList lines = m_lines;
    lines.removeAt(index);
    if (FileStatus s = writeWhole(m_path, textfile::joinLines(lines)); !s)
        return s;
    m_lines = std::move(lines);
    m_offen.erase(m_ids.at(index));
    m_ids.removeAt(index);
    m_unwritten = 0;
    m_standUngeschrieben = true; // the line before the count may be another one now
    standSchreiben();
    unwrittenBewahren();
    return {};
}

FileStatus TimingLog::clear()
{
    if (FileStatus s = writeWhole(m_path, {}); !s)
        return s;
    m_lines.clear();
    m_ids.clear();
    m_offen.clear();
    m_unwritten = 0;
    m_standUngeschrieben = true;
    standSchreiben();
    unwrittenBewahren();
    return {};
}

FileStatus TimingLog::save()
{
    if (FileStatus s = writeWhole(m_path, textfile::joinLines(m_lines)); !s)
        return s;
    m_unwritten = 0;
    standSchreiben();
    unwrittenBewahren();
    return {};
}

qint64 TimingLog::naechsteDurchgangsnummer() const
{
    // Only the decoder's own passings count: the log holds the server's forced and lap lines, the
    // lines of imports and of other readers too, whose first token is no passing number of this
    // decoder. A passing as the decoder link writes it: the number in six or more digits, the
    // decoder time with '.' before its fraction, and the transponder and hit count in seven digits
    // each (or the transponder fault).
    static const QRegularExpression passing(
        QStringLiteral(R"(^(\d{6,}) \d{1,2}:\d{2}:\d{2}\.\d+ (?:S\d{7}L\d{7}|Transponderfehler)$)"));
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch m = passing.match(m_lines.at(i).trimmed());
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 number = m.captured(1).toLongLong(&ok);
        if (ok && number > 0)
            return number + 1;
    }
    return 1;
}

} // namespace velocan
