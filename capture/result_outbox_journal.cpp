// The station's list of results on disk: its file, and what an opening of the event takes over.
#include "capture/result_outbox.h"

#include "capture/record_file_io.h"
#include "capture/result_outbox_internal.h"
#include "core/file_writer.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "core/text_file.h"
#include "core/timing_records.h"
#include "core/windows1252.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

namespace velocan {

Q_LOGGING_CATEGORY(lcResultOutbox, "velocan.capture.outbox", QtWarningMsg)

using namespace resultoutbox;

namespace {

    // Journal lines after the file's head: "+<id>;<start number>;<request>;<Bundesland>;<what the
    // server held>;<taken>;<result text with its ';'>" puts a runner's newest value, "-<id>" lets
    // it go. The result text comes last: it ends in ';' itself.
    QString zahl(double tage) { return QString::number(tage, 'g', 17); }

    // A field holds no ';' (which ends it) and no line break; the list keeps none in its values
    // (Eintrag::ergebnisText), and what it writes of them stays a line of seven fields whatever
    // it is given.
    QString feld(QString text)
    {
        text.remove(u';');
        text.remove(u'\r');
        text.remove(u'\n');
        return text;
    }

    // A line as the user can read it: without control characters.
    QString lesbar(QString z)
    {
        z.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        return z;
    }

    struct Journal {
        std::map<quint64, ResultOutbox::Eintrag> eintraege; // by id, in the order put
        quint64 naechsteId = 1;
        // The lines that could not be read, in words: by their runner ("Startnummer 5"), whose
        // earlier values of the file are not taken either, or as they stand when they name none.
        QStringList unlesbar;
    };

    // A line that puts a value, when it has its shape: seven fields, each closed by ';'.
    std::optional<ResultOutbox::Eintrag> eintragLesen(const QString& z)
    {
        if (!z.startsWith(u'+') || !z.endsWith(u';'))
            return std::nullopt;
        const QStringList f = z.mid(1).split(u';');
        if (f.size() != 8)
            return std::nullopt;
        ResultOutbox::Eintrag e;
        bool idOk = false;
        bool nrOk = false;
        bool blOk = false;
        bool zeitOk = false;
        e.id = f.at(0).toULongLong(&idOk);
        e.startnummer = f.at(1).toInt(&nrOk);
        e.befehl = f.at(2);
        e.bundesland = f.at(3).toInt(&blOk);
        e.grundlage = f.at(4);
        e.erfasst = f.at(5).toDouble(&zeitOk);
        e.ergebnis = f.at(6) + u';';
        if (!idOk || !nrOk || !blOk || !zeitOk || e.id == 0 || e.startnummer <= 0 || f.at(6).isEmpty()
            || !ResultOutbox::istErgebnis(e.befehl))
            return std::nullopt;
        e.nachgeholt = true;
        return e;
    }

    // The runner a line that cannot be read names, when its start number can be read.
    std::optional<qint32> laeuferDerZeile(const QString& z)
    {
        if (!z.startsWith(u'+'))
            return std::nullopt;
        bool ok = false;
        const qint32 nr = z.section(u';', 1, 1).toInt(&ok);
        return ok && nr > 0 ? std::optional<qint32>(nr) : std::nullopt;
    }

    // The entries a journal's lines leave. Each line is looked at once; a runner's newer value
    // replaces the older one. A line that cannot be read may have held the runner's newest value:
    // his earlier values of the file are not taken (never sent over a newer one), and he is named.
    // A file that gives one id to two runners (damaged) names the runner it took the id from.
    Journal journalLesen(const QStringList& zeilen)
    {
        Journal j;
        QHash<qint32, quint64> nachNummer;
        // Each runner once, but every value of his that is not taken.
        QHash<qint32, qsizetype> genannt;
        const auto nennen = [&j, &genannt](qint32 nr, const QString& text) {
            const QString schlicht = QStringLiteral("Startnummer %1").arg(nr);
            if (const auto g = genannt.constFind(nr); g != genannt.cend()) {
                if (text == schlicht || j.unlesbar.contains(text))
                    return;
                if (j.unlesbar.at(g.value()) == schlicht) {
                    j.unlesbar[g.value()] = text;
                    return;
                }
            }
            genannt.insert(nr, j.unlesbar.size());
            j.unlesbar.append(text);
        };
        // The runner's value leaves unsent, named with it.
        const auto verwerfen = [&](qint32 nr) {
            QString text = QStringLiteral("Startnummer %1").arg(nr);
            if (const auto alt = nachNummer.constFind(nr); alt != nachNummer.cend()) {
                if (const auto e = j.eintraege.find(alt.value()); e != j.eintraege.end()) {
                    text += QStringLiteral(" (das ältere Ergebnis %1 wird nicht gesendet)").arg(e->second.wert());
                    j.eintraege.erase(e);
                }
                nachNummer.erase(alt);
            }
            nennen(nr, text);
        };
        for (const QString& z : zeilen) {
            if (z.startsWith(u'-')) {
                bool ok = false;
                const quint64 id = z.mid(1).toULongLong(&ok);
                if (!ok) {
                    j.unlesbar.append(QStringLiteral("„%1“").arg(lesbar(z)));
                    continue;
                }
                if (const auto it = j.eintraege.find(id); it != j.eintraege.end()) {
                    if (const auto n = nachNummer.constFind(it->second.startnummer);
                        n != nachNummer.cend() && n.value() == id)
                        nachNummer.erase(n);
                    j.eintraege.erase(it);
                }
                j.naechsteId = std::max(j.naechsteId, id + 1);
                continue;
            }
            const std::optional<ResultOutbox::Eintrag> e = eintragLesen(z);
            if (!e) {
                // A damaged line whose id holds another runner's value may be the one a later
                // "-<id>" lets go: that runner is named too.
                bool idOk = false;
                const quint64 id = z.startsWith(u'+') ? z.section(u';', 0, 0).mid(1).toULongLong(&idOk) : 0;
                const std::optional<qint32> nr = laeuferDerZeile(z);
                if (const auto anderer = idOk ? j.eintraege.find(id) : j.eintraege.end();
                    anderer != j.eintraege.end() && (!nr || anderer->second.startnummer != *nr))
                    verwerfen(anderer->second.startnummer);
                if (nr)
                    verwerfen(*nr);
                else
                    j.unlesbar.append(QStringLiteral("„%1“").arg(lesbar(z)));
                continue;
            }
            j.naechsteId = std::max(j.naechsteId, e->id + 1);
            // The id held another runner's value: which one a later "-<id>" lets go cannot be
            // told, so that runner's value is not taken, and he is named.
            if (const auto anderer = j.eintraege.find(e->id);
                anderer != j.eintraege.end() && anderer->second.startnummer != e->startnummer)
                verwerfen(anderer->second.startnummer);
            if (const auto alt = nachNummer.constFind(e->startnummer); alt != nachNummer.cend() && alt.value() != e->id)
                j.eintraege.erase(alt.value());
            nachNummer.insert(e->startnummer, e->id);
            j.eintraege[e->id] = *e;
        }
        return j;
    }

    // The values of a file in words, "Startnummer 123: 00:41:00,0" (also the "<start
    // number>;<time>" lines of an earlier version's file), and the lines that cannot be read: one
    // per value kept, none when its lines cancel out.
    QStringList inWorten(const QStringList& lines)
    {
        QStringList zeilen;
        const Journal j = journalLesen(lines);
        for (const auto& [id, e] : j.eintraege)
            zeilen.append(QStringLiteral("Startnummer %1: %2").arg(e.startnummer).arg(e.wert()));
        for (const QString& z : lines) {
            const qsizetype semikolon = z.indexOf(u';');
            bool ok = false;
            const qint32 nr = semikolon > 0 ? z.left(semikolon).toInt(&ok) : 0;
            if (ok && !z.startsWith(u'+'))
                zeilen.append(QStringLiteral("Startnummer %1: %2").arg(nr).arg(z.mid(semikolon + 1)));
        }
        for (const QString& u : j.unlesbar)
            zeilen.append(QStringLiteral("%1: nicht lesbar").arg(u));
        return zeilen;
    }

    const capturerecovery::Sorte& sorte()
    {
        static const capturerecovery::Sorte s { capturerecovery::kOutbox,
            QStringLiteral("Ergebnisse, die der Server nicht bestätigt hatte"), QStringLiteral("gesendet"), inWorten };
        return s;
    }

    // When a value was taken, as the user reads it.
    QString wann(double erfasst)
    {
        const std::optional<qint64> ms = timingrecords::daysToMilliseconds(erfasst);
        if (!ms || *ms < 0)
            return QStringLiteral("unbekannt");
        const QDateTime t(QDate(1899, 12, 30).addDays(*ms / 86'400'000),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(*ms % 86'400'000)));
        return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }

    QString unlesbarMeldung(const QString& pfad, const QStringList& unlesbar)
    {
        // Every runner is named (his result may be missing); of the lines that name none, the first few.
        QStringList genannt;
        qsizetype ohneLaeufer = 0;
        for (const QString& z : unlesbar)
            if (z.startsWith(QStringLiteral("Startnummer ")) || ++ohneLaeufer <= 10)
                genannt.append(z);
        return QStringLiteral("%1 Zeile(n) der Liste der Ergebnisse, die der Server nicht bestätigt hatte („%2“), "
                              "konnten nicht gelesen werden (beschädigt oder abgeschnitten); ihr Ergebnis fehlt "
                              "womöglich in der Veranstaltung. Bitte prüfen Sie diese Läufer in der Zeitdatei dieser "
                              "Station:\n\r%3%4")
            .arg(QString::number(unlesbar.size()), pfad, genannt.join(QStringLiteral("\n\r")),
                ohneLaeufer > 10 ? QStringLiteral("\n\r...") : QString());
    }

} // namespace

// --- The file ------------------------------------------------------------------------------------

QString ResultOutbox::eintragZeile(const Eintrag& e) const
{
    return QStringLiteral("+%1;%2;%3;%4;%5;%6;%7;")
        .arg(QString::number(e.id), QString::number(e.startnummer), feld(e.befehl), QString::number(e.bundesland),
            feld(e.grundlage), zahl(e.erfasst), feld(e.wert()));
}

Status ResultOutbox::neueDatei(const QStringList& zeilen)
{
    // A new file through the one writer, head and first lines at once: a kill leaves either no
    // file or a whole one, never a file without its head.
    m_datei.close();
    const Status s = capturerecovery::write(m_pfad, m_veranstaltung, zeilen);
    if (s.ok()) {
        m_dateiDa = true;
        m_journalZeilen = static_cast<int>(zeilen.size());
        m_ungesichert = false;
    }
    return s;
}

void ResultOutbox::appendJournal(const QStringList& zeilen)
{
    if (m_pfad.isEmpty() || zeilen.isEmpty() || m_uebernahmeLaeuft)
        return;
    if (!m_dateiDa) {
        if (const Status s = neueDatei(zeilen); !s.ok()) {
            // The values stay in memory and are sent; the file holds what it held.
            m_fehler = s.message;
            qCWarning(lcResultOutbox).noquote() << m_fehler;
        } else {
            m_fehler.clear();
        }
        return;
    }
    QByteArray bytes;
    for (const QString& z : zeilen)
        bytes += windows1252::encode(z) + "\r\n";
    // Kept open while the file is there: one write per value, checked; a write that falls short
    // is taken back, so the file never ends in half a line of this run.
    if (!m_datei.isOpen()) {
        m_datei.setFileName(m_pfad);
        if (!m_datei.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            m_fehler = recordfileio::openFailure(m_pfad, m_datei).message;
            qCWarning(lcResultOutbox).noquote() << m_fehler;
            return;
        }
    }
    const qint64 size = m_datei.size();
    if (const QString reason = recordfileio::writeAt(m_datei, size, bytes); !reason.isEmpty()) {
        (void)m_datei.resize(size);
        m_fehler = recordfileio::writeFailure(m_pfad, reason).message;
        qCWarning(lcResultOutbox).noquote() << m_fehler;
        return;
    }
    m_fehler.clear();
    m_ungesichert = true;
    m_journalZeilen += static_cast<int>(zeilen.size());
}

Status ResultOutbox::rewriteFile()
{
    // The open file is the one the rewrite replaces.
    m_datei.close();
    QStringList zeilen;
    zeilen.reserve(static_cast<qsizetype>(m_eintraege.size()));
    for (const auto& [id, e] : m_eintraege)
        zeilen.append(eintragZeile(e));
    const Status s = capturerecovery::write(m_pfad, m_veranstaltung, zeilen);
    if (s.ok()) {
        m_dateiDa = !zeilen.isEmpty();
        m_journalZeilen = static_cast<int>(zeilen.size());
        m_ungesichert = false;
    }
    return s;
}

void ResultOutbox::compactIfLong()
{
    if (m_pfad.isEmpty() || !m_dateiDa || m_uebernahmeLaeuft)
        return;
    if (m_eintraege.empty()) {
        // Nothing waits: the file goes. Should the removal be lost, the next run finds only
        // values the event holds already.
        m_datei.close();
        if (QFile::remove(m_pfad) || !QFileInfo::exists(m_pfad)) {
            m_dateiDa = false;
            m_journalZeilen = 0;
            m_ungesichert = false;
        }
        return;
    }
    if (m_journalZeilen < 256 || m_journalZeilen < 4 * static_cast<int>(m_eintraege.size()))
        return;
    if (const Status s = rewriteFile(); !s.ok())
        m_fehler = s.message;
}

Status ResultOutbox::sichern()
{
    if (!m_ungesichert || !m_dateiDa || m_pfad.isEmpty())
        return {};
    const Status s = filewriter::syncFile(m_pfad);
    if (s.ok())
        m_ungesichert = false;
    else
        m_fehler = s.message;
    return s;
}

// --- Taking over at the opening -------------------------------------------------------------------

void ResultOutbox::uebernehmen()
{
    if (m_pfad.isEmpty())
        return;
    // Said by whoever opened the event; what nobody takes is said when the list first sends.
    const auto sagen = qScopeGuard([this] {
        if (!m_bericht.leer())
            bald();
    });
    const QString programmPfad = m_session.state().ProgrammPfad;
    // No lock could be made: the list is kept beside the event's name, and the user hears so.
    if (m_sperre && !m_sperre->fehler().isEmpty())
        m_bericht.hinweise.append(m_sperre->fehler());
    // The locks of runs that ended go first, so that their files are this opening's to look at.
    capturerecovery::aufraeumen(programmPfad);
    // Files of other events or earlier versions at this event's name are moved aside first, so
    // that this list's file never replaces them; this event's files elsewhere are offered.
    const capturerecovery::Angebot angebot = capturerecovery::anbieten(programmPfad, m_veranstaltung, sorte(), m_pfad);
    if (!angebot.hinweis.isEmpty())
        m_bericht.hinweise.append(angebot.hinweis);
    for (const capturerecovery::Angebot::Frage& f : angebot.fragen) {
        const capturerecovery::Fund fund = f.fund;
        m_bericht.fragen.append({ f.text, [this, fund](bool ja) {
                                     if (ja)
                                         fremdeDateiUebernehmen(fund);
                                 } });
    }
    // This event's files at other names (kept by another station that held its name meanwhile)
    // join this list after its own.
    const auto eigeneDazu = qScopeGuard([this, &angebot] {
        if (m_pfad.isEmpty())
            return;
        for (const capturerecovery::Fund& f : angebot.eigene)
            fremdeDateiUebernehmen(f);
    });

    // This event's own file (the head compared as the file stores it, whatever letters the
    // event's folder has).
    const capturerecovery::Inhalt inhalt = capturerecovery::read(m_pfad, m_veranstaltung);
    if (inhalt.leer || (inhalt.herkunft == capturerecovery::Herkunft::Fehlt && !QFileInfo::exists(m_pfad)))
        return; // nothing kept (a file that keeps nothing is replaced by the next write)
    if (inhalt.herkunft != capturerecovery::Herkunft::Eigen) {
        // A file this list cannot read, or could not move aside, is never written over: it keeps
        // its values for the user, and this list keeps its own in memory.
        m_bericht.hinweise.append(inhalt.status.ok()
                ? QStringLiteral("Die Datei „%1“ konnte nicht beiseite gelegt werden; die Ergebnisse, die der Server "
                                 "noch nicht bestätigt hat, werden nur im Speicher gehalten.")
                      .arg(m_pfad)
                : inhalt.status.message);
        m_pfad.clear();
        return;
    }
    QByteArray bytes;
    (void)textfile::readBytes(m_pfad, bytes);
    // A last line without its line break was cut (a power cut in its write, a damaged disk): a
    // value whose fields are whole is taken; a removal is not applied (the value it let go is
    // compared with the event like any other); anything else is read as a damaged line, named
    // by its runner.
    QStringList zeilen = inhalt.lines;
    if (!bytes.endsWith("\r\n") && !zeilen.isEmpty() && !eintragLesen(zeilen.last()) && zeilen.last().startsWith(u'-'))
        zeilen.removeLast();
    m_uebernahmeLaeuft = true;
    QStringList unlesbar;
    journalUebernehmen(zeilen, unlesbar);
    m_dateiDa = true;
    m_journalZeilen = static_cast<int>(zeilen.size());
    if (!unlesbar.isEmpty())
        m_bericht.hinweise.append(unlesbarMeldung(m_pfad, unlesbar));
    QList<quint64> ids;
    for (const auto& [id, e] : m_eintraege)
        ids.append(id);
    vergleichen(ids, m_bericht.hinweise);
    m_uebernahmeLaeuft = false;
    // Short again, without the lines that could not be read (they were named).
    if (m_eintraege.empty()) {
        if (const Status s = capturerecovery::write(m_pfad, m_veranstaltung, {}); !s.ok())
            qCWarning(lcResultOutbox).noquote() << s.message; // the next run finds only arrived values
        m_dateiDa = false;
        m_journalZeilen = 0;
    } else if (const Status s = rewriteFile(); !s.ok()) {
        m_fehler = s.message;
    }
    emit geaendert();
}

void ResultOutbox::journalUebernehmen(const QStringList& zeilen, QStringList& unlesbar)
{
    Journal j = journalLesen(zeilen);
    unlesbar = j.unlesbar;
    for (auto& [id, e] : j.eintraege)
        einfuegen(std::move(e));
    m_naechsteId = std::max(m_naechsteId, j.naechsteId);
}

void ResultOutbox::vergleichen(const QList<quint64>& ids, QStringList& hinweise)
{
    // Sent again only while the event holds what it held when the value was taken (what the
    // station saw); a value the event holds already has arrived; for any other the user decides,
    // also when another station deleted what the event held then.
    const Stand stand = standDerVeranstaltung();
    QStringList wieder;
    QStringList konflikte;
    QList<quint64> gehalten;
    for (quint64 id : ids) {
        Eintrag* e = findenId(id);
        if (!e)
            continue;
        e->nachgeholt = true;
        const QString jetzt = ergebnisIn(stand, e->startnummer);
        switch (e->vergleichen(jetzt)) {
        case Eintrag::Vergleich::Angekommen:
            beenden(id, {});
            break;
        case Eintrag::Vergleich::Senden:
            m_pruefen.insert(id);
            wieder.append(QStringLiteral("%1 (%2)").arg(e->startnummer).arg(gezeigt(e->wert())));
            break;
        case Eintrag::Vergleich::Fragen: {
            Laufend& l = laufend(id);
            setGehalten(id, l, true);
            l.imBericht = true;
            l.beimServer = jetzt;
            gehalten.append(id);
            konflikte.append(QStringLiteral("Startnummer %1: diese Station %2, die Veranstaltung jetzt %3")
                                 .arg(QString::number(e->startnummer), gezeigt(e->wert()), gezeigt(jetzt)));
            break;
        }
        }
    }
    if (!wieder.isEmpty()) {
        hinweise.append(QStringLiteral("Der Server hatte %1 Ergebnis(se) dieser Station noch nicht bestätigt: "
                                       "Startnummern %2. Sie werden jetzt erneut gesendet.")
                            .arg(QString::number(wieder.size()), wieder.join(QStringLiteral(", "))));
        bald();
    }
    if (konflikte.isEmpty())
        return;
    m_bericht.fragen.append(
        { QStringLiteral("Diese Station hat Ergebnisse noch nicht an den Server übertragen. Die Veranstaltung hält "
                         "inzwischen für diese Läufer andere Ergebnisse als damals, als die Ergebnisse hier erfasst "
                         "wurden:\n\r%1\n\r\n\rSollen die Ergebnisse dieser Station gesendet werden und die der "
                         "Veranstaltung ersetzen?\n\rBei „Nein“ bleiben die Ergebnisse der Veranstaltung; die Zeiten "
                         "dieser Station stehen dann mit ihren Startnummern in der Fehlerliste der manuellen "
                         "Ergebniserfassung, wo Sie sie zuordnen können.")
                .arg(konflikte.join(QStringLiteral("\n\r"))),
            [this, gehalten](bool ja) {
                // Only the values the question named, over what it named as the event's.
                for (quint64 id : gehalten) {
                    Eintrag* e = findenId(id);
                    const std::shared_ptr<Laufend> l = m_laufend.value(id);
                    if (!e || !l || !l->gehalten || !l->imBericht)
                        continue;
                    if (!ja) {
                        neinBehalten(id, l->beimServer, &m_bericht.hinweise);
                        continue;
                    }
                    setGehalten(id, *l, false);
                    l->imBericht = false;
                    l->frage.reset();
                    if (e->auchGesehen(l->beimServer))
                        appendJournal({ eintragZeile(*e) });
                    l->beimServer.clear();
                    // Compared again before it goes: the event may have changed since.
                    m_pruefen.insert(id);
                }
                (void)sichern();
                emit geaendert();
                bald();
            } });
}

void ResultOutbox::fremdeDateiUebernehmen(const capturerecovery::Fund& fund)
{
    // The user says the values are this event's (or they are, at another name): they come into
    // this list (this event's head), and the file goes once they are in it. Where the list holds
    // the runner too, the value taken last wins, and the other is named.
    const capturerecovery::Inhalt inhalt = capturerecovery::read(fund.pfad, m_veranstaltung);
    if (!inhalt.status.ok()) {
        m_bericht.hinweise.append(inhalt.status.message);
        return;
    }
    Journal j = journalLesen(inhalt.lines);
    QList<quint64> ids;
    QStringList verworfen;
    const auto nennen = [&verworfen](qint32 nr, const Eintrag& bleibt, const Eintrag& geht) {
        if (!gleicherWert(bleibt.wert(), geht.wert()))
            verworfen.append(QStringLiteral("Startnummer %1: %2 (erfasst %3) statt %4 (erfasst %5)")
                                 .arg(QString::number(nr), gezeigt(bleibt.wert()), wann(bleibt.erfasst),
                                     gezeigt(geht.wert()), wann(geht.erfasst)));
    };
    for (auto& [alteId, e] : j.eintraege) {
        std::optional<Eintrag> vorher;
        if (const Eintrag* da = finden(e.startnummer)) {
            if (da->erfasst >= e.erfasst) {
                nennen(e.startnummer, *da, e); // the list's is as new or newer
                continue;
            }
            vorher = *da;
            nennen(e.startnummer, e, *da);
            // The list's value may have gone out: it counts as what the station saw.
            const std::shared_ptr<Laufend> alt = m_laufend.value(vorher->id);
            if (vorher->nachgeholt || (alt && alt->gesendet))
                e.auchGesehen(vorher->wert());
        }
        e.id = m_naechsteId++;
        ids.append(e.id);
        appendJournal({ eintragZeile(einfuegen(std::move(e))) });
        if (vorher)
            beenden(vorher->id,
                { std::nullopt,
                    QStringLiteral("Eine andere Sicherungsdatei dieser Station hält ein später erfasstes Ergebnis "
                                   "des Läufers, das an seiner Stelle gesendet wird."),
                    true, false });
    }
    // Gone only once this list's file holds its values (a list kept in memory only leaves it).
    if (!m_pfad.isEmpty() && sichern().ok() && m_fehler.isEmpty()) {
        if (const Status s = capturerecovery::genommen(fund); !s.ok())
            m_bericht.hinweise.append(s.message);
    }
    if (!j.unlesbar.isEmpty())
        m_bericht.hinweise.append(unlesbarMeldung(fund.pfad, j.unlesbar));
    if (!verworfen.isEmpty())
        m_bericht.hinweise.append(
            QStringLiteral("Die Datei „%1“ und die Liste dieser Station hielten für %2 Läufer je ein Ergebnis, das der "
                           "Server nicht bestätigt hatte. Es gilt jeweils das zuletzt erfasste; das andere wird nicht "
                           "gesendet:\n\r%3")
                .arg(fund.pfad, QString::number(verworfen.size()), verworfen.join(QStringLiteral("\n\r"))));
    vergleichen(ids, m_bericht.hinweise);
    emit geaendert();
}

ResultOutbox::Uebernahmebericht ResultOutbox::uebernahmeNehmen() { return std::exchange(m_bericht, {}); }

void ResultOutbox::uebernahmeMelden(Uebernahmebericht bericht)
{
    Prompter& prompter = m_session.prompter();
    // While the report is told, what an answer brings (values taken in, a question of its own) is
    // told here after it, one box after the other: the list's own sending says nothing of it in a
    // box of its own over the next question.
    const bool schonDabei = std::exchange(m_berichtWirdGemeldet, true);
    const auto fertig = qScopeGuard([this, schonDabei] { m_berichtWirdGemeldet = schonDabei; });
    // An answer may bring a question of its own (values taken over that the event holds otherwise).
    // The opening comes after a start or a log-on too, while a timekeeper may type blind: what it
    // says stands beside, taking no key, and a question is answered by no Return typed for
    // something else.
    for (Uebernahmebericht b = std::move(bericht); !b.leer(); b = uebernahmeNehmen()) {
        for (const QString& text : std::as_const(b.hinweise))
            prompter.noticeAside(text);
        for (const Uebernahmebericht::Frage& f : std::as_const(b.fragen))
            f.antwort(prompter.confirmDeliberately(f.text, SafeAnswer::No));
    }
    // What the list held back meanwhile goes on from the event loop.
    bald();
}

// --- Life ---------------------------------------------------------------------------------------

void ResultOutbox::veranstaltungGeaendert(const capturerecovery::Veranstaltung& veranstaltung)
{
    if (veranstaltung.pfad != m_veranstaltung.pfad || veranstaltung.gleicheVeranstaltung(m_veranstaltung))
        return;
    // The same event under its corrected name or date: the file says so, so that the next
    // opening takes its values over.
    m_veranstaltung = veranstaltung;
    if (m_dateiDa && !m_pfad.isEmpty())
        if (const Status s = rewriteFile(); !s.ok())
            m_fehler = s.message;
}

void ResultOutbox::abloesen()
{
    m_abgeloest = true;
    m_timer->stop();
    m_bald->stop();
    (void)sichern();
    m_datei.close();
    for (const std::shared_ptr<Laufend>& l : std::as_const(m_laufend)) {
        if (l->frage)
            l->frage->withdraw();
        l->frage.reset();
    }
    setZustand(m_eintraege.empty() ? QString()
                                   : QStringLiteral("Die Veranstaltung ist geschlossen: %1 Ergebnis(se) bleiben für "
                                                    "sie gesichert und werden beim nächsten Öffnen gesendet.")
                                         .arg(anzahl()));
}

void ResultOutbox::wiederaufnehmen()
{
    m_abgeloest = false;
    // Opened again: what the server refused goes again, as at any opening.
    for (auto it = m_laufend.cbegin(); it != m_laufend.cend(); ++it)
        if (it.value()->abgelehnt && findenId(it.key())) {
            it.value()->abgelehnt = false;
            m_pruefen.insert(it.key());
        }
    setZustand({});
    bald();
}

void ResultOutbox::dateiAbgeben()
{
    (void)sichern();
    m_datei.close();
    m_pfad.clear();
    m_dateiDa = false;
    m_sperre.reset();
}

void ResultOutbox::loslassen()
{
    (void)sichern();
    m_datei.close();
    m_sperre.reset();
}

} // namespace velocan
