// The main window's chooser panel: the capture entries offered for the current event and the
// timing system, and what "&Weiter >>" and "<< Z&urück" do with the choice.
#include "shell/main_window.h"

#include "capture/results_file.h"
#include "capture/ui/time_reader_window.h"
#include "core/competition_block.h"
#include "core/event_lookups.h"
#include "core/session.h"
#include "core/shared_state.h"
#include "output/ui/certificates/certificate_commands.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace velocan {

namespace {
    // The three labels are used twice: openCaptureChooser builds entries from them, and
    // carryOutChoice recognises the chosen entry by startsWith on them, so the built entries must
    // keep these prefixes.
    const QString kZeiterfassung = QStringLiteral("Z&eiterfassung");
    const QString kRundenzaehlung = QStringLiteral("&Rundenzählung");
    const QString kManuelle = QStringLiteral("&manuelle Ergebniseingabe");

}

void MainWindow::openCaptureChooser()
{
    // value_or(0) treats an event without a first capture mask as a timing event; a mask of 3 or
    // more makes it a lap event, so mask 2 offers Zeiterfassung and mask 3 offers Rundenzählung.
    const bool lapEvent = ErsteErfassungsmaske(document().Wettkampfdatei()).value_or(0) >= 3;
    const TimingFamily family = state().Zeitmessfamilie;
    QStringList entries;
    if (family != TimingFamily::Keine) {
        if (family == TimingFamily::Zordex)
            entries << (lapEvent ? kRundenzaehlung : kZeiterfassung) + QStringLiteral(" mit ")
                    + timingSystemName(state().Zeitmesssystem);
        else if (family == TimingFamily::PMK)
            entries << (lapEvent ? kRundenzaehlung : kZeiterfassung) + QStringLiteral(" mit Pacemark");
        else if (family == TimingFamily::QVX && !lapEvent)
            entries << kZeiterfassung + QStringLiteral(" mit Quadrel");
        // Every timing family except Keine ends with the manual entry; for a QVX lap event no
        // timing entry is added, so the manual entry is the only one.
        entries << kManuelle;
    } else if (lapEvent) {
        // The one entry there is runs at once: a panel with nothing to choose is not shown.
        closeChooser();
        // Etappenmodus is reset here because this path skips carryOutChoice, which resets it
        // otherwise.
        state().Etappenmodus = false;
        openCaptureEntry(QStringLiteral("&Runden- und Restmetererfassung"));
        return;
    } else {
        entries << QStringLiteral("Z&usammenführung von Zeit- und Zieleinlaufdatei") << kManuelle
                << QStringLiteral("t&echnische Zeiterfassung mit Velocan-Stoppuhr")
                << QStringLiteral("m&anuelle Zeiterfassung mit Velocan-Stoppuhr")
                << QStringLiteral("Ergebnis&import aus Excel- oder Textdatei");
    }

    // Clearing the flag tells carryOutChoice that the shared panel now holds capture entries, not
    // certificate entries.
    m_context.certificateChooserOpen = false;
    updateCommands();
    showChooser(entries);
}

void MainWindow::showChooser(const QStringList& entries)
{
    // The radio group is cleared and filled anew.
    delete m_chooserEntries;
    // The radios are children of m_chooserGroup, not of the deleted QButtonGroup, so they are
    // deleted separately before the new group is filled.
    for (QAbstractButton* old : m_chooserGroup->findChildren<QAbstractButton*>())
        delete old;
    m_chooserEntries = new QButtonGroup(this);
    bool chosen = false;
    for (const QString& entry : std::as_const(entries)) {
        auto* radio = new QRadioButton(entry, m_chooserGroup);
        // The first enabled radio is checked. If none is enabled, nothing is checked and the next
        // button stays disabled.
        if (radio->isEnabled() && !chosen) {
            radio->setChecked(true);
            chosen = true;
        }
        m_chooserEntries->addButton(radio);
        m_chooserGroup->layout()->addWidget(radio);
    }
    m_nextButton->setEnabled(chosen);

    // Worked heights: one or two entries give 60 + 20 = 80 and a panel of 170; three give 90 and
    // 180; five give 150 and 240. The panel is centred in m_central, and both buttons sit 40 above
    // its bottom edge.
    const int groupHeight = std::max(60, 30 * static_cast<int>(entries.size())) + (entries.size() < 3 ? 20 : 0);
    const int panelHeight = groupHeight + 90;
    m_chooserGroup->resize(m_chooserGroup->width(), groupHeight);
    m_chooserPanel->setGeometry(
        m_chooserPanel->x(), m_central->height() / 2 - panelHeight / 2, m_chooserPanel->width(), panelHeight);
    m_nextButton->move(m_nextButton->x(), panelHeight - 40);
    m_backButton->move(m_backButton->x(), panelHeight - 40);
    m_chooserPanel->show();
    m_chooserPanel->raise();
}

void MainWindow::carryOutChoice()
{
    // The button group is null until showChooser has run once.
    QAbstractButton* chosen = m_chooserEntries ? m_chooserEntries->checkedButton() : nullptr;
    if (!chosen || !chosen->isEnabled())
        return;
    const QString entry = chosen->text();
    // The same panel also serves the certificate chooser; its entry text is passed on unchanged.
    if (m_context.certificateChooserOpen) {
        m_chooserPanel->hide();
        m_context.certificateChooserOpen = false;
        updateCommands();
        openCertificateEntry(m_session, this, entry, certificateHooks());
        return;
    }
    SharedState& s = state();
    s.Etappenmodus = false;
    if (s.Zeitmessfamilie != TimingFamily::Keine) {
        // Only timing entries are refused at a client; the manual entries go on.
        if ((entry.startsWith(kZeiterfassung) || entry.startsWith(kRundenzaehlung))
            && s.Netzmodus == NetworkRole::Client) {
            notice(
                QStringLiteral("Die Ergebniserfassung über eine Zeitmessanlage kann nur am Server gestartet werden."));
            m_chooserPanel->hide();
            return;
        }
        // The mapping file is checked for every entry when a timing family is set, manual entries
        // included.
        if (s.MappingAktiv && !QFileInfo::exists(TransponderMapping::dateiPfad(s.ProgrammPfad))) {
            notice(QStringLiteral(
                "Für diese Veranstaltung ist angegeben, dass eine Startnummerübersetzungstabelle zur Umwandlung der "
                "detektierten Transpondernummern in die abweichenden aufgedruckten Nummern verwendet werden "
                "soll.<br /><br />Die entsprechende Datei \"mapping.csv\" konnte jedoch nicht im Programmordner "
                "gefunden werden. Die Verarbeitung wird deshalb abgebrochen."));
            m_chooserPanel->hide();
            return;
        }
        if (entry.startsWith(kZeiterfassung)) {
            // Unlike the other refusals, this one returns with the panel still shown, so another
            // entry can be chosen.
            if (ErsteErfassungsmaske(document().Wettkampfdatei()).value_or(0) >= 3) {
                notice(QStringLiteral("In der von Ihnen ausgewählten Veranstaltung sind keine Wettbewerbe enthalten, "
                                      "bei denen eine Zeitmessung vorgesehen ist. Bitte ändern Sie Ihre Auswahl."));
                return;
            }
            // Courses are filled from the competition blocks only while none are set, so courses
            // chosen earlier are kept.
            if (s.Zeitmessfamilie == TimingFamily::QVX && s.ZeitmessStrecken.isEmpty())
                s.ZeitmessStrecken = competitionblocks::names(document().Wettkampfdatei());
            // The timing window opens first, and the capture entry then opens below it for the
            // same choice.
            openTimingWindow();
        }
    }
    m_chooserPanel->hide();
    openCaptureEntry(entry);
}

void MainWindow::openTimingWindow()
{
    // The window is parented to the main window, but Qt::Window makes it a separate top-level
    // window.
    auto* window = new TimeReaderWindow(m_session, this);
    window->setWindowFlag(Qt::Window);
    TimingWindowHooks hooks;
    addTimingWindowTools(hooks, *window);
    window->setHooks(std::move(hooks));
    // timingWindowOpen goes back to false on close; openEventEditor reads this flag to decide
    // whether the timing courses and points are kept.
    connect(window, &TimeReaderWindow::closed, this, [this] {
        m_context.timingWindowOpen = false;
        updateCommands();
    });
    m_timingWindow = window;
    m_context.timingWindowOpen = true;
    updateCommands();
    window->show();
}

void MainWindow::closeChooser()
{
    // Hiding the panel also ends any certificate choice, so updateCommands sees both flags
    // cleared.
    m_chooserPanel->hide();
    m_context.certificateChooserOpen = false;
    updateCommands();
}

} // namespace velocan
