#include "registration/ui/event_editor/event_editor.h"

#include "core/event_identity.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"
#include "registration/ui/event_editor/event_editor_age_classes_page.h"
#include "registration/ui/event_editor/event_editor_competitions_page.h"
#include "registration/ui/event_editor/event_editor_header_page.h"
#include "registration/ui/event_editor/event_editor_options_page.h"
#include "registration/ui/event_editor/event_editor_special_scorings_page.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kSaveQuestion
        = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");
    const QString kSaveBeforeOtherEventQuestion
        = QStringLiteral("Die Veranstaltungsdaten im Fenster „Veranstaltungsdaten eingeben“ wurden geändert und sind "
                         "noch nicht gespeichert. Sollen die Änderungen jetzt gespeichert werden?\n\r„Nein“ behält das "
                         "Fenster mit Ihren Änderungen offen.");

    // Page numbers as the page guards know them.
    enum Page { HeaderPage = 0, AgeClassPage = 1, CompetitionPage = 2, SpecialScoringPage = 3, OptionPage = 4 };
} // namespace

EventEditor::EventEditor(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_model(session)
    , m_files(this)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Velocan - Veranstaltungsdaten eingeben"));

    auto* layout = new QVBoxLayout(this);
    m_pageTabs = new QTabWidget(this);
    m_pageTabs->setObjectName(QStringLiteral("TabbedNotebook1"));
    m_header = new EventHeaderPage(m_model, session);
    m_ageClasses = new AgeClassesPage(m_model, session, m_files);
    m_competitions = new CompetitionsPage(m_model, session);
    m_specialScorings = new SpecialScoringsPage(m_model, session);
    m_options = new OptionsPage(m_model, session);
    m_pageTabs->addTab(m_header, QStringLiteral("Veranstaltungsdaten"));
    m_pageTabs->addTab(m_ageClasses, QStringLiteral("Altersklassen"));
    m_pageTabs->addTab(m_competitions, QStringLiteral("Wettbewerbe"));
    m_pageTabs->addTab(m_specialScorings, QStringLiteral("Sonderwertungen"));
    m_pageTabs->addTab(m_options, QStringLiteral("Weitere Optionen"));
    layout->addWidget(m_pageTabs);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_applyButton = new QPushButton(QStringLiteral("&Übernehmen"), this);
    m_applyButton->setObjectName(QStringLiteral("BitBtn1"));
    m_applyButton->setToolTip(QStringLiteral("Daten speichern"));
    m_okButton = new QPushButton(QStringLiteral("&OK"), this);
    m_okButton->setObjectName(QStringLiteral("BitBtn3"));
    m_okButton->setToolTip(QStringLiteral("Speichern und Fenster schließen"));
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_cancelButton->setToolTip(QStringLiteral("Fenster ohne Speichern schließen"));
    for (QPushButton* button : { m_applyButton, m_okButton, m_cancelButton }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_options->setSaveButtons({ m_applyButton, m_okButton });
    m_header->setSaveButtons({ m_applyButton, m_okButton, m_cancelButton });

    connect(m_pageTabs, &QTabWidget::currentChanged, this, [this](int) { pageChanged(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { applyChanges(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { saveAndClose(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    bindEscapeTo(m_cancelButton);
    // Asked before the window closes, also when the event or the program closes; the team-scoring
    // window and the other windows it holds are asked first.
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
    connect(m_ageClasses, &AgeClassesPage::classesImported, m_competitions, &CompetitionsPage::classesImported);

    SetFormDesign(this);
    setUp();
}

EventEditor::~EventEditor() = default;

// ---------------------------------------------------------------------------------------------
// Life cycle

void EventEditor::setUp()
{
    const textfile::Status status = m_model.open(m_header->m_eventDateEdit->date());
    if (!status.ok()) {
        // Without the file there is nothing to edit; the window must not offer to overwrite it.
        m_session.prompter().error(status.message);
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_model.discardChanges();
                close();
            },
            Qt::QueuedConnection);
        return;
    }
    m_header->fill();
    if (m_model.isNewEvent())
        m_ageClasses->clearFields();
    else
        m_competitions->fillCompetitionLists();
}

void EventEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        prepareShow();
}

bool EventEditor::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        windowActivated();
    return QWidget::event(event);
}

void EventEditor::prepareShow()
{
    m_ageClasses->showing();
    m_competitions->showing();
}

void EventEditor::windowActivated()
{
    if (m_pageTabs->currentIndex() == OptionPage)
        m_options->activate();
}

// ---------------------------------------------------------------------------------------------
// Pages

void EventEditor::pageChanged()
{
    if (m_inPageChange)
        return;
    const int page = m_pageTabs->currentIndex();
    const EditResult guard = m_model.definition().checkPage(page);
    int shown = page;
    if (!guard) {
        m_session.sound().warningBeep();
        m_session.prompter().information(guard.message);
        shown = guard.index;
        m_inPageChange = true;
        m_pageTabs->setCurrentIndex(shown);
        m_inPageChange = false;
    }
    enterPage(shown);
}

void EventEditor::enterPage(int page)
{
    switch (page) {
    case AgeClassPage:
        m_ageClasses->showAgeClasses();
        break;
    case CompetitionPage:
        m_competitions->enter();
        break;
    case SpecialScoringPage:
        m_specialScorings->enter();
        break;
    case OptionPage:
        m_options->fill();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Saving and closing

void EventEditor::refuseMissingTimingSystem(bool asNotice)
{
    m_session.sound().warningBeep();
    if (asNotice)
        m_session.prompter().notice(EventEditorModel::missingZeitmesssystemMessage());
    else
        m_session.prompter().information(EventEditorModel::missingZeitmesssystemMessage());
    m_pageTabs->setCurrentIndex(HeaderPage);
    m_header->m_timingSystemBox->setFocus();
}

EventEditor::SaveOutcome EventEditor::save()
{
    // Ranges typed into the grid count even when the focus never left it (a save by its key).
    if (!m_options->commitNumberRanges())
        return SaveOutcome::Refused;
    if (!m_model.hasZeitmesssystem()) {
        refuseMissingTimingSystem(true);
        return SaveOutcome::Refused;
    }
    const EditResult header = m_header->writeHeader();
    if (!header) {
        m_pageTabs->setCurrentIndex(HeaderPage);
        m_header->refuse(header);
        return SaveOutcome::Refused;
    }
    QString path;
    if (m_model.isNewEvent()) {
        path = m_files.choose({ FileDialogRequest::Kind::Save, QString(), m_model.dataFolder(),
            m_model.proposedFileName(), QStringLiteral("Velocan-Teilnehmerdatei (*.vca)"), QStringLiteral("VCA") });
        if (path.isEmpty())
            return SaveOutcome::Cancelled;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditorSaveResult outcome = m_model.save(path);
    QApplication::restoreOverrideCursor();
    if (!outcome.saved) {
        m_session.prompter().error(outcome.error);
        return SaveOutcome::Refused;
    }
    if (!outcome.notice.isEmpty())
        m_session.prompter().information(outcome.notice);
    if (!outcome.loadError.isEmpty())
        m_session.prompter().error(outcome.loadError);
    // A new event saved is the open one now, and the one this window works on.
    EventBinding::rebind(this, m_session.document());
    emit saved();
    return SaveOutcome::Saved;
}

bool EventEditor::StammdatenSpeichern()
{
    const EditResult result = m_model.StammdatenSpeichern();
    if (!result)
        m_session.prompter().error(result.message);
    return result.ok;
}

void EventEditor::saveAndClose()
{
    if (!m_model.hasZeitmesssystem()) {
        refuseMissingTimingSystem(false);
        return;
    }
    // A refused save keeps the window where the refusal put the focus; closing would ask about the
    // changes it could not save and tell the refusal again. A cancelled file dialog closes as the
    // window's close does, with its question.
    if (save() != SaveOutcome::Refused)
        close();
}

void EventEditor::cancel() { close(); }

bool EventEditor::askBeforeClosing()
{
    // The header as typed; a text it cannot take is told by the save that "Ja" starts, not here
    // before the question as well.
    m_header->writeHeader();
    if (!m_model.VeranstaltungGeaendert())
        return true;
    m_session.sound().warningBeep();
    // Asked because another event is to open (a download, a file put at the event's path, "Öffnen"):
    // the question says so, and only "Ja", which saves the changes into the open event, lets the
    // window go; "Nein" and Escape keep it with the changes, and the other event does not open.
    QString reason;
    if (askedByClosingOfAll(this, &reason) && !reason.isEmpty()) {
        if (!m_session.prompter().confirm(
                reason + QStringLiteral("\n\r") + kSaveBeforeOtherEventQuestion, SafeAnswer::No))
            return false;
        return applyChanges();
    }
    switch (m_session.prompter().message(
        kSaveQuestion, MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel)) {
    case MsgResult::No:
        return true;
    case MsgResult::Yes:
        return applyChanges();
    default:
        return false;
    }
}

void EventEditor::closeEvent(QCloseEvent* event)
{
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    // What was not saved ("Nein") goes with the window.
    m_model.discardChanges();
    event->accept();
}

} // namespace velocan
