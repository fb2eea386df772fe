#include "capture/ui/manual/manual_entry_window.h"

#include <algorithm>

#include "capture/ui/manual/manual_entry_dialogs.h"
#include "core/controls/blind_entry.h"
#include "core/controls/named.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/teilnehmerzeile.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velocan {

using namespace manualentry;

namespace {
    const QString kNoStopwatch
        = QStringLiteral("Es l\u00E4uft keine Stoppuhr mit, deshalb k\u00F6nnen auch keine Ergebnisse erfasst werden.");
    const QString kNoStopwatchForSpeaker
        = QStringLiteral("Es l\u00E4uft keine Stoppuhr mit, deshalb kann auch keine Laufzeit angezeigt werden.");
    const QString kNotFoundForErrorList
        = QStringLiteral("Der gesuchte Teilnehmer konnte nicht gefunden werden und wurde deshalb in die Fehlerliste "
                         "eingef\u00FCgt.\n\rDiese k\u00F6nnen Sie anschlie\u00DFend manuell bearbeiten.");
    const QString kNotFound = QStringLiteral("Der gesuchte Teilnehmer konnte nicht gefunden werden.");
    const QString kUnknownRunner = QStringLiteral("Teilnehmer nicht gefunden");
    const QString kNoStartNumber
        = QStringLiteral("Sie m\u00FCssen angeben, f\u00FCr welche Startnummer die Zeit gestoppt werden soll.");

    QString caption(ManualEntryWindow::Modus m, NetworkRole netzmodus)
    {
        switch (m) {
        case ManualEntryWindow::Modus::Manuell:
            return QStringLiteral("Ergebnis manuell erfassen");
        case ManualEntryWindow::Modus::TechnischeStoppuhr:
        case ManualEntryWindow::Modus::ManuelleStoppuhr:
            return QStringLiteral("Zieleinlauferfassung");
        case ManualEntryWindow::Modus::Sprecher:
            return netzmodus == NetworkRole::Einzelplatz ? QStringLiteral("Sprecherinformationssystem - Einzelplatz")
                                                         : QStringLiteral("Sprecherinformationssystem - Netzwerk");
        }
        return {};
    }
}

ManualEntryWindow::ManualEntryWindow(Session& session, Modus mode, QWidget* parent, const StopwatchClock* clock)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_mode(mode)
    , m_ownClock(clock ? nullptr : std::make_unique<SystemStopwatchClock>())
{
    setObjectName(QStringLiteral("Form14"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Asked by every close (Escape and "&Abbruch" close the window), also by the closing of the
    // event or the program before any window closes: first a result typed and not sent, then what
    // the entry holds.
    addCloseQuestion(this, [this] {
        return !typedRecord() || m_session.prompter().confirm(dropTypedInputQuestion(this), SafeAnswer::No);
    });
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
    setWindowTitle(caption(mode, session.state().Netzmodus));
    m_entry = new ManualEntry(session, mode, clock ? *clock : *m_ownClock, this);
    buildWidgets();
    m_typedResult.setAreas({ m_performanceGroup });
    SetFormDesign(this);
    connectEntry();
    // While it is shown, what the program says on its own stands in its notices, not in a box.
    session.programNotices().claim(this, [this](const QString& text, bool warning) { tell(text, warning); },
        { [this](const QString& text, std::function<void(bool)> answered) {
             return m_notices->ask(text, std::move(answered));
         },
            [this](int id) { m_notices->withdraw(id); } });

    m_wholeSecondsCheck->setChecked(session.settings().get(keys::Zeit::OnlySec));
    m_eventLabel->setText(veranstaltungsname(m_entry->eventLines()));
    m_firstMask = ErsteErfassungsmaske(m_entry->eventLines()).value_or(1);
    // An event file that could not be read, and what an earlier window of this event left, are
    // named in the window: the first keys typed go to the number field, not to a box.
    for (const QString& text : m_entry->openingNotices())
        tell(text, text != m_entry->takenOver());
    for (const ManualEntry::OpeningQuestion& q : m_entry->openingQuestions())
        m_notices->ask(q.text, q.answer);
    updateErrorCount();

    if (m_mode == Modus::Sprecher) {
        m_ranking = new SpeakerRanking(this);
        const bool einzelplatz = session.state().Netzmodus == NetworkRole::Einzelplatz;
        m_ranking->setVorlaeufigeBehalten(einzelplatz);
        // The ranking follows the event in memory; stored results come in through its change signal.
        m_ranking->follow(session.document());
        if (einzelplatz)
            m_eventLabel->setText(QStringLiteral("Sie m\u00FCssen alle Zeiten selbst stoppen !"));
    }
    arrange();
    if (m_mode == Modus::Manuell && m_firstMask > 2) {
        const QString vrz = QFileInfo(session.document().WettkampfDateiName()).path() + u'/'
            + QFileInfo(session.document().WettkampfDateiName()).completeBaseName() + QStringLiteral(".vrz");
        if (QFileInfo(vrz).size() >= 104) {
            // The answer to opening the window, which then closes: nothing is taken in yet.
            session.prompter().notice(
                QStringLiteral("Sie haben bereits Ergebnisse \u00FCber den Men\u00FCpunkt<br /><b><i>Runden- und "
                               "Restmetererfassung</i></b><br />eingegeben<br /><br />Eine Ergebniserfassung oder "
                               "-korrektur ist deshalb auch nur \u00FCber diesen Men\u00FCpunkt m\u00F6glich."));
            QTimer::singleShot(0, this, &QWidget::close);
        }
    }
    if (m_mode != Modus::Manuell)
        openStopwatch();
    showStopwatchMode();
    m_startNumberEdit->setFocus();
}

ManualEntryWindow::~ManualEntryWindow() = default;

void ManualEntryWindow::connectEntry()
{
    connect(m_entry, &ManualEntry::told, this, &ManualEntryWindow::tell);
    connect(m_entry, &ManualEntry::errorListChanged, this, &ManualEntryWindow::updateErrorCount);
    connect(m_entry, &ManualEntry::confirmed, this, &ManualEntryWindow::confirmed);
    connect(m_entry, &ManualEntry::notStored, this, &ManualEntryWindow::notStored);
    connect(m_entry, &ManualEntry::settledLate, this, [this](const QString& nr, const QString& text, bool stored) {
        if (m_errorListDialog)
            m_errorListDialog->resultSettledLate(nr, text, stored);
    });
    connectStopwatch();
    connectOverwriteQuestions();
}

void ManualEntryWindow::tell(const QString& text, bool warning)
{
    if (warning)
        m_session.sound().warningBeep();
    m_notices->add(text);
}

void ManualEntryWindow::buildWidgets()
{
    m_eventLabel = named(new QLabel(this), "Panel1");
    // Digits only: any other key is refused in its place, and a number holding one is not found.
    m_startNumberEdit = named(new DigitField(this), "Edit5");
    m_startNumberEdit->setSound(&m_session.sound());
    m_startNumberEdit->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: #800000; }"));
    m_startNumberEdit->installEventFilter(this);
    m_searchButton = named(new QPushButton(QStringLiteral("Suchen"), this), "BitBtn3");
    m_searchButton->setToolTip(QStringLiteral("Teilnehmer suchen"));
    m_stopTimeButton = named(new QPushButton(QStringLiteral("&Zeit einstoppen"), this), "Button5");

    m_participantGroup = named(new QGroupBox(QStringLiteral(" Teilnehmer "), this), "GroupTeilnehmer");
    m_startNumberLabel = named(new QLabel(m_participantGroup), "LabelStartnummer");
    m_startNumberLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_nameLabel = named(new QLabel(m_participantGroup), "LabelName");
    m_clubLabel = named(new QLabel(m_participantGroup), "LabelVerein");
    m_ageClassLabel = named(new QLabel(m_participantGroup), "LabelAltersklasse");
    m_competitionLabel = named(new QLabel(m_participantGroup), "LabelWettbewerb");
    m_resultLabel = named(new QLabel(m_participantGroup), "LabelErgebnis");
    m_resultLabel->setStyleSheet(QStringLiteral("color: red; font-size: 20pt;"));
    auto* tl = new QVBoxLayout(m_participantGroup);
    for (QLabel* l :
        { m_startNumberLabel, m_nameLabel, m_clubLabel, m_ageClassLabel, m_competitionLabel, m_resultLabel })
        tl->addWidget(l);

    m_performanceGroup = named(new QGroupBox(QStringLiteral(" Leistung "), this), "GroupLeistung");
    m_resultEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), m_performanceGroup);
    m_resultEdit->setSound(&m_session.sound());
    m_resultEdit->setEnabled(false);
    m_unitLabel = named(new QLabel(m_performanceGroup), "LabelEinheit");
    auto* ll = new QHBoxLayout(m_performanceGroup);
    ll->addWidget(m_resultEdit);
    ll->addWidget(m_unitLabel);
    m_resultEdit->installEventFilter(this);

    m_saveButton = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    m_saveButton->setToolTip(QStringLiteral("Laufzeit f\u00FCr Teilnehmer speichern"));
    m_saveButton->setEnabled(false);
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    m_specialGroup = named(new QGroupBox(QStringLiteral(" Sonderfunktionen "), this), "GroupSonderfunktionen");
    m_annulButton = named(new QPushButton(m_specialGroup), "Button1");
    m_annulButton->setEnabled(false);
    m_wholeSecondsCheck
        = named(new QCheckBox(QStringLiteral("Erfasse nur ganze Sekunden"), m_specialGroup), "BitCheckBox1");
    m_singleModeButton
        = named(new QPushButton(QStringLiteral("Uhr im Single - &Modus starten"), m_specialGroup), "Button2");
    m_singleModeButton->setToolTip(QStringLiteral(
        "Startet die Stoppuhr ohne Synchronisation mit einer anderen, bereits laufenden Velocan - Stoppuhr"));
    m_synchroniseButton
        = named(new QPushButton(QStringLiteral("&Uhr starten + synchronisieren"), m_specialGroup), "Button3");
    m_synchroniseButton->setToolTip(
        QStringLiteral("Startet die Stoppuhr und synchronisiert ggf. mit der offiziellen Velocan - "
                       "Stoppuhr (wenn diese gestartet ist)"));
    auto* sl = new QVBoxLayout(m_specialGroup);
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_annulButton, m_wholeSecondsCheck, m_singleModeButton, m_synchroniseButton })
        sl->addWidget(w);

    m_errorGroup = named(new QGroupBox(QStringLiteral(" nicht gefundene Startnummern "), this), "GroupFehler");
    m_errorCountLabel = named(new QLabel(m_errorGroup), "LabelFehlerAnzahl");
    m_errorListButton = named(new QPushButton(QStringLiteral("&Fehlerliste bearbeiten"), m_errorGroup), "Button4");
    m_errorListButton->setEnabled(false);
    auto* fl = new QVBoxLayout(m_errorGroup);
    fl->addWidget(m_errorCountLabel);
    fl->addWidget(m_errorListButton);

    m_runTimeGroup = named(new QGroupBox(QStringLiteral(" aktuelle Laufzeit "), this), "GroupLaufzeit");
    m_runTimeLabel = named(new QLabel(QStringLiteral("0:00:00,0"), m_runTimeGroup), "LabelLaufzeit");
    m_runTimeLabel->setStyleSheet(QStringLiteral("color: red; font-size: 24pt;"));
    (new QVBoxLayout(m_runTimeGroup))->addWidget(m_runTimeLabel);

    m_backupGroup = named(new QGroupBox(QStringLiteral(" Sicherung Zeitstoppung "), this), "GroupSicherung");
    m_resumeButton = named(new QPushButton(QStringLiteral("Laden und Uhr starten"), m_backupGroup), "Button6");
    m_resumeButton->setToolTip(QStringLiteral("Setzt eine fr\u00FChere Zeitstoppung fort."));
    (new QVBoxLayout(m_backupGroup))->addWidget(m_resumeButton);

    m_rankingGrid = named(new QTableWidget(0, 4, this), "StringGrid1");
    m_rankingGrid->setHorizontalHeaderLabels(
        { QStringLiteral("AK"), QStringLiteral("Gesamt"), QStringLiteral("  Name"), QStringLiteral("  Vorname") });
    m_rankingGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rankingGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rankingGrid->verticalHeader()->hide();
    // The two place columns are narrow, so the names stand in view beside them.
    m_rankingGrid->setColumnWidth(0, 40);
    m_rankingGrid->setColumnWidth(1, 52);
    // Before the first runner the headers show whole, and the window has room for the names.
    look::fitGridToColumns(m_rankingGrid);

    m_notices = new NoticeList(this);
    // Room for a notice of several lines once one comes (more scroll): the lost connection with
    // what the server had not confirmed reads whole at once. Below the fields, so that they keep
    // their place when the window grows for it.
    const QMargins noticeMargins = m_notices->layout()->contentsMargins();
    m_notices->setMinimumHeight(
        NoticeColumn::kShownHeight + 2 * m_notices->frameWidth() + noticeMargins.top() + noticeMargins.bottom());

    m_displayTimer = new QTimer(this);
    m_displayTimer->setInterval(20);
    connect(m_displayTimer, &QTimer::timeout, this, &ManualEntryWindow::displayTick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_eventLabel, 0, 0, 1, 3);
    auto* nummer = new QGroupBox(QStringLiteral(" Startnummer "), this);
    auto* nl = new QHBoxLayout(nummer);
    nl->addWidget(m_startNumberEdit);
    nl->addWidget(m_searchButton);
    nl->addWidget(m_stopTimeButton);
    layout->addWidget(nummer, 1, 0);
    layout->addWidget(m_runTimeGroup, 1, 1);
    layout->addWidget(m_participantGroup, 2, 0);
    layout->addWidget(m_rankingGrid, 2, 1, 2, 2);
    layout->addWidget(m_performanceGroup, 3, 0);
    layout->addWidget(m_specialGroup, 4, 0);
    layout->addWidget(m_errorGroup, 4, 1);
    layout->addWidget(m_backupGroup, 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    layout->addWidget(m_notices, 5, 0, 1, 3);
    layout->addLayout(buttons, 6, 0, 1, 3);
    // The room the notices took while they stood stays below the buttons once they are read:
    // the fields do not move under the timekeeper's eyes.
    layout->setRowStretch(7, 1);

    connect(m_startNumberEdit, &QLineEdit::returnPressed, this, &ManualEntryWindow::lookUpStartNumber);
    connect(m_startNumberEdit, &QLineEdit::textEdited, this, [this] {
        m_editShowsSent = false;
        if (m_mode == Modus::TechnischeStoppuhr || m_mode == Modus::ManuelleStoppuhr)
            m_annulButton->setEnabled(false);
    });
    connect(m_saveButton, &QPushButton::clicked, this, &ManualEntryWindow::saveResult);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    connect(m_searchButton, &QPushButton::clicked, this, &ManualEntryWindow::searchParticipant);
    connect(m_annulButton, &QPushButton::clicked, this, &ManualEntryWindow::annulOrCorrect);
    connect(m_singleModeButton, &QPushButton::clicked, this, &ManualEntryWindow::startSingleMode);
    connect(m_synchroniseButton, &QPushButton::clicked, this, &ManualEntryWindow::startAndSynchronise);
    connect(m_errorListButton, &QPushButton::clicked, this, &ManualEntryWindow::editErrorList);
    connect(m_stopTimeButton, &QPushButton::clicked, this, &ManualEntryWindow::stopTime);
    connect(m_resumeButton, &QPushButton::clicked, this, &ManualEntryWindow::resumeFromBackup);
    connect(m_wholeSecondsCheck, &QCheckBox::clicked, this, &ManualEntryWindow::wholeSecondsChanged);
    connect(m_resultEdit, &TimeTextEdit::invalidTime, this, [this](const QString& text) { tell(text); });
}

void ManualEntryWindow::arrange()
{
    const bool manuell = m_mode == Modus::Manuell;
    const bool sprecher = m_mode == Modus::Sprecher;
    const bool stoppuhr = !manuell;
    m_runTimeGroup->setVisible(stoppuhr);
    m_singleModeButton->setVisible(stoppuhr);
    m_synchroniseButton->setVisible(stoppuhr);
    m_backupGroup->setVisible(stoppuhr && !sprecher);
    // The numbers not found are shown in every mode that files them, mode 1 included: the message
    // promises they can be edited later.
    m_errorGroup->setVisible(!sprecher);
    m_stopTimeButton->setVisible(m_mode == Modus::ManuelleStoppuhr || sprecher);
    m_wholeSecondsCheck->setVisible(manuell && m_firstMask <= 2);
    if (m_wholeSecondsCheck->isHidden())
        m_wholeSecondsCheck->setChecked(false);
    if (manuell) {
        m_annulButton->setText(QStringLiteral("&Leistung annullieren"));
        m_annulButton->setToolTip(
            QStringLiteral("Annulliert die bereits eingegebene Leistung f\u00FCr diesen Teilnehmer"));
    } else {
        m_annulButton->setText(QStringLiteral("&Leistung korrigieren"));
        m_annulButton->setToolTip(QStringLiteral("Korrigiert die eingegebene Leistung f\u00FCr diesen Teilnehmer"));
        m_resultEdit->setEnabled(false);
        m_resultEdit->setStyleSheet(QStringLiteral("color: red;"));
    }
    m_searchButton->setEnabled(manuell);
    m_resultLabel->setVisible(sprecher);
    m_rankingGrid->setVisible(sprecher);
    if (sprecher) {
        m_performanceGroup->hide();
        m_saveButton->hide();
        m_annulButton->hide();
        m_cancelButton->setText(QStringLiteral("&Schlie\u00DFen"));
        m_specialGroup->setTitle(QStringLiteral(" Stoppuhr "));
    }
}

bool ManualEntryWindow::wholeSecondsOnly() const
{
    return !m_wholeSecondsCheck->isHidden() && m_wholeSecondsCheck->isChecked();
}

bool ManualEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_startNumberEdit && event->type() == QEvent::KeyPress) {
        // Leaving a number typed with Tab looks it up as Enter does: the keys after it are the
        // runner's time, never another field's.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && !m_startNumberEdit->text().isEmpty()) {
            lookUpStartNumber();
            return true;
        }
    }
    if (watched == m_startNumberEdit && event->type() == QEvent::FocusIn)
        m_entry->reloadIfResults();
    if (watched == m_resultEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            saveResult();
            return true;
        }
        // Leaving a time that cannot be taken is refused as Enter refuses it.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && m_mode == Modus::Manuell
            && !m_resultEdit->isBlank() && m_resultEdit->error() != TimeTextEdit::Error::NoError) {
            refuseTime(TimeTextEdit::errorText(m_resultEdit->error()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ManualEntryWindow::applyEditMask()
{
    if (!m_participant && m_unknownNumber.isEmpty())
        return;
    // A number not found takes the mask of the first competition.
    const int erfassungsmaske = m_participant ? m_participant->erfassungsmaske : m_firstMask;
    const Maske m = manualentry::SetEditMask(erfassungsmaske, m_session.state().Zeitmessfamilie, wholeSecondsOnly());
    const std::optional<QString> bisher = m_resultEdit->validatedText();
    // A time typed stays typed in the new layout; one the window showed is shown.
    const bool typed = m_typedResult.typed();
    m_resultEdit->setTimeMask(m.mask);
    if (bisher)
        m_resultEdit->setTimeText(*bisher);
    m_unitLabel->setText(m.unit);
    if (!typed)
        m_typedResult.shown();
}

void ManualEntryWindow::showStoredResult(const QString& leistung)
{
    // The field keeps its own mask; only a result it cannot show whole gets a mask made from the
    // result.
    const Maske m = maskFromResult(leistung, m_participant->erfassungsmaske, wholeSecondsOnly());
    if (m_resultEdit->showTime(shownResult(leistung, wholeSecondsOnly()), m.mask) && !m.unit.isEmpty())
        m_unitLabel->setText(m.unit);
}

void ManualEntryWindow::wholeSecondsChanged()
{
    if (m_mode == Modus::Manuell)
        applyEditMask();
}

void ManualEntryWindow::clearParticipant()
{
    releaseRefusedEntry(m_resultEdit);
    m_participant.reset();
    m_unknownNumber.clear();
    for (QLabel* l : { m_startNumberLabel, m_nameLabel, m_clubLabel, m_ageClassLabel, m_competitionLabel })
        l->clear();
    if (m_mode == Modus::Manuell) {
        m_resultEdit->clear();
        m_resultEdit->setEnabled(false);
        m_unitLabel->clear();
    }
    m_saveButton->setEnabled(false);
    m_annulButton->setEnabled(false);
    m_annulled = false;
    m_typedResult.shown();
}

void ManualEntryWindow::updateErrorCount()
{
    const qsizetype n = m_entry->errorList().size();
    m_errorCountLabel->setText(anzahlText(n));
    m_errorCountLabel->setEnabled(n > 0);
    m_errorListButton->setEnabled(n > 0);
}

void ManualEntryWindow::fileNotFound(const QString& nr, const QString& time)
{
    if (m_entry->fileNotFound(nr, time))
        tell(QStringLiteral("Startnummer %1: Die Zeit %2 steht mit der Startnummer in der Fehlerliste.").arg(nr, time),
            false);
    else
        tell(QStringLiteral("Startnummer %1: ").arg(nr) + kNotFoundForErrorList);
    clearParticipant();
    m_startNumberEdit->setFocus();
    if (m_mode == Modus::ManuelleStoppuhr && time.isEmpty()) {
        // The time is stopped after the number and goes with it; selected, the number gives way
        // to the next runner's first digit.
        m_startNumberEdit->selectAll();
        return;
    }
    m_startNumberEdit->clear();
}

void ManualEntryWindow::showUnknownNumber(const QString& nr)
{
    // Kept at once; the time typed next goes with it into the error list, so that no digit of
    // the time becomes a start number.
    m_entry->fileNotFound(nr, QString());
    clearParticipant();
    m_unknownNumber = nr;
    m_startNumberLabel->setText(nr);
    m_nameLabel->setText(kUnknownRunner);
    m_resultEdit->clear();
    applyEditMask();
    m_resultEdit->setEnabled(true);
    m_saveButton->setEnabled(true);
    m_typedResult.shown();
    m_resultEdit->setFocus();
    m_resultEdit->selectAll();
    tell(QStringLiteral("Startnummer %1: ").arg(nr) + kNotFoundForErrorList
        + QStringLiteral("\n\rDie Zeit, die Sie jetzt eingeben, wird mit ihr in der Fehlerliste gesichert; Enter "
                         "ohne Zeit geht zur n\u00E4chsten Startnummer."));
}

void ManualEntryWindow::fileTimeOfUnknownNumber()
{
    const QString nr = m_unknownNumber;
    if (!m_resultEdit->isBlank()) {
        const std::optional<QString> text = m_resultEdit->validatedText();
        if (!text) {
            refuseTime(TimeTextEdit::errorText(m_resultEdit->error()));
            return;
        }
        if (const QString zuViele = stellenFehler(*text, m_firstMask, m_entry->storedResolution());
            !zuViele.isEmpty()) {
            refuseTime(zuViele);
            return;
        }
        const QString zeit
            = ergebnistext(*text, m_firstMask, wholeSecondsOnly(), m_entry->storedResolution()).chopped(1);
        m_entry->fileNotFound(nr, zeit);
        tell(QStringLiteral("Startnummer %1: Die Zeit %2 steht mit der Startnummer in der Fehlerliste.").arg(nr, zeit),
            false);
    }
    // The next runner's number goes into an empty field.
    clearParticipant();
    m_startNumberEdit->clear();
    m_editShowsSent = false;
    m_startNumberEdit->setFocus();
}

void ManualEntryWindow::refuseTime(const QString& why)
{
    const QString nr = m_participant ? m_participant->startnummer : m_unknownNumber;
    // Not only a notice among others: the beep and the marked field, which takes no key until the
    // timekeeper has seen it, so that the next runner's keys never replace or complete the time.
    tell(QStringLiteral("Startnummer %1: %2\n\rEingegeben: %3 \u2013 nicht gespeichert. Das rot markierte Feld nimmt "
                        "keine Taste an, bis Sie Esc dr\u00FCcken oder es anklicken; dann ersetzt die n\u00E4chste "
                        "Eingabe die Zeit ganz.")
             .arg(nr, why, m_resultEdit->displayText()));
    holdRefusedEntry(m_resultEdit, m_session.sound(), [this, nr](const QString& keys) {
        if (!keys.isEmpty())
            tell(QStringLiteral("Startnummer %1: Nicht angenommen, solange die Zeit abgelehnt war: %2").arg(nr, keys),
                false);
    });
}

void ManualEntryWindow::showParticipant(const Teilnehmer& t)
{
    m_participant = t;
    m_startNumberLabel->setText(t.startnummer);
    m_nameLabel->setText(t.name);
    m_clubLabel->setText(t.verein);
    m_ageClassLabel->setText(t.altersklasse);
    m_competitionLabel->setText(t.wettbewerb);
}

void ManualEntryWindow::lookUpStartNumber()
{
    const QString nr = m_startNumberEdit->text();
    // What the field shows now is a number looked up, no longer the entry sent last.
    m_editShowsSent = false;
    const Stopwatch& stopwatch = m_entry->stopwatch();
    if (!nr.isEmpty() && !stopwatch.running() && m_mode != Modus::Manuell) {
        tell(m_mode == Modus::Sprecher ? kNoStopwatchForSpeaker : kNoStopwatch);
        m_startNumberEdit->clear();
        m_startNumberEdit->setFocus();
        return;
    }
    // Mode 1: another number replaces a result typed and not sent only on the user's word; "Nein"
    // keeps the participant with what was typed.
    if (m_mode == Modus::Manuell && !nr.isEmpty() && typedRecord()
        && !m_session.prompter().confirm(kDropTypedRecordQuestion, SafeAnswer::No)) {
        m_startNumberEdit->setText(m_participant ? m_participant->startnummer : m_unknownNumber);
        m_resultEdit->setFocus();
        return;
    }
    // Mode 2 takes the time the moment the number is complete.
    const QString reading
        = m_mode == Modus::TechnischeStoppuhr ? stopwatch.readingText(m_session.state().Zeitgenauigkeit) : QString();
    if (nr.isEmpty())
        return;
    const std::optional<Teilnehmer> t = m_entry->find(nr);
    if (!t) {
        if (m_mode == Modus::Sprecher) {
            tell(QStringLiteral("Startnummer %1: ").arg(nr) + kNotFound);
            m_startNumberEdit->clear();
            clearParticipant();
            m_resultLabel->clear();
            return;
        }
        // Mode 1 keeps the time typed next with the number; the stopwatch modes file the reading
        // taken with it, or the one stopped after it.
        if (m_mode == Modus::Manuell)
            showUnknownNumber(nr);
        else
            fileNotFound(nr, reading);
        return;
    }
    showParticipant(*t);
    switch (m_mode) {
    case Modus::Manuell:
        m_annulled = false;
        m_resultEdit->clear();
        applyEditMask();
        if (t->hatErgebnis())
            showStoredResult(t->leistung);
        m_resultEdit->setEnabled(true);
        m_annulButton->setEnabled(t->hatErgebnis());
        m_saveButton->setEnabled(true);
        m_typedResult.shown();
        m_resultEdit->setFocus();
        // A stored result is selected, so that the time typed next replaces it whole.
        m_resultEdit->selectAll();
        break;
    case Modus::TechnischeStoppuhr: {
        const QString text = ergebnistext(reading, t->erfassungsmaske, false, m_entry->storedResolution());
        const std::optional<ResultTransfer::Ueber> ueber = mayReplaceStoredTime(*t, reading, text);
        if (!ueber)
            break;
        m_resultEdit->setTimeMask(QString());
        m_resultEdit->setTimeText(reading);
        m_annulButton->setEnabled(t->hatErgebnis());
        send(t->startnummer, text, ueber);
        break;
    }
    case Modus::ManuelleStoppuhr:
        m_resultEdit->setTimeMask(QString());
        m_resultEdit->setTimeText(t->hatErgebnis() ? t->leistung : QString());
        m_annulButton->setEnabled(t->hatErgebnis());
        break;
    case Modus::Sprecher:
        m_resultLabel->setText(t->hatErgebnis() ? t->leistung : QString());
        break;
    }
}

void ManualEntryWindow::setReplyTimeoutMs(int ms) { m_entry->transfer().setTimeoutMs(ms); }

void ManualEntryWindow::send(
    const QString& startnummer, const std::optional<QString>& text, const std::optional<ResultTransfer::Ueber>& ueber)
{
    m_entry->send(startnummer, text, ueber);
    // In the station's list of results, sent or waiting for a server: what was typed has gone
    // where it now stands, and the next keys are the next runner's.
    m_annulled = false;
    m_typedResult.shown();
    readyForNextNumber();
}

void ManualEntryWindow::readyForNextNumber()
{
    // The entry stays in view until the server confirms it, or, not sent, with the notice that it
    // waits in the error list. The keys go to the number field whatever the server does:
    // selected, the number gives way to the next runner's first digit instead of joining it, and
    // nothing typed for the next runner goes into this one's time.
    m_startNumberEdit->setFocus();
    m_startNumberEdit->selectAll();
    m_editShowsSent = true;
}

void ManualEntryWindow::confirmed(const SentResult& sent)
{
    // Only a window that still shows the entry sent, untouched, is emptied: a number typed since,
    // a participant looked up since or a time typed for him stays, and so do the keys.
    if (!m_editShowsSent || m_startNumberEdit->text() != sent.startnummer)
        return;
    if (m_mode == Modus::Manuell && m_participant && m_participant->startnummer == sent.startnummer && !typedRecord())
        clearParticipant();
    m_startNumberEdit->clear();
    m_editShowsSent = false;
    m_startNumberEdit->setFocus();
}

void ManualEntryWindow::notStored(const SentResult& sent)
{
    // Mode 1: the participant stays in view as before the attempt (the time waits in the error
    // list, and the notice names both), the number selected, so that the next key replaces it.
    if (m_mode == Modus::Manuell)
        return;
    if (m_editShowsSent && m_startNumberEdit->text() == sent.startnummer) {
        m_startNumberEdit->clear();
        m_editShowsSent = false;
    }
}

void ManualEntryWindow::saveResult()
{
    if (!m_unknownNumber.isEmpty()) {
        fileTimeOfUnknownNumber();
        return;
    }
    if (!m_participant || m_mode == Modus::Sprecher)
        return;
    // What is typed replaces what the window showed for the runner, and only that: the list compares
    // it with what the server holds right before it leaves and asks about a value another station
    // stored meanwhile.
    const ResultTransfer::Ueber ueberGezeigtes {
        m_participant->hatErgebnis() ? m_participant->leistung : kNoResult.toString(), true
    };
    if (m_annulled) {
        send(m_participant->startnummer, std::nullopt, ueberGezeigtes);
        return;
    }
    std::optional<QString> text = m_resultEdit->validatedText();
    if (!text) {
        refuseTime(TimeTextEdit::errorText(m_resultEdit->error()));
        return;
    }
    // A time with more digits than the event keeps is refused with the reason, never cut.
    if (const QString zuViele = stellenFehler(*text, m_participant->erfassungsmaske, m_entry->storedResolution());
        !zuViele.isEmpty()) {
        refuseTime(zuViele);
        return;
    }
    send(m_participant->startnummer,
        ergebnistext(*text, m_participant->erfassungsmaske, wholeSecondsOnly(), m_entry->storedResolution()),
        ueberGezeigtes);
}

void ManualEntryWindow::annulOrCorrect()
{
    if (!m_participant)
        return;
    if (m_mode == Modus::Manuell) {
        if (!m_session.prompter().confirm(
                QStringLiteral("M\u00F6chten Sie die Laufzeit dieses Teilnehmers wirklich annullieren ?"),
                SafeAnswer::No)) {
            m_resultEdit->setEnabled(true);
            m_resultEdit->setFocus();
            return;
        }
        m_annulled = true;
        m_resultEdit->clear();
        send(m_participant->startnummer, std::nullopt);
        m_unitLabel->clear();
        m_resultEdit->setEnabled(false);
        m_annulButton->setEnabled(false);
        return;
    }
    const Teilnehmer t = *m_participant;
    RunTimeCorrectionDialog dialog(m_session, t.startnummer, t.name, QString(), m_resultEdit->text(), this);
    if (dialog.exec() == QDialog::Accepted) {
        if (dialog.isResultAnnulled()) {
            m_resultEdit->clear();
            send(t.startnummer, std::nullopt);
        } else {
            m_resultEdit->setTimeText(dialog.resultText());
            send(t.startnummer,
                ergebnistext(dialog.resultText(), t.erfassungsmaske, false, m_entry->storedResolution()));
        }
    }
    m_startNumberEdit->setFocus();
}

void ManualEntryWindow::editErrorList()
{
    // The event as the server holds it now: a late entry registered meanwhile is found there, and
    // "Speichern" reads it again before it compares.
    m_entry->readEventNow();
    ManualErrorListDialog dialog(m_session, *m_entry, this);
    m_errorListDialog = &dialog;
    dialog.exec();
    m_errorListDialog = nullptr;
    // What the server did with the list is told here, after the dialog closed.
    if (!dialog.outcomeText().isEmpty())
        tell(dialog.outcomeText());
    updateErrorCount();
}

void ManualEntryWindow::stopTime()
{
    // The reading belongs to the number in the edit at this moment.
    const Stopwatch& stopwatch = m_entry->stopwatch();
    const QString reading = stopwatch.readingText(m_session.state().Zeitgenauigkeit);
    const QString nr = m_startNumberEdit->text();
    if (nr.isEmpty()) {
        tell(kNoStartNumber);
        m_startNumberEdit->setFocus();
        return;
    }
    if (!stopwatch.running()) {
        tell(m_mode == Modus::Sprecher ? kNoStopwatchForSpeaker : kNoStopwatch);
        m_startNumberEdit->clear();
        m_startNumberEdit->setFocus();
        return;
    }
    if (!m_participant || m_participant->startnummer != nr) {
        const std::optional<Teilnehmer> t = m_entry->find(nr);
        if (!t) {
            if (m_mode == Modus::Sprecher) {
                tell(QStringLiteral("Startnummer %1: ").arg(nr) + kNotFound);
                m_startNumberEdit->clear();
                clearParticipant();
                return;
            }
            fileNotFound(nr, reading);
            return;
        }
        showParticipant(*t);
    }
    if (m_mode == Modus::Sprecher) {
        m_resultLabel->setText(reading);
        showClassRanking(reading);
        m_startNumberEdit->setFocus();
        return;
    }
    const QString text = ergebnistext(reading, m_participant->erfassungsmaske, false, m_entry->storedResolution());
    const std::optional<ResultTransfer::Ueber> ueber = mayReplaceStoredTime(*m_participant, reading, text);
    if (!ueber)
        return;
    m_resultEdit->setTimeMask(QString());
    m_resultEdit->setTimeText(reading);
    send(nr, text, ueber);
}

void ManualEntryWindow::searchParticipant()
{
    if (!participantSearch)
        return;
    const std::optional<QString> nr = participantSearch(this);
    if (!nr)
        return;
    m_startNumberEdit->setText(*nr);
    lookUpStartNumber();
    if (!m_stopTimeButton->isHidden())
        m_stopTimeButton->setFocus();
}

void ManualEntryWindow::showClassRanking(const QString& reading)
{
    if (!m_participant)
        return;
    // A network station takes the results the server stored since the last announcement: the
    // event in memory is read again only when results came, not per announcement.
    if (m_session.state().Netzmodus == NetworkRole::Client && m_session.state().ErgebnisseVorhanden) {
        m_session.state().ErgebnisseVorhanden = false;
        const textfile::Status status = m_session.document().TeilnehmerLaden();
        if (!status.ok())
            tell(status.message);
    }
    if (!m_ranking->ansage(m_participant->startnummer, reading)) {
        tell(QStringLiteral("Die Laufzeit \"%1\" kann nicht gewertet werden.").arg(reading));
        return;
    }
    const QList<SpeakerRanking::Zeile> rows = m_ranking->klassenliste(m_participant->startnummer);
    m_rankingGrid->clearContents();
    m_rankingGrid->setRowCount(static_cast<int>(rows.size()) + 1);
    int selected = -1;
    for (int r = 0; r < rows.size(); ++r) {
        const SpeakerRanking::Zeile& z = rows.at(r);
        m_rankingGrid->setItem(r, 0, new QTableWidgetItem(QString::number(z.akPlatz) + QStringLiteral("  ")));
        m_rankingGrid->setItem(r, 1, new QTableWidgetItem(QString::number(z.gesamtPlatz) + QStringLiteral("  ")));
        m_rankingGrid->setItem(r, 2, new QTableWidgetItem(u' ' + z.name));
        m_rankingGrid->setItem(r, 3, new QTableWidgetItem(u' ' + z.vorname));
        if (z.startnummer == m_participant->startnummer)
            selected = r;
    }
    // A long name widens its column, and the grid grows with it instead of hiding the names
    // behind a scroll bar.
    look::fitGridToColumns(m_rankingGrid);
    if (selected >= 0) {
        m_rankingGrid->selectRow(selected);
        m_rankingGrid->scrollToItem(m_rankingGrid->item(selected, 0));
    }
}

bool ManualEntryWindow::typedRecord() const
{
    return m_mode == Modus::Manuell && (m_participant || !m_unknownNumber.isEmpty())
        && (m_annulled || m_typedResult.typed());
}

bool ManualEntryWindow::askBeforeClosing()
{
    if (m_entry->stopwatch().running()
        && !m_session.prompter().confirm(
            QStringLiteral(
                "Die Stoppuhr l\u00E4uft noch. M\u00F6chten Sie diese Maske wirklich schlie\u00DFen und die Stoppuhr "
                "auf Null zur\u00FCcksetzen? Dieser Vorgang kann nicht r\u00FCckg\u00E4ngig gemacht werden."),
            SafeAnswer::No))
        return false;
    // Results that wait for the server stay in the station's list of results, which sends them;
    // the error list is kept in the program folder and comes back with the next window.
    const qsizetype wartend = m_entry->unconfirmed().size();
    if (wartend > 0 && !m_session.prompter().confirm(FehlerlistenSicherung::unbestaetigtFrage(wartend), SafeAnswer::No))
        return false;
    const qsizetype offen = m_entry->errorList().size();
    return offen == 0
        || m_session.prompter().confirm(
            FehlerlistenSicherung::fehlerlisteFrage(offen, m_entry->keptForRestart()), SafeAnswer::No);
}

void ManualEntryWindow::closeEvent(QCloseEvent* event)
{
    const bool lief = m_entry->stopwatch().running();
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    (void)m_session.settings().store(keys::Zeit::OnlySec, wholeSecondsOnly()); // a failure is told
    StopwatchStation& station = m_entry->station();
    m_session.state().StoppuhrServer = station.host();
    m_displayTimer->stop();
    station.stop();
    stopwatchbackup::removeTemp(m_session.state().ProgrammPfad);
    event->accept();
    if (closed)
        closed(lief);
}

} // namespace velocan
