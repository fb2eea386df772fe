/*
 * Offers the entries of the certificate chooser and opens the window belonging to the chosen one.
 * openCertificateEntry compares the chosen text with the same constants certificateEntries
 * returns, so a text is dispatched only on an exact match, mnemonic ampersand included. The
 * individual and team dialogs run modally on the stack, while the series, quick print and quick
 * information windows are created with new and shown without waiting. Participant search,
 * correction and team preparation come in through CertificateHooks.
 */
#include "output/ui/certificates/certificate_commands.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/team_scoring_blocks.h"
#include "output/ui/certificates/certificate_dialog.h"
#include "output/ui/certificates/quick_print_window.h"
#include "output/ui/certificates/series_print_window.h"

namespace velocan {

namespace {

    const QString kSeriesEntry = QStringLiteral("&Seriendruck Teilnehmerurkunden");
    const QString kIndividualEntry = QStringLiteral("Urkunden &Einzelwertung");
    const QString kTeamEntry = QStringLiteral("Urkunden &Mannschaftswertung");
    const QString kQuickPrintEntry = QStringLiteral("&Urkunden - Schnellausdruck");
    const QString kQuickInformationEntry = QStringLiteral("&Ergebnisschnellinformation");

    bool hasResults(Session& session)
    {
        // CheckErgebnisse reports its load outcome through load; a failure is shown, yet the
        // returned flag is still used.
        Status load;
        const bool vorhanden = session.document().CheckErgebnisse(session.state().ErgebnisseVorhanden, load);
        if (!load.ok())
            session.prompter().error(load.message);
        return vorhanden;
    }

} // namespace

QStringList certificateEntries(Session& session)
{
    QStringList e = { kSeriesEntry, kIndividualEntry };
    // The team entry is offered only when the event file has at least one team scoring block.
    if (!teamscoringblocks::all(session.document().Wettkampfdatei()).isEmpty())
        e.append(kTeamEntry);
    const TimingFamily f = session.state().Zeitmessfamilie;
    // The quick print and quick information entries belong to the Zordex and PMK timing families
    // only.
    if (f == TimingFamily::Zordex || f == TimingFamily::PMK)
        e << kQuickPrintEntry << kQuickInformationEntry;
    return e;
}

void openSeriesCertificates(Session& session, QWidget* parent)
{
    if (!hasResults(session)) {
        session.prompter().error(QStringLiteral("In der aktuellen Veranstaltung sind noch keine Ergebnisse erfasst.\n\r"
                                                "Es können deshalb noch keine Urkunden gedruckt werden."));
        return;
    }
    // Shown without waiting, so this function returns at once while the window stays open.
    auto* w = new SeriesPrintWindow(session, parent);
    w->show();
}

void openIndividualCertificates(Session& session, QWidget* parent, const CertificateHooks& hooks)
{
    CertificateDialog d(session, CertificateDialog::Kind::Individual, parent);
    if (hooks.findParticipant)
        d.setParticipantSearch(hooks.findParticipant);
    if (hooks.openParticipantCorrection)
        d.setParticipantCorrection(hooks.openParticipantCorrection);
    d.exec();
}

void openTeamCertificates(Session& session, QWidget* parent, const CertificateHooks& hooks)
{
    // Without the hook no team dialog opens; a declined preparation also ends here without the
    // dialog.
    if (!hooks.prepareTeams) {
        session.prompter().notice(QStringLiteral("Die Vorbereitung der Mannschaftswertung steht nicht zur Verfügung."));
        return;
    }
    if (!hooks.prepareTeams(parent))
        return;
    CertificateDialog d(session, CertificateDialog::Kind::Team, parent);
    d.exec();
}

void openQuickCertificates(Session& session, QWidget* parent, const CertificateHooks& hooks)
{
    // Unlike the series print, the quick print window opens even without results, after this
    // notice.
    if (!hasResults(session))
        session.prompter().notice(QStringLiteral("Bitte beachten Sie, dass in der aktuellen Veranstaltung noch keine "
                                                 "Ergebnisse erfasst sind.<br />Es können deshalb keine Urkunden "
                                                 "gedruckt werden."));
    auto* w = new QuickPrintWindow(session, QuickWindowRole::QuickPrint, parent);
    if (hooks.findParticipant)
        w->setParticipantSearch(hooks.findParticipant);
    w->show();
}

void openQuickResultInformation(Session& session, QWidget* parent, const CertificateHooks& hooks)
{
    auto* w = new QuickPrintWindow(session, QuickWindowRole::QuickInformation, parent);
    if (hooks.findParticipant)
        w->setParticipantSearch(hooks.findParticipant);
    w->show();
}

bool openCertificateEntry(Session& session, QWidget* parent, const QString& entry, const CertificateHooks& hooks)
{
    // Etappenmodus is reset for every text passed in, even one that matches no entry and returns
    // false.
    session.state().Etappenmodus = false;
    if (entry == kSeriesEntry)
        openSeriesCertificates(session, parent);
    else if (entry == kIndividualEntry)
        openIndividualCertificates(session, parent, hooks);
    else if (entry == kTeamEntry)
        openTeamCertificates(session, parent, hooks);
    else if (entry == kQuickPrintEntry)
        openQuickCertificates(session, parent, hooks);
    else if (entry == kQuickInformationEntry)
        openQuickResultInformation(session, parent, hooks);
    else
        return false;
    return true;
}

} // namespace velocan
