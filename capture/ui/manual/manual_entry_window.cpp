#include "capture/ui/manual/manual_entry_window.h"

#include "capture/manual/result_transfer.h"
#include "capture/manual/stopwatch_sync.h"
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
    const QString kKeineStoppuhr
        = QStringLiteral("Es l\u00E4uft keine Stoppuhr mit, deshalb k\u00F6nnen auch keine Ergebnisse erfasst werden.");
    const QString kKeineStoppuhrSprecher
        = QStringLiteral("Es l\u00E4uft keine Stoppuhr mit, deshalb kann auch keine Laufzeit angezeigt werden.");
    const QString kNichtGefundenFehlerliste
        = QStringLiteral("Der gesuchte Teilnehmer konnte nicht gefunden werden und wurde deshalb in die Fehlerliste "
                         "eingef\u00FCgt.\n\rDiese k\u00F6nnen Sie anschlie\u00DFend manuell bearbeiten.");
    const QString kNichtGefunden = QStringLiteral("Der gesuchte Teilnehmer konnte nicht gefunden werden.");
    const QString kKeineStartnummer
        = QStringLiteral("Sie m\u00FCssen angeben, f\u00FCr welche Startnummer die Zeit gestoppt werden soll.");
    const QString kNachfrage = QStringLiteral(
        "\n\r\n\rM\u00F6chten Sie es noch einmal versuchen und den Namen des Stoppuhr - Servers angeben?");

    QString caption(ManualEntryWindow::Modus m, const QString& netzmodus)
    {
        switch (m) {
        case ManualEntryWindow::Modus::Manuell:
            return QStringLiteral("Ergebnis manuell erfassen");
        case ManualEntryWindow::Modus::TechnischeStoppuhr:
        case ManualEntryWindow::Modus::ManuelleStoppuhr:
            return QStringLiteral("Zieleinlauferfassung");
        case ManualEntryWindow::Modus::Sprecher:
            return netzmodus == u"Einzelplatz" ? QStringLiteral("Sprecherinformationssystem - Einzelplatz")
                                               : QStringLiteral("Sprecherinformationssystem - Netzwerk");
        }
        return {};
    }
}

ManualEntryWindow::ManualEntryWindow(Session& session, Modus modus, QWidget* parent, const StopwatchClock* clock)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_modus(modus)
    , m_ownClock(clock ? nullptr : std::make_unique<SystemStopwatchClock>())
    , m_clock(clock ? *clock : *m_ownClock)
    , m_stopwatch(m_clock)
{
    setObjectName(QStringLiteral("Form14"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption(modus, session.state().Netzmodus));
    buildWidgets();
    SetFormDesign(this);

    m_station = new StopwatchStation(
        m_stopwatch, session.networkPorts().stopwatch, session.networkPorts().listenAddress, this);
    m_station->setHost(session.state().StoppuhrServer);
    connect(m_station, &StopwatchStation::synchronised, this, [this] {
        Button2->setEnabled(false);
        Button3->setText(QStringLiteral("Uhr synchronisieren"));
        writeBackups();
    });
    connect(m_station, &StopwatchStation::noOtherStopwatch, this, [this] {
        noOtherStopwatch(QStringLiteral("Velocan konnte zum Zeitabgleich keine mitlaufende Stoppuhr finden."));
    });
    connect(m_station, &StopwatchStation::unreachable, this, [this](const QString&) {
        noOtherStopwatch(QStringLiteral("Velocan konnte zum Zeitabgleich keine bereits laufende Stoppuhr finden."));
    });
    connect(m_station, &StopwatchStation::clientConnected, this, [this] {
        if (m_station->host() != u"localhost")
            Button2->setEnabled(false);
    });

    m_transfer = new ResultTransfer(session.client(), 5000, this);
    connect(m_transfer, &ResultTransfer::confirmed, this, &ManualEntryWindow::confirmed);
    connect(m_transfer, &ResultTransfer::timedOut, this, [this](qint32 nr) {
        if (m_wartetAuf == QString::number(nr))
            m_wartetAuf.clear();
    });
    connect(m_transfer, &ResultTransfer::refused, this, [this](qint32 nr, const QString&) {
        if (m_wartetAuf == QString::number(nr))
            m_wartetAuf.clear();
    });

    BitCheckBox1->setChecked(session.settings().get(keys::Zeit::OnlySec));
    TeilnehmerLaden();
    Panel1->setText(veranstaltungsname(m_kopie));
    m_ersteMaske = ErsteErfassungsmaske(m_kopie).value_or(1);
    updateErrorCount();

    if (m_modus == Modus::Sprecher) {
        m_ranking = new SpeakerRanking(this);
        const bool einzelplatz = session.state().Netzmodus == u"Einzelplatz";
        m_ranking->setVorlaeufigeBehalten(einzelplatz);
        // The ranking follows the event in memory; stored results come in through its change signal.
        m_ranking->follow(session.document());
        if (einzelplatz)
            Panel1->setText(QStringLiteral("Sie m\u00FCssen alle Zeiten selbst stoppen !"));
    }
    arrange();
    if (m_modus == Modus::Manuell && m_ersteMaske > 2) {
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
    if (m_modus != Modus::Manuell)
        openStopwatch();
    Edit5->setFocus();
}

ManualEntryWindow::~ManualEntryWindow() = default;

void ManualEntryWindow::buildWidgets()
{
    Panel1 = named(new QLabel(this), "Panel1");
    Edit5 = named(new QLineEdit(this), "Edit5");
    Edit5->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: #800000; }"));
    Edit5->installEventFilter(this);
    BitBtn3 = named(new QPushButton(QStringLiteral("Suchen"), this), "BitBtn3");
    BitBtn3->setToolTip(QStringLiteral("Teilnehmer suchen"));
    Button5 = named(new QPushButton(QStringLiteral("&Zeit einstoppen"), this), "Button5");

    GroupTeilnehmer = named(new QGroupBox(QStringLiteral(" Teilnehmer "), this), "GroupTeilnehmer");
    LabelStartnummer = named(new QLabel(GroupTeilnehmer), "LabelStartnummer");
    LabelStartnummer->setStyleSheet(QStringLiteral("color: red;"));
    LabelName = named(new QLabel(GroupTeilnehmer), "LabelName");
    LabelVerein = named(new QLabel(GroupTeilnehmer), "LabelVerein");
    LabelAltersklasse = named(new QLabel(GroupTeilnehmer), "LabelAltersklasse");
    LabelWettbewerb = named(new QLabel(GroupTeilnehmer), "LabelWettbewerb");
    LabelErgebnis = named(new QLabel(GroupTeilnehmer), "LabelErgebnis");
    LabelErgebnis->setStyleSheet(QStringLiteral("color: red; font-size: 20pt;"));
    auto* tl = new QVBoxLayout(GroupTeilnehmer);
    for (QLabel* l : { LabelStartnummer, LabelName, LabelVerein, LabelAltersklasse, LabelWettbewerb, LabelErgebnis })
        tl->addWidget(l);

    GroupLeistung = named(new QGroupBox(QStringLiteral(" Leistung "), this), "GroupLeistung");
    MaskEdit1 = new TimeTextEdit(QStringLiteral("MaskEdit1"), GroupLeistung);
    MaskEdit1->setEnabled(false);
    LabelEinheit = named(new QLabel(GroupLeistung), "LabelEinheit");
    auto* ll = new QHBoxLayout(GroupLeistung);
    ll->addWidget(MaskEdit1);
    ll->addWidget(LabelEinheit);
    MaskEdit1->installEventFilter(this);

    BitBtn1 = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Laufzeit f\u00FCr Teilnehmer speichern"));
    BitBtn1->setEnabled(false);
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    GroupSonderfunktionen = named(new QGroupBox(QStringLiteral(" Sonderfunktionen "), this), "GroupSonderfunktionen");
    Button1 = named(new QPushButton(GroupSonderfunktionen), "Button1");
    Button1->setEnabled(false);
    BitCheckBox1
        = named(new QCheckBox(QStringLiteral("Erfasse nur ganze Sekunden"), GroupSonderfunktionen), "BitCheckBox1");
    Button2
        = named(new QPushButton(QStringLiteral("Uhr im Single - &Modus starten"), GroupSonderfunktionen), "Button2");
    Button2->setToolTip(QStringLiteral(
        "Startet die Stoppuhr ohne Synchronisation mit einer anderen, bereits laufenden Velocan - Stoppuhr"));
    Button3
        = named(new QPushButton(QStringLiteral("&Uhr starten + synchronisieren"), GroupSonderfunktionen), "Button3");
    Button3->setToolTip(QStringLiteral("Startet die Stoppuhr und synchronisiert ggf. mit der offiziellen Velocan - "
                                       "Stoppuhr (wenn diese gestartet ist)"));
    auto* sl = new QVBoxLayout(GroupSonderfunktionen);
    for (QWidget* w : std::initializer_list<QWidget*> { Button1, BitCheckBox1, Button2, Button3 })
        sl->addWidget(w);

    GroupFehler = named(new QGroupBox(QStringLiteral(" nicht gefundene Startnummern "), this), "GroupFehler");
    LabelFehlerAnzahl = named(new QLabel(GroupFehler), "LabelFehlerAnzahl");
    Button4 = named(new QPushButton(QStringLiteral("&Fehlerliste bearbeiten"), GroupFehler), "Button4");
    Button4->setEnabled(false);
    auto* fl = new QVBoxLayout(GroupFehler);
    fl->addWidget(LabelFehlerAnzahl);
    fl->addWidget(Button4);

    GroupLaufzeit = named(new QGroupBox(QStringLiteral(" aktuelle Laufzeit "), this), "GroupLaufzeit");
    LabelLaufzeit = named(new QLabel(QStringLiteral("0:00:00,0"), GroupLaufzeit), "LabelLaufzeit");
    LabelLaufzeit->setStyleSheet(QStringLiteral("color: red; font-size: 24pt;"));
    (new QVBoxLayout(GroupLaufzeit))->addWidget(LabelLaufzeit);

    GroupSicherung = named(new QGroupBox(QStringLiteral(" Sicherung Zeitstoppung "), this), "GroupSicherung");
    Button6 = named(new QPushButton(QStringLiteral("Laden und Uhr starten"), GroupSicherung), "Button6");
    Button6->setToolTip(QStringLiteral("Setzt eine fr\u00FChere Zeitstoppung fort."));
    (new QVBoxLayout(GroupSicherung))->addWidget(Button6);

    StringGrid1 = named(new QTableWidget(0, 4, this), "StringGrid1");
    StringGrid1->setHorizontalHeaderLabels(
        { QStringLiteral("AK"), QStringLiteral("Gesamt"), QStringLiteral("  Name"), QStringLiteral("  Vorname") });
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    // The two place columns are narrow, so the names stand in view beside them.
    StringGrid1->setColumnWidth(0, 40);
    StringGrid1->setColumnWidth(1, 52);

    Timer1 = new QTimer(this);
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &ManualEntryWindow::displayTick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Panel1, 0, 0, 1, 3);
    auto* nummer = new QGroupBox(QStringLiteral(" Startnummer "), this);
    auto* nl = new QHBoxLayout(nummer);
    nl->addWidget(Edit5);
    nl->addWidget(BitBtn3);
    nl->addWidget(Button5);
    layout->addWidget(nummer, 1, 0);
    layout->addWidget(GroupLaufzeit, 1, 1);
    layout->addWidget(GroupTeilnehmer, 2, 0);
    layout->addWidget(StringGrid1, 2, 1, 2, 2);
    layout->addWidget(GroupLeistung, 3, 0);
    layout->addWidget(GroupSonderfunktionen, 4, 0);
    layout->addWidget(GroupFehler, 4, 1);
    layout->addWidget(GroupSicherung, 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 5, 0, 1, 3);

    connect(Edit5, &QLineEdit::returnPressed, this, &ManualEntryWindow::Edit5Exit);
    connect(Edit5, &QLineEdit::textEdited, this, [this] {
        if (m_modus == Modus::TechnischeStoppuhr || m_modus == Modus::ManuelleStoppuhr)
            Button1->setEnabled(false);
    });
    connect(BitBtn1, &QPushButton::clicked, this, &ManualEntryWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn3, &QPushButton::clicked, this, &ManualEntryWindow::BitBtn3Click);
    connect(Button1, &QPushButton::clicked, this, &ManualEntryWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ManualEntryWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ManualEntryWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &ManualEntryWindow::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &ManualEntryWindow::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &ManualEntryWindow::Button6Click);
    connect(BitCheckBox1, &QCheckBox::clicked, this, &ManualEntryWindow::BitCheckBox1Click);
    connect(MaskEdit1, &TimeTextEdit::invalidTime, this, [this](const QString& text) { error(text); });
}

void ManualEntryWindow::arrange()
{
    const bool manuell = m_modus == Modus::Manuell;
    const bool sprecher = m_modus == Modus::Sprecher;
    const bool stoppuhr = !manuell;
    GroupLaufzeit->setVisible(stoppuhr);
    Button2->setVisible(stoppuhr);
    Button3->setVisible(stoppuhr);
    GroupSicherung->setVisible(stoppuhr && !sprecher);
    // The numbers not found are shown in every mode that files them, mode 1 included: the message
    // promises they can be edited later.
    GroupFehler->setVisible(!sprecher);
    Button5->setVisible(m_modus == Modus::ManuelleStoppuhr || sprecher);
    BitCheckBox1->setVisible(manuell && m_ersteMaske <= 2);
    if (BitCheckBox1->isHidden())
        BitCheckBox1->setChecked(false);
    if (manuell) {
        Button1->setText(QStringLiteral("&Leistung annullieren"));
        Button1->setToolTip(QStringLiteral("Annulliert die bereits eingegebene Leistung f\u00FCr diesen Teilnehmer"));
    } else {
        Button1->setText(QStringLiteral("&Leistung korrigieren"));
        Button1->setToolTip(QStringLiteral("Korrigiert die eingegebene Leistung f\u00FCr diesen Teilnehmer"));
        MaskEdit1->setEnabled(false);
        MaskEdit1->setStyleSheet(QStringLiteral("color: red;"));
    }
    BitBtn3->setEnabled(manuell);
    LabelErgebnis->setVisible(sprecher);
    StringGrid1->setVisible(sprecher);
    if (sprecher) {
        GroupLeistung->hide();
        BitBtn1->hide();
        Button1->hide();
        BitBtn2->setText(QStringLiteral("&Schlie\u00DFen"));
        GroupSonderfunktionen->setTitle(QStringLiteral(" Stoppuhr "));
    }
}

bool ManualEntryWindow::nurGanzeSekunden() const { return !BitCheckBox1->isHidden() && BitCheckBox1->isChecked(); }

Zeitaufloesung ManualEntryWindow::speicherAufloesung() const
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
        if (m_kopie.isEmpty())
            m_kopie = m_session.document().Wettkampfdatei();
        m_session.prompter().error(status.message);
        return;
    }
    m_kopie = event;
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
    if (watched == Edit5 && event->type() == QEvent::KeyPress) {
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
    if (watched == Edit5 && event->type() == QEvent::FocusIn)
        reloadIfResults();
    if (watched == MaskEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            BitBtn1Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ManualEntryWindow::SetEditMask()
{
    if (!m_teilnehmer)
        return;
    const Maske m = manualentry::SetEditMask(
        m_teilnehmer->erfassungsmaske, m_session.state().Zeitmessfamilie, nurGanzeSekunden());
    const std::optional<QString> bisher = MaskEdit1->validatedText();
    MaskEdit1->setTimeMask(m.mask);
    if (bisher)
        MaskEdit1->setTimeText(*bisher);
    LabelEinheit->setText(m.unit);
}

void ManualEntryWindow::BitCheckBox1Click()
{
    if (m_teilnehmer && m_modus == Modus::Manuell)
        SetEditMask();
}

void ManualEntryWindow::clearParticipant()
{
    m_teilnehmer.reset();
    for (QLabel* l : { LabelStartnummer, LabelName, LabelVerein, LabelAltersklasse, LabelWettbewerb })
        l->clear();
    if (m_modus == Modus::Manuell) {
        MaskEdit1->clear();
        MaskEdit1->setEnabled(false);
        LabelEinheit->clear();
    }
    BitBtn1->setEnabled(false);
    Button1->setEnabled(false);
}

void ManualEntryWindow::updateErrorCount()
{
    LabelFehlerAnzahl->setText(anzahlText(m_fehlerliste.size()));
    LabelFehlerAnzahl->setEnabled(!m_fehlerliste.isEmpty());
    Button4->setEnabled(!m_fehlerliste.isEmpty());
}

void ManualEntryWindow::fileNotFound(const QString& nr, const QString& zeit)
{
    m_fehlerliste.append({ nr, zeit, false });
    updateErrorCount();
    error(kNichtGefundenFehlerliste);
    Edit5->clear();
    Edit5->setFocus();
    clearParticipant();
}

void ManualEntryWindow::showParticipant(const Teilnehmer& t)
{
    m_teilnehmer = t;
    LabelStartnummer->setText(t.startnummer);
    LabelName->setText(t.name);
    LabelVerein->setText(t.verein);
    LabelAltersklasse->setText(t.altersklasse);
    LabelWettbewerb->setText(t.wettbewerb);
}

void ManualEntryWindow::Edit5Exit()
{
    const QString nr = Edit5->text();
    const bool laeuft = m_stopwatch.running();
    if (!nr.isEmpty() && !laeuft && m_modus != Modus::Manuell) {
        error(m_modus == Modus::Sprecher ? kKeineStoppuhrSprecher : kKeineStoppuhr);
        Edit5->clear();
        Edit5->setFocus();
        return;
    }
    // Mode 2 takes the time the moment the number is complete.
    const QString reading
        = m_modus == Modus::TechnischeStoppuhr ? m_stopwatch.readingText(m_session.state().Zeitgenauigkeit) : QString();
    if (nr.isEmpty())
        return;
    reloadIfResults();
    const std::optional<Teilnehmer> t = finde(m_kopie, nr);
    if (!t) {
        if (m_modus == Modus::Sprecher) {
            error(kNichtGefunden);
            Edit5->clear();
            clearParticipant();
            LabelErgebnis->clear();
            return;
        }
        fileNotFound(nr, reading);
        return;
    }
    showParticipant(*t);
    switch (m_modus) {
    case Modus::Manuell:
        m_annulliert = false;
        if (t->hatErgebnis()) {
            const Maske m = maskFromResult(t->leistung, t->erfassungsmaske, nurGanzeSekunden());
            MaskEdit1->setTimeMask(m.mask);
            MaskEdit1->setTimeText(shownResult(t->leistung, nurGanzeSekunden()));
            if (!m.unit.isEmpty())
                LabelEinheit->setText(m.unit);
        } else {
            MaskEdit1->clear();
            SetEditMask();
        }
        MaskEdit1->setEnabled(true);
        Button1->setEnabled(t->hatErgebnis());
        BitBtn1->setEnabled(true);
        MaskEdit1->setFocus();
        break;
    case Modus::TechnischeStoppuhr:
        MaskEdit1->setTimeMask(QString());
        MaskEdit1->setTimeText(reading);
        Button1->setEnabled(t->hatErgebnis());
        send(t->startnummer, ergebnistext(reading, t->erfassungsmaske, false, speicherAufloesung()));
        break;
    case Modus::ManuelleStoppuhr:
        MaskEdit1->setTimeMask(QString());
        MaskEdit1->setTimeText(t->hatErgebnis() ? t->leistung : QString());
        Button1->setEnabled(t->hatErgebnis());
        break;
    case Modus::Sprecher:
        LabelErgebnis->setText(t->hatErgebnis() ? t->leistung : QString());
        break;
    }
}

void ManualEntryWindow::send(const QString& startnummer, const std::optional<QString>& text)
{
    const qint32 nr = startnummer.toInt();
    const qint32 id = m_session.client().ClientID();
    const NetzAnfrage a = text ? ergebnisAnfrage(id, nr, *text) : annullierungsAnfrage(id, nr);
    m_session.state().ErgebnisseVorhanden = false;
    if (!m_transfer->sendSingle(a)) {
        error(QStringLiteral("Das Ergebnis konnte nicht gesendet werden: keine Verbindung zum Server."));
        return;
    }
    m_annulliert = false;
    m_wartetAuf = startnummer;
    if (m_modus != Modus::Manuell) {
        // The request carries its number and time; the edit is free for the next runner at once,
        // so digits typed before the confirmation never join the previous number.
        Edit5->clear();
        Edit5->setFocus();
    }
}

void ManualEntryWindow::confirmed(qint32 startnummer)
{
    const QString nr = QString::number(startnummer);
    if (m_wartetAuf == nr)
        m_wartetAuf.clear();
    // Only the entry that was sent is cleared; a participant looked up since stays.
    if (m_modus == Modus::Manuell && m_teilnehmer && m_teilnehmer->startnummer == nr) {
        Edit5->clear();
        clearParticipant();
        Edit5->setFocus();
    }
}

void ManualEntryWindow::BitBtn1Click()
{
    if (!m_teilnehmer || m_modus == Modus::Sprecher)
        return;
    if (m_annulliert) {
        send(m_teilnehmer->startnummer, std::nullopt);
        return;
    }
    std::optional<QString> text = MaskEdit1->validatedText();
    if (!text) {
        m_session.prompter().message(TimeTextEdit::fehlerText(TimeTextEdit::Fehler::Unvollstaendig), MsgType::Error);
        MaskEdit1->setFocus();
        return;
    }
    send(m_teilnehmer->startnummer,
        ergebnistext(*text, m_teilnehmer->erfassungsmaske, nurGanzeSekunden(), speicherAufloesung()));
}

void ManualEntryWindow::Button1Click()
{
    if (!m_teilnehmer)
        return;
    if (m_modus == Modus::Manuell) {
        if (!m_session.prompter().confirm(
                QStringLiteral("M\u00F6chten Sie die Laufzeit dieses Teilnehmers wirklich annullieren ?"))) {
            m_annulliert = false;
            MaskEdit1->setEnabled(true);
            MaskEdit1->setFocus();
            return;
        }
        m_annulliert = true;
        MaskEdit1->clear();
        send(m_teilnehmer->startnummer, std::nullopt);
        LabelEinheit->clear();
        MaskEdit1->setEnabled(false);
        Button1->setEnabled(false);
        return;
    }
    const Teilnehmer t = *m_teilnehmer;
    RunTimeCorrectionDialog dialog(m_session, t.startnummer, t.name, QString(), MaskEdit1->text(), this);
    if (dialog.exec() == QDialog::Accepted) {
        if (dialog.LeistungAnnulliert()) {
            MaskEdit1->clear();
            send(t.startnummer, std::nullopt);
        } else {
            MaskEdit1->setTimeText(dialog.Ergebnistext());
            send(t.startnummer, ergebnistext(dialog.Ergebnistext(), t.erfassungsmaske, false, speicherAufloesung()));
        }
    }
    Edit5->setFocus();
}

void ManualEntryWindow::Button4Click()
{
    ManualErrorListDialog dialog(m_session, m_kopie, m_fehlerliste, this);
    if (dialog.exec() == QDialog::Accepted)
        m_fehlerliste = dialog.ergebnisliste();
    updateErrorCount();
}

void ManualEntryWindow::Button5Click()
{
    // The reading belongs to the number in the edit at this moment.
    const QString reading = m_stopwatch.readingText(m_session.state().Zeitgenauigkeit);
    const QString nr = Edit5->text();
    if (nr.isEmpty()) {
        error(kKeineStartnummer);
        Edit5->setFocus();
        return;
    }
    if (!m_stopwatch.running()) {
        error(m_modus == Modus::Sprecher ? kKeineStoppuhrSprecher : kKeineStoppuhr);
        Edit5->clear();
        Edit5->setFocus();
        return;
    }
    if (!m_teilnehmer || m_teilnehmer->startnummer != nr) {
        reloadIfResults();
        const std::optional<Teilnehmer> t = finde(m_kopie, nr);
        if (!t) {
            if (m_modus == Modus::Sprecher) {
                error(kNichtGefunden);
                Edit5->clear();
                clearParticipant();
                return;
            }
            fileNotFound(nr, reading);
            return;
        }
        showParticipant(*t);
    }
    if (m_modus == Modus::Sprecher) {
        LabelErgebnis->setText(reading);
        ErgebnisseAnzeigen(reading);
        Edit5->setFocus();
        return;
    }
    MaskEdit1->setTimeMask(QString());
    MaskEdit1->setTimeText(reading);
    send(nr, ergebnistext(reading, m_teilnehmer->erfassungsmaske, false, speicherAufloesung()));
}

void ManualEntryWindow::BitBtn3Click()
{
    if (!teilnehmerSuche)
        return;
    const std::optional<QString> nr = teilnehmerSuche(this);
    if (!nr)
        return;
    Edit5->setText(*nr);
    Edit5Exit();
    if (!Button5->isHidden())
        Button5->setFocus();
}

void ManualEntryWindow::ErgebnisseAnzeigen(const QString& reading)
{
    if (!m_teilnehmer)
        return;
    // A network station takes the results the server stored since the last announcement: the
    // event in memory is read again only when results came, not per announcement.
    if (m_session.state().Netzmodus == u"Client" && m_session.state().ErgebnisseVorhanden) {
        m_session.state().ErgebnisseVorhanden = false;
        const textfile::Status status = m_session.document().TeilnehmerLaden();
        if (!status.ok())
            m_session.prompter().error(status.message);
    }
    if (!m_ranking->ansage(m_teilnehmer->startnummer, reading)) {
        error(QStringLiteral("Die Laufzeit \"%1\" kann nicht gewertet werden.").arg(reading));
        return;
    }
    const QList<SpeakerRanking::Zeile> rows = m_ranking->klassenliste(m_teilnehmer->startnummer);
    StringGrid1->clearContents();
    StringGrid1->setRowCount(static_cast<int>(rows.size()) + 1);
    int selected = -1;
    for (int r = 0; r < rows.size(); ++r) {
        const SpeakerRanking::Zeile& z = rows.at(r);
        StringGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(z.akPlatz) + QStringLiteral("  ")));
        StringGrid1->setItem(r, 1, new QTableWidgetItem(QString::number(z.gesamtPlatz) + QStringLiteral("  ")));
        StringGrid1->setItem(r, 2, new QTableWidgetItem(u' ' + z.name));
        StringGrid1->setItem(r, 3, new QTableWidgetItem(u' ' + z.vorname));
        if (z.startnummer == m_teilnehmer->startnummer)
            selected = r;
    }
    // A long name widens its column, and the grid grows with it instead of hiding the names
    // behind a scroll bar.
    look::fitGridToColumns(StringGrid1);
    if (selected >= 0) {
        StringGrid1->selectRow(selected);
        StringGrid1->scrollToItem(StringGrid1->item(selected, 0));
    }
}

// ---------------------------------------------------------------------------------------------
// The stopwatch

void ManualEntryWindow::openStopwatch()
{
    BitBtn3->setEnabled(false);
    // An outside stopwatch program is found by its window on the system this came from; here the
    // listener is opened, and an occupied port is reported.
    m_station->setFremdeStoppuhr(false);
    QString fehler;
    if (!m_station->openListener(&fehler))
        m_session.prompter().message(fehler, MsgType::Error);
}

void ManualEntryWindow::displayTick()
{
    LabelLaufzeit->setText(m_stopwatch.readingText(m_session.state().Zeitgenauigkeit));
}

void ManualEntryWindow::writeBackups()
{
    const QString fehler = stopwatchbackup::write(m_session.state().ProgrammPfad, m_clock.today(), m_stopwatch.start());
    if (!fehler.isEmpty())
        m_session.prompter().message(fehler, MsgType::Error);
}

void ManualEntryWindow::Button2Click()
{
    Button3->setEnabled(false);
    Button5->setEnabled(true);
    m_stopwatch.startNow();
    const QString temp = stopwatchbackup::tempPath(m_session.state().ProgrammPfad);
    if (QFile::exists(temp)
        && m_session.prompter().confirm(
            QStringLiteral("Es wurde eine Sicherungsdatei einer fr\u00FCheren Laufzeitstoppung "
                           "gefunden.\n\r\n\rM\u00F6chten Sie die fr\u00FChere Zeitmessung fortsetzen?"))) {
        QString fehler;
        if (const std::optional<qint64> start = stopwatchbackup::read(temp, &fehler))
            m_stopwatch.startAt(*start);
        else
            m_session.prompter().message(fehler, MsgType::Error);
    }
    Timer1->start();
    displayTick();
    Button2->setEnabled(false);
    BitBtn3->setEnabled(true);
    Edit5->setFocus();
    writeBackups();
}

void ManualEntryWindow::Button3Click()
{
    m_station->setHost(m_session.state().StoppuhrServer);
    m_station->startAndSynchronise();
    Timer1->start();
    displayTick();
    Button5->setEnabled(true);
    BitBtn3->setEnabled(true);
}

void ManualEntryWindow::noOtherStopwatch(const QString& text)
{
    m_session.sound().warningBeep();
    const bool nochmal
        = m_session.prompter().message(text + kNachfrage, MsgType::Error, MsgButtons::YesNo) == MsgResult::Yes;
    std::optional<QString> host;
    if (nochmal && stoppuhrServerWaehlen)
        host = stoppuhrServerWaehlen(this);
    if (host) {
        m_station->closeListener();
        m_station->closeClient();
        m_station->setHost(*host);
        m_station->startAndSynchronise();
    } else {
        singleModeFallback();
    }
    Edit5->setFocus();
    m_session.state().StoppuhrServer = m_station->host();
}

void ManualEntryWindow::singleModeFallback()
{
    m_session.prompter().information(
        QStringLiteral("Die bereits laufende Stoppuhr wird im Single - Modus weiterlaufen."));
    m_station->setHost(QStringLiteral("localhost"));
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    writeBackups();
}

void ManualEntryWindow::Button6Click()
{
    const QString folder = m_session.state().ProgrammPfad + QStringLiteral("Sicherung");
    const QString path = sicherungWaehlen
        ? sicherungWaehlen(this)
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
            + zeit + QStringLiteral(" \" wieder aufnehmen?")))
        return;
    m_stopwatch.startAt(ms);
    Timer1->start();
    displayTick();
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Button5->setEnabled(true);
    BitBtn3->setEnabled(true);
}

void ManualEntryWindow::closeEvent(QCloseEvent* event)
{
    const bool lief = m_stopwatch.running();
    if (lief
        && !m_session.prompter().confirm(QStringLiteral(
            "Die Stoppuhr l\u00E4uft noch. M\u00F6chten Sie diese Maske wirklich schlie\u00DFen und die Stoppuhr "
            "auf Null zur\u00FCcksetzen? Dieser Vorgang kann nicht r\u00FCckg\u00E4ngig gemacht werden."))) {
        event->ignore();
        return;
    }
    const qsizetype offen = m_fehlerliste.size();
    if (offen > 0
        && !m_session.prompter().confirm(
            QStringLiteral("Die Fehlerliste enth\u00E4lt noch %1 nicht gesendete Eintr\u00E4ge, "
                           "die beim Schlie\u00DFen verloren gehen.\n\r\n\rM\u00F6chten Sie die "
                           "Maske trotzdem schlie\u00DFen?")
                .arg(offen))) {
        event->ignore();
        return;
    }
    m_session.settings().set(keys::Zeit::OnlySec, nurGanzeSekunden());
    m_session.state().StoppuhrServer = m_station->host();
    Timer1->stop();
    m_station->closeClient();
    m_station->closeListener();
    m_stopwatch.stop();
    stopwatchbackup::removeTemp(m_session.state().ProgrammPfad);
    event->accept();
    if (geschlossen)
        geschlossen(lief);
}

} // namespace velocan
