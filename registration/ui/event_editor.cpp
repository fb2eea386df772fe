/*
 * Hosts the event editor window, where five tab pages share one editor model built from the
 * session and a button row saves, saves and closes, or cancels. The constructor builds the pages
 * and their wiring, then FormCreate opens the model and fills the pages. If opening fails, the
 * window discards changes and closes on a later event-loop turn. Switching tabs asks the model's
 * page guard first and may send the user to the page the guard names instead. Saving checks the
 * number ranges, the timing system and the header before it writes, and only a new event asks for
 * a file path. Closing with changes asks whether to save.
 */
#include "registration/ui/event_editor.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"
#include "registration/ui/event_editor_age_classes_page.h"
#include "registration/ui/event_editor_competitions_page.h"
#include "registration/ui/event_editor_header_page.h"
#include "registration/ui/event_editor_options_page.h"
#include "registration/ui/event_editor_special_scorings_page.h"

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
    // closeEvent asks this whenever the model reports that the event was changed.
    const QString kSaveQuestion
        = QStringLiteral("Die Veranstaltungsdaten wurden geändert. Sollen die Änderungen gespeichert werden?");

    // Page numbers as the page guards know them.
    enum Page { HeaderPage = 0, AgeClassPage = 1, CompetitionPage = 2, SpecialScoringPage = 3, OptionPage = 4 };
} // namespace

TForm6::TForm6(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_model(session)
    , m_files(this)
{
    // The window deletes itself once it closes, so nothing may keep using it after close() has
    // been accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Velocan - Veranstaltungsdaten eingeben"));

    auto* layout = new QVBoxLayout(this);
    TabbedNotebook1 = new QTabWidget(this);
    TabbedNotebook1->setObjectName(QStringLiteral("TabbedNotebook1"));
    // Every page works on the same m_model, so what one page writes is seen by the others and by
    // the save.
    m_header = new EventHeaderPage(m_model, session);
    // Only the age-class page also gets m_files, the chooser that BitBtn1Click uses for a new
    // event's path.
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
    // None of the three buttons becomes an auto-default button, so Enter pressed in a field is not
    // taken as a click.
    for (QPushButton* button : { BitBtn1, BitBtn3, BitBtn2 }) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // The options page receives the two saving buttons, but not the cancel button.
    m_options->setSaveButtons({ BitBtn1, BitBtn3 });

    // Any tab change, whether by the user or by setCurrentIndex, emits currentChanged and reaches
    // TabbedNotebook1Click.
    connect(TabbedNotebook1, &QTabWidget::currentChanged, this, [this](int) { TabbedNotebook1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Escape acts like Abbruch, so it also goes through closeEvent and its save question.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { BitBtn2Click(); });
    // Classes imported on the age-class page are passed straight on to the competitions page.
    connect(m_ageClasses, &AgeClassesPage::classesImported, m_competitions, &CompetitionsPage::classesImported);

    // FormCreate runs last, after the design is applied and all pages exist, because it fills
    // them.
    SetFormDesign(this);
    FormCreate();
}

TForm6::~TForm6() = default;

// ---------------------------------------------------------------------------------------------
// Life cycle

void TForm6::FormCreate()
{
    // The model is opened with the date in the header page's date picker, read before any page has
    // been filled.
    const textfile::Status status = m_model.open(m_header->DateTimePicker1->date());
    if (!status.ok()) {
        // Without the file there is nothing to edit; the window must not offer to overwrite it.
        m_session.prompter().error(status.message);
        // The close is queued because FormCreate still runs inside the constructor; discardChanges
        // runs before close(), which goes through closeEvent and its change check.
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
    // A new event starts with empty age-class fields, while an existing event gets its competition
    // lists filled.
    if (m_model.isNewEvent())
        m_ageClasses->clearFields();
    else
        m_competitions->fillCompetitionLists();
}

void TForm6::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored; only a show requested by the program runs FormShow.
    if (!event->spontaneous())
        FormShow();
}

bool TForm6::event(QEvent* event)
{
    // Each activation of the window refreshes the options page, but only while that page is the
    // current tab.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TForm6::FormShow()
{
    m_ageClasses->showing();
    m_competitions->showing();
}

void TForm6::FormActivate()
{
    if (TabbedNotebook1->currentIndex() == OptionPage)
        m_options->activate();
}

// ---------------------------------------------------------------------------------------------
// Pages

void TForm6::TabbedNotebook1Click()
{
    // This flag is set while the guard moves the tab back, so the resulting currentChanged does
    // not run the guard a second time.
    if (m_inPageChange)
        return;
    const int page = TabbedNotebook1->currentIndex();
    // The guard decides whether the page may be entered; a refusal carries a message and, in
    // index, the page to show instead. For example, page 2 refused with index 1 shows the
    // age-class page.
    const EditResult guard = m_model.definition().checkPage(page);
    int shown = page;
    if (!guard) {
        m_session.sound().warningBeep();
        m_session.prompter().information(guard.message);
        shown = guard.index;
        // setCurrentIndex emits currentChanged synchronously back into this method, so the flag is
        // raised only around that call.
        m_inPageChange = true;
        TabbedNotebook1->setCurrentIndex(shown);
        m_inPageChange = false;
    }
    // The page that is actually shown is entered, which is not always the one that was clicked.
    enterPage(shown);
}

void TForm6::enterPage(int page)
{
    // The header page has no case here and needs nothing when it is entered.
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

void TForm6::refuseMissingTimingSystem(bool asNotice)
{
    // asNotice chooses a notice when the save comes from Übernehmen and an information message
    // when it comes from OK. Either way, the user lands on the header page with the focus on
    // ComboBox2.
    m_session.sound().warningBeep();
    if (asNotice)
        m_session.prompter().notice(EventEditorModel::missingZeitmesssystemMessage());
    else
        m_session.prompter().information(EventEditorModel::missingZeitmesssystemMessage());
    TabbedNotebook1->setCurrentIndex(HeaderPage);
    m_header->ComboBox2->setFocus();
}

// Returns true only when the model saved. The checks run in order, so a failed check stops before
// any file dialog opens or any file is written.
bool TForm6::BitBtn1Click()
{
    // Ranges typed into the grid count even when the focus never left it (a save by its key).
    if (!m_options->commitNumberRanges())
        return false;
    if (!m_model.hasZeitmesssystem()) {
        refuseMissingTimingSystem(true);
        return false;
    }
    // writeHeader moves the header fields into the model; a refusal shows the header page so the
    // user can correct the field.
    const EditResult header = m_header->writeHeader();
    if (!header) {
        m_session.prompter().error(header.message);
        TabbedNotebook1->setCurrentIndex(HeaderPage);
        return false;
    }
    QString path;
    // Only a new event asks for a path, and an existing event passes an empty path to save.
    // Cancelling the dialog returns false, which makes closeEvent keep the window open.
    if (m_model.isNewEvent()) {
        path = m_files.choose({ FileDialogRequest::Kind::Save, QString(), m_model.dataFolder(),
            m_model.proposedFileName(), QStringLiteral("Velocan-Teilnehmerdatei (*.vca)"), QStringLiteral("VCA") });
        if (path.isEmpty())
            return false;
    }
    // The wait cursor is restored right after save and before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const EditorSaveResult saved = m_model.save(path);
    QApplication::restoreOverrideCursor();
    if (!saved.saved) {
        m_session.prompter().error(saved.error);
        return false;
    }
    // A save can succeed while loading the file afterwards reports an error. That error is shown,
    // but the save still counts and gespeichert is emitted.
    if (!saved.loadError.isEmpty())
        m_session.prompter().error(saved.loadError);
    emit gespeichert();
    return true;
}

bool TForm6::StammdatenSpeichern()
{
    // Writes through the model, shows any refusal here and returns only the ok flag.
    const EditResult result = m_model.StammdatenSpeichern();
    if (!result)
        m_session.prompter().error(result.message);
    return result.ok;
}

void TForm6::BitBtn3Click()
{
    // This is checked here as well, so a missing timing system gives the information message
    // rather than the notice that BitBtn1Click would use.
    if (!m_model.hasZeitmesssystem()) {
        refuseMissingTimingSystem(false);
        return;
    }
    // The save result is ignored and close() follows; closeEvent asks again if the model still
    // reports changes.
    BitBtn1Click();
    close();
}

void TForm6::BitBtn2Click() { close(); }

void TForm6::closeEvent(QCloseEvent* event)
{
    // Edit1Exit runs first, so text still being edited in the first header field reaches the model
    // before the change check.
    m_header->Edit1Exit();
    if (!m_model.VeranstaltungGeaendert()) {
        event->accept();
        return;
    }
    m_session.sound().warningBeep();
    // Yes closes only if the save succeeds, No discards the changes and closes, and Cancel or any
    // other answer keeps the window open.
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

void TForm6::Edit1Exit() { m_header->Edit1Exit(); }
// These handlers forward to the page that owns the named control, so the old handler names stay
// callable on the window.
void TForm6::ComboBox2Change() { m_header->ComboBox2Change(); }
void TForm6::ListBox1Lesen() { m_ageClasses->ListBox1Lesen(); }
void TForm6::ListBox1Click() { m_ageClasses->ListBox1Click(); }
void TForm6::Button1Click() { m_ageClasses->Button1Click(); }
void TForm6::Button3Click() { m_ageClasses->Button3Click(); }
void TForm6::Button15Click() { m_ageClasses->Button15Click(); }
void TForm6::Button8Click() { m_ageClasses->Button8Click(); }
void TForm6::BitBtn8Click() { m_ageClasses->BitBtn8Click(); }
void TForm6::BitBtn9Click() { m_ageClasses->BitBtn9Click(); }
void TForm6::ListBox2Click() { m_competitions->ListBox2Click(); }
void TForm6::ListBox3Click() { m_competitions->ListBox3Click(); }
void TForm6::Button2Click() { m_competitions->Button2Click(); }
void TForm6::Button12Click() { m_competitions->Button12Click(); }
void TForm6::Button10Click() { m_competitions->Button10Click(); }
void TForm6::Button7Click() { m_competitions->Button7Click(); }
void TForm6::Button9Click() { m_competitions->Button9Click(); }
void TForm6::BitBtn6Click() { m_competitions->BitBtn6Click(); }
void TForm6::BitBtn7Click() { m_competitions->BitBtn7Click(); }
void TForm6::Button4Click() { m_competitions->Button4Click(); }
void TForm6::ListBox5Lesen() { m_competitions->ListBox5Lesen(); }
void TForm6::BitCheckBox1Click() { m_options->BitCheckBox1Click(); }
void TForm6::BitCheckBox2Click() { m_options->BitCheckBox2Click(); }
void TForm6::BitCheckBox3Click() { m_options->BitCheckBox3Click(); }
void TForm6::BitCheckBox4Click() { m_options->BitCheckBox4Click(); }
void TForm6::BitCheckBox5Click() { m_options->BitCheckBox5Click(); }
void TForm6::Edit8Change() { m_options->Edit8Change(); }
void TForm6::Edit7Exit() { m_options->Edit7Exit(); }
void TForm6::UpDown1Click() { m_options->UpDown1Click(); }
bool TForm6::StringAlignGrid1Exit() { return m_options->StringAlignGrid1Exit(); }
void TForm6::Button5Click() { m_options->Button5Click(); }
void TForm6::ListBox6Click() { m_specialScorings->ListBox6Click(); }
void TForm6::Button11Click() { m_specialScorings->Button11Click(); }
void TForm6::RadioGroup2Click() { m_specialScorings->RadioGroup2Click(); }
void TForm6::Button6Click() { m_specialScorings->Button6Click(); }
void TForm6::BitBtn5Click() { m_specialScorings->BitBtn5Click(); }
void TForm6::ListBox6DblClick() { m_specialScorings->ListBox6DblClick(); }
void TForm6::BitBtn4Click() { m_specialScorings->BitBtn4Click(); }

} // namespace velocan
