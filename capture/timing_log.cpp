#include "capture/timing_log.h"

#include "capture/capture_recovery.h"
#include "capture/record_file_io.h"
#include "core/file_writer.h"
#include "core/timing_records.h"
#include "core/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace velocan {

Q_LOGGING_CATEGORY(lcTimingLog, "velocan.capture.timinglog", QtWarningMsg)

using namespace recordfileio;

namespace {

    // Rewrites a whole file through a temporary file renamed over the old one.
    FileStatus writeWhole(const QString& path, const QByteArray& bytes) { return textfile::writeBytes(path, bytes); }

    // The lines of the file beside the log: the count of done lines from the top, ';', the last of
    // them; and "+", the index of a line done behind an open one (a line no queue processes, such
    // as a decoder's transponder fault or an imported start time), ';', its text.
    QString standZeile(qsizetype stand, const QStringList& lines)
    {
        return QString::number(stand) + u';' + (stand > 0 && stand <= lines.size() ? lines.at(stand - 1) : QString());
    }
    QString einzelZeile(qsizetype index, const QStringList& lines)
    {
        return u'+' + QString::number(index) + u';' + lines.at(index);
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
    m_standGeprueft = false;
    m_ungesichert = false;
    m_kontext.clear();
}

QString TimingLog::standPfad(const QString& logPath) { return Protokollstanddateiname(logPath); }

void TimingLog::setRecoveryFile(const QString& recoveryPath, const capturerecovery::Veranstaltung& event)
{
    m_recoveryPath = recoveryPath;
    m_event = event;
    m_recoveryKept = false;
    m_recoveryError.clear();
}

void TimingLog::veranstaltungGeaendert(const capturerecovery::Veranstaltung& event)
{
    if (m_recoveryPath.isEmpty() || event.pfad != m_event.pfad || m_event.gleicheVeranstaltung(event))
        return;
    m_event = event;
    unwrittenBewahren();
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
    // Without marks the log is one of an earlier version, which processed every line it logged
    // (a new log gets its marks before its first line); those kept in the program folder never
    // reached it and are open. Marks that cannot be read count as nothing done.
    QSet<qsizetype> einzeln;
    const qsizetype stand = standLesen(einzeln).value_or(imProtokoll);
    // Every line after the last one done was taken in and never processed, but those done on
    // their own.
    for (qsizetype i = stand; i < m_lines.size(); ++i)
        if (!einzeln.contains(i))
            m_offen.insert(m_ids.at(i));
    // Kept short again, so that the file does not grow from one opening to the next, and there
    // from now on.
    standKompakt();
    if (m_unwritten > 0)
        (void)writeUnwritten(); // what the disk does not take stays kept in the recovery file
    unwrittenBewahren();
    // This event's files at other names whose lines are in the log now, or kept in its own file.
    for (const capturerecovery::Fund& f : std::exchange(m_recoveryAufgenommen, {}))
        if (m_unwritten == 0 || unwrittenKept())
            if (const Status weg = capturerecovery::genommen(f); !weg.ok())
                qCWarning(lcTimingLog).noquote() << weg.message;
    return {};
}

std::optional<qsizetype> TimingLog::standLesen(QSet<qsizetype>& einzeln)
{
    m_standAufPlatte = -1;
    m_kontext.clear();
    QByteArray bytes;
    if (m_path.isEmpty())
        return std::nullopt;
    const FileStatus gelesen = textfile::readBytes(standPfad(m_path), bytes);
    if (gelesen.error == textfile::Error::NotFound)
        return std::nullopt;
    const auto unlesbar = [this](const QString& warum) -> qsizetype {
        qCWarning(lcTimingLog).noquote() << "Der Verarbeitungsstand" << standPfad(m_path) << warum
                                         << "; alle Zeilen des Protokolls gelten als nicht verarbeitet.";
        return 0;
    };
    if (!gelesen.ok())
        return unlesbar(gelesen.message);
    // Whole lines only: a line cut short by the end of the program is none.
    const qsizetype ende = bytes.lastIndexOf("\r\n");
    if (ende < 0)
        return unlesbar(QStringLiteral("enthält keine ganze Zeile"));
    std::optional<qsizetype> stand;
    QString letzte;
    QList<std::pair<qsizetype, QString>> plus;
    for (const QString& zeile : textfile::splitLines(bytes.left(ende))) {
        if (zeile.startsWith(u'!')) {
            m_kontext = zeile.mid(1);
            continue;
        }
        const qsizetype semikolon = zeile.indexOf(u';');
        const bool einzelne = zeile.startsWith(u'+');
        bool ok = false;
        const qsizetype zahl
            = semikolon > 0 ? zeile.mid(einzelne ? 1 : 0, semikolon - (einzelne ? 1 : 0)).toLongLong(&ok) : -1;
        if (!ok || zahl < 0)
            continue;
        if (einzelne) {
            plus.append({ zahl, zeile.mid(semikolon + 1) });
        } else {
            stand = zahl;
            letzte = zeile.mid(semikolon + 1);
        }
    }
    if (!stand)
        return unlesbar(QStringLiteral("enthält keinen lesbaren Stand"));
    m_standAufPlatte = *stand;
    const auto gefunden = [&](qsizetype wert) {
        for (const auto& [index, text] : std::as_const(plus))
            if (index >= wert && index < m_lines.size() && m_lines.at(index) == text)
                einzeln.insert(index);
        return wert;
    };
    if (*stand == 0)
        return gefunden(0);
    // The log may have changed since (lines deleted, or edited in another program): the last line
    // done is looked for near the place it had. A line done on its own whose text is not where it
    // was stays open: processing it again stores nothing twice.
    if (*stand <= m_lines.size() && m_lines.at(*stand - 1) == letzte)
        return gefunden(*stand);
    for (qsizetype i = qMin(*stand, m_lines.size()) - 1; i >= 0; --i)
        if (m_lines.at(i) == letzte)
            return gefunden(i + 1);
    for (qsizetype i = *stand; i < m_lines.size(); ++i)
        if (m_lines.at(i) == letzte)
            return gefunden(i + 1);
    // Marks of another log: nothing of this one counts as done.
    m_standAufPlatte = -1;
    return unlesbar(QStringLiteral("passt nicht zum Protokoll"));
}

void TimingLog::standKompakt()
{
    if (m_path.isEmpty())
        return;
    const qsizetype stand = erledigteZeilen();
    QStringList zeilen { standZeile(stand, m_lines) };
    for (qsizetype i = stand + 1; i < m_lines.size(); ++i)
        if (!m_offen.contains(m_ids.at(i)))
            zeilen.append(einzelZeile(i, m_lines));
    if (!m_kontext.isEmpty())
        zeilen.append(u'!' + m_kontext);
    const FileStatus s = textfile::writeLines(standPfad(m_path), zeilen);
    m_standUngeschrieben = !s.ok();
    if (s.ok()) {
        m_standAufPlatte = stand;
        m_standGeprueft = true;
    } else {
        qCWarning(lcTimingLog).noquote() << s.message;
    }
}

void TimingLog::standAnlegen()
{
    m_standGeprueft = true;
    if (m_path.isEmpty() || QFileInfo::exists(standPfad(m_path)))
        return;
    // The lines the list holds now are done (a log of an earlier version that was never
    // loaded): what comes after them is open until it is marked.
    const FileStatus s = appendLines(standPfad(m_path), { standZeile(erledigteZeilen(), m_lines) });
    if (s.ok()) {
        m_standAufPlatte = erledigteZeilen();
    } else {
        m_standGeprueft = false;
        qCWarning(lcTimingLog).noquote() << s.message;
    }
}

FileStatus TimingLog::setKontext(const QString& kontext)
{
    m_kontext = kontext;
    if (m_path.isEmpty())
        return {};
    if (!m_standGeprueft)
        standAnlegen();
    const FileStatus s = appendLines(standPfad(m_path), { u'!' + kontext });
    // Synced with the batch whose lines are processed with it: a power cut must not keep the
    // starts measured from a reference and lose the reference.
    if (s.ok())
        m_kontextUngesichert = true;
    return s;
}

FileStatus TimingLog::sync()
{
    if (m_path.isEmpty())
        return {};
    if (m_kontextUngesichert) {
        const FileStatus s = filewriter::syncFile(standPfad(m_path));
        if (!s.ok())
            return s;
        m_kontextUngesichert = false;
    }
    if (!m_ungesichert)
        return {};
    const FileStatus s = filewriter::syncFile(m_path);
    if (s.ok())
        m_ungesichert = false;
    return s;
}

QStringList TimingLog::keptLines(const QStringList& lines)
{
    bool zahl = false;
    if (!lines.isEmpty())
        (void)lines.first().toLongLong(&zahl);
    return zahl ? lines.mid(1) : lines;
}

const capturerecovery::Sorte& TimingLog::recoverySorte()
{
    static const capturerecovery::Sorte s { capturerecovery::kTimingLog,
        QStringLiteral("Zeilen des Zeitmessprotokolls"), QStringLiteral("übernommen"), &TimingLog::keptLines };
    return s;
}

void TimingLog::takeBackRecovered()
{
    m_recoveryNotice.clear();
    m_recoveryQuestions.clear();
    if (m_recoveryPath.isEmpty())
        return;
    // A file of another event at this event's name, or this event's at its former place, is
    // offered (or named) and never taken unasked; one of this event set aside earlier comes back.
    const capturerecovery::Angebot angebot
        = capturerecovery::anbieten(QFileInfo(m_recoveryPath).path() + u'/', m_event, recoverySorte(), m_recoveryPath);
    m_recoveryNotice = angebot.hinweis;
    m_recoveryQuestions = angebot.fragen;
    const capturerecovery::Inhalt inhalt = capturerecovery::read(m_recoveryPath, m_event);
    if (inhalt.herkunft == capturerecovery::Herkunft::Eigen) {
        m_recoveryKept = true;
        zurueckholen(inhalt.lines);
    } else if (inhalt.herkunft != capturerecovery::Herkunft::Fehlt) {
        qCWarning(lcTimingLog).noquote() << inhalt.status.message << m_recoveryPath;
    }
    // This event's files at other names join the log after its own file's lines; they go once
    // the lines are in the log or in its own recovery file (load()).
    for (const capturerecovery::Fund& f : angebot.eigene) {
        const capturerecovery::Inhalt dort = capturerecovery::read(f.pfad, m_event);
        if (dort.herkunft != capturerecovery::Herkunft::Eigen)
            continue;
        zurueckholen(dort.lines);
        m_recoveryAufgenommen.append(f);
    }
}

void TimingLog::zurueckholen(const QStringList& kept)
{
    // The first line: how many lines the log file had when the rest was kept. Lines the file took
    // after that (a write that came through before the program ended) are not taken twice.
    bool ok = false;
    const qsizetype hatteDatei = kept.isEmpty() ? -1 : kept.first().toLongLong(&ok);
    if (!ok || hatteDatei < 0)
        return;
    const qsizetype schonDrin = qBound<qsizetype>(0, m_lines.size() - m_unwritten - hatteDatei, kept.size() - 1);
    for (qsizetype i = 1 + schonDrin; i < kept.size(); ++i) {
        m_lines.append(kept.at(i));
        m_ids.append(m_nextId++);
        ++m_unwritten;
    }
}

FileStatus TimingLog::append(const QString& line, Verarbeitung verarbeitung)
{
    // A log taken in from now on has its marks before its first line: a kill after that line
    // leaves it open, not done.
    if (!m_standGeprueft)
        standAnlegen();
    QString entry = line;
    entry.replace(u'\r', u' ').replace(u'\n', u' ');
    m_lines.append(entry);
    m_ids.append(m_nextId++);
    if (verarbeitung == Verarbeitung::Offen)
        m_offen.insert(m_ids.constLast());
    else if (!m_offen.empty())
        einzelnErledigt(m_lines.size() - 1);
    ++m_unwritten;
    const FileStatus s = writeUnwritten();
    unwrittenBewahren();
    return s;
}

void TimingLog::erledigt(quint64 id) { erledigt(QList<quint64> { id }); }

void TimingLog::erledigt(const QList<quint64>& ids)
{
    QList<quint64> fertig;
    for (quint64 id : ids)
        if (m_offen.erase(id) > 0)
            fertig.append(id);
    if (fertig.isEmpty() || m_path.isEmpty())
        return;
    // The count moves on over the lines done from the top; a line done behind an open one is
    // noted on its own. One append for all of them.
    const qsizetype stand = erledigteZeilen();
    if (m_standUngeschrieben) {
        standKompakt();
        return;
    }
    QStringList zeilen;
    if (stand != m_standAufPlatte)
        zeilen.append(standZeile(stand, m_lines));
    for (quint64 id : std::as_const(fertig))
        if (const qsizetype index = indexOf(id); index > stand)
            zeilen.append(einzelZeile(index, m_lines));
    if (zeilen.isEmpty())
        return;
    const FileStatus s = appendLines(standPfad(m_path), zeilen);
    m_standUngeschrieben = !s.ok();
    if (s.ok())
        m_standAufPlatte = stand;
}

void TimingLog::einzelnErledigt(qsizetype index)
{
    if (m_path.isEmpty())
        return;
    if (m_standUngeschrieben) {
        standKompakt();
        return;
    }
    const FileStatus s = appendLines(standPfad(m_path), { einzelZeile(index, m_lines) });
    m_standUngeschrieben = !s.ok();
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
    // A count that did not reach the disk before may have taken lines done on their own with it.
    if (m_standUngeschrieben) {
        standKompakt();
        return;
    }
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
    if (s.ok()) {
        m_unwritten = 0;
        m_ungesichert = true;
    }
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
    const FileStatus s = capturerecovery::write(m_recoveryPath, m_event, kept);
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
    standKompakt(); // the lines after the deleted one have moved up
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
    standKompakt();
    unwrittenBewahren();
    return {};
}

FileStatus TimingLog::save()
{
    if (FileStatus s = writeWhole(m_path, textfile::joinLines(m_lines)); !s)
        return s;
    m_unwritten = 0;
    standKompakt();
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
