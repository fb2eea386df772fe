// What the opening of an event says of the kept files it does not take as its own: one routine for
// every kind (the list of results, the timing log's lines, the manual capture's error list).
#include "capture/capture_recovery.h"

#include "capture/capture_recovery_internal.h"

#include <QFile>
#include <QFileInfo>

namespace velocan::capturerecovery {

namespace {

    // How many entries a text names one by one; with 13 entries the first 10 are listed and the
    // rest become "… und 3 weitere".
    constexpr qsizetype kGezeigt = 10;

    // "3 Einträge:\n\r<the first ten>\n\r… und 5 weitere"
    QString inhaltGenannt(const QStringList& worte)
    {
        // The count covers all entries, not only those shown: 1 gives the singular "1 Eintrag", 13
        // gives "13 Einträge".
        QString text
            = worte.size() == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(worte.size());
        // The entries are joined with "\n\r", as the paragraphs are elsewhere in these texts; qMin
        // keeps first() within the list when it holds fewer than kGezeigt entries.
        text += QStringLiteral(":\n\r") + worte.first(qMin(worte.size(), kGezeigt)).join(QStringLiteral("\n\r"));
        // Only when more than kGezeigt entries exist is the remainder counted, so a list of
        // exactly 10 ends with its tenth entry.
        if (worte.size() > kGezeigt)
            text += QStringLiteral("\n\r… und %1 weitere").arg(worte.size() - kGezeigt);
        return text;
    }

    // What the path of the event a file was kept for holds now.
    QString dortJetzt(const Fund& f)
    {
        // An empty name and an empty date in f.dort together mean nothing lies at that path now;
        // any other value is named, since it may be the same event under a corrected name or date.
        if (f.dort.name.isEmpty() && f.dort.datum.isEmpty())
            return QStringLiteral("Dort liegt sie nicht mehr.");
        return QStringLiteral("Dort liegt jetzt die Veranstaltung „%1“ vom %2: dieselbe, wenn ihr Name oder Datum "
                              "dort korrigiert wurde, oder eine andere.")
            .arg(f.dort.name, f.dort.datum);
    }

    // Builds a notice for a file that stays as it is and is not asked about; anbieten reaches the
    // default branch only for a Fremd file whose Herkunft is OhneAngabe, so that branch names only
    // the stored path.
    QString hinweisZu(const Fund& f, const QStringList& worte, const Sorte& sorte, const Veranstaltung& event)
    {
        QString text;
        switch (f.art) {
        case Fund::Art::Unerreichbar:
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) gehört zur Veranstaltung %3. Dieser Ort ist jetzt "
                                  "nicht erreichbar (der Ordner fehlt, ist leer oder kann nicht gelesen werden: etwa "
                                  "ein Netzlaufwerk, das noch nicht verbunden ist, oder ein Datenträger, der nicht "
                                  "eingesteckt ist). Geöffnet ist %4. Die Datei bleibt, wie sie ist: sie wird "
                                  "übernommen, sobald die Veranstaltung dort wieder geöffnet wird, und beim nächsten "
                                  "Öffnen hier wieder geprüft.")
                       .arg(f.pfad, sorte.was, f.von.benennung(), event.benennung());
            break;
        case Fund::Art::Unlesbar:
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) dieser Veranstaltung, %3, konnte nicht gelesen werden "
                                  "(%4). Sie bleibt, wie sie ist, und wird beim nächsten Öffnen wieder gelesen.")
                       .arg(f.pfad, sorte.was, event.benennung(), f.fehler);
            break;
        case Fund::Art::AndereStation:
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) dieser Veranstaltung, %3, führt gerade eine andere "
                                  "Station dieses Rechners (das Programm läuft dort noch oder ist angehalten). Ihre "
                                  "Einträge warten dort: jene Station sendet sie; endet sie, ohne sie gesendet zu "
                                  "haben, werden sie beim nächsten Öffnen der Veranstaltung hier übernommen.")
                       .arg(f.pfad, sorte.was, event.benennung());
            break;
        case Fund::Art::WartetDort:
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) hat diese Station als Workstation des Servers „%3“ "
                                  "für dessen Veranstaltung %4 bewahrt. %5 Geöffnet ist hier %6, die eigene Kopie "
                                  "dieser Station. Die Einträge warten auf die Veranstaltung des Servers und werden "
                                  "hier nicht %7: bei der Anmeldung am Server mit dessen Veranstaltungsdatei wird "
                                  "gefragt, ob sie zu ihr gehören.")
                       .arg(f.pfad, sorte.was, f.von.server, f.von.benennung(), dortJetzt(f), event.benennung(),
                           sorte.tun);
            break;
        default:
            text = QStringLiteral("Die Sicherungsdatei „%1“ (%2) einer früheren Programmversion nennt nur den Pfad "
                                  "„%3“, nicht die Veranstaltung, und wurde deshalb nicht übernommen.")
                       .arg(f.pfad, sorte.was, f.von.pfad);
            if (f.beiseite)
                text += QStringLiteral(" Sie liegt jetzt unter diesem Namen im Programmordner.");
            break;
        }
        // An Unlesbar file arrives with an empty list, so its notice names no content.
        if (!worte.isEmpty())
            text += QStringLiteral(" Sie enthält ") + inhaltGenannt(worte);
        return text;
    }

    // Builds a yes/no question for a file whose entries may be taken; every text ends with what
    // "Nein" keeps and the shared sentence that nothing is taken, and the default branch serves a
    // Fremd file with a known Herkunft.
    QString frageZu(const Fund& f, const QStringList& worte, const Sorte& sorte, const Veranstaltung& event)
    {
        const QString inhalt = inhaltGenannt(worte);
        const QString nein = QStringLiteral("nichts davon wird %1.").arg(sorte.tun);
        switch (f.art) {
        case Fund::Art::Verschoben:
            return QStringLiteral("Die Datei „%1“ hält %2 für die Veranstaltung %3, die dort nicht mehr liegt. %4"
                                  "Geöffnet ist dieselbe Veranstaltung an ihrem neuen Ort, %5. Die Datei enthält "
                                  "%6\n\r\n\rSollen diese Einträge nun für die Veranstaltung an ihrem neuen Ort %7 "
                                  "werden?\n\rBei „Nein“ bleibt die Datei, wie sie ist, und wird beim nächsten Öffnen "
                                  "wieder angeboten; %8")
                .arg(f.pfad, sorte.was, f.von.benennung(),
                    f.dort.name.isEmpty() && f.dort.datum.isEmpty() ? QString() : dortJetzt(f) + u' ',
                    event.benennung(), inhalt, sorte.tun, nein);
        // The other computer's name fills %5 twice, in the statement and again in the question
        // whether the program still runs there.
        case Fund::Art::Gesperrt:
            return QStringLiteral(
                "Die Datei „%1“ hält %2 für die Veranstaltung %3. Sie ist seit %4 vom Rechner „%5“ "
                "gesperrt, auf dem das Programm mit dieser Veranstaltung lief; ob es dort noch läuft, "
                "kann von hier aus nicht geprüft werden. Geöffnet ist hier %6. Die Datei enthält "
                "%7\n\r\n\rLäuft das Programm auf „%5“ nicht mehr (der Rechner ist aus oder das "
                "Programm beendet)? Sollen die Einträge dann hier %8 werden?\n\rBei „Nein“ bleibt "
                "die Datei, wie sie ist, und wird beim nächsten Öffnen wieder genannt; %9")
                .arg(f.pfad, sorte.was, f.von.benennung(), f.halter.seit.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                    f.halter.rechner, event.benennung(), inhalt, sorte.tun, nein);
        case Fund::Art::Quelle:
            return QStringLiteral("Die Datei „%1“ hält %2 für diese Veranstaltung an ihrem früheren Ort, %3; von dort "
                                  "wurde sie unter %4 gespeichert, wo sie jetzt geöffnet ist. Die Datei enthält "
                                  "%5\n\r\n\rSollen diese Einträge nun für die Veranstaltung hier %6 werden?\n\rBei "
                                  "„Nein“ bleiben sie für die Veranstaltung an ihrem früheren Ort und werden beim "
                                  "nächsten Öffnen hier wieder angeboten; %7")
                .arg(f.pfad, sorte.was, f.von.benennung(), event.benennung(), inhalt, sorte.tun, nein);
        default:
            return QStringLiteral("Die Datei „%1“ hält %2 für die Veranstaltung %3. Geöffnet ist die Veranstaltung %4 "
                                  "an demselben Ort. Die Datei enthält %5\n\r\n\rSind es Einträge dieser "
                                  "Veranstaltung (vor einer Korrektur ihres Namens oder Datums), die nun %6 werden "
                                  "sollen?\n\rBei „Nein“ bleibt die Datei unter ihrem Namen im Programmordner, für "
                                  "jene Veranstaltung, und wird beim nächsten Öffnen wieder angeboten; %7")
                .arg(f.pfad, sorte.was, f.von.benennung(), event.benennung(), inhalt, sorte.tun, nein);
        }
    }

} // namespace

// Sorts every file that sichten finds for this event and kind into the own files (eigene), the
// questions (fragen) and one joined notice text (hinweis).
Angebot anbieten(
    const QString& programmPfad, const Veranstaltung& event, const Sorte& sorte, const QString& eigeneDatei)
{
    Angebot a;
    QStringList hinweise;
    for (const Fund& f : sichten(programmPfad, event, sorte.kind, eigeneDatei)) {
        // An unreadable file's lines are not turned into words; its notice carries the read error
        // instead.
        const QStringList worte = f.art == Fund::Art::Unlesbar ? QStringList() : sorte.inWorten(f.lines);
        // Lines that yield no entries mean the file keeps nothing, so it is removed without a
        // question or notice, except where a lock or another station still holds it.
        if (worte.isEmpty() && f.art != Fund::Art::Unlesbar) {
            // Its lines cancel out: it keeps nothing, and goes without a word (a list of another
            // computer's or station's is left to it).
            if (f.art != Fund::Art::Gesperrt && f.art != Fund::Art::AndereStation)
                QFile::remove(f.pfad);
            continue;
        }
        switch (f.art) {
        // Own files are only collected, with no question or notice.
        case Fund::Art::Eigen:
            a.eigene.append(f);
            break;
        case Fund::Art::Fremd:
            // Without an origin there is nothing to ask the user to confirm, so such a file gets a
            // notice; with one it is asked about like a moved or locked file.
            if (f.herkunft == Herkunft::OhneAngabe) {
                hinweise.append(hinweisZu(f, worte, sorte, event));
                break;
            }
            a.fragen.append({ frageZu(f, worte, sorte, event), f });
            break;
        case Fund::Art::Verschoben:
        case Fund::Art::Gesperrt:
        case Fund::Art::Quelle:
            a.fragen.append({ frageZu(f, worte, sorte, event), f });
            break;
        case Fund::Art::Unerreichbar:
        case Fund::Art::Unlesbar:
        case Fund::Art::AndereStation:
        case Fund::Art::WartetDort:
            hinweise.append(hinweisZu(f, worte, sorte, event));
            break;
        }
    }
    // Notices are separated by a blank line; with no notices the text stays empty.
    a.hinweis = hinweise.join(QStringLiteral("\n\r\n\r"));
    return a;
}

// Removes a fund's lock and then the file itself; a file already gone counts as success, and an
// empty Status means both steps held.
Status genommen(const Fund& fund)
{
    // The other computer's lock first: a kill between the two leaves the file without it, whose
    // values the next opening takes again (each runner's newest once), never a lock without file.
    if (fund.art == Fund::Art::Gesperrt) {
        const QString lock = detail::lockPath(fund.pfad);
        // A lock that no longer exists counts as removed; one that cannot be removed returns
        // before the file is touched, so the file is never deleted while its lock remains.
        if (QFileInfo::exists(lock) && !QFile::remove(lock))
            return { Status::Error::WriteFailed,
                QStringLiteral("Die Sperre „%1“ des Rechners „%2“ konnte nicht entfernt werden; die Datei „%3“ bleibt.")
                    .arg(lock, fund.halter.rechner, fund.pfad) };
    }
    QFile f(fund.pfad);
    // exists() is checked first so that a file removed meanwhile is not reported as a failure.
    if (!f.exists() || f.remove())
        return {};
    // The error carries QFile's own reason for the failed removal, and the path, so the user can
    // find the file.
    return { Status::Error::WriteFailed,
        QStringLiteral("Die Datei „%1“ konnte nicht gelöscht werden (%2); ihre Einträge sind übernommen und werden "
                       "beim nächsten Öffnen nicht doppelt übernommen.")
            .arg(fund.pfad, f.errorString()) };
}

} // namespace velocan::capturerecovery
