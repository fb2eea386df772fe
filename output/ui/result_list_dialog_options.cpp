/*
 * Moves the list options between Listenoptionen, the configuration file and the dialog.
 * showOptions sets the ticks from the stored options, fills the competition list by kind of list
 * and disables the boxes that kind excludes. It then calls mediumChanged, which enables what the
 * medium allows and rebuilds the lists through competitionChanged or completeRecordToggled. The
 * small toggle handlers each adjust one dependent box and finish with tidyTriStateBoxes. On OK,
 * applyChoices writes the boxes back through boxOptions, calls saveOptions when "O&ptionen
 * speichern" is ticked, and fills the two selections of the choice.
 */
#include "output/ui/result_list_dialog.h"

#include "output/stages/stage_race.h"

#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/literal_caption.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/team_scoring_blocks.h"
#include "output/ui/list_dialogs.h"
#include "output/ui/result_list_choice.h"
#include "registration/special_scorings.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

// The result-list dialog's option groups: shown from the stored options, enabled by medium and
// kind of list, and written back (and saved) on OK.
namespace velocan {

namespace {

    using resultlistchoice::selectedTexts;
    using resultlistchoice::specialScoring;

    // The award list's name among the grey ticks: it has no key in the configuration file.
    constexpr QStringView Siegerehrungsliste = u"Siegerehrungsliste";

} // namespace

// A disabled "Komplettprotokoll" keeps a tick as the grey state, which counts as off.
void ResultListDialog::lockCompleteRecord(bool gesperrt)
{
    if (gesperrt) {
        if (m_completeRecordCheck->checkState() == Qt::Checked)
            m_completeRecordCheck->setCheckState(Qt::PartiallyChecked);
    } else if (m_completeRecordCheck->checkState() == Qt::PartiallyChecked) {
        // Unlocking turns a grey tick back into a full one and ends the tri-state mode, so clicks
        // again toggle only between on and off.
        m_completeRecordCheck->setCheckState(Qt::Checked);
        m_completeRecordCheck->setTristate(false);
    }
    m_completeRecordCheck->setEnabled(!gesperrt);
}

// Re-applies each box's current enabled state through enableKeepingTick, for every TBitCheckBox
// inside the two option groups; the handlers call it once their enabling is done.
void ResultListDialog::tidyTriStateBoxes()
{
    for (TBitCheckBox* box :
        m_recordGroup->findChildren<TBitCheckBox*>() + m_layoutGroup->findChildren<TBitCheckBox*>())
        enableKeepingTick(box, box->isEnabled());
}

// Sets every box from the stored options and fills the competition list for the kind of list.
// mediumChanged and the list handlers then build the class list. m_filling stays set while the
// lists are filled here.
void ResultListDialog::showOptions()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    namespace E = keys::Ergebnisliste;
    const auto& e = m_options.Ergebnisliste;
    // Boxes show m_options.haken, the user's tick, which a grey box keeps even though applyChoices
    // counts that box as off.
    const auto haken = [this](bool option, const FlagKey& key) { return m_options.haken(option, key); };
    m_filling = true;

    // Creation.
    showSpecialPage(false);
    m_fontFamily = m_options.General.Schrift;
    setFontFamily(this, m_fontFamily);
    m_startNumbersCheck->setChecked(haken(e.Startnummern, E::Startnummern));
    m_stateCheck->setChecked(haken(e.Bundesland, E::Bundesland));
    m_nationCheck->setChecked(haken(e.Nation, E::Nation));
    m_roundTimesCheck->setChecked(haken(e.ZeitRunden, E::ZeitRunden));
    m_triathlonCheck->setChecked(haken(e.Zwischenstand, E::Zwischenstand));
    m_dnfCheck->setChecked(haken(e.DNFDrucken, E::DNFDrucken));
    m_dnsCheck->setChecked(haken(e.DNSDrucken, E::DNSDrucken));
    m_dlvPassCheck->setChecked(haken(e.SpalteDLV, E::SpalteDLV));
    const QStringList medienNamen { medium::Screen, medium::Printer, medium::HTML, medium::CSV, medium::Urkunde };
    // Without the fifth item the certificate medium selects the last one.
    int index = static_cast<int>(medienNamen.indexOf(m_options.AusgabeMedium));
    // An unknown stored medium name falls back to the printer. With four buttons, a stored
    // certificate medium (index 4) is clamped to 3, CSV.
    if (index < 0)
        index = Drucker;
    m_media->button(std::min<int>(index, static_cast<int>(m_mediumButtons.size()) - 1))->setChecked(true);
    m_htmlFrameAction->setChecked(e.Rahmen);
    m_presentationAction->setChecked(e.PRModus);

    // Showing, step 1.
    m_continuousCheck->setChecked(true);
    m_ceremonyPlacesEdit->setText(QString::number(e.MaxRank));
    m_completeRecordCheck->setChecked(haken(e.Komplettprotokoll, E::Komplettprotokoll));
    m_coverSheetCheck->setChecked(haken(e.Deckblatt, E::Deckblatt));
    m_headOnFirstPageCheck->setChecked(haken(e.KopfSeite1, E::KopfSeite1));
    m_headTextCheck->setChecked(haken(e.Kopfzeile, E::Kopfzeile));
    m_footTextCheck->setChecked(haken(e.Fusszeile, E::Fusszeile));
    m_headLogoCheck->setChecked(haken(e.Kopflogo, E::Kopflogo));
    m_overallPlaceCheck->setChecked(haken(e.Gesamtplatz, E::Gesamtplatz));
    m_sexPlaceCheck->setChecked(haken(e.PlatzGeschlecht, E::PlatzGeschlecht));
    m_classPlaceCheck->setChecked(haken(e.PlatzAK, E::PlatzAK));
    m_splitTimesCheck->setChecked(haken(e.Zwischenzeiten, E::Zwischenzeiten));
    // The triathlon box is never left ticked while split times are off.
    if (!m_splitTimesCheck->isChecked())
        m_triathlonCheck->setChecked(false);
    m_ageClassCheck->setChecked(haken(e.AKDrucken, E::AKDrucken));
    m_ceremonyListCheck->setChecked(m_options.haken(m_options.Siegerehrungsliste, Siegerehrungsliste));
    m_singleRunnersCheck->setChecked(haken(e.Einzellaeufer, E::Einzellaeufer));
    m_singleTimesCheck->setChecked(haken(e.SingleTime, E::SingleTime));

    // Step 2.
    m_competitionList->clear();
    // For individual lists, createCompetitionBoxes below raises this limit to the highest split
    // count plus one.
    m_splitIndexSpin->setMaximum(1);

    // Steps 3 to 8: by the kind of list.
    m_specialScoringBox->setVisible(m_kind == ResultListKind::Special);
    m_competitionGroup->setTitle(
        m_kind == ResultListKind::Special ? QStringLiteral(" Sonderwertung ") : QStringLiteral(" Wettbewerb "));
    m_specialPage->setEnabled(m_kind == ResultListKind::Individual);
    if (m_kind == ResultListKind::Individual || m_kind == ResultListKind::Stage) {
        m_ceremonyListCheck->setEnabled(true);
        m_dlvPassCheck->setEnabled(true);
    }
    if (m_kind == ResultListKind::Individual) {
        m_singleRunnersCheck->setEnabled(false);
        m_singleTimesCheck->setEnabled(false);
        m_classGroup->setTitle(QStringLiteral(" Altersklassen "));
        // A competition is left out of the individual list when any of its team scorings has
        // scoringMode 3.
        for (const QString& name : competitionblocks::names(lines)) {
            const auto teams = teamscoringblocks::of(lines, name);
            if (std::none_of(teams.begin(), teams.end(), [](const TeamScoringBlock& b) { return b.scoringMode == 3; }))
                m_competitionList->addItem(name);
        }
        createCompetitionBoxes();
        m_dnfCheck->setEnabled(medium() != Urkunde);
        m_dnsCheck->setEnabled(medium() != Urkunde);
    } else if (m_kind == ResultListKind::Team) {
        for (auto* b : { m_overallPlaceCheck, m_sexPlaceCheck, m_stateCheck, m_nationCheck, m_classPlaceCheck,
                 m_dnfCheck, m_dlvPassCheck })
            b->setEnabled(false);
        m_singleRunnersCheck->setEnabled(true);
        tidyTriStateBoxes();
        m_singleTimesCheck->setEnabled(m_singleRunnersCheck->isChecked());
        // Sonderauswertung is cleared for team, special and stage lists, so applyChoices reads
        // their standard lists.
        m_options.Sonderauswertung = false;
        m_classGroup->setTitle(QStringLiteral(" Mannschaftsaltersklassen "));
        QHash<QString, int> anzahl;
        // A competition's first team scoring is listed by name and later ones are numbered: two
        // scorings of "10 km" give "10 km" and "10 km [2]".
        for (const TeamScoringBlock& b : teamscoringblocks::all(lines)) {
            const int n = ++anzahl[b.competition];
            m_competitionList->addItem(
                n == 1 ? b.competition : QStringLiteral("%1 [%2]").arg(b.competition, QString::number(n)));
        }
    } else if (m_kind == ResultListKind::Special) {
        m_completeRecordCheck->setEnabled(false);
        m_classPlaceCheck->setEnabled(false);
        m_dnfCheck->setEnabled(false);
        m_dlvPassCheck->setEnabled(true);
        m_options.Sonderauswertung = false;
        for (const SpecialScoringBlock& b : SpecialScorings::read(lines))
            m_specialScoringBox->addItem(b.Bezeichnung);
        m_specialScoringBox->setCurrentIndex(m_specialScoringBox->count() > 0 ? 0 : -1);
        // This fills the competitions of the first scoring and sets Teamliste before any class
        // list is built.
        specialScoringChanged();
    } else if (m_kind == ResultListKind::Stage) {
        for (auto* b : { m_stateCheck, m_nationCheck, m_singleRunnersCheck, m_splitTimesCheck, m_triathlonCheck,
                 m_singleTimesCheck, m_dnsCheck, m_dlvPassCheck })
            b->setEnabled(false);
        m_options.Sonderauswertung = false;
        m_competitionList->addItems(
            stages::Wertungsnamen(stages::KonfigurationLesen(m_session.state().EtapKonfigListe).strecken));
    }
    if (m_kind == ResultListKind::Individual)
        m_pages->setCurrentWidget(m_options.Sonderauswertung ? m_specialPage : m_standardPage);
    m_filling = false;

    // Step 9.
    mediumChanged();
    // Other kinds lock "Komplettprotokoll": a stored tick turns grey, and completeRecordToggled
    // then takes its off branch, re-enabling the lists on the first competition.
    if (m_kind != ResultListKind::Individual) {
        lockCompleteRecord(true);
        completeRecordToggled();
    }
    // A full tick is possible here only for individual lists and locks the lists on all
    // competitions. Otherwise the first competition is chosen under m_filling, and its classes are
    // built by the explicit call.
    if (m_completeRecordCheck->checkState() == Qt::Checked) {
        completeRecordToggled();
    } else if (m_competitionList->count() > 0) {
        m_filling = true;
        m_competitionList->setCurrentRow(0);
        m_filling = false;
        competitionChanged();
    }

    // Step 10.
    m_dnfCheck->setEnabled(!specialPageActive());
    tidyTriStateBoxes();
}
// Enables the menu actions and option boxes the chosen medium supports, then refills the lists for
// it. OK stays disabled until a class choice or "Komplettprotokoll" enables it. A certificate
// medium takes none of the three branches below and gets only the settings after them.
void ResultListDialog::mediumChanged()
{
    const int m = medium();
    const bool drucker = m == Drucker;
    const bool html = m == Html;
    m_okButton->setEnabled(false);
    m_pageDivisionAction->setEnabled(drucker);
    m_headLogoCheck->setEnabled(drucker);
    // With a printer the special page is shown only for individual lists without a full
    // "Komplettprotokoll" tick, and hidden otherwise.
    if (drucker)
        showSpecialPage(m_kind == ResultListKind::Individual && m_completeRecordCheck->checkState() != Qt::Checked);
    m_htmlFrameAction->setEnabled(html);
    m_presentationAction->setEnabled(html);
    if (m == Bildschirm || m == Csv) {
        for (TBitCheckBox* b : { m_coverSheetCheck, m_headOnFirstPageCheck, m_headTextCheck, m_footTextCheck })
            b->setEnabled(false);
        m_continuousCheck->setEnabled(false);
        m_headTextAction->setEnabled(false);
        m_footTextAction->setEnabled(false);
        m_backgroundAction->setEnabled(false);
        m_startNumbersCheck->setEnabled(true);
    } else if (drucker) {
        for (TBitCheckBox* b :
            { m_coverSheetCheck, m_headOnFirstPageCheck, m_startNumbersCheck, m_headTextCheck, m_footTextCheck })
            b->setEnabled(true);
        m_continuousCheck->setEnabled(true);
        m_headTextAction->setEnabled(true);
        m_footTextAction->setEnabled(true);
        m_backgroundAction->setEnabled(false);
        if (m_kind == ResultListKind::Individual)
            lockCompleteRecord(false);
    } else if (html) {
        m_continuousCheck->setEnabled(true);
        if (m_kind == ResultListKind::Individual)
            lockCompleteRecord(false);
        m_coverSheetCheck->setEnabled(false);
        m_headOnFirstPageCheck->setEnabled(false);
        // HTML re-ticks start numbers from the stored user tick, whatever the box showed under
        // another medium.
        m_startNumbersCheck->setChecked(
            m_options.haken(m_options.Ergebnisliste.Startnummern, keys::Ergebnisliste::Startnummern));
        for (TBitCheckBox* b : { m_startNumbersCheck, m_headTextCheck, m_footTextCheck })
            b->setEnabled(true);
        m_headTextAction->setEnabled(true);
        m_footTextAction->setEnabled(true);
        m_backgroundAction->setEnabled(true);
    }
    // These are the medium's limits; competitionChanged narrows split times and the triathlon box
    // further by competition.
    m_splitTimesCheck->setEnabled(drucker || m == Csv);
    m_triathlonCheck->setEnabled(drucker || m == Csv);
    m_ceremonyListCheck->setEnabled(m == Bildschirm || drucker || html);
    // Certificates may take several competitions at once; the class list always allows several
    // classes.
    m_competitionList->setSelectionMode(
        m == Urkunde ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_classList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dnfCheck->setEnabled(m != Urkunde);
    m_dnsCheck->setEnabled(m != Urkunde);
    // With "Komplettprotokoll" the lists stay as its handler sets them: all competitions, all
    // classes; refilling the classes here would drop "alle Klassen" while OK is already enabled.
    if (m_completeRecordCheck->checkState() == Qt::Checked) {
        completeRecordToggled();
    } else if (m_competitionList->count() > 0) {
        // Screen and CSV start at the first competition; the others keep the one chosen, alone
        // (a change from the multi-select of certificates must not leave several chosen).
        const int zeile = m == Bildschirm || m == Csv ? 0 : std::max(m_competitionList->currentRow(), 0);
        m_filling = true;
        m_competitionList->clearSelection();
        m_competitionList->setCurrentRow(zeile);
        m_filling = false;
        competitionChanged();
    }
    tidyTriStateBoxes();
}
void ResultListDialog::pageChanged()
{
    // The DNF box's enabled state is also set by ceremonyListToggled, mediumChanged and
    // showOptions, so whichever runs last decides it.
    m_dnfCheck->setEnabled(!specialPageActive());
    tidyTriStateBoxes();
}

void ResultListDialog::singleRunnersToggled()
{
    m_singleTimesCheck->setEnabled(m_singleRunnersCheck->isChecked());
    tidyTriStateBoxes();
}

void ResultListDialog::ceremonyListToggled()
{
    // Only individual lists tie DNF to the award list: while the award list is ticked, DNF
    // printing is disabled.
    if (m_kind == ResultListKind::Individual)
        m_dnfCheck->setEnabled(!m_ceremonyListCheck->isChecked());
    tidyTriStateBoxes();
}
// Writes the boxes back into m_options, saves them when asked, records the medium by name and
// fills the two selections of m_choice from the kind of list and the active evaluation.
void ResultListDialog::applyChoices()
{
    auto& e = m_options.Ergebnisliste;
    bool zahl = false;
    const int maxRank = m_ceremonyPlacesEdit->text().toInt(&zahl);
    // A place count that is not a number, such as an empty field, becomes 6; "10" gives 10.
    e.MaxRank = zahl ? maxRank : 6;
    m_options.SonderauswertungTitel = m_options.Sonderauswertung ? m_titleEdit->text() : QString();

    // A grey box counts as off for this run; its tick stays the user's (see GraueHaken).
    e.Fortlaufend = m_continuousCheck->checkState() == Qt::Checked;
    e.Komplettprotokoll = m_completeRecordCheck->checkState() == Qt::Checked;
    // "Komplettprotokoll" is a plain check box outside boxOptions, so its grey state is recorded
    // here by key name.
    m_options.grauMerken(Listenoptionen::hakenName(keys::Ergebnisliste::Komplettprotokoll),
        m_completeRecordCheck->checkState() == Qt::PartiallyChecked);
    for (const BoxOption& b : boxOptions())
        takeTick(m_options, *b.box, b.option, b.name);
    e.Rahmen = m_htmlFrameAction->isChecked();
    e.PRModus = m_presentationAction->isChecked();
    m_options.General.Schrift = m_fontFamily;

    // A failed save is reported with the settings' last error, and the choices are still applied.
    if (m_saveOptionsCheck->isChecked() && !saveOptions())
        m_session.prompter().error(m_session.settings().lastError());

    static const QStringList medienNamen { medium::Screen, medium::Printer, medium::HTML, medium::CSV,
        medium::Urkunde };
    // medium() indexes this list in button order, from 0 for the screen to 4 for certificates;
    // saveOptions stores the index itself.
    m_options.AusgabeMedium = medienNamen.at(medium());

    m_choice.wettbewerbsAuswahl.clear();
    m_choice.akAuswahl.clear();
    // Stage mode is cleared on every OK and set again only by a stage list with at least one
    // chosen scoring.
    m_session.state().Etappenmodus = false;
    const QStringList& lines = m_session.document().Wettkampfdatei();
    if (m_kind == ResultListKind::Individual && m_options.Sonderauswertung) {
        for (TBitCheckBox* box : m_competitionBoxes)
            if (box->isChecked())
                m_choice.wettbewerbsAuswahl.append(textOfLiteralCaption(box->caption()));
        // Only the special evaluation keeps a split index; standard and special lists store -1,
        // and stage lists leave it unchanged.
        m_options.Zwischenzeitindex = m_splitIndexSpin->value();
    } else if (m_kind == ResultListKind::Individual || m_kind == ResultListKind::Team) {
        m_choice.wettbewerbsAuswahl = selectedTexts(m_competitionList);
        m_options.Zwischenzeitindex = -1;
    } else if (m_kind == ResultListKind::Special) {
        const auto s = specialScoring(lines, m_specialScoringBox->currentText());
        const QString id = s ? s->idLine : QString();
        for (const QString& w : selectedTexts(m_competitionList))
            m_choice.wettbewerbsAuswahl.append(w + QLatin1Char(';') + id);
        m_options.Zwischenzeitindex = -1;
    } else if (m_kind == ResultListKind::Stage) {
        m_choice.wettbewerbsAuswahl = selectedTexts(m_competitionList);
        m_session.state().Etappenmodus = !m_choice.wettbewerbsAuswahl.isEmpty();
    }

    // With "Komplettprotokoll" on, the class selection stays empty; team classes are prefixed with
    // "&Mannschaft&".
    if (!e.Komplettprotokoll) {
        if (m_kind == ResultListKind::Individual && m_options.Sonderauswertung) {
            m_choice.akAuswahl = selectedTexts(m_specialClassList);
        } else if (m_kind == ResultListKind::Team) {
            for (const QString& k : selectedTexts(m_classList))
                m_choice.akAuswahl.append(QStringLiteral("&Mannschaft&") + k);
        } else {
            m_choice.akAuswahl = selectedTexts(m_classList);
        }
    }
}

// Pairs the option boxes with their key names and with references into m_options, so takeTick
// writes straight into the options. "Fortlaufend" and "Komplettprotokoll" are plain check boxes
// and are handled in applyChoices.
QList<ResultListDialog::BoxOption> ResultListDialog::boxOptions()
{
    namespace E = keys::Ergebnisliste;
    auto& e = m_options.Ergebnisliste;
    const auto name = [](const FlagKey& key) { return Listenoptionen::hakenName(key); };
    return {
        { name(E::Startnummern), m_startNumbersCheck, e.Startnummern },
        { name(E::Kopfzeile), m_headTextCheck, e.Kopfzeile },
        { name(E::Fusszeile), m_footTextCheck, e.Fusszeile },
        { name(E::Deckblatt), m_coverSheetCheck, e.Deckblatt },
        { name(E::KopfSeite1), m_headOnFirstPageCheck, e.KopfSeite1 },
        { name(E::Gesamtplatz), m_overallPlaceCheck, e.Gesamtplatz },
        { name(E::PlatzGeschlecht), m_sexPlaceCheck, e.PlatzGeschlecht },
        { name(E::Bundesland), m_stateCheck, e.Bundesland },
        { name(E::Nation), m_nationCheck, e.Nation },
        { name(E::PlatzAK), m_classPlaceCheck, e.PlatzAK },
        { name(E::Kopflogo), m_headLogoCheck, e.Kopflogo },
        { name(E::ZeitRunden), m_roundTimesCheck, e.ZeitRunden },
        { name(E::AKDrucken), m_ageClassCheck, e.AKDrucken },
        { Siegerehrungsliste.toString(), m_ceremonyListCheck, m_options.Siegerehrungsliste },
        { name(E::Zwischenzeiten), m_splitTimesCheck, e.Zwischenzeiten },
        { name(E::Zwischenstand), m_triathlonCheck, e.Zwischenstand },
        { name(E::DNFDrucken), m_dnfCheck, e.DNFDrucken },
        { name(E::DNSDrucken), m_dnsCheck, e.DNSDrucken },
        { name(E::SpalteDLV), m_dlvPassCheck, e.SpalteDLV },
        { name(E::Einzellaeufer), m_singleRunnersCheck, e.Einzellaeufer },
        { name(E::SingleTime), m_singleTimesCheck, e.SingleTime },
    };
}

// Writes the options to the configuration file and stops at the first write that fails, because &&
// ends the chain there; the caller then reports the settings' last error. Flags go through haken
// and keep the user's grey ticks. "Fortlaufend" is stored as its effective value, and the award
// list is not stored.
bool ResultListDialog::saveOptions() const
{
    namespace E = keys::Ergebnisliste;
    const auto& e = m_options.Ergebnisliste;
    Settings& s = m_session.settings();
    // The user's ticks, grey ones included.
    const auto haken = [&](const FlagKey& key, bool option) { return s.set(key, m_options.haken(option, key)); };
    bool ok = s.set(E::Fortlaufend, e.Fortlaufend) && haken(E::Komplettprotokoll, e.Komplettprotokoll)
        && haken(E::Startnummern, e.Startnummern) && haken(E::Kopfzeile, e.Kopfzeile)
        && haken(E::Fusszeile, e.Fusszeile) && haken(E::Deckblatt, e.Deckblatt) && haken(E::KopfSeite1, e.KopfSeite1)
        && haken(E::Gesamtplatz, e.Gesamtplatz) && haken(E::PlatzGeschlecht, e.PlatzGeschlecht)
        && haken(E::Bundesland, e.Bundesland) && haken(E::Nation, e.Nation) && haken(E::PlatzAK, e.PlatzAK)
        && haken(E::Kopflogo, e.Kopflogo) && haken(E::ZeitRunden, e.ZeitRunden) && haken(E::AKDrucken, e.AKDrucken)
        && haken(E::Zwischenzeiten, e.Zwischenzeiten) && haken(E::Zwischenstand, e.Zwischenstand)
        && haken(E::DNFDrucken, e.DNFDrucken) && haken(E::DNSDrucken, e.DNSDrucken) && haken(E::SpalteDLV, e.SpalteDLV)
        && s.set(E::Rahmen, e.Rahmen) && s.set(E::PRModus, e.PRModus) && s.set(E::MaxRank, e.MaxRank)
        && s.set(keys::General::Schrift, m_options.General.Schrift)
        && s.set(keys::General::Hintergrund, m_options.General.Hintergrund) && s.set(E::Medium, medium())
        && s.set(E::Spaltenbreite, e.Spaltenbreite);
    // Single runners and single times are saved only from team lists.
    if (ok && m_kind == ResultListKind::Team)
        ok = haken(E::Einzellaeufer, e.Einzellaeufer) && haken(E::SingleTime, e.SingleTime);
    return ok;
}

} // namespace velocan
