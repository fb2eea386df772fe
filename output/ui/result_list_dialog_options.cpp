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

} // namespace

// A disabled "Komplettprotokoll" keeps a tick as the grey state, which counts as off.
void ResultListDialog::lockCompleteRecord(bool gesperrt)
{
    if (gesperrt) {
        if (m_completeRecordCheck->checkState() == Qt::Checked)
            m_completeRecordCheck->setCheckState(Qt::PartiallyChecked);
    } else if (m_completeRecordCheck->checkState() == Qt::PartiallyChecked) {
        m_completeRecordCheck->setCheckState(Qt::Checked);
        m_completeRecordCheck->setTristate(false);
    }
    m_completeRecordCheck->setEnabled(!gesperrt);
}

void ResultListDialog::tidyTriStateBoxes()
{
    for (TBitCheckBox* box :
        m_recordGroup->findChildren<TBitCheckBox*>() + m_layoutGroup->findChildren<TBitCheckBox*>())
        enableKeepingTick(box, box->isEnabled());
}

void ResultListDialog::showOptions()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const auto& e = m_options.Ergebnisliste;
    m_filling = true;

    // Creation.
    showSpecialPage(false);
    m_fontFamily = m_options.General.Schrift;
    setFontFamily(this, m_fontFamily);
    m_startNumbersCheck->setChecked(e.Startnummern);
    m_stateCheck->setChecked(e.Bundesland);
    m_nationCheck->setChecked(e.Nation);
    m_roundTimesCheck->setChecked(e.ZeitRunden);
    m_triathlonCheck->setChecked(e.Zwischenstand);
    m_dnfCheck->setChecked(e.DNFDrucken);
    m_dnsCheck->setChecked(e.DNSDrucken);
    m_dlvPassCheck->setChecked(e.SpalteDLV);
    const QStringList medienNamen { medium::Screen, medium::Printer, medium::HTML, medium::CSV, medium::Urkunde };
    // Without the fifth item the certificate medium selects the last one.
    int index = static_cast<int>(medienNamen.indexOf(m_options.AusgabeMedium));
    if (index < 0)
        index = Drucker;
    m_media->button(std::min<int>(index, static_cast<int>(m_mediumButtons.size()) - 1))->setChecked(true);
    m_htmlFrameAction->setChecked(e.Rahmen);
    m_presentationAction->setChecked(e.PRModus);

    // Showing, step 1.
    m_continuousCheck->setChecked(true);
    m_ceremonyPlacesEdit->setText(QString::number(e.MaxRank));
    m_completeRecordCheck->setChecked(e.Komplettprotokoll);
    m_coverSheetCheck->setChecked(e.Deckblatt);
    m_headOnFirstPageCheck->setChecked(e.KopfSeite1);
    m_headTextCheck->setChecked(e.Kopfzeile);
    m_footTextCheck->setChecked(e.Fusszeile);
    m_headLogoCheck->setChecked(e.Kopflogo);
    m_overallPlaceCheck->setChecked(e.Gesamtplatz);
    m_sexPlaceCheck->setChecked(e.PlatzGeschlecht);
    m_classPlaceCheck->setChecked(e.PlatzAK);
    m_splitTimesCheck->setChecked(e.Zwischenzeiten);
    if (!m_splitTimesCheck->isChecked())
        m_triathlonCheck->setChecked(false);
    m_ageClassCheck->setChecked(e.AKDrucken);
    m_ceremonyListCheck->setChecked(m_options.Siegerehrungsliste);
    m_singleRunnersCheck->setChecked(e.Einzellaeufer);
    m_singleTimesCheck->setChecked(e.SingleTime);

    // Step 2.
    m_competitionList->clear();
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
        m_options.Sonderauswertung = false;
        m_classGroup->setTitle(QStringLiteral(" Mannschaftsaltersklassen "));
        QHash<QString, int> anzahl;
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
    if (m_kind != ResultListKind::Individual) {
        lockCompleteRecord(true);
        completeRecordToggled();
    }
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
void ResultListDialog::mediumChanged()
{
    const int m = medium();
    const bool drucker = m == Drucker;
    const bool html = m == Html;
    m_okButton->setEnabled(false);
    m_pageDivisionAction->setEnabled(drucker);
    m_headLogoCheck->setEnabled(drucker);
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
        m_startNumbersCheck->setChecked(m_options.Ergebnisliste.Startnummern);
        for (TBitCheckBox* b : { m_startNumbersCheck, m_headTextCheck, m_footTextCheck })
            b->setEnabled(true);
        m_headTextAction->setEnabled(true);
        m_footTextAction->setEnabled(true);
        m_backgroundAction->setEnabled(true);
    }
    m_splitTimesCheck->setEnabled(drucker || m == Csv);
    m_triathlonCheck->setEnabled(drucker || m == Csv);
    m_ceremonyListCheck->setEnabled(m == Bildschirm || drucker || html);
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
    if (m_kind == ResultListKind::Individual)
        m_dnfCheck->setEnabled(!m_ceremonyListCheck->isChecked());
    tidyTriStateBoxes();
}
void ResultListDialog::applyChoices()
{
    auto& e = m_options.Ergebnisliste;
    bool zahl = false;
    const int maxRank = m_ceremonyPlacesEdit->text().toInt(&zahl);
    e.MaxRank = zahl ? maxRank : 6;
    m_options.SonderauswertungTitel = m_options.Sonderauswertung ? m_titleEdit->text() : QString();

    e.Fortlaufend = m_continuousCheck->checkState() == Qt::Checked;
    e.Komplettprotokoll = m_completeRecordCheck->checkState() == Qt::Checked;
    e.Startnummern = m_startNumbersCheck->isChecked();
    e.Kopfzeile = m_headTextCheck->isChecked();
    e.Fusszeile = m_footTextCheck->isChecked();
    e.Deckblatt = m_coverSheetCheck->isChecked();
    e.KopfSeite1 = m_headOnFirstPageCheck->isChecked();
    e.Gesamtplatz = m_overallPlaceCheck->isChecked();
    e.PlatzGeschlecht = m_sexPlaceCheck->isChecked();
    e.Bundesland = m_stateCheck->isChecked();
    e.Nation = m_nationCheck->isChecked();
    e.PlatzAK = m_classPlaceCheck->isChecked();
    e.Kopflogo = m_headLogoCheck->isChecked();
    e.ZeitRunden = m_roundTimesCheck->isChecked();
    e.AKDrucken = m_ageClassCheck->isChecked();
    m_options.Siegerehrungsliste = m_ceremonyListCheck->isChecked();
    e.Zwischenzeiten = m_splitTimesCheck->isChecked();
    e.Zwischenstand = m_triathlonCheck->isChecked();
    e.DNFDrucken = m_dnfCheck->isChecked();
    e.DNSDrucken = m_dnsCheck->isChecked();
    e.SpalteDLV = m_dlvPassCheck->isChecked();
    e.Einzellaeufer = m_singleRunnersCheck->isChecked();
    e.SingleTime = m_singleTimesCheck->isChecked();
    e.Rahmen = m_htmlFrameAction->isChecked();
    e.PRModus = m_presentationAction->isChecked();
    m_options.General.Schrift = m_fontFamily;

    if (m_saveOptionsCheck->isChecked() && !saveOptions())
        m_session.prompter().error(m_session.settings().lastError());

    static const QStringList medienNamen { medium::Screen, medium::Printer, medium::HTML, medium::CSV,
        medium::Urkunde };
    m_options.AusgabeMedium = medienNamen.at(medium());

    m_choice.wettbewerbsAuswahl.clear();
    m_choice.akAuswahl.clear();
    m_session.state().Etappenmodus = false;
    const QStringList& lines = m_session.document().Wettkampfdatei();
    if (m_kind == ResultListKind::Individual && m_options.Sonderauswertung) {
        for (TBitCheckBox* box : m_competitionBoxes)
            if (box->isChecked())
                m_choice.wettbewerbsAuswahl.append(textOfLiteralCaption(box->caption()));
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

bool ResultListDialog::saveOptions() const
{
    namespace E = keys::Ergebnisliste;
    const auto& e = m_options.Ergebnisliste;
    Settings& s = m_session.settings();
    bool ok = s.set(E::Fortlaufend, e.Fortlaufend) && s.set(E::Komplettprotokoll, e.Komplettprotokoll)
        && s.set(E::Startnummern, e.Startnummern) && s.set(E::Kopfzeile, e.Kopfzeile)
        && s.set(E::Fusszeile, e.Fusszeile) && s.set(E::Deckblatt, e.Deckblatt) && s.set(E::KopfSeite1, e.KopfSeite1)
        && s.set(E::Gesamtplatz, e.Gesamtplatz) && s.set(E::PlatzGeschlecht, e.PlatzGeschlecht)
        && s.set(E::Bundesland, e.Bundesland) && s.set(E::Nation, e.Nation) && s.set(E::PlatzAK, e.PlatzAK)
        && s.set(E::Kopflogo, e.Kopflogo) && s.set(E::ZeitRunden, e.ZeitRunden) && s.set(E::AKDrucken, e.AKDrucken)
        && s.set(E::Zwischenzeiten, e.Zwischenzeiten) && s.set(E::Zwischenstand, e.Zwischenstand)
        && s.set(E::DNFDrucken, e.DNFDrucken) && s.set(E::DNSDrucken, e.DNSDrucken) && s.set(E::SpalteDLV, e.SpalteDLV)
        && s.set(E::Rahmen, e.Rahmen) && s.set(E::PRModus, e.PRModus) && s.set(E::MaxRank, e.MaxRank)
        && s.set(keys::General::Schrift, m_options.General.Schrift)
        && s.set(keys::General::Hintergrund, m_options.General.Hintergrund) && s.set(E::Medium, medium())
        && s.set(E::Spaltenbreite, e.Spaltenbreite);
    if (ok && m_kind == ResultListKind::Team)
        ok = s.set(E::Einzellaeufer, e.Einzellaeufer) && s.set(E::SingleTime, e.SingleTime);
    return ok;
}

} // namespace velocan
