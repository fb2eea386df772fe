#include "capture/ui/manual/manual_entry_dialogs.h"

#include "capture/manual/result_transfer.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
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
    const QString kNichtGefunden = QStringLiteral("Teilnehmer nicht gefunden");
    const QString kAnnullierenFrage
        = QStringLiteral("M\u00F6chten Sie die Laufzeit dieses Teilnehmers wirklich annullieren ?");
}

// ---------------------------------------------------------------------------------------------
// RunTimeCorrectionDialog

RunTimeCorrectionDialog::RunTimeCorrectionDialog(Session& session, const QString& startnummer, const QString& name,
    const QString& mask, const QString& ergebnis, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form41"));
    setWindowTitle(QStringLiteral("Laufzeit korrigieren"));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
    LabelStartnummer = named(new QLabel(startnummer, this), "LabelStartnummer");
    LabelName = named(new QLabel(name, this), "LabelName");
    MaskEdit1 = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    MaskEdit1->setTimeMask(mask);
    MaskEdit1->setTimeText(ergebnis == kAnnulliert ? QString() : ergebnis);
    Button1 = named(new QPushButton(QStringLiteral("&Leistung anullieren"), this), "Button1");
    Button1->setToolTip(QStringLiteral("Annulliert die bereits eingegebene Leistung f\u00FCr diesen Teilnehmer"));
    BitBtn1 = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Laufzeit f\u00FCr Teilnehmer speichern"));
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Startnummer:"), this), 0, 0);
    grid->addWidget(LabelStartnummer, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 1, 0);
    grid->addWidget(LabelName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Laufzeit:"), this), 2, 0);
    grid->addWidget(MaskEdit1, 2, 1);
    grid->addWidget(Button1, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 4, 0, 1, 2);

    connect(Button1, &QPushButton::clicked, this, &RunTimeCorrectionDialog::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &RunTimeCorrectionDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(MaskEdit1, &TimeTextEdit::invalidTime, this,
        [this](const QString& text) { m_session.prompter().message(text, MsgType::Error); });
    SetFormDesign(this);
}

void RunTimeCorrectionDialog::Button1Click()
{
    if (m_session.prompter().confirm(kAnnullierenFrage)) {
        m_annulliert = true;
        MaskEdit1->clear();
    } else {
        MaskEdit1->setFocus();
    }
}

void RunTimeCorrectionDialog::BitBtn1Click()
{
    // An emptied edit annuls; anything else must be a whole, valid time: a half-typed time is
    // never sent.
    if (m_annulliert || MaskEdit1->isBlank()) {
        m_annulliert = true;
        m_ergebnistext = kAnnulliert;
        accept();
        return;
    }
    const std::optional<QString> text = MaskEdit1->validatedText();
    if (!text) {
        m_session.prompter().message(TimeTextEdit::fehlerText(MaskEdit1->fehler()), MsgType::Error);
        MaskEdit1->setFocus();
        return;
    }
    m_ergebnistext = *text;
    accept();
}

// ---------------------------------------------------------------------------------------------
// ManualErrorListDialog

ManualErrorListDialog::ManualErrorListDialog(
    Session& session, const QStringList& wettkampfdatei, const Fehlerliste& liste, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_wettkampfdatei(wettkampfdatei)
    , m_liste(liste)
{
    setObjectName(QStringLiteral("StandardErrForm"));
    setWindowTitle(QStringLiteral("Fehlerliste bearbeiten"));
    StringAlignGrid1 = named(new QTableWidget(0, 3, this), "StringAlignGrid1");
    StringAlignGrid1->setHorizontalHeaderLabels(
        { QStringLiteral("Startnummer"), QStringLiteral("Leistung"), QStringLiteral("Status") });
    StringAlignGrid1->setColumnWidth(0, 80);
    StringAlignGrid1->setColumnWidth(1, 80);
    StringAlignGrid1->setColumnWidth(2, 106);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->verticalHeader()->hide();

    LabelName = named(new QLabel(this), "LabelName");
    LabelVerein = named(new QLabel(this), "LabelVerein");
    LabelAltersklasse = named(new QLabel(this), "LabelAltersklasse");
    LabelWettbewerb = named(new QLabel(this), "LabelWettbewerb");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit1));
    BitBtn3 = named(new QPushButton(QStringLiteral("Suchen"), this), "BitBtn3");
    BitBtn3->setToolTip(QStringLiteral("Teilnehmer suchen"));
    BitBtn4 = named(new QPushButton(QStringLiteral("\u00DC&bernehmen"), this), "BitBtn4");
    BitBtn4->setToolTip(QStringLiteral("\u00C4nderung in Liste \u00FCbernehmen"));
    BitBtn4->setEnabled(false);
    BitBtn4->setDefault(true);
    BitBtn5 = named(new QPushButton(QStringLiteral("&L\u00F6schen"), this), "BitBtn5");
    BitBtn5->setEnabled(false);
    BitBtn1 = named(new QPushButton(QStringLiteral("&Speichern"), this), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("Laufzeit f\u00FCr Teilnehmer speichern"));
    BitBtn2 = named(new QPushButton(QStringLiteral("&Abbruch"), this), "BitBtn2");

    auto* korrektur = new QGroupBox(QStringLiteral(" Korrektur "), this);
    auto* k = new QGridLayout(korrektur);
    k->addWidget(LabelName, 0, 0, 1, 3);
    k->addWidget(LabelVerein, 1, 0, 1, 3);
    k->addWidget(LabelAltersklasse, 2, 0, 1, 3);
    k->addWidget(LabelWettbewerb, 3, 0, 1, 3);
    k->addWidget(Edit1, 4, 0);
    k->addWidget(BitBtn3, 4, 1);
    k->addWidget(BitBtn4, 5, 0);
    k->addWidget(BitBtn5, 5, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(StringAlignGrid1);
    auto* right = new QVBoxLayout;
    right->addWidget(korrektur);
    right->addStretch();
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn2);
    layout->addLayout(right);

    connect(StringAlignGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { StringAlignGrid1Click(row); });
    connect(Edit1, &QLineEdit::editingFinished, this, &ManualErrorListDialog::Edit1Exit);
    connect(BitBtn4, &QPushButton::clicked, this, &ManualErrorListDialog::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &ManualErrorListDialog::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &ManualErrorListDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    SetFormDesign(this);
    StringGridEinlesen();
}

void ManualErrorListDialog::StringGridEinlesen()
{
    const QList<Fehlereintrag>& e = m_liste.eintraege();
    StringAlignGrid1->setRowCount(e.isEmpty() ? 1 : static_cast<int>(e.size()));
    StringAlignGrid1->clearContents();
    for (int r = 0; r < e.size(); ++r) {
        StringAlignGrid1->setItem(r, 0, new QTableWidgetItem(e.at(r).startnummer));
        StringAlignGrid1->setItem(r, 1, new QTableWidgetItem(e.at(r).zeit));
        StringAlignGrid1->setItem(
            r, 2, new QTableWidgetItem(e.at(r).korrigiert ? QStringLiteral("OK") : QStringLiteral("Fehler")));
    }
    if (m_zeile >= e.size())
        m_zeile = -1;
    if (m_zeile >= 0)
        StringAlignGrid1->selectRow(m_zeile);
}

void ManualErrorListDialog::StringAlignGrid1Click(int row)
{
    if (row < 0 || row >= m_liste.size())
        return;
    m_zeile = row;
    StringAlignGrid1->selectRow(row);
    Edit1->setText(m_liste.eintraege().at(row).startnummer);
    Edit1Exit();
    Edit1->setFocus();
    BitBtn5->setEnabled(!Edit1->text().isEmpty());
}

void ManualErrorListDialog::Edit1Exit()
{
    const std::optional<Teilnehmer> t = finde(m_wettkampfdatei, Edit1->text());
    if (!t) {
        LabelName->setText(kNichtGefunden);
        LabelVerein->clear();
        LabelAltersklasse->clear();
        LabelWettbewerb->clear();
        BitBtn4->setEnabled(false);
        m_gefunden.clear();
        return;
    }
    LabelName->setText(t->name);
    LabelVerein->setText(t->verein);
    LabelAltersklasse->setText(t->altersklasse);
    LabelWettbewerb->setText(t->wettbewerb);
    m_gefunden = t->startnummer;
    BitBtn4->setEnabled(true);
    BitBtn4->setFocus();
}

void ManualErrorListDialog::BitBtn4Click()
{
    if (LabelName->text() == kNichtGefunden || m_gefunden.isEmpty() || m_zeile < 0)
        return;
    if (!m_liste.uebernehmen(m_zeile, m_gefunden)) {
        m_session.sound().warningBeep();
        m_session.prompter().message(
            QStringLiteral("F\u00FCr diesen Eintrag wurde keine Zeit genommen; er kann deshalb "
                           "keinem Teilnehmer zugeordnet werden."),
            MsgType::Error);
        return;
    }
    StringGridEinlesen();
}

void ManualErrorListDialog::BitBtn5Click()
{
    if (m_zeile < 0)
        return;
    m_liste.loeschen(m_zeile);
    m_zeile = -1;
    StringGridEinlesen();
    Edit1->clear();
    LabelName->clear();
    BitBtn5->setEnabled(false);
}

void ManualErrorListDialog::BitBtn1Click()
{
    if (m_transfer && m_transfer->listRunning())
        return;
    if (m_liste.hatUnkorrigierte()
        && !m_session.prompter().confirm(
            QStringLiteral("Sie haben noch nicht alle fehlerhaften Daten korrigiert. Wenn Sie die Fehlerliste jetzt "
                           "bereits speichern, werden alle noch vorhandenen fehlerhaften Daten gel\u00F6scht.\n\r\n\r"
                           "M\u00F6chten Sie mit dem Speichern trotzdem fortfahren?"))) {
        reject(); // the window's list stays as it was
        return;
    }
    m_gesendet = m_liste.korrigierte();
    QList<QPair<qint32, QString>> ergebnisse;
    // A run time goes in the stored form; a distance stays as typed.
    const Zeitaufloesung aufloesung = zeitaufloesungFuerFamilie(m_session.state().Zeitmessfamilie);
    for (const Fehlereintrag& e : std::as_const(m_gesendet))
        ergebnisse.append({ e.startnummer.toInt(), ergebnistext(e.zeit, 0, false, aufloesung) });
    if (!m_transfer) {
        m_transfer = new ResultTransfer(m_session.client(), 5000, this);
        connect(m_transfer, &ResultTransfer::listFinished, this,
            [this](const QList<qint32>& bestaetigt, bool) { listSent(bestaetigt); });
    }
    if (!m_transfer->sendList(ergebnisse)) {
        m_session.prompter().message(
            QStringLiteral("Die Fehlerliste konnte nicht gesendet werden: keine Verbindung zum Server."),
            MsgType::Error);
        return;
    }
    BitBtn1->setEnabled(false);
}

void ManualErrorListDialog::listSent(const QList<qint32>& bestaetigt)
{
    QList<Fehlereintrag> ok;
    QList<qint32> offen = bestaetigt;
    for (const Fehlereintrag& e : std::as_const(m_gesendet))
        if (offen.removeOne(e.startnummer.toInt()))
            ok.append(e);
    m_liste.entferneBestaetigte(ok);
    BitBtn1->setEnabled(true);
    if (!m_liste.isEmpty()) {
        m_session.prompter().message(
            QStringLiteral("%1 Eintr\u00E4ge wurden vom Server nicht best\u00E4tigt und bleiben in der "
                           "Fehlerliste.")
                .arg(m_liste.size()),
            MsgType::Warning);
    }
    accept();
}

} // namespace velocan
