#include "capture/ui/manual/result_tools_windows.h"

#include "capture/manual/result_transfer.h"
#include "capture/manual/series_correction.h"
#include "core/competition_block.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velocan {

// ---------------------------------------------------------------------------------------------
// SeriesCorrectionWindow

SeriesCorrectionWindow::SeriesCorrectionWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form17"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Named after the command that opens it: without a caption of its own the tool window's title
    // bar would stay empty.
    setWindowTitle(QStringLiteral("Serienkorrektur"));
    auto* text = new QLabel(
        QStringLiteral("Eine Serien\u00E4nderung der Laufzeiten bewirkt eine \u00C4nderung aller Laufzeiten "
                       "der Teilnehmer des ausgew\u00E4hlten Laufes"),
        this);
    text->setWordWrap(true);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->addItem(QString());
    ComboBox1->addItems(competitionblocks::names(session.document().Wettkampfdatei()));
    MaskEdit1 = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    MaskEdit1->setEnabled(false);
    LabelEinheit = named(new QLabel(this), "LabelEinheit");
    RadioAddieren = named(new QRadioButton(QStringLiteral(" A&ddieren"), this), "RadioAddieren");
    RadioSubtrahieren = named(new QRadioButton(QStringLiteral(" S&ubtrahieren"), this), "RadioSubtrahieren");
    RadioAddieren->setChecked(true);
    LabelLetzteZeit = named(new QLabel(this), "LabelLetzteZeit");
    BitBtn1 = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Zeitkorektur durchf\u00FChren und speichern"));
    BitBtn1->setEnabled(false);
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");
    BitBtn2->setToolTip(QStringLiteral("Zeitkorrektur abbrechen und nicht speichern"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    auto* strecke = new QGroupBox(this);
    auto* sl = new QHBoxLayout(strecke);
    sl->addWidget(new QLabel(QStringLiteral("Laufstrecke"), strecke));
    sl->addWidget(ComboBox1);
    layout->addWidget(strecke);
    auto* wert = new QGroupBox(QStringLiteral(" Korrekturwert "), this);
    auto* wl = new QHBoxLayout(wert);
    wl->addWidget(MaskEdit1);
    wl->addWidget(LabelEinheit);
    layout->addWidget(wert);
    auto* richtung = new QHBoxLayout;
    richtung->addWidget(RadioAddieren);
    richtung->addWidget(RadioSubtrahieren);
    layout->addLayout(richtung);
    layout->addWidget(LabelLetzteZeit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &SeriesCorrectionWindow::ComboBox1Change);
    connect(MaskEdit1, &QLineEdit::textChanged, this, [this] { BitBtn1->setEnabled(MaskEdit1->isEnabled()); });
    connect(MaskEdit1, &TimeTextEdit::invalidTime, this,
        [this](const QString& t) { m_session.prompter().message(t, MsgType::Error); });
    connect(BitBtn1, &QPushButton::clicked, this, &SeriesCorrectionWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

    m_transfer = new ResultTransfer(session.client(), 10000, this);
    connect(m_transfer, &ResultTransfer::listFinished, this, &SeriesCorrectionWindow::listSent);
    SetFormDesign(this);
}

void SeriesCorrectionWindow::ComboBox1Change()
{
    const QString wettbewerb = ComboBox1->currentText();
    BitBtn1->setEnabled(false);
    if (wettbewerb.isEmpty()) {
        MaskEdit1->setEnabled(false);
        return;
    }
    bool ok = false;
    const int maske = ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), wettbewerb).toInt(&ok);
    const std::optional<seriescorrection::Korrekturmaske> m
        = seriescorrection::maskFor(ok ? maske : 1, m_session.state().Zeitmessfamilie);
    if (!m) {
        m_session.sound().warningBeep();
        m_session.prompter().message(seriescorrection::distanzMeldung(), MsgType::Warning);
        MaskEdit1->setEnabled(false);
        ComboBox1->setFocus();
        return;
    }
    MaskEdit1->setEnabled(true);
    MaskEdit1->setTimeMask(m->mask);
    LabelEinheit->setText(m->unit);
    BitBtn1->setEnabled(false);
}

void SeriesCorrectionWindow::BitBtn1Click()
{
    const std::optional<QString> korrektur = MaskEdit1->validatedText();
    if (!korrektur) {
        m_session.prompter().message(TimeTextEdit::fehlerText(MaskEdit1->fehler()), MsgType::Error);
        MaskEdit1->setFocus();
        return;
    }
    // The results the server holds now: the event in memory is the server's (or kept up to date
    // by it); re-reading the file on a workstation takes what other stations stored.
    if (m_session.state().Netzmodus == u"Client") {
        const textfile::Status status = m_session.document().TeilnehmerLaden();
        if (!status.ok()) {
            m_session.prompter().error(status.message);
            return;
        }
    }
    const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    const seriescorrection::Plan plan = seriescorrection::planen(m_session.document().Wettkampfdatei(),
        ComboBox1->currentText(), *korrektur, RadioAddieren->isChecked(), aufloesung);
    if (!plan.fehler.isEmpty()) {
        m_session.prompter().message(plan.fehler, MsgType::Error);
        return;
    }
    m_gesendet = plan.ergebnisse.size();
    if (!m_transfer->sendList(plan.ergebnisse)) {
        m_session.prompter().message(
            QStringLiteral("Die Korrektur konnte nicht gesendet werden: keine Verbindung zum Server."), MsgType::Error);
        return;
    }
    LabelLetzteZeit->setText(plan.letzteZeit);
    setCursor(Qt::WaitCursor);
    BitBtn1->setEnabled(false);
}

void SeriesCorrectionWindow::listSent(const QList<qint32>& bestaetigt, bool vollstaendig)
{
    unsetCursor();
    // The count is told only for what the server stored.
    if (!vollstaendig || bestaetigt.size() != m_gesendet) {
        m_session.prompter().message(QStringLiteral("Der Server hat nur %1 von %2 korrigierten Zeiten best\u00E4tigt.")
                                         .arg(bestaetigt.size())
                                         .arg(m_gesendet),
            MsgType::Error);
        BitBtn1->setEnabled(true);
        return;
    }
    if (m_session.prompter().message(seriescorrection::ergebnisMeldung(bestaetigt.size()), MsgType::Information)
        == MsgResult::Ok)
        close();
}

// ---------------------------------------------------------------------------------------------
// TimeCalculatorWindow

TimeCalculatorWindow::TimeCalculatorWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form61"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zeitenrechner"));
    const bool qvx = session.state().Zeitmessfamilie == u"QVX";
    MaskEdit1 = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    MaskEdit1->setTimeMask(qvx ? QStringLiteral("!90:00:00,00;1;_") : QStringLiteral("!90:00:00,0;1;_"));
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    if (!session.document().WettkampfDateiName().isEmpty())
        ComboBox1->addItems(
            timecalculator::kursstarts(session.document().Wettkampfdatei(), session.state().Zeitmessfamilie));
    ComboBox1->setCurrentIndex(-1);
    MaskEdit3 = new TimeTextEdit(QStringLiteral("MaskEdit3"), this);
    MaskEdit3->setTimeMask(qvx ? QStringLiteral("!0:00:00,00;1;_") : QStringLiteral("!0:00:00,0;1;_"));
    MaskEdit2 = new TimeTextEdit(QStringLiteral("MaskEdit2"), this);
    MaskEdit2->setTimeMask(qvx ? QStringLiteral("!90:00:00,00;1; ") : QStringLiteral("!90:00:00,0;1; "));
    MaskEdit2->setReadOnly(true);
    BitBtn1 = named(new QPushButton(QStringLiteral("+"), this), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Zeiten addieren"));
    BitBtn2 = named(new QPushButton(QStringLiteral("-"), this), "BitBtn2");
    BitBtn2->setToolTip(QStringLiteral("Zeiten subtrahieren"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Zeit 1 (gestoppte Zeit)"), this), 0, 0);
    grid->addWidget(MaskEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zeit 2 (Zeitdifferenz)"), this), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(MaskEdit3, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 3, 1);
    auto* ergebnis = new QGroupBox(QStringLiteral(" Ergebnis "), this);
    (new QHBoxLayout(ergebnis))->addWidget(MaskEdit2);
    grid->addWidget(ergebnis, 4, 0, 1, 2);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TimeCalculatorWindow::ComboBox1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &TimeCalculatorWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TimeCalculatorWindow::BitBtn2Click);
    for (TimeTextEdit* e : { MaskEdit1, MaskEdit3 })
        connect(e, &TimeTextEdit::invalidTime, this,
            [this](const QString& t) { m_session.prompter().message(t, MsgType::Error); });
    SetFormDesign(this);
}

void TimeCalculatorWindow::ComboBox1Change()
{
    if (ComboBox1->currentIndex() < 0)
        return;
    MaskEdit3->setTimeText(timecalculator::startAusEintrag(ComboBox1->currentText()));
    MaskEdit3->setFocus();
}

void TimeCalculatorWindow::BitBtn1Click() { rechnen(true); }
void TimeCalculatorWindow::BitBtn2Click() { rechnen(false); }

void TimeCalculatorWindow::rechnen(bool addieren)
{
    const std::optional<QString> a = MaskEdit1->validatedText();
    const std::optional<QString> b = MaskEdit3->validatedText();
    if (!a || !b) {
        m_session.prompter().message(
            TimeTextEdit::fehlerText(!a ? MaskEdit1->fehler() : MaskEdit3->fehler()), MsgType::Error);
        return;
    }
    const std::optional<QString> r
        = timecalculator::rechnen(*a, *b, addieren, zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    if (!r) {
        m_session.sound().warningBeep();
        m_session.prompter().message(
            QStringLiteral("Das Ergebnis w\u00E4re keine g\u00FCltige Laufzeit (negativ oder 100 "
                           "Stunden und mehr)."),
            MsgType::Error);
        MaskEdit2->clear();
        return;
    }
    MaskEdit2->setTimeText(*r);
}

} // namespace velocan
