/*
 * Drives the rotating display. `rotationStarten` resets the view, loads the first chosen
 * competition and starts the rotation timer. `rotationTick` shows the next page, or moves on to
 * the next competition and wraps around after the last. `rotationLaden` builds one competition's
 * ranked result lines and its page count, and `seiteZeigen` turns one page of those lines into
 * eight-column rows and advances the page number.
 */
#include "output/infodisplay/info_display.h"

#include "core/results/ranking.h"
#include "core/session.h"
#include "output/list_rows.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

// The rotating display: the result lists of the chosen competitions, page by page.
namespace velocan::infodisplay {

int InfoDisplay::rotationIntervall() const { return m_rotationTimer->interval(); }

void InfoDisplay::rotationStarten()
{
    m_modus = Anzeigemodus::Rotation;
    // The queue timer is stopped, so finish messages are not applied while pages rotate.
    m_tickTimer->stop();
    m_rotationTimer->stop();
    m_rotationTimer->setInterval(m_optionen.RotationIntervall);
    m_titel.clear();
    m_seite.clear();
    m_ergebnisseGezeigt = false;
    m_zeilen.clear();
    // With no competition chosen, the rotation timer is not started and the view stays empty.
    if (m_gewaehlt.isEmpty())
        return;
    m_aktWettbewerb = 0;
    rotationLaden();
    if (m_seiten > 0)
        seiteZeigen();
    else
        m_titel = QStringLiteral("keine Ergebnisdaten vorhanden");
    m_rotationTimer->start();
}

void InfoDisplay::rotationLaden()
{
    if (!neuLaden())
        return; // the pages read before stay
    const QStringList& datei = m_session.document().Wettkampfdatei();
    const QString wettbewerb = m_gewaehlt.at(m_aktWettbewerb);
    const int erfassungsmaske = maske(wettbewerb);
    QList<TZwischenZeiten> zeitliste;
    // Only courses with capture mask 2 or lower read the timing file. Lap-counting courses build
    // their list from an empty time list.
    if (erfassungsmaske <= 2) {
        const QString pfad = Zeitdateiname(m_session.document().WettkampfDateiName());
        // Another station may be writing the file this very moment; a few reads, then what there is.
        for (int versuch = 0; versuch < 3 && QFile::exists(pfad); ++versuch)
            if (timingrecords::readFile(pfad, zeitliste).ok())
                break;
    }
    results::ResultListOptions optionen;
    optionen.erfassungsmaske = erfassungsmaske;
    optionen.aufloesung = aufloesung();
    m_ergebnisZeilen = results::ErgebnislisteErstellen(
        datei, wettbewerb, output::AKListeErstellen(datei, wettbewerb), zeitliste, optionen)
                           .texte();
    m_seiteNr = 0;
    // This is a ceiling division: 23 lines at 10 per page give 3 pages. No lines give 0 pages,
    // which the callers treat as having no results.
    m_seiten = static_cast<int>((m_ergebnisZeilen.size() + m_zeilenProSeite - 1) / m_zeilenProSeite);
}

void InfoDisplay::seiteZeigen()
{
    m_titel = QStringLiteral("Ergebnisliste ") + m_gewaehlt.at(m_aktWettbewerb);
    m_ergebnisseGezeigt = true;
    m_zeilen.clear();
    // m_seiteNr is the page about to be shown, counted from 0. It is incremented afterwards, so
    // the status reads "Seite 1/3" for the first page.
    const int erste = m_seiteNr * m_zeilenProSeite;
    const int letzte = std::min<int>(erste + m_zeilenProSeite, static_cast<int>(m_ergebnisZeilen.size()));
    for (int i = erste; i < letzte; ++i) {
        const std::optional<TErgSatz> s = SplitErgStr(m_ergebnisZeilen.at(i));
        // Lines with fewer than 12 fields are skipped, so a page can show fewer rows than it has
        // lines.
        if (!s)
            continue;
        if (m_zeilen.isEmpty())
            m_titel = (QStringLiteral("Ergebnisliste ") + s->Strecke).left(55);
        m_zeilen.append({ s->PLG + QStringLiteral("    "), s->Stnr + QStringLiteral("    "), s->NameGesamt, s->Verein,
            s->AK, s->PLAK + QStringLiteral("    "), s->Ergebnis, QString() });
    }
    ++m_seiteNr;
    m_seite = QStringLiteral("Seite %1/%2").arg(m_seiteNr).arg(m_seiten);
    m_markiert = -1;
}

void InfoDisplay::rotationTick()
{
    if (m_gewaehlt.isEmpty())
        return;
    // Pages remain in this competition, so the next one is shown and the interval is unchanged.
    if (m_seiteNr < m_seiten) {
        seiteZeigen();
        melden();
        return;
    }
    // After the last page, the next competition is loaded, and the first one follows the last.
    m_aktWettbewerb = (m_aktWettbewerb + 1) % static_cast<int>(m_gewaehlt.size());
    rotationLaden();
    if (m_seiten > 0) {
        m_rotationTimer->setInterval(m_optionen.RotationIntervall);
        seiteZeigen();
    } else if (m_ergebnisseGezeigt) {
        m_rotationTimer->setInterval(100); // skipped at once
    } else {
        m_rotationTimer->setInterval(10000);
        m_titel = QStringLiteral("keine Ergebnisdaten vorhanden");
        m_zeilen.clear();
        m_seite.clear();
    }
    melden();
}

} // namespace velocan::infodisplay
