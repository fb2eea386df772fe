#include "output/ui/certificates/certificate_commands.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/team_scoring_blocks.h"
#include "output/ui/certificates/certificate_dialog.h"
#include "output/ui/certificates/quick_print_window.h"
#include "output/ui/certificates/series_print_window.h"

namespace velocan {

namespace {

    const QString kSerie = QStringLiteral("&Seriendruck Teilnehmerurkunden");
    const QString kEinzel = QStringLiteral("Urkunden &Einzelwertung");
    const QString kTeam = QStringLiteral("Urkunden &Mannschaftswertung");
    const QString kSchnell = QStringLiteral("&Urkunden - Schnellausdruck");
    const QString kInfo = QStringLiteral("&Ergebnisschnellinformation");

    bool ergebnisse(Session& session)
    {
        Status load;
        const bool vorhanden = session.document().CheckErgebnisse(session.state().ErgebnisseVorhanden, load);
        if (!load.ok())
            session.prompter().error(load.message);
        return vorhanden;
    }

} // namespace

QStringList urkundenAuswahl(Session& session)
{
    QStringList e = { kSerie, kEinzel };
    if (!teamscoringblocks::all(session.document().Wettkampfdatei()).isEmpty())
        e.append(kTeam);
    const TimingFamily f = session.state().Zeitmessfamilie;
    if (f == TimingFamily::Zordex || f == TimingFamily::PMK)
        e << kSchnell << kInfo;
    return e;
}

void openSeriesCertificates(Session& session, QWidget* parent)
{
    if (!ergebnisse(session)) {
        session.prompter().error(QStringLiteral("In der aktuellen Veranstaltung sind noch keine Ergebnisse erfasst.\n\r"
                                                "Es können deshalb noch keine Urkunden gedruckt werden."));
        return;
    }
    auto* w = new SeriesPrintWindow(session, parent);
    w->show();
}

void openIndividualCertificates(Session& session, QWidget* parent, const UrkundenHooks& hooks)
{
    CertificateDialog d(session, CertificateDialog::Art::Einzel, parent);
    if (hooks.teilnehmerSuche)
        d.setTeilnehmersuche(hooks.teilnehmerSuche);
    if (hooks.teilnehmerKorrektur)
        d.setTeilnehmerkorrektur(hooks.teilnehmerKorrektur);
    d.exec();
}

void openTeamCertificates(Session& session, QWidget* parent, const UrkundenHooks& hooks)
{
    if (!hooks.teamVorbereitung) {
        session.prompter().notice(QStringLiteral("Die Vorbereitung der Mannschaftswertung steht nicht zur Verfügung."));
        return;
    }
    if (!hooks.teamVorbereitung(parent))
        return;
    CertificateDialog d(session, CertificateDialog::Art::Mannschaft, parent);
    d.exec();
}

void openQuickCertificates(Session& session, QWidget* parent, const UrkundenHooks& hooks)
{
    if (!ergebnisse(session))
        session.prompter().notice(QStringLiteral("Bitte beachten Sie, dass in der aktuellen Veranstaltung noch keine "
                                                 "Ergebnisse erfasst sind.<br />Es können deshalb keine Urkunden "
                                                 "gedruckt werden."));
    auto* w = new QuickPrintWindow(session, 0, parent);
    if (hooks.teilnehmerSuche)
        w->setTeilnehmersuche(hooks.teilnehmerSuche);
    w->show();
}

void openQuickResultInformation(Session& session, QWidget* parent, const UrkundenHooks& hooks)
{
    auto* w = new QuickPrintWindow(session, 1, parent);
    if (hooks.teilnehmerSuche)
        w->setTeilnehmersuche(hooks.teilnehmerSuche);
    w->show();
}

bool openCertificateEntry(Session& session, QWidget* parent, const QString& entry, const UrkundenHooks& hooks)
{
    session.state().Etappenmodus = false;
    if (entry == kSerie)
        openSeriesCertificates(session, parent);
    else if (entry == kEinzel)
        openIndividualCertificates(session, parent, hooks);
    else if (entry == kTeam)
        openTeamCertificates(session, parent, hooks);
    else if (entry == kSchnell)
        openQuickCertificates(session, parent, hooks);
    else if (entry == kInfo)
        openQuickResultInformation(session, parent, hooks);
    else
        return false;
    return true;
}

} // namespace velocan
