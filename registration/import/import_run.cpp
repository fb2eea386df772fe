/*
 * Imports the grid rows into the open event by sending one add-participant request per row to the
 * server and gathering the outcomes in a RunSummary. start() checks the numbering set-up, copies
 * the grid and options and schedules sendRows(), which keeps at most `window` requests in flight.
 * Each reply returns through replied(), which counts it and schedules the next batch. finish()
 * runs once every row is handled and nothing is in flight. Start numbers come from typed cells, a
 * running counter or a NumberList read from a file and optionally split by the event's number
 * ranges. Replies that arrive after their timeout go to repliedLate().
 */
#include "registration/import/import_run.h"

#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "registration/fee_text.h"
#include "registration/import/import_checks.h"
#include "registration/participants/registration_requests.h"
#include "registration/participants/registration_rules.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

namespace velocan::registrationimport {

namespace el = eventlines;

namespace {

    std::optional<int> toInt(const QString& text)
    {
        // The text is trimmed first, so " 12 " gives 12. The empty text, "1.5" and numbers outside
        // int's range give none.
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }

} // namespace

QList<NumberRange> numberRanges(const QStringList& eventLines)
{
    QList<NumberRange> ranges;
    const el::Section s = el::readingSection(eventLines, el::Nummernkreise);
    // The first line of the section is the flag "True"/"False".
    for (int i = s.begin + 1; s.valid() && i < s.end; ++i) {
        const QString& line = eventLines.at(i);
        if (line.isEmpty())
            continue;
        const QStringList f = el::fields(line);
        NumberRange r;
        r.competition = f.value(0);
        r.from = toInt(f.value(1));
        r.to = toInt(f.value(2));
        r.next = toInt(f.value(3));
        // "10km;1;500;37" gives from 1, to 500, next 37 and complete. Complete only means four
        // fields; each of them may still fail to parse.
        r.complete = f.size() >= 4;
        ranges.append(r);
    }
    return ranges;
}

bool rangesActive(const QStringList& eventLines)
{
    const el::Section s = el::readingSection(eventLines, el::Nummernkreise);
    // The flag must read exactly "True". An empty or missing section means the ranges are not
    // active.
    return s.valid() && !s.isEmpty() && eventLines.at(s.begin) == u"True";
}

QString NumberList::check(const QStringList& fileLines)
{
    // Starting at 0 requires every number to be at least 1: a first line "0" gives
    // NichtAufsteigend. "5" followed by "5" also gives NichtAufsteigend, and an empty line gives
    // DateiUngueltig.
    int previous = 0;
    for (const QString& line : fileLines) {
        const std::optional<int> n = toInt(line);
        if (!n)
            return runmessages::DateiUngueltig;
        if (*n <= previous)
            return runmessages::NichtAufsteigend;
        previous = *n;
    }
    return {};
}

// fromFile does not require check(): it skips unreadable lines and repeated numbers and keeps the
// order of first appearance.
NumberList NumberList::fromFile(const QStringList& fileLines, const QStringList& eventLines, bool useRanges)
{
    NumberList list;
    QHash<int, qsizetype> index;
    for (const QString& line : fileLines) {
        const std::optional<int> n = toInt(line);
        if (!n || index.contains(*n))
            continue;
        index.insert(*n, list.m_entries.size());
        list.m_entries.append(Entry { *n, {} });
    }
    if (useRanges) {
        // Every range takes the list's numbers between its bounds; a range whose bounds are no
        // numbers takes none.
        for (const NumberRange& r : numberRanges(eventLines)) {
            if (!r.from || !r.to)
                continue;
            // A number inside several ranges is queued for each of them. Once take() marks it
            // used, the other queues skip it.
            for (Entry& e : list.m_entries)
                if (e.number >= *r.from && e.number <= *r.to)
                    e.competitions.append(r.competition);
        }
    }
    // The numbers the event's participants carry are not offered.
    QSet<int> taken;
    const el::Section participants = el::readingSection(eventLines, el::Teilnehmer);
    // Numbers already carried by the event's participants are dropped so they are never handed out
    // again.
    for (int i = participants.begin; participants.valid() && i < participants.end; ++i)
        if (const std::optional<int> n = el::startNumber(eventLines.at(i)))
            taken.insert(*n);
    QVector<Entry> kept;
    kept.reserve(list.m_entries.size());
    for (const Entry& e : std::as_const(list.m_entries))
        if (!taken.contains(e.number))
            kept.append(e);
    list.m_entries = kept;
    // m_used runs parallel to m_entries; m_left counts the entries not yet used.
    list.m_used = QVector<bool>(kept.size(), false);
    list.m_left = static_cast<int>(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        for (const QString& c : kept.at(i).competitions)
            list.m_byCompetition[c].push_back(i);
    return list;
}

void NumberList::clear() { *this = NumberList(); }

QList<NumberList::Entry> NumberList::entries() const
{
    QList<Entry> result;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (!m_used.at(i))
            result.append(m_entries.at(i));
    return result;
}

void NumberList::take(qsizetype index)
{
    // Each index is counted once in m_left. Both callers pass an index they have found unused.
    m_used[index] = true;
    --m_left;
    // m_front is moved past used entries so that it always points at the first unused one.
    while (m_front < m_entries.size() && m_used.at(m_front))
        ++m_front;
}

// Numbers below `first` are skipped and marked used for good, so a later call with a lower `first`
// never gets them back. For the list 3, 5, 8 and first 5: 3 is used up, 5 is returned, and m_front
// then points at 8.
std::optional<int> NumberList::takeFrom(int first)
{
    while (m_front < m_entries.size() && (m_used.at(m_front) || m_entries.at(m_front).number < first)) {
        if (!m_used.at(m_front)) {
            m_used[m_front] = true;
            --m_left;
        }
        ++m_front;
    }
    if (m_front >= m_entries.size())
        return std::nullopt;
    const int n = m_entries.at(m_front).number;
    take(m_front);
    return n;
}

std::optional<int> NumberList::takeFor(const QString& competition)
{
    // A competition that no range covers gets no number.
    auto it = m_byCompetition.find(competition);
    if (it == m_byCompetition.end())
        return std::nullopt;
    std::deque<qsizetype>& queue = *it;
    // Entries used through takeFrom or another competition's queue are dropped lazily here.
    while (!queue.empty() && m_used.at(queue.front()))
        queue.pop_front();
    if (queue.empty())
        return std::nullopt;
    const qsizetype i = queue.front();
    queue.pop_front();
    take(i);
    return m_entries.at(i).number;
}

QString numberCountText(const NumberList& list)
{
    return QString::number(list.size()) + QStringLiteral(" Startnummern");
}

// Gives an empty text when the set-up can run and an error message otherwise. Typed numbers and
// numbers taken from a list need no check here.
QString checkNumberSetUp(const ImportGrid& grid, const RunOptions& options, const QStringList& eventLines)
{
    if (options.typedNumbers)
        return {};
    if (!options.useRanges) {
        // Without ranges, the consecutive counter needs an integer first number.
        if (options.firstNumber.trimmed().isEmpty() || !toInt(options.firstNumber))
            return runmessages::ErsteNummer;
        return {};
    }
    if (options.numbering != Numbering::Consecutive)
        return {};
    QHash<QString, int> rows;
    const int column = grid.column(kStrecke);
    for (const ImportRow& r : grid.rows)
        ++rows[r.cells.value(column).text];
    for (const NumberRange& r : numberRanges(eventLines)) {
        if (!r.complete || !r.from || !r.to || !r.next)
            return runmessages::KreiseFalsch;
        const int count = rows.value(r.competition);
        // A range has to - next + 1 free numbers: with to 500 and next 481 that is 20, so 21 rows
        // of that competition stop the import.
        if (*r.to - *r.next + 1 < count)
            return QStringLiteral("Über ") + r.competition
                + QStringLiteral(" haben mehr Teilnehmer gemeldet, als im entsprechenden ")
                + QStringLiteral("Startnummernbereich noch freie Nummern zu Verfügung stehen. Der Import wird deshalb "
                                 "abgebrochen.");
    }
    return {};
}

QString checkFirstNumber(const QString& firstNumber, const QStringList& eventLines)
{
    const std::optional<int> typed = toInt(firstNumber);
    // An empty or non-numeric first number gives no message here; checkNumberSetUp reports that
    // case.
    if (firstNumber.trimmed().isEmpty() || !typed)
        return {};
    // The highest number in use: the section is kept ascending, but a damaged file need not be.
    std::optional<int> highest;
    const el::Section participants = el::readingSection(eventLines, el::Teilnehmer);
    for (int i = participants.begin; participants.valid() && i < participants.end; ++i)
        if (const std::optional<int> n = el::startNumber(eventLines.at(i)))
            highest = highest ? qMax(*highest, *n) : *n;
    // With 120 as the highest number in use, a typed 100 or 120 gives the message and 121 does
    // not.
    if (!highest || *highest < *typed)
        return {};
    return QStringLiteral("Bitte korrigieren Sie die erste automatisch zu vergebende Startnummer. \n\rDie zuletzt "
                          "bereits vergebene Startnummer ist die Nummer ")
        + QString::number(*highest) + u'.';
}

RowRequest rowRequest(const ImportGrid& grid, int row, const RunOptions& options, const QStringList& eventLines,
    qint32 clientId, qint32 startnummer)
{
    RowRequest result;
    auto text = [&](const QString& heading) { return grid.text(row, heading); };
    registrationrequests::ParticipantEntry e;
    e.name = text(kName);
    e.vorname = text(kVorname);
    e.verein = text(kVerein);
    const std::optional<int> year = yearOf(text(kGeburtsjahr), options.currentYear);
    const std::optional<int> sex = sexOf(text(kGeschlecht));
    e.wettbewerb = text(kStrecke);
    std::optional<QString> ageClass;
    if (year && sex)
        ageClass = classFor(eventLines, *year, *sex, e.wettbewerb, options.currentYear);
    if (!ageClass) {
        result.error = QStringLiteral("Die Altersklasse von ") + e.vorname + u' ' + e.name
            + QStringLiteral(" konnte nicht bestimmt werden.") + QStringLiteral("\n\r")
            + QStringLiteral("Der Teilnehmer konnte deshalb nicht eingefügt werden");
        return result;
    }
    e.jahrgang4 = *year;
    e.altersklasse = *ageClass;
    // With typed numbers a non-numeric cell sends 0. Otherwise the number chosen by sendRows is
    // used as given.
    e.startnummer = options.typedNumbers ? toInt(text(kStartnummer)).value_or(0) : startnummer;
    // Any non-empty text in the column counts as yes.
    e.urkunde = grid.hasColumn(kUrkunde) && !text(kUrkunde).isEmpty();
    e.startgeld = feetext::forImport(text(kStartgeld), grid.hasColumn(kStartgeld)).text;
    // Indexes 0 to 5 are the fixed columns. A heading like "[12]" with a non-empty cell adds
    // scoring 12; a non-numeric id is ignored.
    for (qsizetype c = 6; c < grid.headings.size(); ++c) {
        const QString& h = grid.headings.at(c);
        if (h.startsWith(u'[') && h.endsWith(u']') && !grid.rows.at(row).cells.value(c).text.isEmpty())
            if (const std::optional<int> id = toInt(h.mid(1, h.size() - 2)))
                e.sonderwertungen.append(*id);
    }
    e.plz = text(kPlz);
    e.ort = text(kOrt);
    e.strasse = text(kStrasse);
    // -1 when the column is absent. stateIndexOfCode only finds cells in their normalised form.
    e.bundesland = grid.hasColumn(kBundesland) ? stateIndexOfCode(text(kBundesland)) : -1;
    // Only an absent column gives "GER"; a present but empty cell sends the empty text.
    e.lkz = grid.hasColumn(kLkz) ? text(kLkz) : QStringLiteral("GER");
    e.handynummer = text(kTelefon);
    e.startpassinhaber = grid.hasColumn(kDlv) && !text(kDlv).isEmpty();
    e.teilnehmerstatus = 0;
    result.request = registrationrequests::Hinzufuegen(clientId, e);

    Starter& p = result.person;
    p.famname = e.name;
    p.vorname = e.vorname;
    p.gebjahr = e.jahrgang4;
    p.verein = e.verein;
    // `sex` is set here, because a class is only looked up when both year and sex are known.
    p.genus = *sex;
    p.jahr = options.currentYear;
    p.bundesland = e.bundesland;
    p.LKZ = e.lkz;
    p.PLZ = e.plz;
    p.ort = e.ort;
    p.strasse = e.strasse;
    p.kontakt = e.handynummer;
    return result;
}

ImportRun::ImportRun(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
    // Without the connection no late reply comes any more.
    connect(&session.client(), &ClientPart::disconnected, this, [this] { m_awaiting.clear(); });
}

QString ImportRun::sendAgainQuestion(int rows)
{
    return QStringLiteral("Für %1 Zeilen der Meldeliste hat der Server die Anmeldung noch nicht bestätigt; er kann "
                          "sie noch speichern. Kommt seine Antwort, werden die gespeicherten Zeilen aus der "
                          "Meldeliste genommen.\n\rSollen diese Zeilen trotzdem ein zweites Mal gesendet werden? Die "
                          "Teilnehmer können dann doppelt gemeldet sein.")
        .arg(rows);
}

// Returns false without starting when a run is going on, when the number set-up is refused, or
// when the user declines to send rows again that still await a reply.
bool ImportRun::start(const ImportGrid& grid, const RunOptions& options, NumberList* list)
{
    if (m_running)
        return false;
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const QString setUp = checkNumberSetUp(grid, options, lines);
    if (!setUp.isEmpty()) {
        m_session.prompter().error(setUp);
        return false;
    }
    const auto awaiting
        = std::count_if(grid.rows.cbegin(), grid.rows.cend(), [this](const ImportRow& r) { return awaitsReply(r); });
    if (awaiting > 0 && !m_session.prompter().question(sendAgainQuestion(static_cast<int>(awaiting)), SafeAnswer::No))
        return false;
    // The run works on its own copy of the grid; the caller learns the results from the finished
    // signal.
    m_grid = grid;
    m_options = options;
    // The keys of this run start above every earlier key. repliedLate uses this to tell late
    // replies of this run from older ones.
    m_firstKeyOfRun = m_lastKey + 1;
    m_list = list;
    m_summary = {};
    m_failedRows.clear();
    m_accepted.clear();
    m_next = 0;
    m_inFlight = 0;
    m_handled = 0;
    // The counter starts one below the first number because sendRows increments before use: "100"
    // gives 99, then 100 for the first row. A non-numeric text starts at 1.
    m_running_number = toInt(options.firstNumber).value_or(1) - 1;
    m_event = EventBinding::current(m_session.document());
    m_eventIdentity = EventIdentity::of(m_session.document().Wettkampfdatei());
    m_running = true;
    m_session.state().TeilnehmerGeaendert = true;
    // The first row goes from the event loop, so that the caller has connected to the signals.
    QTimer::singleShot(0, this, &ImportRun::sendRows);
    return true;
}

void ImportRun::sendRows()
{
    // Sending a row may fail at once and call back into replied(): it only counts then.
    if (m_sending || !m_running)
        return;
    m_sending = true;
    const int total = static_cast<int>(m_grid.rows.size());
    // A window of 0 or below still lets one request through.
    const int window = qMax(1, m_options.window);
    while (m_next < total && m_inFlight < window) {
        const int row = m_next++;
        const QString competition = m_grid.text(row, kStrecke);
        // 0 means typed numbers, which rowRequest reads from the cell. Consecutive numbering with
        // ranges sends -2. Without a list the result is none.
        std::optional<int> number = 0;
        if (!m_options.typedNumbers) {
            if (m_options.numbering == Numbering::Consecutive)
                number = m_options.useRanges ? -2 : ++m_running_number;
            else if (!m_list)
                number = std::nullopt;
            else if (m_options.useRanges)
                number = m_list->takeFor(competition);
            else
                number = m_list->takeFrom(toInt(m_options.firstNumber).value_or(1));
        }
        const RowRequest request = rowRequest(m_grid, row, m_options, m_session.document().Wettkampfdatei(),
            m_session.client().ClientID(), number.value_or(0));
        if (!request.request) {
            m_session.prompter().error(request.error);
            fail(row);
            continue;
        }
        // The age-class check comes first, so its error is shown even when no number is left.
        if (!number) {
            // The list has no number left for this row: it waits for the next run.
            fail(row);
            continue;
        }
        // A number already taken from the list stays used, although the row is not sent.
        if (!m_session.client().isConnected()) {
            fail(row, Failure::NotSent);
            continue;
        }
        m_session.state().TeilnehmerGeaendert = false;
        ++m_inFlight;
        const Starter person = request.person;
        SentRequest sent(*request.request);
        sent.task
            = replyoutcome::describe(SentRequest(*request.request)) + QStringLiteral(" aus Zeile %1").arg(row + 1);
        // Each send gets a new, increasing key. A mark from an earlier unanswered send is cleared
        // because this send replaces it.
        const quint64 key = ++m_lastKey;
        m_grid.rows[row].awaitingReply = 0;
        // The callback captures row, key and person by value for the reply.
        m_session.client().sendAndAwait(std::move(sent), m_options.replyTimeoutMs, this,
            [this, row, key, person](const ReplyOutcome& outcome) { replied(row, key, person, outcome); });
    }
    m_sending = false;
    // This is also reached when every remaining row failed without being sent.
    if (m_next >= total && m_inFlight == 0)
        finish();
}

QString ImportRun::stopQuestion() const
{
    const int total = static_cast<int>(m_grid.rows.size());
    // Rows not yet sent are total - m_next; rows in flight are sent but not yet answered.
    return QStringLiteral("Meldedaten importieren: Der Import in die Veranstaltung %1 läuft noch. %2 von %3 Zeilen "
                          "sind importiert, %4 an den Server gesendet und noch nicht bestätigt, %5 noch nicht "
                          "gesendet.\n\rSoll der Import abgebrochen werden? Die gesendeten Zeilen werden noch in "
                          "diese Veranstaltung gespeichert oder vom Server abgelehnt, die übrigen nicht importiert; "
                          "die Schlussmeldung nennt sie.")
        .arg(m_event.eventText())
        .arg(m_summary.accepted)
        .arg(total)
        .arg(m_inFlight)
        .arg(total - m_next);
}

void ImportRun::cancel()
{
    if (!m_running)
        return;
    const int total = static_cast<int>(m_grid.rows.size());
    // Only the rows not yet sent are cancelled; requests in flight keep running.
    while (m_next < total)
        fail(m_next++, Failure::Cancelled);
    // With requests still in flight, the last reply reaches sendRows, which then finishes the run.
    if (m_inFlight == 0 && !m_sending)
        finish();
}

void ImportRun::replied(int row, quint64 key, const Starter& person, const ReplyOutcome& outcome)
{
    using Kind = ReplyOutcome::Kind;
    if (outcome.kind == Kind::Late) {
        // A late reply does not reduce m_inFlight: its row already left the count with its earlier
        // unanswered outcome.
        repliedLate(row, key, person, outcome);
        return;
    }
    --m_inFlight;
    switch (outcome.kind) {
    case Kind::Stored:
        ++m_summary.accepted;
        m_summary.acceptedRows.append(row);
        m_accepted.append(person);
        ++m_handled;
        emit rowHandled(m_handled, static_cast<int>(m_grid.rows.size()));
        break;
    case Kind::Refused:
        m_summary.refused.append({ row, outcome.reason });
        fail(row, Failure::Refused);
        break;
    case Kind::Unanswered:
        // The server may still store it: the row goes back to the grid marked so.
        if (!outcome.connectionLost) {
            m_awaiting.insert(key);
            m_grid.rows[row].awaitingReply = key;
        }
        fail(row, Failure::Unanswered);
        break;
    case Kind::NotSent:
    case Kind::Late:
        fail(row, Failure::NotSent);
        break;
    }
    // The outcomes that came together are all counted before the next rows go out together.
    if (!m_sending)
        QTimer::singleShot(0, this, &ImportRun::sendRows);
}

void ImportRun::repliedLate(int row, quint64 key, const Starter& person, const ReplyOutcome& outcome)
{
    m_awaiting.remove(key);
    // After the run the program tells it, and the grid takes the stored row off so that it is not
    // imported a second time; while its own run goes on, the row counts as the server says.
    const bool ofThisRun = m_running && key >= m_firstKeyOfRun;
    // The summary is corrected only while this run goes on, only for a key of this run, and only
    // when the row is still listed as unanswered. Any other late reply is stored, reported through
    // rowSettledLate and handed back to the client.
    if (!ofThisRun || !m_summary.unanswered.removeOne(row)) {
        if (outcome.lateButStored() && m_options.storeInDatabase)
            storeInDatabase({ person });
        emit rowSettledLate(key, outcome.lateButStored());
        m_session.client().handBack(outcome);
        return;
    }
    m_grid.rows[row].awaitingReply = 0;
    // The row leaves the failed list; a refusal puts it back so that it still returns to the grid.
    m_failedRows.removeOne(row);
    if (outcome.lateButStored()) {
        ++m_summary.accepted;
        m_summary.acceptedRows.append(row);
        // The person is stored with the others when the run finishes.
        m_accepted.append(person);
    } else {
        m_summary.refused.append({ row, outcome.reason });
        m_failedRows.append(row);
    }
}

void ImportRun::fail(int row, Failure why)
{
    // Every failure returns the row to the grid. Refused rows are added to `refused` by the
    // caller, so only the other failure kinds need their own list here.
    m_failedRows.append(row);
    if (why == Failure::Unanswered)
        m_summary.unanswered.append(row);
    else if (why == Failure::NotSent)
        m_summary.notSent.append(row);
    else if (why == Failure::Cancelled)
        m_summary.cancelled.append(row);
    ++m_handled;
    emit rowHandled(m_handled, static_cast<int>(m_grid.rows.size()));
}

void ImportRun::storeAccepted()
{
    if (m_options.storeInDatabase)
        storeInDatabase(m_accepted);
}

void ImportRun::storeInDatabase(const QList<Starter>& persons)
{
    // Nothing happens without persons or a database. An error when opening the database is shown
    // and nothing is stored.
    if (persons.isEmpty() || !m_session.hasDatabase())
        return;
    StarterDatabase& db = m_session.database();
    if (!db.isOpen() && !db.open()) {
        m_session.prompter().error(db.lastError());
        return;
    }
    // One transaction for the run: a failure keeps none of its persons and clubs.
    // Each club once: thousands of rows name the same few hundred clubs.
    QStringList vereine;
    // Clubs are collected once each, in the order they first appear.
    QSet<QString> seen;
    for (const Starter& p : persons) {
        if (!p.verein.isEmpty() && !seen.contains(p.verein)) {
            seen.insert(p.verein);
            vereine.append(p.verein);
        }
    }
    if (!db.storeStarters(persons, vereine, [this](int done, int total) {
            // Progress is only reported during a run; late stores after the run stay silent.
            if (m_running)
                emit storingStarters(done, total);
        })) {
        m_session.prompter().error(db.lastError());
        return;
    }
    db.SelectStarter();
    db.SelectVerein();
}

namespace {

    // Grid rows counted from 1, runs of consecutive rows joined: "3, 7-120".
    QString rowList(QVector<int> rows)
    {
        // The rows are sorted in a copy. The 0-based rows 2, 6, 7, …, 119 give "3, 7-120".
        std::sort(rows.begin(), rows.end());
        QStringList parts;
        for (qsizetype i = 0; i < rows.size();) {
            qsizetype j = i;
            while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
                ++j;
            parts.append(i == j ? QString::number(rows.at(i) + 1)
                                : QString::number(rows.at(i) + 1) + u'-' + QString::number(rows.at(j) + 1));
            i = j + 1;
        }
        return parts.join(QStringLiteral(", "));
    }

} // namespace

QString ImportRun::endMessage(const RunSummary& summary)
{
    QString counts = QStringLiteral("\n\r\n\rImportiert: ") + QString::number(summary.accepted)
        + QStringLiteral(", nicht importiert: ") + QString::number(summary.failed.size());
    // The refusals by their reason, each reason once.
    QStringList reasons;
    // The reasons are listed in the order they first appear.
    for (const auto& [row, reason] : summary.refused)
        if (!reasons.contains(reason))
            reasons.append(reason);
    for (const QString& reason : std::as_const(reasons)) {
        QVector<int> rows;
        for (const auto& [row, why] : summary.refused)
            if (why == reason)
                rows.append(row);
        counts += QStringLiteral("\n\rVom Server abgelehnt (%1): Zeilen ").arg(reason) + rowList(rows);
    }
    if (!summary.unanswered.isEmpty())
        counts += QStringLiteral("\n\rOhne Antwort des Servers (vor einem erneuten Import in der Teilnehmerliste "
                                 "prüfen, sie können gespeichert sein): Zeilen ")
            + rowList(summary.unanswered);
    if (!summary.notSent.isEmpty())
        counts += QStringLiteral("\n\rNicht gesendet, keine Verbindung zum Server: Zeilen ") + rowList(summary.notSent);
    if (!summary.cancelled.isEmpty())
        counts
            += QStringLiteral("\n\rNicht gesendet, der Import wurde abgebrochen: Zeilen ") + rowList(summary.cancelled);
    if (!summary.eventNoLongerOpen.isEmpty())
        counts += QStringLiteral("\n\rDer Import gehört zur Veranstaltung %1, die inzwischen nicht mehr geöffnet ist: "
                                 "Die importierten Teilnehmer stehen in ihrer Datei, die übrigen Zeilen in keiner "
                                 "Veranstaltung.")
                      .arg(summary.eventNoLongerOpen);
    // The message begins with Erfolg only when no row failed.
    return (summary.failed.isEmpty() ? runmessages::Erfolg : runmessages::Fehler) + counts;
}

void ImportRun::finish()
{
    // Failed rows go back to the grid in their order, whatever order their replies came in.
    std::sort(m_failedRows.begin(), m_failedRows.end());
    for (int row : std::as_const(m_failedRows))
        m_summary.failed.append(m_grid.rows.at(row));
    std::sort(m_summary.acceptedRows.begin(), m_summary.acceptedRows.end());
    // m_running is still true here, so the store reports its progress.
    storeAccepted();
    // Another event opened meanwhile is named; the run's own event opened again (after a failed
    // log-on) is not.
    const EventDocument& document = m_session.document();
    if (!m_event.stillOpen(document)
        && !(document.eventOpen() && sameEvent(m_eventIdentity, EventIdentity::of(document.Wettkampfdatei()))))
        m_summary.eventNoLongerOpen = m_event.eventText();
    // From here on, a late reply counts as coming after the run.
    m_running = false;
    m_session.state().TeilnehmerGeaendert = true;
    if (m_summary.failed.isEmpty())
        m_session.prompter().information(endMessage(m_summary));
    else
        m_session.prompter().error(endMessage(m_summary));
    emit finished(m_summary);
}

} // namespace velocan::registrationimport
