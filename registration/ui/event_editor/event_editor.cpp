#include "registration/ui/event_editor/event_editor.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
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
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kSaveQuestion
        = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");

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
    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    m_header = new EventHeaderPage(m_model, session);
    m_ageClasses = new AgeClassesPage(m_model, session, m_files);
    m_competitions = new CompetitionsPage(m_model, session);
    m_specialScorings = new SpecialScoringsPage(m_model, session);
    m_options = new OptionsPage(m_model, session);
    TabbedNotebook1->addTab(m_header, QStringLiteral("Veranstaltungsdaten"));
    TabbedNotebook1->addTab(m_ageClasses, QStringLiteral("Altersklassen"));
    TabbedNotebook1->addTab(m_competitions, QStringLiteral("Wettbewerbe"));
    TabbedNotebook1->addTab(m_specialScorings, QStringLiteral("Sonderwertungen"));
    TabbedNotebook1->addTab(m_options, QStringLiteral("Weitere Optionen"));
    layout->addWidget(TabbedNotebook1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("&Übernehmen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Daten speichern"));
    BitBtn3 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("Speichern und Fenster schließen"));
    BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Fenster ohne Speichern schließen"));
    for (QPushButton* button : { BitBtn1, BitBtn3, BitBtn2 }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_options->setSaveButtons({ BitBtn1, BitBtn3 });

    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, [this](int) { TabbedNotebook1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { BitBtn2Click(); });
    connect(m_ageClasses, &AgeClassesPage::classesImported, m_competitions, &CompetitionsPage::classesImported);

    SetFormDesign(this);
    FormCreate();
}

EventEditor::~EventEditor() = default;

// ---------------------------------------------------------------------------------------------
// Life cycle

void EventEditor::FormCreate()
{
    const textfile::Status status = m_model.open(m_header->DateTimePicker1->date());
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
        FormShow();
}

bool EventEditor::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void EventEditor::FormShow()
{
    m_ageClasses->showing();
    m_competitions->showing();
}

void EventEditor::FormActivate()
{
    if (TabbedNotebook1->currentIndex() == OptionPage)
        m_options->activate();
}

// ---------------------------------------------------------------------------------------------
// Pages

void EventEditor::TabbedNotebook1Click()
{
    if (m_inPageChange)
        return;
    const int page = TabbedNotebook1->currentIndex();
    const EditResult guard = m_model.definition().checkPage(page);
    int shown = page;
    if (!guard) {
        m_session.sound().warningBeep();
        m_session.prompter().information(guard.message);
        shown = guard.index;
        m_inPageChange = true;
        TabbedNotebook1->setCurrentIndex(shown);
        m_inPageChange = false;
    }
    enterPage(shown);
}

void EventEditor::enterPage(int page)
{
    switch (page) {
    case AgeClassPage:
        m_ageClasses->ListBox1Lesen();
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
    TabbedNotebook1->setCurrentIndex(HeaderPage);
    m_header->ComboBox2->setFocus();
}

bool EventEditor::BitBtn1Click()
{
    // Ranges typed into the grid count even when the focus never left it (a save by its key).
    if (!m_options->commitNumberRanges())
        return false;
    if (!m_model.hasZeitmesssystem()) {
        refuseMissingTimingSystem(true);
        return false;
    }
    const EditResult header = m_header->writeHeader();
    if (!header) {
        m_session.prompter().error(header.message);
        TabbedNotebook1->setCurrentIndex(HeaderPage);
        return false;
    }
    QString path;
    if (m_model.isNewEvent()) {
        path = m_files.choose({ FileDialogRequest::Kind::Save, QString(), m_model.dataFolder(),
            m_model.proposedFileName(), QStringLiteral("Velocan-Teilnehmerdatei (*.vca)"), QStringLiteral("VCA") });
        if (path.isEmpty())
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditorSaveResult saved = m_model.save(path);
    QApplication::restoreOverrideCursor();
    if (!saved.saved) {
        m_session.prompter().error(saved.error);
        return false;
    }
    if (!saved.loadError.isEmpty())
        m_session.prompter().error(saved.loadError);
    emit gespeichert();
    return true;
}

bool EventEditor::StammdatenSpeichern()
{
    const EditResult result = m_model.StammdatenSpeichern();
    if (!result)
        m_session.prompter().error(result.message);
    return result.ok;
}

void EventEditor::BitBtn3Click()
{
    if (!m_model.hasZeitmesssystem()) {
        refuseMissingTimingSystem(false);
        return;
    }
    BitBtn1Click();
    close();
}

void EventEditor::BitBtn2Click() { close(); }

void EventEditor::closeEvent(QCloseEvent* event)
{
    m_header->Edit1Exit();
    if (!m_model.VeranstaltungGeaendert()) {
        event->accept();
        return;
    }
    m_session.sound().warningBeep();
    switch (m_session.prompter().message(kSaveQuestion, MsgType::Confirmation, MsgButtons::YesNoCancel)) {
    case MsgResult::No:
        m_model.discardChanges();
        event->accept();
        return;
    case MsgResult::Yes:
        if (BitBtn1Click())
            event->accept();
        else
            event->ignore();
        return;
    default:
        event->ignore();
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Handlers of the pages

void EventEditor::Edit1Exit() { m_header->Edit1Exit(); }
void EventEditor::ComboBox2Change() { m_header->ComboBox2Change(); }
void EventEditor::ListBox1Lesen() { m_ageClasses->ListBox1Lesen(); }
void EventEditor::ListBox1Click() { m_ageClasses->ListBox1Click(); }
void EventEditor::Button1Click() { m_ageClasses->Button1Click(); }
void EventEditor::Button3Click() { m_ageClasses->Button3Click(); }
void EventEditor::Button15Click() { m_ageClasses->Button15Click(); }
void EventEditor::Button8Click() { m_ageClasses->Button8Click(); }
void EventEditor::BitBtn8Click() { m_ageClasses->BitBtn8Click(); }
void EventEditor::BitBtn9Click() { m_ageClasses->BitBtn9Click(); }
void EventEditor::ListBox2Click() { m_competitions->ListBox2Click(); }
void EventEditor::ListBox3Click() { m_competitions->ListBox3Click(); }
void EventEditor::Button2Click() { m_competitions->Button2Click(); }
void EventEditor::Button12Click() { m_competitions->Button12Click(); }
void EventEditor::Button10Click() { m_competitions->Button10Click(); }
void EventEditor::Button7Click() { m_competitions->Button7Click(); }
void EventEditor::Button9Click() { m_competitions->Button9Click(); }
void EventEditor::BitBtn6Click() { m_competitions->BitBtn6Click(); }
void EventEditor::BitBtn7Click() { m_competitions->BitBtn7Click(); }
void EventEditor::Button4Click() { m_competitions->Button4Click(); }
void EventEditor::ListBox5Lesen() { m_competitions->ListBox5Lesen(); }
void EventEditor::BitCheckBox1Click() { m_options->BitCheckBox1Click(); }
void EventEditor::BitCheckBox2Click() { m_options->BitCheckBox2Click(); }
void EventEditor::BitCheckBox3Click() { m_options->BitCheckBox3Click(); }
void EventEditor::BitCheckBox4Click() { m_options->BitCheckBox4Click(); }
void EventEditor::BitCheckBox5Click() { m_options->BitCheckBox5Click(); }
void EventEditor::Edit8Change() { m_options->Edit8Change(); }
void EventEditor::Edit7Exit() { m_options->Edit7Exit(); }
void EventEditor::UpDown1Click() { m_options->UpDown1Click(); }
bool EventEditor::StringAlignGrid1Exit() { return m_options->StringAlignGrid1Exit(); }
void EventEditor::Button5Click() { m_options->Button5Click(); }
void EventEditor::ListBox6Click() { m_specialScorings->ListBox6Click(); }
void EventEditor::Button11Click() { m_specialScorings->Button11Click(); }
void EventEditor::RadioGroup2Click() { m_specialScorings->RadioGroup2Click(); }
void EventEditor::Button6Click() { m_specialScorings->Button6Click(); }
void EventEditor::BitBtn5Click() { m_specialScorings->BitBtn5Click(); }
void EventEditor::ListBox6DblClick() { m_specialScorings->ListBox6DblClick(); }
void EventEditor::BitBtn4Click() { m_specialScorings->BitBtn4Click(); }

} // namespace velocan
