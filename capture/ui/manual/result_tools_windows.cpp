/*
 * Two tool windows. The series correction window shifts every result of one chosen competition by
 * a typed value and sends the shifted results to the server through a ResultTransfer list.
 * `competitionChanged` sets the edit's mask, and `save` builds a plan in `m_run` and passes its
 * open results to `send`. `send` compares each result with what the server holds, asks where they
 * differ, and sends the rest; `listSent` and `lateResults` write the server's answers back into
 * `m_run`, and closing asks first while results are unconfirmed or still on their way. The time
 * calculator window adds or subtracts two times, where the second can be taken from a course start
 * of the event.
 */
#include "capture/ui/manual/result_tools_windows.h"

#include "capture/manual/manual_entry.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/competition_block.h"
#include "core/controls/named.h"
#include "core/controls/notice_list.h"
#include "core/controls/time_text_edit.h"
#include "core/event_document.h"
#include "core/event_lookups.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "platform/sound.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // Shown by `askBeforeClosing` when the user tries to close while a sent list still waits for
    // the server's answers.
    const QString kStillSending
        = QStringLiteral("Die korrigierten Zeiten werden gerade an den Server gesendet. Das Fenster bleibt "
                         "ge\u00F6ffnet, bis der Server geantwortet hat.");

    // The question before a shifted result replaces another one than it was computed from.
    QString replaceQuestion(qint32 nr, const QString& alt, const QString& neu, const ResultOutbox::Abgleichfrage& f)
    {
        // Computed once because the server's current result appears in up to three places of the
        // question.
        const QString beimServer = ResultOutbox::inWorten(f.beimServer);
        QString text = QStringLiteral("Die Serienkorrektur hat f\u00FCr die Startnummer %1 aus %2 die Laufzeit %3 "
                                      "berechnet; der Server h\u00E4lt inzwischen %4.")
                           .arg(QString::number(nr), ResultOutbox::inWorten(alt), neu, beimServer);
        // There are three cases. If the user earlier said "Ja" and another station stored
        // something since, the first sentence is added. If the server's value changed while the
        // question was open, the second is added. With no earlier value, only the base sentence is
        // used.
        if (f.vorher && f.vorherJa)
            text += QStringLiteral(" Sie hatten gew\u00E4hlt, dass %1 das Ergebnis %2 ersetzt; seitdem hat eine andere "
                                   "Station %3 gespeichert.")
                        .arg(neu, ResultOutbox::inWorten(*f.vorher), beimServer);
        else if (f.vorher)
            text += QStringLiteral(" W\u00E4hrend Sie gefragt wurden, hat eine andere Station %1 statt %2 gespeichert.")
                        .arg(beimServer, ResultOutbox::inWorten(*f.vorher));
        // `arg` with two strings fills every `%1` and `%2`, so the server's result appears both in
        // the question and in the "Nein" explanation.
        return text
            + QStringLiteral(
                "\r\n\r\nSoll %1 das Ergebnis %2 ersetzen?\r\n\r\nBei \"Nein\" bleibt %2, und %1 wird nicht "
                "gesendet.")
                  .arg(neu, beimServer);
    }
}

// ---------------------------------------------------------------------------------------------
// SeriesCorrectionWindow

SeriesCorrectionWindow::SeriesCorrectionWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form17"));
    // Closing destroys the window, and with it `m_run` and the child `m_transfer`, so an
    // unfinished correction is lost unless closing is refused.
    setAttribute(Qt::WA_DeleteOnClose);
    // Named after the command that opens it: without a caption of its own the tool window's title
    // bar would stay empty.
    setWindowTitle(QStringLiteral("Serienkorrektur"));
    auto* text = new QLabel(
        QStringLiteral("Eine Serien\u00E4nderung der Laufzeiten bewirkt eine \u00C4nderung aller Laufzeiten "
                       "der Teilnehmer des ausgew\u00E4hlten Laufes"),
        this);
    text->setWordWrap(true);
    m_competitionBox = named(new QComboBox(this), "ComboBox1");
    // The empty first entry means no competition is chosen; `competitionChanged` disables the
    // value edit for it.
    m_competitionBox->addItem(QString());
    m_competitionBox->addItems(competitionblocks::names(session.document().Wettkampfdatei()));
    m_differenceEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    // Stays disabled until a competition with a usable mask is chosen, because the mask depends on
    // the competition.
    m_differenceEdit->setEnabled(false);
    m_unitLabel = named(new QLabel(this), "LabelEinheit");
    m_addRadio = named(new QRadioButton(QStringLiteral(" A&ddieren"), this), "RadioAddieren");
    m_subtractRadio = named(new QRadioButton(QStringLiteral(" S&ubtrahieren"), this), "RadioSubtrahieren");
    m_addRadio->setChecked(true);
    m_lastTimeLabel = named(new QLabel(this), "LabelLetzteZeit");
    m_saveButton = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    m_saveButton->setToolTip(QStringLiteral("Zeitkorektur durchf\u00FChren und speichern"));
    // Save is enabled only by typing into the enabled edit (see the `textChanged` handler below).
    m_saveButton->setEnabled(false);
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");
    m_cancelButton->setToolTip(QStringLiteral("Zeitkorrektur abbrechen und nicht speichern"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    auto* strecke = new QGroupBox(this);
    auto* sl = new QHBoxLayout(strecke);
    sl->addWidget(new QLabel(QStringLiteral("Laufstrecke"), strecke));
    sl->addWidget(m_competitionBox);
    layout->addWidget(strecke);
    auto* wert = new QGroupBox(QStringLiteral(" Korrekturwert "), this);
    auto* wl = new QHBoxLayout(wert);
    wl->addWidget(m_differenceEdit);
    wl->addWidget(m_unitLabel);
    layout->addWidget(wert);
    auto* richtung = new QHBoxLayout;
    richtung->addWidget(m_addRadio);
    richtung->addWidget(m_subtractRadio);
    layout->addLayout(richtung);
    layout->addWidget(m_lastTimeLabel);
    m_notices = new NoticeList(this);
    layout->addWidget(m_notices);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(m_competitionBox, &QComboBox::currentIndexChanged, this, &SeriesCorrectionWindow::competitionChanged);
    // Save follows the edit's enabled state, so text changes in a disabled edit never enable it.
    connect(m_differenceEdit, &QLineEdit::textChanged, this,
        [this] { m_saveButton->setEnabled(m_differenceEdit->isEnabled()); });
    connect(m_differenceEdit, &TimeTextEdit::invalidTime, this,
        [this](const QString& t) { m_session.prompter().message(t, MsgType::Error); });
    connect(m_saveButton, &QPushButton::clicked, this, &SeriesCorrectionWindow::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    // "&Abbruch", Escape, the title bar and the closing of the event or the program all ask.
    addCloseQuestion(this, [this] { return askBeforeClosing(); });

    // Replies to the sent list arrive through `listFinished`, and replies that come too late
    // arrive through `lateResults`.
    m_transfer = new ResultTransfer(session, 10000, this);
    connect(m_transfer, &ResultTransfer::listFinished, this, &SeriesCorrectionWindow::listSent);
    connect(m_transfer, &ResultTransfer::lateResults, this, &SeriesCorrectionWindow::lateResults);
    SetFormDesign(this);
}

void SeriesCorrectionWindow::competitionChanged()
{
    // Any change of competition first disables save; a new value must be typed for the new mask.
    const QString wettbewerb = m_competitionBox->currentText();
    m_saveButton->setEnabled(false);
    if (wettbewerb.isEmpty()) {
        m_differenceEdit->setEnabled(false);
        return;
    }
    bool ok = false;
    // If the entry read from the competition file is not a number, mask 1 is used.
    const int maske = ErfassungsmaskeLesen(m_session.document().Wettkampfdatei(), wettbewerb).toInt(&ok);
    // With no mask for this competition and timing family, the user is warned and the edit stays
    // disabled.
    const std::optional<seriescorrection::Korrekturmaske> m
        = seriescorrection::maskFor(ok ? maske : 1, m_session.state().Zeitmessfamilie);
    if (!m) {
        m_session.sound().warningBeep();
        m_session.prompter().message(seriescorrection::distanzMeldung(), MsgType::Warning);
        m_differenceEdit->setEnabled(false);
        m_competitionBox->setFocus();
        return;
    }
    m_differenceEdit->setEnabled(true);
    m_differenceEdit->setTimeMask(m->mask);
    m_unitLabel->setText(m->unit);
    // Disabled again after `setTimeMask`, which may change the text and so fire `textChanged`;
    // only the user's typing enables save.
    m_saveButton->setEnabled(false);
}

void SeriesCorrectionWindow::save()
{
    // A second click while a list is on its way does nothing; the window waits for `listSent`.
    if (m_transfer->listRunning())
        return;
    // An invalid or incomplete value gives nothing here; its error is shown and the focus goes
    // back to the edit.
    const std::optional<QString> korrektur = m_differenceEdit->validatedText();
    if (!korrektur) {
        m_session.prompter().message(TimeTextEdit::errorText(m_differenceEdit->error()), MsgType::Error);
        m_differenceEdit->setFocus();
        return;
    }
    const QString wettbewerb = m_competitionBox->currentText();
    const bool addition = m_addRadio->isChecked();
    // Saved again after the server did not confirm every result: the same results go once more.
    // Computed anew from what the server holds by now, the shift would be applied a second time to
    // the results it stored after all.
    if (m_run && !m_run->fertig() && m_run->fuer(wettbewerb, *korrektur, addition)) {
        // Only the results still unconfirmed are sent, with the texts computed the first time.
        send(m_run->offen());
        return;
    }
    // The results the server holds now: the event in memory is the server's (or kept up to date
    // by it); re-reading the file on a workstation takes what other stations stored.
    if (m_session.state().Netzmodus == NetworkRole::Client) {
        // If loading fails, nothing is planned, so no shift is computed from a stale file.
        const textfile::Status status = m_session.document().TeilnehmerLaden();
        if (!status.ok()) {
            m_session.prompter().error(status.message);
            return;
        }
    }
    // The timing family's resolution decides how many decimals the shifted times get.
    const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    seriescorrection::Plan plan
        = seriescorrection::planen(m_session.document().Wettkampfdatei(), wettbewerb, *korrektur, addition, aufloesung);
    if (!plan.fehler.isEmpty()) {
        m_session.prompter().message(plan.fehler, MsgType::Error);
        return;
    }
    // Replaces any earlier run; from here on, confirmations and refusals are counted against this
    // plan.
    m_run.emplace(wettbewerb, *korrektur, addition, std::move(plan));
    send(m_run->offen());
}

void SeriesCorrectionWindow::send(const QList<QPair<qint32, QString>>& ergebnisse)
{
    // Without a connection nothing is compared or queued, and `m_run` keeps all its results open.
    if (!m_session.client().isConnected()) {
        m_session.prompter().message(
            QStringLiteral("Die Korrektur konnte nicht gesendet werden: keine Verbindung zum Server."), MsgType::Error);
        return;
    }
    // Compare, ask and send are one step of the station's list of results: a shifted result goes
    // over the result it was computed from; where the server holds another by now (stored by
    // another station since), it is asked about, before and after the results leave.
    const qint32 clientId = m_session.client().ClientID();
    // Each request carries the result its shift was computed from (`plan().vorher`), so the outbox
    // can see whether the server has changed it since.
    QList<ResultOutbox::Abgleichwert> werte;
    for (const auto& [nr, text] : ergebnisse)
        werte.append(
            { SentRequest(manualentry::ergebnislisteAnfrage(clientId, nr, text)), { m_run->plan().vorher.value(nr) } });
    // For each result where the server differs, the callback gets the question with `f.index` into
    // `ergebnisse`; "Ja" keeps the result for sending, and the default button is "Nein".
    const ResultOutbox::Abgleich schritt = m_transfer->outbox().abgleichen(
        werte, [this, &ergebnisse](const ResultOutbox::Abgleichfrage& f) {
            const auto& [nr, text] = ergebnisse.at(f.index);
            m_session.sound().warningBeep();
            // `chopped(1)` drops the result text's final character before it is shown in the
            // question.
            return m_session.prompter().message(replaceQuestion(nr, m_run->plan().vorher.value(nr), text.chopped(1), f),
                       MsgType::Warning, MsgButtons::YesNo, MsgResult::No)
                == MsgResult::Yes;
        });
    // If the server's results cannot be read, nothing is sent and the run stays as it was, so
    // "Speichern" can try again.
    if (!schritt.fehler.isEmpty()) {
        m_session.prompter().message(
            QStringLiteral(
                "Die Korrektur wurde nicht gesendet: was der Server h\u00E4lt, kann nicht gelesen werden, um "
                "es zu vergleichen:\n")
                + schritt.fehler,
            MsgType::Error);
        return;
    }
    // Each answer decides its own result: a "Nein" keeps the server's, and the result is not sent.
    QList<QPair<qint32, QString>> gehen;
    // `senden` and `behalten` hold indices into `ergebnisse`, one list per answer.
    for (qsizetype i : schritt.senden)
        gehen.append(ergebnisse.at(i));
    // Holds only the numbers kept out by this send, so each message names the latest "Nein"
    // answers.
    m_keptOut.clear();
    for (qsizetype i : schritt.behalten) {
        const auto& [nr, text] = ergebnisse.at(i);
        // A result kept out counts as settled in the run, so confirmed plus kept out can still
        // reach the total.
        m_run->auslassen(nr, text);
        m_keptOut.append(nr);
    }
    m_lastTimeLabel->setText(m_run->plan().letzteZeit);
    // If every answer was "Nein", there is nothing to send. Save stays available while the run
    // still has open results.
    if (gehen.isEmpty() && !ergebnisse.isEmpty()) {
        m_session.prompter().message(keptOutText(), MsgType::Information);
        m_saveButton->setEnabled(!m_run->fertig());
        return;
    }
    // A false return means the list was not handed over now.
    if (!m_transfer->sendList(gehen)) {
        // The connection went while the user answered: the list of results keeps the results and
        // sends them once the server is back, each compared first with what it holds then.
        m_session.prompter().message(
            QStringLiteral(
                "Die Verbindung zum Server ist unterbrochen: die korrigierten Zeiten warten in der Liste der "
                "Ergebnisse, die noch zum Server m\u00FCssen, und werden von ihr gesendet, sobald er wieder "
                "erreichbar ist."),
            MsgType::Error);
        return;
    }
    // The wait cursor and the disabled save last until `listSent` runs.
    setCursor(Qt::WaitCursor);
    m_saveButton->setEnabled(false);
}

QString SeriesCorrectionWindow::keptOutText() const
{
    // Empty when nothing was kept out; callers add it only when non-empty.
    if (m_keptOut.isEmpty())
        return {};
    QStringList nummern;
    for (qint32 nr : m_keptOut)
        nummern.append(QString::number(nr));
    // For example, with numbers 12 and 40 kept out, this ends in "Startnummer 12, 40.".
    return QStringLiteral("Auf Ihr \"Nein\" nicht gesendet (der Server beh\u00E4lt sein Ergebnis): Startnummer ")
        + nummern.join(QStringLiteral(", ")) + u'.';
}

void SeriesCorrectionWindow::listSent()
{
    unsetCursor();
    QList<ReplyOutcome> abgelehnt;
    // Only confirmations and refusals are counted here; a refusal is reported only if the run
    // accepts it as one of its own results.
    for (const ResultTransfer::ListResult& r : m_transfer->lastList()) {
        if (r.outcome == ResultTransfer::Outcome::Confirmed) {
            m_run->bestaetigen(r.startnummer, r.ergebnistext);
        } else if (r.outcome == ResultTransfer::Outcome::Refused && m_run->ablehnen(r.startnummer, r.ergebnistext)) {
            abgelehnt.append(r.reply);
        }
    }
    // The count is told only for what the server stored; what the user kept out is said.
    if (m_run->bestaetigt() + m_run->ausgelassen() != m_run->anzahl()) {
        // For example, with 10 results, 7 confirmed and 1 kept out, 8 ≠ 10, so "nur 7 von 10" is
        // shown.
        QString text = QStringLiteral("Der Server hat nur %1 von %2 korrigierten Zeiten best\u00E4tigt.")
                           .arg(m_run->bestaetigt())
                           .arg(m_run->anzahl());
        if (!m_keptOut.isEmpty())
            text += u'\n' + keptOutText();
        if (!abgelehnt.isEmpty())
            text += u'\n' + ablehnungenMeldung(abgelehnt);
        if (!m_run->fertig())
            text
                += QStringLiteral("\n\"Speichern\" sendet die %1 nicht best\u00E4tigten Zeiten noch einmal, so wie sie "
                                  "berechnet wurden.")
                       .arg(m_run->offen().size());
        m_session.prompter().message(text, MsgType::Error);
        // Save stays enabled while results are open, so the next click takes the resend branch in
        // `save` and does not compute the shift again.
        m_saveButton->setEnabled(!m_run->fertig());
        return;
    }
    // Every result is confirmed or kept out. The window closes only when the box returns Ok.
    const QString kept = keptOutText();
    if (m_session.prompter().message(
            seriescorrection::ergebnisMeldung(m_run->bestaetigt()) + (kept.isEmpty() ? QString() : u'\n' + kept),
            MsgType::Information)
        == MsgResult::Ok)
        close();
}

void SeriesCorrectionWindow::closeEvent(QCloseEvent* event)
{
    // Refusing the close event keeps the window open, including while the list is still sending.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool SeriesCorrectionWindow::correctionUnsaved() const
{
    // Results not confirmed yet: "Speichern" sends them again, closing would leave them unsent.
    if (m_run && !m_run->fertig())
        return true;
    // A disabled or blank edit means nothing has been typed, so there is nothing to lose.
    if (!m_differenceEdit->isEnabled() || m_differenceEdit->isBlank())
        return false;
    const std::optional<QString> korrektur = m_differenceEdit->validatedText();
    // A typed value counts as saved only if the current run was made from the same competition,
    // value and direction; an invalid value counts as unsaved.
    return !korrektur || !m_run || !m_run->fuer(m_competitionBox->currentText(), *korrektur, m_addRadio->isChecked());
}

bool SeriesCorrectionWindow::askBeforeClosing()
{
    // Until every result sent has its answer the window stays: it tells which ones the server
    // stored, and they all reach the server. The user asked to close: told in a box.
    if (m_transfer->listRunning()) {
        m_session.prompter().message(kStillSending, MsgType::Information);
        return false;
    }
    // The confirmation defaults to "Nein", so an accidental Enter keeps the window.
    return !correctionUnsaved() || m_session.prompter().confirm(dropTypedInputQuestion(this), SafeAnswer::No);
}

void SeriesCorrectionWindow::lateResults(const QList<ResultTransfer::ListResult>& results)
{
    // Without a run, the late answers have nothing to be counted against.
    if (!m_run)
        return;
    QList<ReplyOutcome> abgelehnt;
    bool geaendert = false;
    QStringList nichtMehr;
    for (const ResultTransfer::ListResult& r : results) {
        if (r.outcome == ResultTransfer::Outcome::LateConfirmed) {
            // The call comes first so that every late confirmation is recorded, even once
            // `geaendert` is already true.
            geaendert = m_run->bestaetigen(r.startnummer, r.ergebnistext) || geaendert;
        } else if (r.outcome == ResultTransfer::Outcome::NotSentAnyMore
            || r.outcome == ResultTransfer::Outcome::Superseded) {
            // Not sent any more (the user's "Nein" to the list of results' question, a newer value
            // of the runner): the reason says why.
            if (m_run->auslassen(r.startnummer, r.ergebnistext)) {
                geaendert = true;
                nichtMehr.append(r.text);
            }
        } else if (m_run->ablehnen(r.startnummer, r.ergebnistext)) {
            geaendert = true;
            abgelehnt.append(r.reply);
        }
    }
    // A list on its way tells the count when it is done.
    if (!geaendert || m_transfer->listRunning())
        return;
    // Nothing is left to send again: "Speichern" would apply the correction anew.
    m_saveButton->setEnabled(!m_run->fertig());
    // Only a reply comes late: a result not sent any more had none.
    QString text = nichtMehr.size() < results.size()
        ? QStringLiteral("Die Antwort des Servers kam erst nach Ablauf der Wartezeit.\n")
        : QString();
    // The full success message is shown only when every result is settled; otherwise the new count
    // is shown.
    text += m_run->bestaetigt() + m_run->ausgelassen() == m_run->anzahl()
        ? seriescorrection::ergebnisMeldung(m_run->bestaetigt())
        : QStringLiteral("Der Server hat nun %1 von %2 korrigierten Zeiten best\u00E4tigt.")
              .arg(m_run->bestaetigt())
              .arg(m_run->anzahl());
    if (!abgelehnt.isEmpty())
        text += u'\n' + ablehnungenMeldung(abgelehnt);
    if (!nichtMehr.isEmpty())
        text += u'\n' + nichtMehr.join(u'\n');
    // A beep marks that results are still open.
    if (!m_run->fertig())
        m_session.sound().warningBeep();
    // This goes into the notice list rather than a modal box, so late answers do not block the
    // window.
    m_notices->add(text);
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
    // QVX timing uses two decimal places in every mask below, and other families use one.
    const bool qvx = session.state().Zeitmessfamilie == TimingFamily::QVX;
    m_stoppedTimeEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    m_stoppedTimeEdit->setTimeMask(qvx ? QStringLiteral("!90:00:00,00;1;_") : QStringLiteral("!90:00:00,0;1;_"));
    m_courseStartBox = named(new QComboBox(this), "ComboBox1");
    // Course starts are offered only when an event file is open.
    if (!session.document().WettkampfDateiName().isEmpty())
        m_courseStartBox->addItems(
            timecalculator::kursstarts(session.document().Wettkampfdatei(), session.state().Zeitmessfamilie));
    // No entry is preselected, so `courseStartChosen` ignores index -1 until the user picks one.
    m_courseStartBox->setCurrentIndex(-1);
    m_differenceEdit = new TimeTextEdit(QStringLiteral("MaskEdit3"), this);
    m_differenceEdit->setTimeMask(qvx ? QStringLiteral("!0:00:00,00;1;_") : QStringLiteral("!0:00:00,0;1;_"));
    m_resultEdit = new TimeTextEdit(QStringLiteral("MaskEdit2"), this);
    // The result mask uses a blank as placeholder and is read-only, so only `calculate` fills it.
    m_resultEdit->setTimeMask(qvx ? QStringLiteral("!90:00:00,00;1; ") : QStringLiteral("!90:00:00,0;1; "));
    m_resultEdit->setReadOnly(true);
    m_addButton = named(new QPushButton(QStringLiteral("+"), this), "BitBtn1");
    m_addButton->setToolTip(QStringLiteral("Zeiten addieren"));
    m_subtractButton = named(new QPushButton(QStringLiteral("-"), this), "BitBtn2");
    m_subtractButton->setToolTip(QStringLiteral("Zeiten subtrahieren"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Zeit 1 (gestoppte Zeit)"), this), 0, 0);
    grid->addWidget(m_stoppedTimeEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zeit 2 (Zeitdifferenz)"), this), 1, 0);
    grid->addWidget(m_courseStartBox, 1, 1);
    grid->addWidget(m_differenceEdit, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_subtractButton);
    grid->addLayout(buttons, 3, 1);
    auto* ergebnis = new QGroupBox(QStringLiteral(" Ergebnis "), this);
    (new QHBoxLayout(ergebnis))->addWidget(m_resultEdit);
    grid->addWidget(ergebnis, 4, 0, 1, 2);

    connect(m_courseStartBox, &QComboBox::currentIndexChanged, this, &TimeCalculatorWindow::courseStartChosen);
    connect(m_addButton, &QPushButton::clicked, this, &TimeCalculatorWindow::addTimes);
    connect(m_subtractButton, &QPushButton::clicked, this, &TimeCalculatorWindow::subtractTimes);
    for (TimeTextEdit* e : { m_stoppedTimeEdit, m_differenceEdit })
        connect(e, &TimeTextEdit::invalidTime, this,
            [this](const QString& t) { m_session.prompter().message(t, MsgType::Error); });
    SetFormDesign(this);
}

void TimeCalculatorWindow::courseStartChosen()
{
    // Index -1 comes from clearing or the initial state and is not a real choice.
    if (m_courseStartBox->currentIndex() < 0)
        return;
    // The time part of the chosen entry becomes the second time, and the focus moves there so it
    // can be adjusted.
    m_differenceEdit->setTimeText(timecalculator::startAusEintrag(m_courseStartBox->currentText()));
    m_differenceEdit->setFocus();
}

void TimeCalculatorWindow::addTimes() { calculate(true); }
void TimeCalculatorWindow::subtractTimes() { calculate(false); }

void TimeCalculatorWindow::calculate(bool addieren)
{
    // Both times must be valid. If both are invalid, the error of the stopped time is the one
    // shown.
    const std::optional<QString> a = m_stoppedTimeEdit->validatedText();
    const std::optional<QString> b = m_differenceEdit->validatedText();
    if (!a || !b) {
        m_session.prompter().message(
            TimeTextEdit::errorText(!a ? m_stoppedTimeEdit->error() : m_differenceEdit->error()), MsgType::Error);
        return;
    }
    // `rechnen` gives nothing for an out-of-range result. For example, 0:10:00,0 minus 0:20:00,0
    // is negative and is refused.
    const std::optional<QString> r
        = timecalculator::rechnen(*a, *b, addieren, zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
    if (!r) {
        m_session.sound().warningBeep();
        m_session.prompter().message(
            QStringLiteral("Das Ergebnis w\u00E4re keine g\u00FCltige Laufzeit (negativ oder 100 "
                           "Stunden und mehr)."),
            MsgType::Error);
        // The result field is cleared so an earlier result is not mistaken for this one.
        m_resultEdit->clear();
        return;
    }
    m_resultEdit->setTimeText(*r);
}

} // namespace velocan
