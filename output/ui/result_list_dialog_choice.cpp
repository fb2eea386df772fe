/*
 * Keeps the result-list dialog's competition and class lists, and the option boxes they govern, in
 * step with the user's choices. competitionChanged rebuilds the class list from the current
 * competition by kind of list and medium, and enables the split-time and single-runner boxes that
 * competition allows. The class handlers then enable the place columns by the row chosen.
 * competitionChanged, the class handlers and completeRecordToggled end in tidyTriStateBoxes.
 * createCompetitionBoxes builds the special page's per-competition boxes and their split counts,
 * which splitIndexChanged checks against the chosen recorded time.
 */
#include "output/ui/result_list_dialog.h"

#include "core/results/stage_queries.h"

#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/controls/literal_caption.h"
#include "core/event_lines.h"
#include "core/session.h"
#include "core/team_scoring_blocks.h"
#include "output/list_rows.h"
#include "output/ui/list_dialogs.h"
#include "output/ui/result_list_choice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// The result-list dialog's choice of competitions and classes: the lists follow the chosen
// competition, special scoring or recorded time.
namespace velocan {

namespace {

    namespace el = eventlines;
    using State = TBitCheckBox::CheckBoxState;

    using output::Gesamtwertung;
    using output::MaennlGesamtwertung;
    using output::WeiblGesamtwertung;
    using resultlistchoice::classNames;
    using resultlistchoice::selectAll;
    using resultlistchoice::specialScoring;
    using resultlistchoice::teamEntry;

} // namespace

// Builds one box per competition block, in file order, each inserted before the layout's last item
// so that item stays at the end. m_boxSplits keeps each split count, or -1 when unreadable. The
// spin maximum is the highest readable count plus one: counts 3, unreadable and 5 give m_boxSplits
// 3, -1, 5 and a maximum of 6.
void ResultListDialog::createCompetitionBoxes()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    auto* layout = qobject_cast<QVBoxLayout*>(m_competitionBoxArea->widget()->layout());
    int maxSplits = 0;
    for (const el::Block& block : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, block);
        auto* box = new TBitCheckBox(m_competitionBoxArea->widget());
        box->setObjectName(QStringLiteral("MyBitCheckBox%1").arg(block.first));
        box->setCaption(literalCaption(c.name));
        layout->insertWidget(layout->count() - 1, box);
        m_competitionBoxes.append(box);
        m_boxSplits.append(c.splitCount.value_or(-1));
        maxSplits = std::max(maxSplits, c.splitCount.value_or(0));
    }
    m_splitIndexSpin->setMaximum(maxSplits + 1);
    m_specialClassList->clear();
    m_specialClassList->addItems({ Gesamtwertung, MaennlGesamtwertung, WeiblGesamtwertung });
    m_specialClassList->addItems(classNames(lines));
    m_specialClassList->setCurrentRow(0);
}
// Rebuilds the class list for the current competition row, reading row -1 as 0. With certificates
// the list gets one all-classes entry and no box changes; with an empty competition list it stays
// empty.
void ResultListDialog::competitionChanged()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const int zeile = std::max(m_competitionList->currentRow(), 0);
    m_filling = true;
    m_classList->clear();
    if (medium() == Urkunde) {
        m_classList->addItem(m_kind == ResultListKind::Team ? QStringLiteral("alle Teamwertungen") : Gesamtwertung);
    } else if (zeile < m_competitionList->count()) {
        // The text may carry the " [n]" suffix that showOptions adds for a competition's later
        // team scorings; teamEntry gives the name and the number that teamscoringblocks::find
        // takes below.
        auto [wettbewerb, n] = teamEntry(m_competitionList->item(zeile)->text());
        // A stage scoring's classes are those of its first course in the master stage.
        if (m_kind == ResultListKind::Stage)
            wettbewerb = results::EtappenstreckeLesen(m_session.state().EtapKonfigListe, 1, wettbewerb);
        const std::optional<CompetitionBlock> block = competitionblocks::find(lines, wettbewerb);
        // Single-runner boxes apply to relays (relaySize above 0), team lists and team special
        // scorings; single times also need the single-runner box not unchecked.
        const bool staffel = block && block->relaySize > 0;
        const bool einzelne = staffel || m_kind == ResultListKind::Team || isTeamSpecialScoring();
        m_singleRunnersCheck->setEnabled(einzelne);
        m_singleTimesCheck->setEnabled(einzelne && m_singleRunnersCheck->state() != State::Unchecked);
        // Both start disabled and are enabled below only for non-team individual or special lists
        // with at least one split, printer or CSV output and no relay.
        m_splitTimesCheck->setEnabled(false);
        m_triathlonCheck->setEnabled(false);
        if (m_kind == ResultListKind::Individual || m_kind == ResultListKind::Stage)
            m_classList->addItems({ Gesamtwertung, MaennlGesamtwertung, WeiblGesamtwertung });
        if ((m_kind == ResultListKind::Individual || m_kind == ResultListKind::Special) && !isTeamSpecialScoring()) {
            const int splits = block ? block->splitCount.value_or(0) : 0;
            const bool zwischenzeiten = splits > 0 && (medium() == Drucker || medium() == Csv) && !staffel;
            m_splitTimesCheck->setEnabled(zwischenzeiten);
            m_triathlonCheck->setEnabled(zwischenzeiten);
        }
        if ((m_kind == ResultListKind::Individual || m_kind == ResultListKind::Stage) && block)
            m_classList->addItems(block->admittedClasses);
        if (m_kind == ResultListKind::Team) {
            if (const auto team = teamscoringblocks::find(lines, wettbewerb, n))
                for (const TeamClass& k : team->teamClasses())
                    if (!k.classes.isEmpty())
                        m_classList->addItem(k.name);
        }
        if (m_kind == ResultListKind::Special) {
            if (!isTeamSpecialScoring())
                m_classList->addItems({ MaennlGesamtwertung, WeiblGesamtwertung });
            if (const auto s = specialScoring(lines, m_specialScoringBox->currentText()))
                for (const QString& k : s->classes)
                    if (!k.isEmpty())
                        m_classList->addItem(k);
        }
    }
    m_filling = false;
    tidyTriStateBoxes();
}

// The row is the current one if selected, else the first of selectedItems(), else -1, which
// changes no box. Row 0 (overall) disables the overall place, rows 1 and 2 (by sex) the sex place,
// and any later row (a class) the class place. The award list is re-enabled only from the standard
// page's list.
void ResultListDialog::classSelectionChanged(QListWidget* liste)
{
    m_okButton->setEnabled(true);
    if (m_kind == ResultListKind::Individual || m_kind == ResultListKind::Stage) {
        int zeile = liste->currentRow();
        if (zeile < 0 || !liste->item(zeile)->isSelected()) {
            const auto auswahl = liste->selectedItems();
            zeile = auswahl.isEmpty() ? -1 : liste->row(auswahl.first());
        }
        if (zeile == 0) {
            m_overallPlaceCheck->setEnabled(false);
            m_sexPlaceCheck->setEnabled(true);
            m_classPlaceCheck->setEnabled(true);
        } else if (zeile == 1 || zeile == 2) {
            m_overallPlaceCheck->setEnabled(true);
            m_classPlaceCheck->setEnabled(true);
            m_sexPlaceCheck->setEnabled(false);
        } else if (zeile > 2) {
            m_overallPlaceCheck->setEnabled(true);
            m_sexPlaceCheck->setEnabled(true);
            m_classPlaceCheck->setEnabled(false);
            if (liste == m_classList)
                m_ceremonyListCheck->setEnabled(true);
        }
    }
    tidyTriStateBoxes();
}

void ResultListDialog::classesChanged() { classSelectionChanged(m_classList); }

void ResultListDialog::specialClassesChanged() { classSelectionChanged(m_specialClassList); }

// Only Qt::Checked counts as on; the grey state left by lockCompleteRecord takes the else branch
// like an unticked box.
void ResultListDialog::completeRecordToggled()
{
    m_filling = true;
    if (m_completeRecordCheck->checkState() == Qt::Checked) {
        showSpecialPage(false);
        m_classList->clear();
        m_competitionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
        selectAll(m_competitionList);
        m_classList->addItem(QStringLiteral("alle Klassen"));
        if (medium() == Drucker || medium() == Csv)
            m_splitTimesCheck->setEnabled(true);
        selectAll(m_classList);
        m_competitionList->setEnabled(false);
        m_classList->setEnabled(false);
        m_okButton->setEnabled(true);
        m_classPlaceCheck->setEnabled(false);
        m_continuousCheck->setCheckState(m_continuousCheck->isEnabled() ? Qt::Checked : Qt::PartiallyChecked);
        m_filling = false;
    } else {
        if (m_kind == ResultListKind::Individual)
            showSpecialPage(true);
        m_competitionList->setEnabled(true);
        m_classList->setEnabled(true);
        m_competitionList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_competitionList->clearSelection();
        if (m_competitionList->count() > 0)
            m_competitionList->setCurrentRow(0);
        m_okButton->setEnabled(false);
        m_filling = false;
        competitionChanged();
    }
    tidyTriStateBoxes();
}

// Teamliste is set before competitionChanged runs, because isTeamSpecialScoring reads it there. A
// scoring whose id is above 1000 sets it; a missing scoring or id clears it. Empty competition
// entries are skipped.
void ResultListDialog::specialScoringChanged()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    m_options.Sonderliste = true;
    m_filling = true;
    m_competitionList->clear();
    const auto s = specialScoring(lines, m_specialScoringBox->currentText());
    m_options.Teamliste = s && s->id && *s->id > 1000;
    if (s)
        for (const QString& w : s->competitions)
            if (!w.isEmpty())
                m_competitionList->addItem(w);
    if (m_competitionList->count() > 0)
        m_competitionList->setCurrentRow(0);
    m_filling = false;
    competitionChanged();
}

// Enables each competition box whose competition has at least the spin value minus one splits,
// counting an unreadable count as 1. With value 4 a box needs 3 splits, so counts 3, -1 and 5
// leave only the second box disabled; value 1 enables every box.
void ResultListDialog::splitIndexChanged()
{
    m_splitIndexEdit->setText(QString::number(m_splitIndexSpin->value()));
    for (int i = 0; i < m_competitionBoxes.size(); ++i) {
        TBitCheckBox* box = m_competitionBoxes.at(i);
        const int splits = m_boxSplits.at(i) < 0 ? 1 : m_boxSplits.at(i);
        enableKeepingTick(box, splits >= m_splitIndexSpin->value() - 1);
    }
}

} // namespace velocan
