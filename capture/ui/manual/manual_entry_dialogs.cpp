#include "capture/ui/manual/manual_entry_dialogs.h"

#include "capture/manual/result_transfer.h"
#include "capture/result_outbox.h"
#include "capture/result_sending.h"
#include "core/controls/blind_entry.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/teilnehmerzeile.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "platform/sound.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

using namespace manualentry;

namespace {
    const QString kNotFound = QStringLiteral("Teilnehmer nicht gefunden");
    const QString kAnnulQuestion
        = QStringLiteral("M\u00F6chten Sie die Laufzeit dieses Teilnehmers wirklich annullieren ?");
}

// ---------------------------------------------------------------------------------------------
// RunTimeCorrectionDialog

RunTimeCorrectionDialog::RunTimeCorrectionDialog(Session& session, const QString& startnummer, const QString& name,
    const QString& mask, const QString& resultText, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form41"));
    setWindowTitle(QStringLiteral("Laufzeit korrigieren"));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
    m_startNumberLabel = named(new QLabel(startnummer, this), "LabelStartnummer");
    m_nameLabel = named(new QLabel(name, this), "LabelName");
    m_runTimeEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    m_runTimeEdit->setSound(&session.sound());
    m_runTimeEdit->setTimeMask(mask);
    m_runTimeEdit->setTimeText(resultText == kAnnulliert ? QString() : resultText);
    m_refusalLabel = named(new QLabel(this), "LabelAbgelehnt");
    m_refusalLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_refusalLabel->setWordWrap(true);
    m_refusalLabel->hide();
    m_annulButton = named(new QPushButton(QStringLiteral("&Leistung anullieren"), this), "Button1");
    m_annulButton->setToolTip(QStringLiteral("Annulliert die bereits eingegebene Leistung f\u00FCr diesen Teilnehmer"));
    m_saveButton = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    m_saveButton->setToolTip(QStringLiteral("Laufzeit f\u00FCr Teilnehmer speichern"));
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Startnummer:"), this), 0, 0);
    grid->addWidget(m_startNumberLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 1, 0);
    grid->addWidget(m_nameLabel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Laufzeit:"), this), 2, 0);
    grid->addWidget(m_runTimeEdit, 2, 1);
    grid->addWidget(m_refusalLabel, 3, 0, 1, 2);
    grid->addWidget(m_annulButton, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, 5, 0, 1, 2);

    connect(m_annulButton, &QPushButton::clicked, this, &RunTimeCorrectionDialog::annulResult);
    connect(m_saveButton, &QPushButton::clicked, this, &RunTimeCorrectionDialog::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Typed blind: Enter in the time saves it (no button is the default that Enter would press,
    // "&Leistung anullieren" included), and a refusal is said in the dialog, not in a box that
    // would take the next keys.
    withoutDefaultButton(this);
    m_runTimeEdit->installEventFilter(this);
    connect(m_runTimeEdit, &TimeTextEdit::invalidTime, this, &RunTimeCorrectionDialog::refuse);
    SetFormDesign(this);
    m_typed.setAreas({ this });
    // Asked on every way out, also when the program closes.
    addCloseQuestion(this, [this] {
        return (!m_annulled && !m_typed.typed())
            || m_session.prompter().confirm(dropTypedInputQuestion(this), SafeAnswer::No);
    });
}

void RunTimeCorrectionDialog::reject()
{
    if (mayCloseWindow(this))
        QDialog::reject();
}

bool RunTimeCorrectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_runTimeEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            save();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RunTimeCorrectionDialog::refuse(const QString& why)
{
    m_session.sound().warningBeep();
    m_refusalLabel->setText(why
        + QStringLiteral(
            "\nDas rot markierte Feld nimmt keine Taste an, bis Sie Esc dr\u00FCcken oder es anklicken; dann "
            "ersetzt die n\u00E4chste Eingabe die Zeit ganz."));
    m_refusalLabel->show();
    holdRefusedEntry(m_runTimeEdit, m_session.sound());
}

StopwatchServerDialog::StopwatchServerDialog(const QString& host, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Verbinden mit Server ..."));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
    m_hostEdit = named(new QLineEdit(host == u"localhost" ? QString() : host, this), "EditStoppuhrServer");
    m_hostEdit->setMaxLength(255);
    m_hostEdit->setToolTip(QStringLiteral("Name oder Adresse des Computers, auf dem die Stoppuhr l\u00E4uft"));
    m_okButton = named(new QPushButton(QStringLiteral("&OK"), this), "BitBtn2");
    m_okButton->setDefault(true);
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn3");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Stoppuhr - Server:"), this), 0, 0);
    grid->addWidget(m_hostEdit, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, 1, 0, 1, 2);

    const auto updateOk = [this] { m_okButton->setEnabled(!this->host().isEmpty()); };
    updateOk();
    connect(m_hostEdit, &QLineEdit::textChanged, this, updateOk);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetFormDesign(this);
    setMinimumWidth(360);
}

QString StopwatchServerDialog::host() const { return m_hostEdit->text().trimmed(); }

void RunTimeCorrectionDialog::annulResult()
{
    if (m_session.prompter().confirm(kAnnulQuestion, SafeAnswer::No)) {
        m_annulled = true;
        m_runTimeEdit->clear();
    } else {
        m_runTimeEdit->setFocus();
    }
}

void RunTimeCorrectionDialog::save()
{
    // An emptied edit annuls; anything else must be a whole, valid time: a half-typed time is
    // never sent.
    if (m_annulled || m_runTimeEdit->isBlank()) {
        m_annulled = true;
        m_resultText = kAnnulliert;
        accept();
        return;
    }
    const std::optional<QString> text = m_runTimeEdit->validatedText();
    if (!text) {
        refuse(TimeTextEdit::errorText(m_runTimeEdit->error()));
        return;
    }
    // A time the event cannot keep as typed is refused, not cut.
    if (const QString zuViele = stellenFehler(*text, 1, zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie));
        !zuViele.isEmpty()) {
        refuse(zuViele);
        return;
    }
    m_resultText = *text;
    accept();
}

// ---------------------------------------------------------------------------------------------
// ManualErrorListDialog

ManualErrorListDialog::ManualErrorListDialog(Session& session, ManualEntry& entry, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_entry(entry)
    , m_list(entry.errorList())
    , m_transfer(&entry.transfer())
{
    setObjectName(QStringLiteral("StandardErrForm"));
    setWindowTitle(QStringLiteral("Fehlerliste bearbeiten"));
    m_errorGrid = named(new QTableWidget(0, 3, this), "StringAlignGrid1");
    m_errorGrid->setHorizontalHeaderLabels(
        { QStringLiteral("Startnummer"), QStringLiteral("Leistung"), QStringLiteral("Status") });
    m_errorGrid->setColumnWidth(0, 80);
    m_errorGrid->setColumnWidth(1, 80);
    m_errorGrid->setColumnWidth(2, 106);
    m_errorGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_errorGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_errorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errorGrid->verticalHeader()->hide();
    // The grid asks for the width of its columns: "Status" stands whole, without a scroll bar.
    look::fitGridToColumns(m_errorGrid);

    m_nameLabel = named(new QLabel(this), "LabelName");
    m_clubLabel = named(new QLabel(this), "LabelVerein");
    m_ageClassLabel = named(new QLabel(this), "LabelAltersklasse");
    m_competitionLabel = named(new QLabel(this), "LabelWettbewerb");
    m_startNumberEdit = named(new QLineEdit(this), "Edit1");
    m_startNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_startNumberEdit));
    m_searchButton = named(new QPushButton(QStringLiteral("Suchen"), this), "BitBtn3");
    m_searchButton->setToolTip(QStringLiteral("Teilnehmer suchen"));
    m_assignButton = named(new QPushButton(QStringLiteral("\u00DC&bernehmen"), this), "BitBtn4");
    m_assignButton->setToolTip(QStringLiteral("\u00C4nderung in Liste \u00FCbernehmen"));
    m_assignButton->setEnabled(false);
    m_assignButton->setDefault(true);
    m_deleteButton = named(new QPushButton(QStringLiteral("&L\u00F6schen"), this), "BitBtn5");
    m_deleteButton->setEnabled(false);
    m_saveButton = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    m_saveButton->setToolTip(QStringLiteral("Laufzeit f\u00FCr Teilnehmer speichern"));
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* korrektur = new QGroupBox(QStringLiteral(" Korrektur "), this);
    auto* k = new QGridLayout(korrektur);
    k->addWidget(m_nameLabel, 0, 0, 1, 3);
    k->addWidget(m_clubLabel, 1, 0, 1, 3);
    k->addWidget(m_ageClassLabel, 2, 0, 1, 3);
    k->addWidget(m_competitionLabel, 3, 0, 1, 3);
    k->addWidget(m_startNumberEdit, 4, 0);
    k->addWidget(m_searchButton, 4, 1);
    k->addWidget(m_assignButton, 5, 0);
    k->addWidget(m_deleteButton, 5, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_errorGrid);
    auto* right = new QVBoxLayout;
    right->addWidget(korrektur);
    right->addStretch();
    right->addWidget(m_saveButton);
    right->addWidget(m_cancelButton);
    layout->addLayout(right);

    // Another row asks before it replaces a number typed and not given to the entry.
    askBeforeLeavingRow(
        m_errorGrid,
        [this] {
            return m_startNumberEdit->text() == m_shownNumber
                || m_session.prompter().confirm(dropTypedInputQuestion(this), SafeAnswer::No);
        },
        [this](const QModelIndex& i) { selectEntry(i.row()); }, [] {});
    connect(m_startNumberEdit, &QLineEdit::editingFinished, this, &ManualErrorListDialog::lookUpStartNumber);
    connect(m_assignButton, &QPushButton::clicked, this, &ManualErrorListDialog::assignEntry);
    connect(m_deleteButton, &QPushButton::clicked, this, &ManualErrorListDialog::deleteEntry);
    connect(m_saveButton, &QPushButton::clicked, this, &ManualErrorListDialog::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SetFormDesign(this);
    fillGrid();
    look::fitGridToColumns(m_errorGrid);
    // Asked on every way out, also when the program closes.
    addCloseQuestion(this, [this] {
        return !correctionsUnsaved() || m_session.prompter().confirm(dropTypedInputQuestion(this), SafeAnswer::No);
    });
}

bool ManualErrorListDialog::correctionsUnsaved() const
{
    return m_changed || m_startNumberEdit->text() != m_shownNumber;
}

void ManualErrorListDialog::reject()
{
    if (mayCloseWindow(this))
        QDialog::reject();
}

void ManualErrorListDialog::fillGrid()
{
    const QList<Fehlereintrag>& e = m_list.eintraege();
    m_errorGrid->setRowCount(e.isEmpty() ? 1 : static_cast<int>(e.size()));
    m_errorGrid->clearContents();
    for (int r = 0; r < e.size(); ++r) {
        m_errorGrid->setItem(r, 0, new QTableWidgetItem(e.at(r).startnummer));
        m_errorGrid->setItem(r, 1, new QTableWidgetItem(e.at(r).zeit));
        m_errorGrid->setItem(
            r, 2, new QTableWidgetItem(e.at(r).korrigiert ? QStringLiteral("OK") : QStringLiteral("Fehler")));
    }
    if (m_row >= e.size())
        m_row = -1;
    if (m_row >= 0)
        m_errorGrid->selectRow(m_row);
}

void ManualErrorListDialog::selectEntry(int row)
{
    if (row < 0 || row >= m_list.size())
        return;
    m_row = row;
    m_errorGrid->selectRow(row);
    m_startNumberEdit->setText(m_list.eintraege().at(row).startnummer);
    m_shownNumber = m_startNumberEdit->text();
    lookUpStartNumber();
    m_startNumberEdit->setFocus();
    m_deleteButton->setEnabled(!m_startNumberEdit->text().isEmpty());
}

void ManualErrorListDialog::lookUpStartNumber()
{
    // The event as the manual entry read it when this window opened: a late entry registered at the
    // server meanwhile is found.
    const std::optional<Teilnehmer> t = finde(m_entry.eventLines(), m_startNumberEdit->text());
    if (!t) {
        m_nameLabel->setText(kNotFound);
        m_clubLabel->clear();
        m_ageClassLabel->clear();
        m_competitionLabel->clear();
        m_assignButton->setEnabled(false);
        m_foundStartnummer.clear();
        return;
    }
    m_nameLabel->setText(t->name);
    m_clubLabel->setText(t->verein);
    m_ageClassLabel->setText(t->altersklasse);
    m_competitionLabel->setText(t->wettbewerb);
    m_foundStartnummer = t->startnummer;
    m_assignButton->setEnabled(true);
    m_assignButton->setFocus();
}

void ManualErrorListDialog::assignEntry()
{
    if (m_nameLabel->text() == kNotFound || m_foundStartnummer.isEmpty() || m_row < 0)
        return;
    if (!m_list.uebernehmen(m_row, m_foundStartnummer)) {
        m_session.sound().warningBeep();
        m_session.prompter().message(
            QStringLiteral("F\u00FCr diesen Eintrag wurde keine Zeit genommen; er kann deshalb "
                           "keinem Teilnehmer zugeordnet werden."),
            MsgType::Error);
        return;
    }
    m_changed = true;
    m_shownNumber = m_startNumberEdit->text();
    fillGrid();
}

void ManualErrorListDialog::deleteEntry()
{
    if (m_row < 0)
        return;
    m_list.loeschen(m_row);
    m_changed = true;
    m_row = -1;
    fillGrid();
    m_startNumberEdit->clear();
    m_shownNumber.clear();
    m_nameLabel->clear();
    m_deleteButton->setEnabled(false);
}

namespace {
    // The question before a time of the list replaces another result the server holds now; it says
    // what is true: what the server holds, what it held before when that changed during the save
    // (another station stored it meanwhile), and what the user chose.
    QString overwriteQuestion(const Fehlereintrag& e, const ResultOutbox::Abgleichfrage& f)
    {
        const QString beimServer = ResultOutbox::inWorten(f.beimServer);
        QString text;
        if (f.vorher && f.vorherJa) {
            text
                = QStringLiteral("Sie hatten gew\u00E4hlt, dass die Zeit %1 die Laufzeit %2 des Servers f\u00FCr den "
                                 "Teilnehmer mit der Startnummer %3 \u00FCberschreibt. Seitdem hat eine andere Station "
                                 "f\u00FCr ihn %4 gespeichert.")
                      .arg(e.zeit, ResultOutbox::inWorten(*f.vorher), e.startnummer, beimServer);
        } else if (f.vorher) {
            text = QStringLiteral("F\u00FCr den Teilnehmer mit der Startnummer %1 hielt der Server %2; w\u00E4hrend "
                                  "Sie gefragt wurden, hat eine andere Station f\u00FCr ihn die Laufzeit %3 "
                                  "gespeichert. In der Fehlerliste steht f\u00FCr ihn die Zeit %4.")
                       .arg(e.startnummer, ResultOutbox::inWorten(*f.vorher), beimServer, e.zeit);
        } else {
            text
                = QStringLiteral("F\u00FCr den Teilnehmer mit der Startnummer %1 h\u00E4lt der Server die Laufzeit %2. "
                                 "In der Fehlerliste steht f\u00FCr ihn die Zeit %3")
                      .arg(e.startnummer, beimServer, e.zeit)
                + (e.uebernommen ? QStringLiteral("; sie wurde aus der letzten Erfassung \u00FCbernommen, ihre "
                                                  "Speicherung hatte der Server nicht best\u00E4tigt.")
                                 : QStringLiteral("."));
        }
        return text
            + QStringLiteral("\r\n\r\nM\u00F6chten Sie die Laufzeit %1 mit der Zeit %2 \u00FCberschreiben?\r\n\r\n"
                             "Bei \"Nein\" bleibt die Laufzeit des Servers, und die Zeit bleibt mit der "
                             "Startnummer %3 als Fehler in der Fehlerliste.")
                  .arg(beimServer, e.zeit, e.startnummer);
    }

    QString zeitenText(const QList<Fehlereintrag>& eintraege)
    {
        QStringList t;
        for (const Fehlereintrag& e : eintraege)
            t.append(QStringLiteral("%1 (%2)").arg(e.startnummer, e.zeit));
        return t.join(QStringLiteral(", "));
    }
} // namespace

void ManualErrorListDialog::save()
{
    if (m_waiting || m_transfer->listRunning())
        return;
    if (m_list.hatUnkorrigierte()
        && !m_session.prompter().confirm(
            QStringLiteral("Sie haben noch nicht alle fehlerhaften Daten korrigiert. Wenn Sie die Fehlerliste jetzt "
                           "bereits speichern, werden alle noch vorhandenen fehlerhaften Daten gel\u00F6scht.\n\r\n\r"
                           "M\u00F6chten Sie mit dem Speichern trotzdem fortfahren?"),
            SafeAnswer::No))
        return; // nothing is sent; the window stays with the corrections made, to finish them
    if (!m_session.client().isConnected()) {
        m_session.prompter().message(
            QStringLiteral("Die Fehlerliste wurde nicht gesendet: keine Verbindung zum Server."), MsgType::Error);
        return;
    }
    // Compare, ask and send are one step of the station's list of results: it reads what the server
    // holds now, asks before a time replaces another result, reads again after every answer (a
    // result stored meanwhile is asked about too), and takes every time to go over what the server
    // held at the reading after the last answer. A run time goes in the stored form.
    const QList<Fehlereintrag> korrigierte = m_list.korrigierte();
    const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    const qint32 clientId = m_session.client().ClientID();
    QList<ResultOutbox::Abgleichwert> werte;
    for (const Fehlereintrag& e : korrigierte) {
        ResultOutbox::Abgleichwert w { SentRequest(ergebnislisteAnfrage(clientId, e.startnummer.toInt(),
                                           ergebnistext(e.zeit, 0, false, aufloesung))),
            { kNoResult.toString() } };
        // Taken over from an earlier run: it may replace what the server held when it was taken.
        if (e.uebernommen && !e.grundlage.isEmpty())
            w.ersetzbar.append(e.grundlage);
        werte.append(w);
    }
    const ResultOutbox::Abgleich schritt
        = m_transfer->outbox().abgleichen(werte, [this, &korrigierte](const ResultOutbox::Abgleichfrage& f) {
              m_session.sound().warningBeep();
              return m_session.prompter().message(overwriteQuestion(korrigierte.at(f.index), f), MsgType::Warning,
                         MsgButtons::YesNo, MsgResult::No)
                  == MsgResult::Yes;
          });
    if (!schritt.fehler.isEmpty()) {
        m_session.prompter().message(
            QStringLiteral("Die Fehlerliste wurde nicht gesendet: was der Server h\u00E4lt, kann nicht gelesen werden, "
                           "um es zu vergleichen:\n")
                + schritt.fehler,
            MsgType::Error);
        return;
    }
    // Each answer decides its own time: a "Ja" goes, a "Nein" stays in the error list with its
    // runner's number, to be given again. The entries never given to a runner go, as asked.
    QList<Fehlereintrag> gesendet;
    QList<Fehlereintrag> behalten;
    QList<QPair<qint32, QString>> ergebnisse;
    for (qsizetype i : schritt.senden) {
        const Fehlereintrag& e = korrigierte.at(i);
        gesendet.append(e);
        ergebnisse.append({ e.startnummer.toInt(), ergebnistext(e.zeit, 0, false, aufloesung) });
    }
    Fehlerliste bleibt;
    for (qsizetype i : schritt.behalten) {
        const Fehlereintrag& e = korrigierte.at(i);
        behalten.append(e);
        bleibt.append({ e.startnummer, e.zeit, false });
    }
    // The station's list of results has every time to go now, and is their one owner until the
    // server has them: it sends again what gets no reply. What the server refuses comes back as
    // an error, whichever way this window closes.
    m_list = bleibt;
    m_entry.replaceErrorList(m_list);
    m_changed = false;
    m_row = -1;
    fillGrid();
    // Where the user kept times out, which went and which stayed is said.
    m_stepText.clear();
    if (!behalten.isEmpty()) {
        QStringList welche;
        if (!gesendet.isEmpty())
            welche << QStringLiteral("Aus der Fehlerliste gesendet: Startnummer ") + zeitenText(gesendet) + u'.';
        welche << QStringLiteral("Auf Ihr \"Nein\" bleibt die Laufzeit des Servers; in der Fehlerliste stehen "
                                 "weiter: Startnummer ")
                + zeitenText(behalten) + u'.';
        m_stepText = welche.join(u'\n');
    }
    // Nothing to send: the window stays with the times the user kept, to give them to a runner.
    if (gesendet.isEmpty() && !behalten.isEmpty())
        return;
    if (!m_transfer->sendList(ergebnisse)) {
        // The connection went while the user answered: the list of results keeps the times and sends
        // them once the server is back, each compared first with what it holds then.
        m_outcomeText = (m_stepText.isEmpty() ? QString() : m_stepText + u'\n')
            + QStringLiteral("Die Verbindung zum Server ist unterbrochen: die Zeiten warten in der Liste "
                             "der Ergebnisse, die noch zum Server m\u00FCssen, und werden von ihr gesendet, sobald er "
                             "wieder erreichbar ist.");
        accept();
        return;
    }
    m_waiting = true;
    connect(
        m_transfer, &ResultTransfer::listFinished, this,
        [this](const QList<qint32>&, bool) {
            m_waiting = false;
            listSent();
        },
        Qt::SingleShotConnection);
    m_saveButton->setEnabled(false);
}

void ManualErrorListDialog::resultSettledLate(const QString& startnummer, const QString& ergebnistext, bool stored)
{
    // Refused after its waiting time: the time is an error again, here as in the manual entry.
    if (stored)
        return;
    m_list.append({ startnummer, ergebnistext.chopped(ergebnistext.endsWith(u';') ? 1 : 0), false });
    m_row = -1;
    fillGrid();
}

void ManualErrorListDialog::listSent()
{
    QList<ReplyOutcome> abgelehnt;
    qsizetype unbeantwortet = 0;
    for (const ResultTransfer::ListResult& r : m_transfer->lastList()) {
        if (r.outcome == ResultTransfer::Outcome::Refused)
            abgelehnt.append(r.reply);
        else if (r.outcome == ResultTransfer::Outcome::Unanswered)
            ++unbeantwortet;
    }
    m_saveButton->setEnabled(true);
    QStringList text;
    if (unbeantwortet > 0)
        text << QStringLiteral("%1 Ergebnis(se) der Fehlerliste hat der Server noch nicht best\u00E4tigt; sie bleiben "
                               "in der Liste der Ergebnisse, die noch zum Server m\u00FCssen, und werden von ihr "
                               "gesendet, bis der Server antwortet.")
                    .arg(unbeantwortet);
    if (!abgelehnt.isEmpty())
        text << ablehnungenMeldung(abgelehnt)
                + QStringLiteral("\nSie stehen wieder in der Fehlerliste, wo Sie sie dem richtigen Teilnehmer "
                                 "zuordnen k\u00F6nnen.");
    // Told by the capture window once this one has closed: no box comes out of the reply. With
    // several answers given, which times went and which stay.
    if (!m_stepText.isEmpty())
        text.prepend(m_stepText);
    m_outcomeText = text.join(u'\n');
    accept();
}

} // namespace velocan
