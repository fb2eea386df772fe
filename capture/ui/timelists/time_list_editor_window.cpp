#include "capture/ui/timelists/time_list_editor_window.h"

#include "capture/ui/timelists/time_entry_checks.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kGeaendertFrage
        = QStringLiteral("Die Zeitdatei wurde geändert. Möchten Sie diese Änderungen speichern?");

    TimeListFileRequest zeitdateiDialog(bool speichern, const QString& ordner)
    {
        return { speichern, speichern ? QStringLiteral("Zeitdatei speichern") : QStringLiteral("Zeitdatei öffnen"),
            ordner, QStringLiteral("Velocan-Zeitdatei (*.VCZ *.vcz)"), QStringLiteral("VCZ") };
    }
}

TimeListEditorWindow::TimeListEditorWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
{
    setObjectName(QStringLiteral("EditTimeListForm"));
    setWindowTitle(QStringLiteral("Zeitdatei bearbeiten"));
    auto* layout = new QVBoxLayout(this);

    auto* menuBar = new QMenuBar(this);
    QMenu* menu = menuBar->addMenu(QStringLiteral("&Zeitdatei"));
    Neu1 = named(menu->addAction(QStringLiteral("&Neu")), "Neu1");
    Zeitdateiffnen1 = named(menu->addAction(QStringLiteral("&Öffnen")), "Zeitdateiffnen1");
    Zeitdateispeichern1 = named(menu->addAction(QStringLiteral("&Speichern")), "Zeitdateispeichern1");
    Zeitdateispeichernunter1 = named(menu->addAction(QStringLiteral("Speichern &unter")), "Zeitdateispeichernunter1");
    menu->addSeparator();
    Schliessen1 = named(menu->addAction(QStringLiteral("S&chliessen")), "Schliessen1");
    layout->setMenuBar(menuBar);

    auto* toolbar = new QHBoxLayout;
    SpeedButton1 = named(new QToolButton(this), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("Neu"));
    SpeedButton1->setToolTip(QStringLiteral("Neue Zeitdatei erstellen"));
    SpeedButton2 = named(new QToolButton(this), "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("Öffnen"));
    SpeedButton2->setToolTip(QStringLiteral("Vorhandene Zeitdatei öffnen"));
    SpeedButton3 = named(new QToolButton(this), "SpeedButton3");
    SpeedButton3->setText(QStringLiteral("Speichern"));
    SpeedButton3->setToolTip(QStringLiteral("Zeitdatei speichern"));
    toolbar->addWidget(SpeedButton1);
    toolbar->addWidget(SpeedButton2);
    toolbar->addWidget(SpeedButton3);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    auto* add = new QGroupBox(QStringLiteral(" Zeit hinzufügen "), this);
    auto* addLayout = new QHBoxLayout(add);
    MaskEdit1 = new TimeTextEdit(QStringLiteral("MaskEdit1"), add);
    BitBtn1 = named(new QPushButton(QStringLiteral("&Hinzufügen"), add), "BitBtn1");
    BitBtn1->setDefault(true);
    addLayout->addWidget(MaskEdit1);
    addLayout->addWidget(new QLabel(QStringLiteral("h"), add));
    addLayout->addWidget(BitBtn1);
    layout->addWidget(add);

    auto* edit = new QGroupBox(QStringLiteral(" Zeiten bearbeiten "), this);
    auto* editLayout = new QHBoxLayout(edit);
    StringGrid1 = named(new QTableWidget(2, 2, edit), "StringGrid1");
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* buttons = new QVBoxLayout;
    Button1 = named(new QPushButton(QStringLiteral("&Einfügen"), edit), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("&Ändern"), edit), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("&Löschen"), edit), "Button3");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addStretch();
    editLayout->addWidget(StringGrid1);
    editLayout->addLayout(buttons);
    layout->addWidget(edit);

    SetFormDesign(this);
    MaskEdit1->setTimeMask(zeitMaske());
    connectTimeFieldChecks(MaskEdit1, m_session.prompter());
    Zeitdateispeichern1->setEnabled(false);
    SpeedButton3->setEnabled(false);
    Zeitanzeigen();

    connect(Neu1, &QAction::triggered, this, [this] { Neu1Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Neu1Click(); });
    connect(Zeitdateiffnen1, &QAction::triggered, this, [this] { Zeitdateiffnen1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Zeitdateiffnen1Click(); });
    connect(Zeitdateispeichern1, &QAction::triggered, this, [this] { Zeitdateispeichern1Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { Zeitdateispeichern1Click(); });
    connect(Zeitdateispeichernunter1, &QAction::triggered, this, [this] { Zeitdateispeichernunter1Click(); });
    connect(Schliessen1, &QAction::triggered, this, &QWidget::close);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(MaskEdit1, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (row >= 1)
            m_editing.setPosition(row);
    });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Button2Click(); });
}

QString TimeListEditorWindow::zeitMaske() const
{
    const int genauigkeit = m_session.state().Zeitgenauigkeit;
    return TimeTextEdit::standardMask(1, genauigkeit == 0 ? 2 : genauigkeit == 1 ? 1 : 0);
}

void TimeListEditorWindow::Zeitanzeigen()
{
    const int n = m_editing.anzahl();
    StringGrid1->clearContents();
    StringGrid1->setRowCount(n == 0 ? 2 : n + 1);
    StringGrid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("   Laufzeit")));
    for (int i = 1; i <= n; ++i) {
        StringGrid1->setItem(i, 0, new QTableWidgetItem(QStringLiteral("   ") + QString::number(i) + u'.'));
        StringGrid1->setItem(
            i, 1, new QTableWidgetItem(QStringLiteral("   ") + m_editing.zeit(i) + QStringLiteral("  h")));
    }
}

void TimeListEditorWindow::zeileWaehlen(int position)
{
    m_editing.setPosition(position);
    if (m_editing.anzahl() > 0)
        StringGrid1->setCurrentCell(m_editing.position(), 1);
}

void TimeListEditorWindow::speichernAktivieren()
{
    Zeitdateispeichern1->setEnabled(true);
    SpeedButton3->setEnabled(true);
}

bool TimeListEditorWindow::aenderungenKlaeren()
{
    if (!m_editing.geaendert())
        return true;
    switch (m_session.prompter().message(kGeaendertFrage, MsgType::Confirmation, MsgButtons::YesNoCancel)) {
    case MsgResult::Yes:
        return Zeitdateispeichern1Click();
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

void TimeListEditorWindow::Neu1Click()
{
    if (aenderungenKlaeren()) {
        m_editing.neu();
        Zeitanzeigen();
    }
    speichernAktivieren();
    MaskEdit1->setFocus();
}

void TimeListEditorWindow::Zeitdateiffnen1Click()
{
    // Unsaved changes are not lost to a list opened over them.
    if (!aenderungenKlaeren())
        return;
    const QString path = chooseTimeListFile(m_fileDialog, this, zeitdateiDialog(false, m_session.state().ProgrammPfad));
    if (path.isEmpty())
        return;
    const timelistfile::Status status = m_editing.oeffnen(path);
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    Zeitanzeigen();
    zeileWaehlen(1);
    speichernAktivieren();
}

bool TimeListEditorWindow::Zeitdateispeichern1Click()
{
    if (m_editing.dateiName().isEmpty())
        return Zeitdateispeichernunter1Click();
    const timelistfile::Status status = m_editing.speichern(m_editing.dateiName());
    if (!status)
        m_session.prompter().error(status.message);
    return status.ok();
}

bool TimeListEditorWindow::Zeitdateispeichernunter1Click()
{
    const QString path = chooseTimeListFile(m_fileDialog, this, zeitdateiDialog(true, m_session.state().ProgrammPfad));
    if (path.isEmpty())
        return false;
    const timelistfile::Status status = m_editing.speichern(path);
    if (!status) {
        m_session.prompter().error(status.message);
        return false;
    }
    speichernAktivieren();
    return true;
}

void TimeListEditorWindow::BitBtn1Click()
{
    if (MaskEdit1->isBlank())
        return;
    const QString zeit = takeTimeText(MaskEdit1, m_session.prompter());
    if (zeit.isEmpty() || !m_editing.hinzufuegen(zeit))
        return;
    Zeitanzeigen();
    zeileWaehlen(m_editing.anzahl());
    MaskEdit1->clear();
    MaskEdit1->setFocus();
}

void TimeListEditorWindow::dialogOeffnen(bool einfuegen)
{
    if (m_dialog)
        m_dialog->close();
    const int position = m_editing.position();
    auto* dialog = new InsertTimeDialog(*this, m_session.prompter(), einfuegen, position, zeitMaske(),
        einfuegen ? QString() : m_editing.zeit(position), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->show();
}

void TimeListEditorWindow::Button1Click() { dialogOeffnen(true); }

void TimeListEditorWindow::Button2Click()
{
    if (m_editing.anzahl() > 0)
        dialogOeffnen(false);
}

void TimeListEditorWindow::Button3Click()
{
    if (m_editing.anzahl() == 0)
        return;
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie die markierte Zeit löschen ?")))
        return;
    if (m_editing.loeschen(m_editing.position())) {
        Zeitanzeigen();
        zeileWaehlen(m_editing.position());
    }
}

bool TimeListEditorWindow::zeitUebernehmen(bool einfuegen, int position, const QString& zeit)
{
    const bool ok = einfuegen ? m_editing.einfuegen(position, zeit) : m_editing.aendern(position, zeit);
    if (ok) {
        Zeitanzeigen();
        zeileWaehlen(position);
    }
    return ok;
}

void TimeListEditorWindow::closeEvent(QCloseEvent* event)
{
    // A cancelled or failed save keeps the window open with its changes.
    if (!aenderungenKlaeren()) {
        event->ignore();
        return;
    }
    if (m_dialog)
        m_dialog->close();
    event->accept();
}

InsertTimeDialog::InsertTimeDialog(TimeListEditorWindow& editor, Prompter& prompter, bool einfuegen, int position,
    const QString& maske, const QString& zeit, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_editor(editor)
    , m_prompter(prompter)
    , m_einfuegen(einfuegen)
    , m_position(position)
{
    setObjectName(QStringLiteral("InsertTimeForm"));
    setWindowTitle(einfuegen ? QStringLiteral("Zeit einfügen") : QStringLiteral("Zeit ändern"));
    auto* layout = new QVBoxLayout(this);
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(this), "Label3");
    for (QLabel* l : { Label2, Label3 }) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    Label3->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    auto* row = new QHBoxLayout;
    MaskEdit1 = new TimeTextEdit(QStringLiteral("MaskEdit1"), this);
    row->addWidget(MaskEdit1);
    row->addWidget(new QLabel(QStringLiteral("h"), this));
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    BitBtn2 = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn2");
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    SetFormDesign(this);

    MaskEdit1->setTimeMask(maske);
    connectTimeFieldChecks(MaskEdit1, prompter);
    if (einfuegen) {
        Label2->setText(QStringLiteral("Einfügen einer neuen Laufzeit auf Position "));
        Label3->setText(QString::number(position));
    } else {
        Label2->setText(QStringLiteral("Ändern der markierten Laufzeit"));
        MaskEdit1->setTimeText(zeit);
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

void InsertTimeDialog::BitBtn1Click()
{
    const QString zeit = takeTimeText(MaskEdit1, m_prompter);
    if (zeit.isEmpty())
        return;
    // The position the dialog was opened for, whatever row the editor shows selected now.
    if (m_editor.zeitUebernehmen(m_einfuegen, m_position, zeit))
        close();
}

} // namespace velocan
