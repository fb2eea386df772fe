#include "core/event_document.h"

#include "core/event_files.h"
#include "core/event_identity.h"
#include "core/event_lines.h"
#include "core/file_writer.h"
#include "core/teilnehmerzeile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace velocan {

namespace el = eventlines;

namespace {

    const QString kNoResultField = u';' + kNoResult.toString() + u';';

    textfile::Status failure(textfile::Error error, const QString& message) { return { error, message }; }

    textfile::Status noEventChosen()
    {
        return failure(textfile::Error::NotFound, QStringLiteral("Es ist keine Veranstaltungsdatei gewählt."));
    }

    // Inserts one runner line before the first line of a team with a greater number, so that the
    // list stays ascending and the lines of one team keep their order. Lines that do not begin with
    // a number are passed over; a line that does not begin with one itself goes to the end.
    void insertRunner(QStringList& relay, const QString& line)
    {
        const std::optional<int> team = el::startNumber(line);
        qsizetype at = relay.size();
        for (qsizetype i = 0; team && i < relay.size(); ++i) {
            const std::optional<int> n = el::startNumber(relay.at(i));
            if (n && *n >= 0 && *n > *team) {
                at = i;
                break;
            }
        }
        relay.insert(at, line);
    }

    // Reads both files into new lists; an event without relay teams has no relay file.
    textfile::Status readBoth(
        const QString& eventPath, const QString& relayPath, QStringList& event, QStringList& relay)
    {
        event.clear();
        relay.clear();
        textfile::Status r = textfile::readLines(eventPath, event);
        if (!r || relayPath.isEmpty())
            return r;
        r = textfile::readLines(relayPath, relay);
        if (r.error == textfile::Error::NotFound)
            return {};
        return r;
    }

} // namespace

QString StaffeldateiName(const QString& eventPath)
{
    if (eventPath.size() < 3)
        return {};
    return eventPath.chopped(3) + QStringLiteral("vsf");
}

EventDocument::EventDocument(QObject* parent)
    : QObject(parent)
{
}

void EventDocument::setEvent(const QString& path)
{
    const bool wasOpen = eventOpen();
    m_wettkampfDateiName = path;
    m_staffelDateiPfad = StaffeldateiName(path);
    m_speicherDateiName = path;
    const bool isOpen = eventOpen();
    if (wasOpen && !isOpen)
        signalClosed();
    else if (!wasOpen && isOpen)
        signalOpened();
}

void EventDocument::signalOpened()
{
    ++m_opening;
    emit eventOpened();
}

void EventDocument::signalClosed()
{
    ++m_opening;
    emit eventClosed();
}

void EventDocument::adopt(const QString& path, QStringList event, QStringList relay)
{
    if (eventOpen())
        signalClosed();
    m_linesFrom.clear(); // setEvent signals nothing while no lines are held
    setEvent(path);
    m_wettkampfdatei = std::move(event);
    m_staffelliste = std::move(relay);
    m_linesFrom = path;
    emit changed(DocumentChange::Whole, 0);
    if (eventOpen())
        signalOpened();
}

void EventDocument::clear()
{
    if (eventOpen())
        signalClosed();
    m_linesFrom.clear();
    m_wettkampfdatei.clear();
    m_staffelliste.clear();
    m_staffelTN.clear();
    emit changed(DocumentChange::Whole, 0);
}

void EventDocument::replaceDefinition(QStringList event)
{
    m_wettkampfdatei = std::move(event);
    emit changed(DocumentChange::Definition, 0);
}

textfile::Status EventDocument::readFiles(const QString& eventPath, QStringList& event, QStringList& relay)
{
    if (eventPath.isEmpty())
        return noEventChosen();
    return readBoth(eventPath, StaffeldateiName(eventPath), event, relay);
}

textfile::Status EventDocument::readFilesOf(
    const EventIdentity& of, const QString& eventPath, QStringList& event, QStringList& relay)
{
    QStringList lines;
    QStringList runners;
    if (const textfile::Status s = readFiles(eventPath, lines, runners); !s)
        return s;
    if (!eventfiles::wholeEvent(lines) || !sameEvent(EventIdentity::of(lines), of)) {
        return { textfile::Error::OtherEvent,
            QStringLiteral("Die Veranstaltungsdatei \"%1\" enthält jetzt %2, nicht die Veranstaltung %3; sie wurde "
                           "nicht als diese gelesen.")
                .arg(QDir::toNativeSeparators(eventPath),
                    eventfiles::wholeEvent(lines)
                        ? QStringLiteral("die Veranstaltung ") + EventIdentity::of(lines).text()
                        : QStringLiteral("keine vollständige Veranstaltung"),
                    of.text()) };
    }
    event = std::move(lines);
    relay = std::move(runners);
    return {};
}

textfile::Status EventDocument::TeilnehmerLaden() { return read(Reading::Again); }

textfile::Status EventDocument::eigeneBearbeitungLaden() { return read(Reading::OwnEdit); }

textfile::Status EventDocument::read(Reading reading)
{
    if (m_wettkampfDateiName.isEmpty())
        return noEventChosen();
    (void)filewriter::removeLeftovers(m_wettkampfDateiName);
    if (!m_staffelDateiPfad.isEmpty())
        (void)filewriter::removeLeftovers(m_staffelDateiPfad);

    // Both files go into new lists; the shared ones change only when both were read.
    QStringList event;
    QStringList relay;
    const textfile::Status s = readBoth(m_wettkampfDateiName, m_staffelDateiPfad, event, relay);
    if (!s)
        return s;
    // The open event read again, or the lines of another one: then an opening.
    const bool opening = !eventOpen();
    if (!opening && reading == Reading::Again && !eventfiles::wholeEvent(event)) {
        // An empty file, an error page or a cut file at the open event's path holds no event: its
        // lines are not taken, and the program keeps it beside and writes the open event back.
        emit otherEventAtPath();
        return { textfile::Error::OtherEvent,
            QStringLiteral("Die Veranstaltungsdatei \"%1\" enthält keine vollständige Veranstaltung; geöffnet "
                           "bleibt die Veranstaltung %2.")
                .arg(QDir::toNativeSeparators(m_wettkampfDateiName), EventIdentity::of(m_wettkampfdatei).text()) };
    }
    if (!opening && reading == Reading::Again) {
        const EventIdentity open = EventIdentity::of(m_wettkampfdatei);
        const EventIdentity found = EventIdentity::of(event);
        if (!sameEvent(open, found)) {
            // Only this station's editor changes the open event's name or date; a file that names
            // another event is that event, opened as any other after the windows were asked.
            emit otherEventAtPath();
            return { textfile::Error::OtherEvent,
                QStringLiteral("Die Veranstaltungsdatei \"%1\" enthält jetzt die Veranstaltung %2; geöffnet ist "
                               "die Veranstaltung %3. Die Datei wird als andere Veranstaltung geöffnet, sobald alle "
                               "Fenster der geöffneten gefragt und geschlossen sind.")
                    .arg(QDir::toNativeSeparators(m_wettkampfDateiName), found.text(), open.text()) };
        }
    }
    m_wettkampfdatei.swap(event);
    m_staffelliste.swap(relay);
    m_linesFrom = m_wettkampfDateiName;
    emit changed(DocumentChange::Whole, 0);
    if (opening)
        signalOpened();
    else if (reading == Reading::OwnEdit)
        emit edited();
    return s;
}

// The two files are replaced one after the other, each atomically; a program that ends between the
// two writes leaves one new and one old file. Which pairs are harmless:
//  - runner lines of a team that the event file does not hold are never read (the runners of a
//    team are looked up by its start number, and inserting a team replaces lines of its number);
//  - a relay team in the event file without its runner lines has lost data, and a retry of the
//    registration is then refused because its start number is taken.
// So the relay file must always hold at least the runners of every team of either event file, the
// old or the new one. The save therefore writes
//   1. the relay file with the new runner lines plus those of teams that leave it with this save,
//   2. the event file,
//   3. the relay file with exactly the new lines (or removes it when there are none), only when
//      step 1 kept lines of teams that leave.
// A team whose runners changed under the same number reads the new runners beside the old
// participant line until the event file follows: nothing is lost, and the change that was under
// way is sent again. Steps that would not change a file are left out.
textfile::Status EventDocument::save(const QString& eventPath, const QString& relayPath)
{
    if (eventPath.isEmpty())
        return failure(textfile::Error::OpenFailed, QStringLiteral("Es ist keine Veranstaltungsdatei gewählt."));
    const QString folder = QFileInfo(eventPath).absolutePath();
    if (!QFileInfo(folder).isDir())
        return failure(textfile::Error::NotFound,
            QStringLiteral("Der Ordner \"%1\" wurde nicht gefunden.").arg(QDir::toNativeSeparators(folder)));

    // Nothing writes over a file that holds another event (a download, a copy put there, another
    // station's save): the save writes nothing, and the program opens that event as any other.
    if (const textfile::Status may = eventfiles::mayWrite(eventPath, EventIdentity::of(m_wettkampfdatei)); !may) {
        if (may.error == textfile::Error::OtherEvent && eventPath == m_wettkampfDateiName && eventOpen())
            emit otherEventAtPath();
        return may;
    }

    (void)filewriter::removeLeftovers(eventPath);
    if (relayPath.isEmpty())
        return textfile::writeLines(eventPath, m_wettkampfdatei);
    (void)filewriter::removeLeftovers(relayPath);

    // A relay file that cannot be read counts as empty: writing it below reports what is wrong.
    QStringList onDisk;
    (void)textfile::readLines(relayPath, onDisk);

    QSet<QString> staying;
    for (const QString& line : std::as_const(m_staffelliste))
        staying.insert(el::startNumberText(line));
    QStringList interim = m_staffelliste;
    bool teamsLeave = false;
    for (const QString& line : std::as_const(onDisk)) {
        if (staying.contains(el::startNumberText(line)))
            continue;
        insertRunner(interim, line);
        teamsLeave = true;
    }

    if (!interim.isEmpty() && interim != onDisk) {
        if (const textfile::Status s = textfile::writeLines(relayPath, interim); !s)
            return s;
    }
    if (const textfile::Status s = textfile::writeLines(eventPath, m_wettkampfdatei); !s)
        return s;
    if (!teamsLeave)
        return {};
    if (!m_staffelliste.isEmpty())
        return textfile::writeLines(relayPath, m_staffelliste);
    // No relay team is left: a relay file kept from before would bring deleted teams back.
    QFile old(relayPath);
    if (old.exists() && !old.remove())
        return failure(textfile::Error::WriteFailed,
            QStringLiteral("Die Staffeldatei \"%1\" konnte nicht gelöscht werden (%2).")
                .arg(relayPath, old.errorString()));
    return {};
}

textfile::Status EventDocument::TeilnehmerSpeichern()
{
    const QString relayPath = (m_speicherDateiName == m_wettkampfDateiName && !m_staffelDateiPfad.isEmpty())
        ? m_staffelDateiPfad
        : StaffeldateiName(m_speicherDateiName);
    return save(m_speicherDateiName, relayPath);
}

textfile::Status EventDocument::SpeichernUnter(const QString& path)
{
    // The relay file travels with the copy; the open event and its save target stay as they were.
    return save(path, StaffeldateiName(path));
}

InsertResult EventDocument::Einfuegen(const QString& netzZeile, int netzStartnummer, const QStringList& recStaffelListe)
{
    const int header = el::findLine(m_wettkampfdatei, el::Teilnehmer, 1);
    const int end = header < 0 ? -1 : el::findLine(m_wettkampfdatei, el::Ende, header + 1);
    if (end < 0) // not a valid event file: nothing can be inserted
        return { kNumberTaken, 0 };

    InsertResult result;
    result.TeilnehmerAnzahl = end - header; // present lines plus the new one

    // Lines are ascending: insert before the first line whose number is greater, or before the
    // first line without a number, which is "[Ende]" in a sound file.
    int at = end;
    for (int i = header + 1; i <= end; ++i) {
        const std::optional<int> n = el::startNumber(m_wettkampfdatei.at(i));
        if (n && *n == netzStartnummer) {
            result.NetzStatus = kNumberTaken;
            return result;
        }
        if (!n || *n > netzStartnummer) {
            at = i;
            break;
        }
    }

    // A line break inside the line would split it into two lines of the file.
    QString line = netzZeile;
    line.remove(u'\r');
    line.remove(u'\n');
    m_wettkampfdatei.insert(at, line);
    result.NetzStatus = kReceived;

    // Listeners hear of the participant once its runners are in place too.
    const bool runners = line.contains(kRelayEntryName) && insertRunners(netzStartnummer, recStaffelListe);
    emit changed(DocumentChange::Participant, netzStartnummer);
    if (runners)
        emit changed(DocumentChange::RelayRunners, netzStartnummer);
    return result;
}

std::pair<int, int> EventDocument::participantRange() const
{
    const int header = el::findLine(m_wettkampfdatei, el::Teilnehmer, 1);
    const int end = header < 0 ? -1 : el::findLine(m_wettkampfdatei, el::Ende, header + 1);
    if (end < 0)
        return { 0, 0 };
    return { header + 1, end };
}

int EventDocument::participantIndex(int startnummer) const
{
    const QString text = QString::number(startnummer);
    const auto [first, end] = participantRange();
    for (int i = first; i < end; ++i) {
        if (el::startNumberText(m_wettkampfdatei.at(i)) == text)
            return i;
    }
    return -1;
}

bool EventDocument::replaceParticipant(int index, const QString& line)
{
    const auto [first, end] = participantRange();
    if (index < first || index >= end)
        return false;
    QString clean = line;
    clean.remove(u'\r');
    clean.remove(u'\n');
    m_wettkampfdatei[index] = clean;
    emit changed(DocumentChange::Participant, el::startNumber(clean).value_or(0));
    return true;
}

bool EventDocument::removeParticipant(int index)
{
    const auto [first, end] = participantRange();
    if (index < first || index >= end)
        return false;
    const int startnummer = el::startNumber(m_wettkampfdatei.at(index)).value_or(0);
    m_wettkampfdatei.removeAt(index);
    emit changed(DocumentChange::Participant, startnummer);
    return true;
}

bool EventDocument::replaceDefinitionLine(int index, const QString& line)
{
    const int header = el::findLine(m_wettkampfdatei, el::Teilnehmer, 1);
    if (index < 1 || index >= header)
        return false;
    QString clean = line;
    clean.remove(u'\r');
    clean.remove(u'\n');
    m_wettkampfdatei[index] = clean;
    emit changed(DocumentChange::Definition, 0);
    return true;
}

void EventDocument::replaceLines(QStringList event, QStringList relay)
{
    m_wettkampfdatei = std::move(event);
    m_staffelliste = std::move(relay);
    emit changed(DocumentChange::Whole, 0);
}

void EventDocument::restoreLines(QStringList event, QStringList relay)
{
    m_wettkampfdatei = std::move(event);
    m_staffelliste = std::move(relay);
    emit changed(DocumentChange::Whole, 0);
}

bool EventDocument::CheckErgebnisse(bool ergebnisseVorhanden, Status& load)
{
    load = {};
    if (ergebnisseVorhanden)
        return true;
    load = TeilnehmerLaden(); // a failed load keeps the lines in memory, which are then asked
    const int header = el::findLine(m_wettkampfdatei, el::Teilnehmer, 1);
    if (header < 0)
        return false;
    for (qsizetype i = header + 1; i < m_wettkampfdatei.size(); ++i) {
        const QString& line = m_wettkampfdatei.at(i);
        if (line == el::Ende)
            break;
        if (!line.contains(kNoResultField))
            return true;
    }
    return false;
}

bool EventDocument::removeRunners(int startnummer)
{
    const QString prefix = QString::number(startnummer) + u';';
    return m_staffelliste.removeIf([&](const QString& line) { return line.startsWith(prefix); }) > 0;
}

void EventDocument::StaffelTNLoeschen(int startnummer)
{
    if (removeRunners(startnummer))
        emit changed(DocumentChange::RelayRunners, startnummer);
}

QString EventDocument::runnerLine(int startnummer, const QString& line)
{
    QString clean = line;
    clean.remove(u'\r');
    clean.remove(u'\n');
    const QStringList f = el::fields(clean);
    QString vorname;
    for (qsizetype i = 3; i < f.size(); ++i)
        vorname += f.at(i);
    const QString id = f.value(1);
    const QString famName = f.value(2);
    if (id.trimmed().isEmpty() && famName.trimmed().isEmpty() && vorname.trimmed().isEmpty())
        return {}; // an empty line, or a team number alone: no runner
    return el::joinFields({ QString::number(startnummer), id, famName, vorname });
}

bool EventDocument::insertRunners(int startnummer, const QStringList& recStaffelListe)
{
    QStringList lines;
    for (const QString& line : recStaffelListe) {
        const QString runner = runnerLine(startnummer, line);
        if (!runner.isEmpty())
            lines.append(runner);
    }
    if (lines.isEmpty())
        return false;
    removeRunners(startnummer);
    for (const QString& runner : std::as_const(lines))
        insertRunner(m_staffelliste, runner);
    return true;
}

void EventDocument::StaffelTNEinfuegen(int startnummer, const QStringList& recStaffelListe)
{
    if (insertRunners(startnummer, recStaffelListe))
        emit changed(DocumentChange::RelayRunners, startnummer);
}

void EventDocument::ReadStaffelTN(const QString& stnr)
{
    m_staffelTN.clear();
    const QString prefix = stnr + u';';
    const qint32 startnr = stnr.toInt();
    for (const QString& line : std::as_const(m_staffelliste)) {
        if (!line.startsWith(prefix))
            continue;
        const QStringList fields = line.sliced(prefix.size()).split(u';');
        TStaffelTN runner;
        runner.Startnr = startnr;
        bool ok = false;
        const int id = fields.value(0).toInt(&ok);
        runner.ID = ok ? id : -1;
        runner.FamName = fields.value(1).left(kMaxNameLength);
        runner.Vorname = fields.value(2).left(kMaxNameLength);
        m_staffelTN.append(runner);
    }
}

textfile::Status EventDocument::normalizeRelayLines()
{
    // The runners read the same with the final ';' as without it, so nothing is signalled.
    for (QString& line : m_staffelliste) {
        if (!line.endsWith(u';'))
            line.append(u';');
    }
    if (m_staffelliste.isEmpty())
        return {};
    return textfile::writeLines(m_staffelDateiPfad, m_staffelliste);
}

} // namespace velocan
