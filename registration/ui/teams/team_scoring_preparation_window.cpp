#include "registration/ui/teams/team_scoring_preparation_window.h"

#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/results/team_results.h"
#include "core/session.h"
#include "core/team_scoring_blocks.h"
#include "core/ui/common_look.h"
#include "registration/club_renaming.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kNoChoice = QStringLiteral("-- bitte wählen --");
}

TeamScoringPreparationWindow::TeamScoringPreparationWindow(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_files(this)
{
    setObjectName(QStringLiteral("Form37"));
    setWindowTitle(QStringLiteral("Vorbereitung Mannschaftswertung"));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    auto* hint1 = new QLabel(
        QStringLiteral("Bitte löschen Sie die Vereinsangaben, die für die Mannschaftswertung nicht berücksichtigt "
                       "werden sollen, z.B.: \"Volkssport\" oder \"ohne Verein\" ."),
        this);
    hint1->setWordWrap(true);
    auto* hint2 = new QLabel(
        QStringLiteral("Desweiteren können Sie hier noch einmal kontrollieren, ob eventuell Abwei- chungen in den "
                       "Schreibweisen der Vereinsbezeichnungen aufgetreten sind. Diese können Sie hier umbenennen."),
        this);
    hint2->setWordWrap(true);
    layout->addWidget(hint1);
    layout->addWidget(hint2);

    auto* filter = new QGroupBox(QStringLiteral(" Filter "), this);
    auto* filterLayout = new QVBoxLayout(filter);
    ComboBox1 = new QComboBox(filter);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    filterLayout->addWidget(ComboBox1);
    layout->addWidget(filter);

    auto* clubs = new QGroupBox(QStringLiteral(" Vereinsliste "), this);
    auto* clubsLayout = new QVBoxLayout(clubs);
    ListBox1 = new QListWidget(clubs);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Button1 = new QPushButton(QStringLiteral("markierten Verein für ALLE Mannschaftswertungen löschen"), clubs);
    Button1->setObjectName(QStringLiteral("Button1"));
    clubsLayout->addWidget(ListBox1);
    clubsLayout->addWidget(Button1);
    layout->addWidget(clubs);

    auto* rename = new QGroupBox(QStringLiteral(" abweichenden Vereinsnamen umbenennen "), this);
    auto* renameLayout = new QHBoxLayout(rename);
    Edit1 = new QLineEdit(rename);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button4 = new QPushButton(QStringLiteral("abweichenden Vereinsnamen umbenennen"), rename);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setEnabled(false);
    renameLayout->addWidget(Edit1);
    renameLayout->addWidget(Button4);
    layout->addWidget(rename);

    auto* buttons = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("<<  &Zurück"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = new QPushButton(QStringLiteral("&Weiter  >>"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);

    SetFormDesign(this);

    // The filter: each competition with a team scoring once, in section order.
    QStringList names;
    for (const TeamScoringBlock& block : teamscoringblocks::all(m_session.document().Wettkampfdatei())) {
        if (!names.contains(block.competition))
            names.append(block.competition);
    }
    ComboBox1->addItem(kNoChoice);
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();

    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    m_session.client().setTeamScoring(this);
}

TeamScoringPreparationWindow::~TeamScoringPreparationWindow() { m_session.client().setTeamScoring(nullptr); }

void TeamScoringPreparationWindow::listClubs(const QString& scoring)
{
    SharedState& state = m_session.state();
    state.Mannschaftsliste.clear();
    if (scoring.isEmpty()) {
        ListBox1->clear();
        Edit1->clear();
    } else {
        state.Mannschaftsliste = results::MannschaftenErmitteln(m_session.document().Wettkampfdatei(), scoring);
        ListBoxLesen();
    }
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    Button1->setEnabled(false);
}

void TeamScoringPreparationWindow::ComboBox1Change()
{
    listClubs(ComboBox1->currentIndex() <= 0 ? QString() : ComboBox1->currentText());
}

void TeamScoringPreparationWindow::ListBoxLesen()
{
    ListBox1->clear();
    for (const QString& line : std::as_const(m_session.state().Mannschaftsliste))
        ListBox1->addItem(line.mid(line.indexOf(u';') + 1));
    Edit1->clear();
}

QString TeamScoringPreparationWindow::selectedClub() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TeamScoringPreparationWindow::ListBox1Click()
{
    const QString club = selectedClub();
    Button1->setEnabled(!club.isEmpty());
    Edit1->setText(club);
    Button4->setEnabled(!club.isEmpty());
}

void TeamScoringPreparationWindow::Button1Click()
{
    if (!m_session.prompter().confirm(
            QStringLiteral("Der markierte Verein wird für ALLE Mannschaftswertungen gelöscht.\n\rMöchten Sie den "
                           "gewählten Verein wirklich löschen?")))
        return;
    const QString club = selectedClub();
    if (club.isEmpty())
        return;
    m_vereinLoeschAnfrage.ClientID = m_session.client().ClientID();
    m_vereinLoeschAnfrage.Befehl = commands::LoescheVerein.toString();
    m_vereinLoeschAnfrage.Vorname = ComboBox1->currentText().left(40);
    m_vereinLoeschAnfrage.Name = club.left(40);
    m_vereinLoeschAnfrage.setListentext(QString());
    // The window does not wait: the server's reply lists the clubs again (clubExcluded).
    m_session.client().send(m_vereinLoeschAnfrage);
}

void TeamScoringPreparationWindow::clubExcluded(const QString& scoring)
{
    m_session.state().Mannschaftsliste = results::MannschaftenErmitteln(m_session.document().Wettkampfdatei(), scoring);
    ListBoxLesen();
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    Button1->setEnabled(false);
}

void TeamScoringPreparationWindow::makeSafetyCopy()
{
    const QString current = m_session.document().WettkampfDateiName();
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("Veranstaltungsdatei kopieren");
    request.folder = QFileInfo(current).absolutePath();
    request.proposedName = QStringLiteral("Kopie von ") + QFileInfo(current).fileName();
    request.filter = QStringLiteral("Velocan - Veranstaltungsdatei (*.vca)");
    request.defaultSuffix = QStringLiteral("VCA");
    const QString target = m_files.choose(request);
    if (target.isEmpty())
        return;
    // The dialog asked before overwriting; QFile::copy does not overwrite by itself.
    if (QFile::exists(target))
        QFile::remove(target);
    if (!QFile::copy(current, target))
        m_session.prompter().error(QStringLiteral("Die Sicherheitskopie konnte nicht angelegt werden."));
}

void TeamScoringPreparationWindow::Button4Click()
{
    Prompter& prompter = m_session.prompter();
    if (!prompter.confirm(QStringLiteral(
            "Bitte beachten Sie, dass während der Bearbeitung der Vereinsnamen an keiner weiteren\n\rWorkstation Daten "
            "erfasst werden dürfen. Andernfalls können Daten verloren gehen.\n\r\n\r                                "
            "       Möchten Sie fortfahren?")))
        return;
    if (prompter.confirm(QStringLiteral(
            "Möchten Sie vor dem Umbenennen von Vereinen eine\n\rSicherheitskopie Ihrer Veranstaltung anlegen?")))
        makeSafetyCopy();

    const QString oldName = selectedClub();
    const QString newName = Edit1->text();
    if (const QString reason = clubrenaming::checkNewName(newName); !reason.isEmpty()) {
        prompter.error(reason);
        return;
    }
    ProgressBar1->setMaximum(1);
    if (oldName.isEmpty()) {
        renameAnswered(newName);
        return;
    }
    // Every competition. The server renames, saves the event file and tells every station, so the
    // rename is neither lost with this station's memory nor overwritten by the server's next save.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Button4->setEnabled(false);
    const NetzAnfrage request = clubrenaming::renameRequest(m_session.client().ClientID(), QString(), oldName, newName);
    QPointer<TeamScoringPreparationWindow> self(this);
    m_session.client().sendAndAwait(
        request, clubrenaming::kReplyTimeoutMs, [self, newName](std::optional<NetzAntwort> reply) {
            QApplication::restoreOverrideCursor();
            if (!self)
                return;
            Prompter& notices = self->m_session.prompter();
            if (!reply)
                notices.error(
                    QStringLiteral("Der Server hat nicht geantwortet. Die Vereinsnamen wurden nicht geändert."));
            else if (const QString error = clubrenaming::adoptRename(self->m_session); !error.isEmpty())
                notices.error(error);
            self->ProgressBar1->setValue(1);
            self->renameAnswered(newName);
        });
}

void TeamScoringPreparationWindow::renameAnswered(const QString& newName)
{
    ComboBox1Change();
    ListBox1->setFocus();
    const QList<QListWidgetItem*> found = ListBox1->findItems(newName, Qt::MatchExactly);
    if (!found.isEmpty())
        ListBox1->setCurrentItem(found.first());
    Button4->setEnabled(false);
    ProgressBar1->setValue(0);
}

void TeamScoringPreparationWindow::Button2Click() { accept(); }

void TeamScoringPreparationWindow::Button3Click() { reject(); }

} // namespace velocan
