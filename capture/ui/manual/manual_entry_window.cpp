#include "capture/ui/manual/manual_entry_window.h"

#include "capture/manual/result_transfer.h"
#include "capture/manual/stopwatch_sync.h"
#include "capture/result_sending.h"
#include "capture/ui/manual/manual_entry_dialogs.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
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
    const QString kNoStartNumber
        = QStringLiteral("Sie m\u00FCssen angeben, f\u00FCr welche Startnummer die Zeit gestoppt werden soll.");
    const QString kTryAgainQuestion = QStringLiteral(
        "\n\r\n\rM\u00F6chten Sie es noch einmal versuchen und den Namen des Stoppuhr - Servers angeben?");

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
    , m_clock(clock ? *clock : *m_ownClock)
    , m_stopwatch(m_clock)
{
    setObjectName(QStringLiteral("Form14"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption(mode, session.state().Netzmodus));
    buildWidgets();
    SetFormDesign(this);

    m_station = new StopwatchStation(
        m_stopwatch, session.networkPorts().stopwatch, session.networkPorts().listenAddress, this);
    m_station->setHost(session.state().StoppuhrServer);
    // The station's outcomes come from its socket's handlers; what they show (a question, a failed
    // backup) opens after the read has returned.
    connect(
        m_station, &StopwatchStation::synchronised, this,
        [this] {
            m_singleModeButton->setEnabled(false);
            m_synchroniseButton->setText(QStringLiteral("Uhr synchronisieren"));
            writeBackups();
        },
        Qt::QueuedConnection);
    connect(
        m_station, &StopwatchStation::noOtherStopwatch, this,
        [this] {
            noOtherStopwatch(QStringLiteral("Velocan konnte zum Zeitabgleich keine mitlaufende Stoppuhr finden."));
        },
        Qt::QueuedConnection);
    connect(
        m_station, &StopwatchStation::unreachable, this,
        [this](const QString&) {
            noOtherStopwatch(QStringLiteral("Velocan konnte zum Zeitabgleich keine bereits laufende Stoppuhr finden."));
        },
        Qt::QueuedConnection);
    connect(
        m_station, &StopwatchStation::answerTimedOut, this,
        [this] {
            // The stopwatch runs from the moment of the click, not synchronised: the user is told and
            // chooses another server or goes on alone.
            noOtherStopwatch(
                QStringLiteral("Velocan hat zum Zeitabgleich keine Antwort vom Stoppuhr - Server \"%1\" erhalten "
                               "(Wartezeit %2 Sekunden). Die Stoppuhr l\u00E4uft seit dem Start unsynchronisiert.")
                    .arg(m_station->host())
                    .arg((m_station->answerTimeoutMs() + 999) / 1000));
        },
        Qt::QueuedConnection);
    connect(m_station, &StopwatchStation::clientConnected, this, [this] {
        if (m_station->host() != u"localhost")
            m_singleModeButton->setEnabled(false);
    });

    m_transfer = new ResultTransfer(session, 5000, this);
    connect(m_transfer, &ResultTransfer::listFinished, this, &ManualEntryWindow::settleList);
    connect(m_transfer, &ResultTransfer::lateResults, this, &ManualEntryWindow::settleLateList);

    m_wholeSecondsCheck->setChecked(session.settings().get(keys::Zeit::OnlySec));
    TeilnehmerLaden();
    m_eventLabel->setText(veranstaltungsname(m_eventLines));
    m_firstMask = ErsteErfassungsmaske(m_eventLines).value_or(1);
    // What an earlier window of this event left in its error list or sent without a confirmation
    // comes back into this one's list, and the user is told once the window is on screen.
    if (m_mode != Modus::Sprecher) {
        m_backup = FehlerlistenSicherung(session);
        const FehlerlistenSicherung::Uebernahme alt = m_backup.uebernehmen();
        for (const Fehlereintrag& e : alt.eintraege)
            m_errorList.append(e);
        const QString text = alt.status.ok() || alt.status.error == Status::Error::NotFound
            ? FehlerlistenSicherung::meldung(alt)
            : alt.status.message;
        if (!text.isEmpty())
            QTimer::singleShot(0, this, [this, text] { m_session.prompter().information(text); });
    }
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
            session.prompter().notice(
                QStringLiteral("Sie haben bereits Ergebnisse \u00FCber den Men\u00FCpunkt<br /><b><i>Runden- und "
                               "Restmetererfassung</i></b><br />eingegeben<br /><br />Eine Ergebniserfassung oder "
                               "-korrektur ist deshalb auch nur \u00FCber diesen Men\u00FCpunkt m\u00F6glich."));
            QTimer::singleShot(0, this, &QWidget::close);
        }
    }
    if (m_mode != Modus::Manuell)
        openStopwatch();
    m_startNumberEdit->setFocus();
}

ManualEntryWindow::~ManualEntryWindow() = default;

void ManualEntryWindow::buildWidgets()
{
    m_eventLabel = named(new QLabel(this), "Panel1");
    m_startNumberEdit = named(new QLineEdit(this), "Edit5");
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
    layout->addLayout(buttons, 5, 0, 1, 3);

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
    connect(m_resultEdit, &TimeTextEdit::invalidTime, this, [this](const QString& text) { error(text); });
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

Zeitaufloesung ManualEntryWindow::storedResolution() const
{
    return zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
}

void ManualEntryWindow::error(const QString& text)
{
    m_session.sound().warningBeep();
    m_session.prompter().message(text, MsgType::Error);
}

void ManualEntryWindow::TeilnehmerLaden()
{
    QStringList event;
    QStringList relay;
    const textfile::Status status = EventDocument::readFiles(m_session.document().WettkampfDateiName(), event, relay);
    if (!status.ok()) {
        // The copy keeps what it had; lookups go on on it.
        if (m_eventLines.isEmpty())
            m_eventLines = m_session.document().Wettkampfdatei();
        m_session.prompter().error(status.message);
        return;
    }
    m_eventLines = event;
}

void ManualEntryWindow::reloadIfResults()
{
    if (!m_session.state().ErgebnisseVorhanden)
        return;
    TeilnehmerLaden();
    m_session.state().ErgebnisseVorhanden = false;
}

bool ManualEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_startNumberEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString t = key->text();
        const bool pass = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right
            || key->key() == Qt::Key_Delete || (t.size() == 1 && t.front().isDigit() && t.front().unicode() < 128);
        if (!pass) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    if (watched == m_startNumberEdit && event->type() == QEvent::FocusIn)
        reloadIfResults();
    if (watched == m_resultEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            saveResult();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ManualEntryWindow::applyEditMask()
{
    if (!m_participant)
        return;
    const Maske m = manualentry::SetEditMask(
        m_participant->erfassungsmaske, m_session.state().Zeitmessfamilie, wholeSecondsOnly());
    const std::optional<QString> bisher = m_resultEdit->validatedText();
    m_resultEdit->setTimeMask(m.mask);
    if (bisher)
        m_resultEdit->setTimeText(*bisher);
    m_unitLabel->setText(m.unit);
}

void ManualEntryWindow::wholeSecondsChanged()
{
    if (m_participant && m_mode == Modus::Manuell)
        applyEditMask();
}

void ManualEntryWindow::clearParticipant()
{
    m_participant.reset();
    for (QLabel* l : { m_startNumberLabel, m_nameLabel, m_clubLabel, m_ageClassLabel, m_competitionLabel })
        l->clear();
    if (m_mode == Modus::Manuell) {
        m_resultEdit->clear();
        m_resultEdit->setEnabled(false);
        m_unitLabel->clear();
    }
    m_saveButton->setEnabled(false);
    m_annulButton->setEnabled(false);
}

void ManualEntryWindow::updateErrorCount()
{
    m_errorCountLabel->setText(anzahlText(m_errorList.size()));
    m_errorCountLabel->setEnabled(!m_errorList.isEmpty());
    m_errorListButton->setEnabled(!m_errorList.isEmpty());
    keepForRestart();
}

void ManualEntryWindow::keepForRestart()
{
    if (m_mode == Modus::Sprecher)
        return;
    QList<Fehlereintrag> unbestaetigt;
    for (const SentResult& r : std::as_const(m_unconfirmed))
        if (!r.ergebnis.isEmpty())
            unbestaetigt.append({ r.startnummer, r.ergebnis, true });
    const Status s = m_backup.bewahren(m_errorList, unbestaetigt);
    // Told once for each failure; the entries stay in the window meanwhile.
    if (!s.ok() && s.message != m_backupError)
        error(QStringLiteral("Die Fehlerliste konnte nicht im Programmordner gesichert werden:\n\r") + s.message
            + QStringLiteral("\n\rSie bleibt in diesem Fenster, geht aber verloren, wenn das Programm endet."));
    m_backupError = s.ok() ? QString() : s.message;
}

void ManualEntryWindow::fileNotFound(const QString& nr, const QString& time)
{
    m_errorList.append({ nr, time, false });
    updateErrorCount();
    error(kNotFoundForErrorList);
    m_startNumberEdit->clear();
    m_startNumberEdit->setFocus();
    clearParticipant();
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
    const bool laeuft = m_stopwatch.running();
    if (!nr.isEmpty() && !laeuft && m_mode != Modus::Manuell) {
        error(m_mode == Modus::Sprecher ? kNoStopwatchForSpeaker : kNoStopwatch);
        m_startNumberEdit->clear();
        m_startNumberEdit->setFocus();
        return;
    }
    // Mode 2 takes the time the moment the number is complete.
    const QString reading
        = m_mode == Modus::TechnischeStoppuhr ? m_stopwatch.readingText(m_session.state().Zeitgenauigkeit) : QString();
    if (nr.isEmpty())
        return;
    reloadIfResults();
    const std::optional<Teilnehmer> t = finde(m_eventLines, nr);
    if (!t) {
        if (m_mode == Modus::Sprecher) {
            error(kNotFound);
            m_startNumberEdit->clear();
            clearParticipant();
            m_resultLabel->clear();
            return;
        }
        fileNotFound(nr, reading);
        return;
    }
    showParticipant(*t);
    switch (m_mode) {
    case Modus::Manuell:
        m_annulled = false;
        if (t->hatErgebnis()) {
            const Maske m = maskFromResult(t->leistung, t->erfassungsmaske, wholeSecondsOnly());
            m_resultEdit->setTimeMask(m.mask);
            m_resultEdit->setTimeText(shownResult(t->leistung, wholeSecondsOnly()));
            if (!m.unit.isEmpty())
                m_unitLabel->setText(m.unit);
        } else {
            m_resultEdit->clear();
            applyEditMask();
        }
        m_resultEdit->setEnabled(true);
        m_annulButton->setEnabled(t->hatErgebnis());
        m_saveButton->setEnabled(true);
        m_resultEdit->setFocus();
        break;
    case Modus::TechnischeStoppuhr: {
        const QString text = ergebnistext(reading, t->erfassungsmaske, false, storedResolution());
        if (!mayReplaceStoredTime(*t, reading, text))
            break;
        m_resultEdit->setTimeMask(QString());
        m_resultEdit->setTimeText(reading);
        m_annulButton->setEnabled(t->hatErgebnis());
        send(t->startnummer, text);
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

void ManualEntryWindow::setReplyTimeoutMs(int ms) { m_transfer->setTimeoutMs(ms); }

void ManualEntryWindow::send(const QString& startnummer, const std::optional<QString>& text)
{
    const qint32 nr = startnummer.toInt();
    const qint32 id = m_session.client().ClientID();
    const NetzAnfrage a = text ? ergebnisAnfrage(id, nr, *text) : annullierungsAnfrage(id, nr);
    SentResult sent { startnummer, text ? text->chopped(text->endsWith(u';') ? 1 : 0) : QString() };
    m_session.state().ErgebnisseVorhanden = false;
    const bool gesendet = m_transfer->sendSingle(
        a, [this, sent](ResultTransfer::Outcome outcome, const QString& antwort) { settle(sent, outcome, antwort); });
    if (!gesendet) {
        notStored(sent, QStringLiteral("konnte nicht gesendet werden: keine Verbindung zum Server."), false);
        return;
    }
    m_annulled = false;
    m_unconfirmed.append(sent);
    keepForRestart();
    if (sent.ergebnis.isEmpty())
        m_sentResults.remove(startnummer);
    else
        m_sentResults.insert(startnummer, sent.ergebnis);
    if (m_mode != Modus::Manuell) {
        // The entry stays in view until the server confirms it. Selected, the number gives way to
        // the next runner's first digit instead of joining it.
        m_startNumberEdit->setFocus();
        m_startNumberEdit->selectAll();
        m_editShowsSent = true;
    }
}

void ManualEntryWindow::settle(const SentResult& sent, ResultTransfer::Outcome outcome, const QString& text)
{
    if (outcome == ResultTransfer::Outcome::LateConfirmed || outcome == ResultTransfer::Outcome::LateRefused) {
        settleLate(sent, outcome == ResultTransfer::Outcome::LateConfirmed, text);
        return;
    }
    for (qsizetype i = 0; i < m_unconfirmed.size(); ++i) {
        const SentResult& u = m_unconfirmed.at(i);
        if (u.startnummer == sent.startnummer && u.ergebnis == sent.ergebnis) {
            m_unconfirmed.removeAt(i);
            break;
        }
    }
    switch (outcome) {
    case ResultTransfer::Outcome::Confirmed:
        confirmed(sent);
        return;
    case ResultTransfer::Outcome::Refused:
        notStored(sent,
            text.isEmpty() ? QStringLiteral("wurde vom Server nicht gespeichert.")
                           : QStringLiteral("wurde vom Server nicht gespeichert:\n") + text,
            true);
        return;
    case ResultTransfer::Outcome::Unanswered:
        notStored(sent,
            m_session.client().isConnected()
                ? QStringLiteral("wurde vom Server nicht innerhalb von %1 Sekunden best\u00E4tigt.")
                      .arg((m_transfer->timeoutMs() + 999) / 1000)
                : QStringLiteral("wurde vom Server nicht best\u00E4tigt: die Verbindung zum Server ist unterbrochen."),
            false);
        return;
    case ResultTransfer::Outcome::LateConfirmed:
    case ResultTransfer::Outcome::LateRefused:
        return;
    }
}

void ManualEntryWindow::settleLate(const SentResult& sent, bool stored, const QString& reason)
{
    const QString spaet = QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\n");
    if (sent.ergebnis.isEmpty()) {
        m_session.prompter().information(spaet
            + (stored
                    ? QStringLiteral("Der Server hat die Leistung der Startnummer %1 annulliert.").arg(sent.startnummer)
                    : QStringLiteral("Der Server hat die Annullierung der Leistung der Startnummer %1 abgelehnt:\n%2")
                          .arg(sent.startnummer, reason)));
        return;
    }
    // The time waits in the error list since its waiting time passed. Stored after all, it goes:
    // sent again from there, it would replace a time stored for the runner since.
    const QString text = sent.ergebnis + u';';
    if (stored) {
        // The server holds it: a time stopped for the runner later asks before it replaces it.
        if (!m_sentResults.contains(sent.startnummer))
            m_sentResults.insert(sent.startnummer, sent.ergebnis);
        const qsizetype weg = m_errorList.vomServerGespeichert(sent.startnummer, text, storedResolution());
        if (m_errorListDialog)
            m_errorListDialog->resultSettledLate(sent.startnummer, text, true);
        updateErrorCount();
        m_session.prompter().information(spaet
            + QStringLiteral("Der Server hat das Ergebnis der Startnummer %1 gespeichert.").arg(sent.startnummer)
            + (weg > 0 ? QStringLiteral(" Die Zeit %1 wurde aus der Fehlerliste genommen.").arg(sent.ergebnis)
                       : QString()));
        return;
    }
    m_errorList.vomServerAbgelehnt(sent.startnummer, text, storedResolution());
    if (m_errorListDialog)
        m_errorListDialog->resultSettledLate(sent.startnummer, text, false);
    if (m_sentResults.value(sent.startnummer) == sent.ergebnis)
        m_sentResults.remove(sent.startnummer);
    updateErrorCount();
    error(spaet
        + QStringLiteral("Das Ergebnis %1 der Startnummer %2 wurde vom Server nicht gespeichert:\n%3")
              .arg(sent.ergebnis, sent.startnummer, reason)
        + QStringLiteral("\n\rEs steht in der Fehlerliste, wo Sie es dem richtigen Teilnehmer zuordnen k\u00F6nnen."));
}

void ManualEntryWindow::settleList()
{
    // The error list's window sent these and takes over the list when it closes with OK; should it
    // be closed otherwise meanwhile, the list still lets go what the server stored.
    for (const ResultTransfer::ListResult& r : m_transfer->lastList()) {
        const QString nr = QString::number(r.startnummer);
        if (r.outcome == ResultTransfer::Outcome::Confirmed)
            m_errorList.vomServerGespeichert(nr, r.ergebnistext, storedResolution());
        else if (r.outcome == ResultTransfer::Outcome::Refused)
            m_errorList.vomServerAbgelehnt(nr, r.ergebnistext, storedResolution());
    }
    updateErrorCount();
}

void ManualEntryWindow::settleLateList(const QList<ResultTransfer::ListResult>& results)
{
    // Results sent from the error list that the server confirmed or refused after their waiting
    // time: the list follows, so that it never sends again what the server stored.
    QList<ReplyOutcome> spaete;
    for (const ResultTransfer::ListResult& r : results) {
        const QString nr = QString::number(r.startnummer);
        const bool stored = r.outcome == ResultTransfer::Outcome::LateConfirmed;
        if (stored)
            m_errorList.vomServerGespeichert(nr, r.ergebnistext, storedResolution());
        else
            m_errorList.vomServerAbgelehnt(nr, r.ergebnistext, storedResolution());
        if (m_errorListDialog)
            m_errorListDialog->resultSettledLate(nr, r.ergebnistext, stored);
        spaete.append(r.reply);
    }
    updateErrorCount();
    m_session.prompter().information(spaeteAntwortenMeldung(spaete)
        + QStringLiteral("\nDie Fehlerliste enth\u00E4lt jetzt %1.").arg(anzahlText(m_errorList.size())));
}

void ManualEntryWindow::confirmed(const SentResult& sent)
{
    // The server holds this result now: an entry filed for it after an earlier try is done.
    if (!sent.ergebnis.isEmpty()) {
        m_errorList.loescheGespeicherte(sent.startnummer, sent.ergebnis);
        updateErrorCount();
    }
    // Only the entry that was sent is cleared; a participant looked up or a number typed since
    // stays.
    if (m_mode == Modus::Manuell && m_participant && m_participant->startnummer == sent.startnummer) {
        m_startNumberEdit->clear();
        clearParticipant();
        m_startNumberEdit->setFocus();
    }
    if (m_mode != Modus::Manuell && m_editShowsSent && m_startNumberEdit->text() == sent.startnummer) {
        m_startNumberEdit->clear();
        m_editShowsSent = false;
        m_startNumberEdit->setFocus();
    }
}

void ManualEntryWindow::notStored(const SentResult& sent, const QString& why, bool refused)
{
    if (sent.ergebnis.isEmpty()) {
        // An annulment carries no time to keep; the participant's result is as the server has it.
        error(QStringLiteral("Die Annullierung der Leistung der Startnummer %1 ").arg(sent.startnummer) + why
            + QStringLiteral("\n\rBitte pr\u00FCfen Sie die Leistung und annullieren Sie sie gegebenenfalls erneut."));
        return;
    }
    if (m_sentResults.value(sent.startnummer) == sent.ergebnis)
        m_sentResults.remove(sent.startnummer);
    // A result that did not reach the server is ready to be sent again from the error list (status
    // "OK"); a refused one waits there to be given to the right participant.
    m_errorList.append({ sent.startnummer, sent.ergebnis, !refused });
    updateErrorCount();
    if (m_mode != Modus::Manuell && m_editShowsSent && m_startNumberEdit->text() == sent.startnummer) {
        m_startNumberEdit->clear();
        m_editShowsSent = false;
    }
    error(QStringLiteral("Das Ergebnis %1 der Startnummer %2 ").arg(sent.ergebnis, sent.startnummer) + why
        + QStringLiteral(
            "\n\rEs wurde in die Fehlerliste eingetragen; \u00FCber \"Fehlerliste bearbeiten\" k\u00F6nnen "
            "Sie es erneut senden."));
}

void ManualEntryWindow::saveResult()
{
    if (!m_participant || m_mode == Modus::Sprecher)
        return;
    if (m_annulled) {
        send(m_participant->startnummer, std::nullopt);
        return;
    }
    std::optional<QString> text = m_resultEdit->validatedText();
    if (!text) {
        m_session.prompter().message(TimeTextEdit::errorText(TimeTextEdit::Error::Incomplete), MsgType::Error);
        m_resultEdit->setFocus();
        return;
    }
    send(m_participant->startnummer,
        ergebnistext(*text, m_participant->erfassungsmaske, wholeSecondsOnly(), storedResolution()));
}

void ManualEntryWindow::annulOrCorrect()
{
    if (!m_participant)
        return;
    if (m_mode == Modus::Manuell) {
        if (!m_session.prompter().confirm(
                QStringLiteral("M\u00F6chten Sie die Laufzeit dieses Teilnehmers wirklich annullieren ?"),
                SafeAnswer::No)) {
            m_annulled = false;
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
            send(t.startnummer, ergebnistext(dialog.resultText(), t.erfassungsmaske, false, storedResolution()));
        }
    }
    m_startNumberEdit->setFocus();
}

void ManualEntryWindow::editErrorList()
{
    ManualErrorListDialog dialog(m_session, m_eventLines, m_errorList, *m_transfer, this);
    m_errorListDialog = &dialog;
    const int result = dialog.exec();
    m_errorListDialog = nullptr;
    if (result == QDialog::Accepted)
        m_errorList = dialog.remainingList();
    updateErrorCount();
}

void ManualEntryWindow::stopTime()
{
    // The reading belongs to the number in the edit at this moment.
    const QString reading = m_stopwatch.readingText(m_session.state().Zeitgenauigkeit);
    const QString nr = m_startNumberEdit->text();
    if (nr.isEmpty()) {
        error(kNoStartNumber);
        m_startNumberEdit->setFocus();
        return;
    }
    if (!m_stopwatch.running()) {
        error(m_mode == Modus::Sprecher ? kNoStopwatchForSpeaker : kNoStopwatch);
        m_startNumberEdit->clear();
        m_startNumberEdit->setFocus();
        return;
    }
    if (!m_participant || m_participant->startnummer != nr) {
        reloadIfResults();
        const std::optional<Teilnehmer> t = finde(m_eventLines, nr);
        if (!t) {
            if (m_mode == Modus::Sprecher) {
                error(kNotFound);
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
    const QString text = ergebnistext(reading, m_participant->erfassungsmaske, false, storedResolution());
    if (!mayReplaceStoredTime(*m_participant, reading, text))
        return;
    m_resultEdit->setTimeMask(QString());
    m_resultEdit->setTimeText(reading);
    send(nr, text);
}

bool ManualEntryWindow::mayReplaceStoredTime(const Teilnehmer& t, const QString& reading, const QString& ergebnistext)
{
    QString bisher = m_sentResults.value(t.startnummer);
    if (bisher.isEmpty() && t.hatErgebnis())
        bisher = t.leistung;
    if (bisher.isEmpty())
        return true;
    // A judge's mis-key must not wipe a real time: the same question as the result import's.
    m_session.sound().warningBeep();
    const QString neu = ergebnistext.chopped(ergebnistext.endsWith(u';') ? 1 : 0);
    if (m_session.prompter().message(QStringLiteral("F\u00FCr den Teilnehmer mit der Startnummer ") + t.startnummer
                + QStringLiteral(" wurde bereits eine Laufzeit erfasst (") + bisher
                + QStringLiteral(").\r\n\r\nM\u00F6chten Sie diese Zeit mit der Laufzeit ") + neu
                + QStringLiteral(" \u00FCberschreiben?\r\n\r\nBei \"Nein\" bleibt die erfasste Zeit, und die neue "
                                 "Zeit wird in die Fehlerliste eingetragen."),
            MsgType::Warning, MsgButtons::YesNo, MsgResult::No)
        == MsgResult::Yes)
        return true;
    // The time just stopped belongs to some runner: it waits in the error list to be given to the
    // right start number.
    m_errorList.append({ t.startnummer, reading, false });
    updateErrorCount();
    m_startNumberEdit->clear();
    m_editShowsSent = false;
    m_startNumberEdit->setFocus();
    clearParticipant();
    m_resultEdit->clear();
    return false;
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
            m_session.prompter().error(status.message);
    }
    if (!m_ranking->ansage(m_participant->startnummer, reading)) {
        error(QStringLiteral("Die Laufzeit \"%1\" kann nicht gewertet werden.").arg(reading));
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

// ---------------------------------------------------------------------------------------------
// The stopwatch

void ManualEntryWindow::openStopwatch()
{
    m_searchButton->setEnabled(false);
    // An outside stopwatch program is found by its window on the system this came from; here the
    // listener is opened, and an occupied port is reported.
    m_station->setFremdeStoppuhr(false);
    QString fehler;
    if (!m_station->openListener(&fehler))
        m_session.prompter().message(fehler, MsgType::Error);
}

void ManualEntryWindow::displayTick()
{
    m_runTimeLabel->setText(m_stopwatch.readingText(m_session.state().Zeitgenauigkeit));
}

void ManualEntryWindow::writeBackups()
{
    const QString fehler = stopwatchbackup::write(m_session.state().ProgrammPfad, m_clock.today(), m_stopwatch.start());
    if (!fehler.isEmpty())
        m_session.prompter().message(fehler, MsgType::Error);
}

void ManualEntryWindow::startSingleMode()
{
    m_synchroniseButton->setEnabled(false);
    m_stopTimeButton->setEnabled(true);
    m_stopwatch.startNow();
    const QString temp = stopwatchbackup::tempPath(m_session.state().ProgrammPfad);
    if (QFile::exists(temp)
        && m_session.prompter().confirm(
            QStringLiteral("Es wurde eine Sicherungsdatei einer fr\u00FCheren Laufzeitstoppung "
                           "gefunden.\n\r\n\rM\u00F6chten Sie die fr\u00FChere Zeitmessung fortsetzen?"),
            SafeAnswer::Yes)) {
        QString fehler;
        if (const std::optional<qint64> start = stopwatchbackup::read(temp, &fehler))
            m_stopwatch.startAt(*start);
        else
            m_session.prompter().message(fehler, MsgType::Error);
    }
    m_displayTimer->start();
    displayTick();
    m_singleModeButton->setEnabled(false);
    m_searchButton->setEnabled(true);
    m_startNumberEdit->setFocus();
    writeBackups();
}

void ManualEntryWindow::startAndSynchronise()
{
    m_station->setHost(m_session.state().StoppuhrServer);
    m_station->startAndSynchronise();
    m_displayTimer->start();
    displayTick();
    m_stopTimeButton->setEnabled(true);
    m_searchButton->setEnabled(true);
}

void ManualEntryWindow::noOtherStopwatch(const QString& text)
{
    m_session.sound().warningBeep();
    const bool nochmal
        = m_session.prompter().message(text + kTryAgainQuestion, MsgType::Error, MsgButtons::YesNo, MsgResult::No)
        == MsgResult::Yes;
    std::optional<QString> host;
    if (nochmal) {
        StopwatchServerDialog dialog(m_station->host(), this);
        if (dialog.exec() == QDialog::Accepted)
            host = dialog.host();
    }
    if (host) {
        m_station->closeListener();
        m_station->closeClient();
        m_station->setHost(*host);
        m_station->startAndSynchronise();
    } else {
        singleModeFallback();
    }
    m_startNumberEdit->setFocus();
    m_session.state().StoppuhrServer = m_station->host();
}

void ManualEntryWindow::singleModeFallback()
{
    m_session.prompter().information(
        QStringLiteral("Die bereits laufende Stoppuhr wird im Single - Modus weiterlaufen."));
    m_station->setHost(QStringLiteral("localhost"));
    m_singleModeButton->setEnabled(false);
    m_synchroniseButton->setEnabled(false);
    writeBackups();
}

void ManualEntryWindow::resumeFromBackup()
{
    const QString folder = m_session.state().ProgrammPfad + QStringLiteral("Sicherung");
    const QString path = chooseBackupFile
        ? chooseBackupFile(this)
        : QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("Sicherungsdatei Stoppuhr (*.sav)"));
    if (path.isEmpty())
        return;
    QString fehler;
    const std::optional<qint64> start = stopwatchbackup::read(path, &fehler);
    if (!start) {
        m_session.prompter().message(fehler, MsgType::Error);
        return;
    }
    const qint64 ms = *start;
    const QString zeit = QStringLiteral("%1:%2:%3,%4")
                             .arg(ms / 3'600'000)
                             .arg(ms / 60'000 % 60, 2, 10, QChar(u'0'))
                             .arg(ms / 1000 % 60, 2, 10, QChar(u'0'))
                             .arg(ms % 1000, 2, 10, QChar(u'0'));
    if (!m_session.prompter().confirm(QStringLiteral("M\u00F6chten Sie die Zeitstoppung mit dem Startzeitpunkt \" ")
                + zeit + QStringLiteral(" \" wieder aufnehmen?"),
            SafeAnswer::No))
        return;
    m_stopwatch.startAt(ms);
    m_displayTimer->start();
    displayTick();
    m_singleModeButton->setEnabled(false);
    m_synchroniseButton->setEnabled(false);
    m_stopTimeButton->setEnabled(true);
    m_searchButton->setEnabled(true);
}

void ManualEntryWindow::closeEvent(QCloseEvent* event)
{
    const bool lief = m_stopwatch.running();
    if (lief
        && !m_session.prompter().confirm(
            QStringLiteral(
                "Die Stoppuhr l\u00E4uft noch. M\u00F6chten Sie diese Maske wirklich schlie\u00DFen und die Stoppuhr "
                "auf Null zur\u00FCcksetzen? Dieser Vorgang kann nicht r\u00FCckg\u00E4ngig gemacht werden."),
            SafeAnswer::No)) {
        event->ignore();
        return;
    }
    // What is kept in the program folder comes back with the next window of this event.
    const bool bewahrt = m_backupError.isEmpty();
    const qsizetype wartend = m_unconfirmed.size();
    if (wartend > 0
        && !m_session.prompter().confirm(FehlerlistenSicherung::unbestaetigtFrage(wartend, bewahrt), SafeAnswer::No)) {
        event->ignore();
        return;
    }
    const qsizetype offen = m_errorList.size();
    if (offen > 0
        && !m_session.prompter().confirm(FehlerlistenSicherung::fehlerlisteFrage(offen, bewahrt), SafeAnswer::No)) {
        event->ignore();
        return;
    }
    (void)m_session.settings().store(keys::Zeit::OnlySec, wholeSecondsOnly()); // a failure is told
    m_session.state().StoppuhrServer = m_station->host();
    m_displayTimer->stop();
    m_station->closeClient();
    m_station->closeListener();
    m_stopwatch.stop();
    stopwatchbackup::removeTemp(m_session.state().ProgrammPfad);
    event->accept();
    if (closed)
        closed(lief);
}

} // namespace velocan
