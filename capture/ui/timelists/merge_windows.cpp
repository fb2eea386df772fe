/*
 * Three windows merge a time list file with a finish order file. MergeChoiceWindow collects both
 * paths, creates the event's results file, loads both files into a TimeListMerge and hands it to a
 * new MergeStatusWindow before closing itself. MergeStatusWindow shows one grid row per merge line
 * below a caption row 0, so grid row n is merge line n-1. It keeps at most one MergeTimeDialog,
 * which writes a changed time back through changeRowTime. Saving writes the results through
 * ParticipantResults, which may answer later through a callback, and only then rewrites the time
 * list file. The dialog's close question is asked together with the window's.
 */
#include "capture/ui/timelists/merge_windows.h"

#include "capture/ui/timelists/time_entry_checks.h"
#include "core/controls/named.h"
#include "core/controls/time_text_edit.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    // kEmptyPath is the starting text of both path fields. kIndent pads the time column of the
    // status grid.
    const QString kEmptyPath;
    const QString kIndent = QStringLiteral("    ");
}

// --- MergeChoiceWindow ------------------------------------------------------------------------------------

MergeChoiceWindow::MergeChoiceWindow(Session& session, std::function<void()> back, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
    , m_back(std::move(back))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Ergebniserfassung"));
    auto* layout = new QVBoxLayout(this);
    // Builds one titled group with a read-only path field and a "..." button. The pointers are
    // taken by reference, so the member fields are set, and they get their object names through
    // named.
    const auto groupBox = [this, layout](const QString& titel, const QString& hinweis, QLineEdit*& edit,
                              QToolButton*& button, const char* editName, const char* buttonName) {
        auto* box = new QGroupBox(titel, this);
        auto* row = new QHBoxLayout(box);
        edit = named(new QLineEdit(kEmptyPath, box), editName);
        edit->setReadOnly(true);
        button = named(new QToolButton(box), buttonName);
        button->setText(QStringLiteral("..."));
        button->setToolTip(hinweis);
        row->addWidget(edit);
        row->addWidget(button);
        layout->addWidget(box);
    };
    groupBox(QStringLiteral(" Zeitnahmedatei wählen "), QStringLiteral("Zeitnahmedatei suchen"), m_timeListEdit,
        m_timeListButton, "Edit1", "BitBtn1");
    groupBox(QStringLiteral(" Zieleinlaufdatei wählen "), QStringLiteral("Zieleinlaufdatei suchen"), m_finishOrderEdit,
        m_finishOrderButton, "Edit2", "BitBtn2");
    auto* buttons = new QHBoxLayout;
    m_backButton = named(new QPushButton(QStringLiteral("< Zurück"), this), "Button2");
    m_nextButton = named(new QPushButton(QStringLiteral("Weiter >"), this), "Button1");
    // Stays disabled until updateNextButton sees both paths chosen.
    m_nextButton->setEnabled(false);
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);
    SetFormDesign(this);

    connect(m_timeListButton, &QToolButton::clicked, this, [this] { chooseTimeList(); });
    connect(m_finishOrderButton, &QToolButton::clicked, this, [this] { chooseFinishOrder(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { startMerge(); });
    connect(m_backButton, &QPushButton::clicked, this, [this] { goBack(); });
    // Escape acts as "< Zurück".
    bindEscapeTo(m_backButton);
}

void MergeChoiceWindow::chooseTimeList()
{
    // Opens in the configured data folder. Only an existing file can be chosen.
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { false, QStringLiteral("Zeitnahmedatei öffnen ..."), m_session.settings().get(keys::General::Datenordner),
            QStringLiteral("Velocan-Zeitdatei (*.VCZ *.vcz)"), QStringLiteral("TXT") });
    // A cancelled dialog keeps the earlier path and the state of "Weiter".
    if (path.isEmpty())
        return;
    m_timeListFile = path;
    m_timeListEdit->setText(path);
    updateNextButton();
}

void MergeChoiceWindow::chooseFinishOrder()
{
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { false, QStringLiteral("Zieleinlaufdatei öffnen ..."), m_session.settings().get(keys::General::Datenordner),
            QStringLiteral("Velocan Zieleinlaufdatei (*.VZE *.vze)"), QStringLiteral("VZE") });
    if (path.isEmpty())
        return;
    m_finishOrderFile = path;
    m_finishOrderEdit->setText(path);
    updateNextButton();
}

void MergeChoiceWindow::updateNextButton()
{
    // Both files are needed; choosing just one leaves "Weiter" disabled.
    m_nextButton->setEnabled(!m_timeListFile.isEmpty() && !m_finishOrderFile.isEmpty());
}

void MergeChoiceWindow::startMerge()
{
    // The results file belongs to the event from the merge on, as for every other way of capture.
    const textfile::Status ergebnisdatei
        = participantresults::ergebnisdateiAnlegen(m_session.document().WettkampfDateiName());
    // The Status converts to false on failure. Nothing is loaded then, and the choice window stays
    // open.
    if (!ergebnisdatei) {
        m_session.prompter().error(ergebnisdatei.message);
        return;
    }
    finishorderfile::FinishOrder einlauf;
    timelistfile::TimeList zeiten;
    const QString fehler = TimeListMerge::laden(m_timeListFile, m_finishOrderFile, einlauf, zeiten);
    if (!fehler.isEmpty()) {
        // The files stay chosen, so that a corrected file can be taken at once.
        m_session.prompter().error(fehler);
        return;
    }
    // The wait cursor covers only the building of the merge, where the matching happens, and is
    // restored before any window appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TimeListMerge merge(std::move(einlauf), std::move(zeiten), m_session.document().Wettkampfdatei());
    QApplication::restoreOverrideCursor();
    // The status window gets this window's parent, not this window, so it outlives the close()
    // below; WA_DeleteOnClose frees it when it closes.
    auto* window = new MergeStatusWindow(m_session, std::move(merge), m_timeListFile, parentWidget());
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_merge = window;
    window->show();
    // Runs after show(), so the deviation message and the scrolled selection appear over a visible
    // window.
    window->showDeviations();
    close();
}

void MergeChoiceWindow::goBack()
{
    // The back callback is optional; the window closes either way.
    if (m_back)
        m_back();
    close();
}

// --- MergeStatusWindow ------------------------------------------------------------------------------------

MergeStatusWindow::MergeStatusWindow(Session& session, TimeListMerge merge, QString timeListFile, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_session(session)
    , m_merge(std::move(merge))
    , m_timeListFile(std::move(timeListFile))
    , m_results(session, session.document().WettkampfDateiName())
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Übernahmestatus"));
    auto* layout = new QVBoxLayout(this);
    m_statusLabel = named(new QLabel(this), "Label1");
    m_statusLabel->setFrameShape(QFrame::Panel);
    layout->addWidget(m_statusLabel);
    // Qt's headers are hidden, so grid row 0 carries the captions; column 0 holds the running row
    // number and has no caption.
    m_mergeGrid = named(new QTableWidget(1, 4, this), "StringGrid1");
    m_mergeGrid->horizontalHeader()->hide();
    m_mergeGrid->verticalHeader()->hide();
    m_mergeGrid->verticalHeader()->setDefaultSectionSize(19);
    // Starting pixel widths for number, start number, time and status; fitGridToColumns below
    // widens them to their content.
    const int breiten[] = { 32, 64, 86, 200 };
    for (int c = 0; c < 4; ++c)
        m_mergeGrid->setColumnWidth(c, breiten[c]);
    m_mergeGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_mergeGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_mergeGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_mergeGrid->setItem(0, 1, new QTableWidgetItem(QStringLiteral(" Startnr.")));
    m_mergeGrid->setItem(0, 2, new QTableWidgetItem(QStringLiteral(" Zeit")));
    m_mergeGrid->setItem(0, 3, new QTableWidgetItem(QStringLiteral(" Status")));
    layout->addWidget(m_mergeGrid);
    auto* buttons = new QHBoxLayout;
    m_changeTimeButton = named(new QPushButton(QStringLiteral("Zeit ändern"), this), "BitBtn3");
    m_cancelButton = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn2");
    m_saveButton = named(new QPushButton(QStringLiteral("Speichern"), this), "BitBtn1");
    buttons->addWidget(m_changeTimeButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);
    SetFormDesign(this);

    const QList<TimeListMerge::Zeile>& zeilen = m_merge.zeilen();
    // One row more than merge lines, for the caption row: 3 lines give grid rows 0 to 3, filled by
    // showRow(1) to showRow(3).
    m_mergeGrid->setRowCount(static_cast<int>(zeilen.size()) + 1);
    for (int n = 1; n <= zeilen.size(); ++n)
        showRow(n);
    // Every time and status shows whole: the columns take their widest cell, and the window
    // grows to the grid with its scroll bar.
    look::fitGridToColumns(m_mergeGrid);

    // Any move of the current cell refreshes the status line. The row is passed as it is,
    // including 0 for the caption row and -1 for no selection.
    connect(
        m_mergeGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { showRowStatus(row); });
    connect(m_mergeGrid, &QTableWidget::cellDoubleClicked, this, [this] { changeTime(); });
    connect(m_changeTimeButton, &QPushButton::clicked, this, [this] { changeTime(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Asked before the window closes, also when the event or the program closes; a time typed in
    // the open "Zeit ändern" is asked about first.
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
}

void MergeStatusWindow::showRow(int n)
{
    const TimeListMerge::Zeile& z = m_merge.zeilen().at(n - 1);
    m_mergeGrid->setItem(n, 0, new QTableWidgetItem(u' ' + QString::number(n)));
    // Lines of art Ueberzaehlig have no start number and show a slash in its place.
    m_mergeGrid->setItem(n, 1,
        new QTableWidgetItem(z.art == TimeListMerge::Zeilenart::Ueberzaehlig
                ? QStringLiteral("     /")
                : QStringLiteral("   ") + QString::number(z.startnummer)));
    m_mergeGrid->setItem(n, 2, new QTableWidgetItem(kIndent + z.zeit));
    m_mergeGrid->setItem(n, 3, new QTableWidgetItem(z.status));
}

void MergeStatusWindow::showDeviations()
{
    const QString meldung = m_merge.abweichungsMeldung();
    if (!meldung.isEmpty())
        m_session.prompter().information(meldung);
    // ersteAuffaelligeZeile is a grid row. A value above 0 selects it and scrolls it to the top.
    // The status label is set in every case, also when no row is selected.
    const int zeile = m_merge.ersteAuffaelligeZeile();
    if (zeile > 0) {
        m_mergeGrid->setCurrentCell(zeile, 1);
        m_mergeGrid->scrollToItem(m_mergeGrid->item(zeile, 1), QAbstractItemView::PositionAtTop);
    }
    showRowStatus(zeile);
}

int MergeStatusWindow::currentRow() const { return m_mergeGrid->currentRow(); }

void MergeStatusWindow::showRowStatus(int row) { m_statusLabel->setText(m_merge.statuszeile(row)); }

void MergeStatusWindow::changeTime()
{
    const int zeile = currentRow();
    // Ignores the caption row 0, no selection (-1) and rows past the last merge line.
    if (zeile < 1 || zeile > m_merge.zeilen().size())
        return;
    // A time typed in the open dialog and kept ("Nein") keeps that dialog instead of a new one.
    if (m_dialog && !m_dialog->close()) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // The window counts as changed as soon as a dialog opens, so askBeforeClosing asks about
    // saving even when the dialog is cancelled.
    m_changed = true;
    const QString zeit = m_merge.zeilen().at(zeile - 1).zeit;
    auto* dialog
        = new MergeTimeDialog(m_session, *this, zeile, zeit == timelistfile::kPlaceholder ? QString() : zeit, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->show();
}

bool MergeStatusWindow::changeRowTime(int row, const QString& time)
{
    // When zeitAendern refuses the time, the grid stays as it is, and false keeps the dialog open.
    if (!m_merge.zeitAendern(row, time))
        return false;
    showRow(row);
    // The status line is refreshed only when the edited row is the selected one; the dialog may
    // belong to a row no longer selected.
    if (row == currentRow())
        showRowStatus(row);
    m_changed = true;
    return true;
}

void MergeStatusWindow::save() { saveAll(true); }

void MergeStatusWindow::saveAll(bool closeAfter)
{
    // While a write is running, further save requests are ignored.
    if (m_results.laeuft())
        return;
    // A time that cannot become a performance is never dropped unnoticed: the user hears which
    // start numbers keep their old result before anything is written.
    const QString frage = m_merge.nichtSchreibbarFrage(m_results.aufloesung());
    // The default answer is No. Declining stops before anything is written, and m_closeAfterSave
    // stays as it was.
    if (!frage.isEmpty() && !m_session.prompter().confirm(frage, SafeAnswer::No))
        return;
    // Kept in a member because the callback can run after this call has returned.
    m_closeAfterSave = closeAfter;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_results.schreiben(m_merge.ergebnisse(), [this](const participantresults::Ausgang& a) {
        // The cursor is restored first, so every path through the callback ends the wait cursor.
        QApplication::restoreOverrideCursor();
        if (!a.ok) {
            m_session.prompter().error(a.meldung);
            return;
        }
        // The time list file is rewritten only after the results are stored. Either failure leaves
        // m_changed set, so closing asks again.
        const timelistfile::Status status = timelistfile::write(m_timeListFile, m_merge.zeitliste());
        if (!status) {
            m_session.prompter().error(status.message);
            return;
        }
        // Cleared only when both writes succeeded.
        m_changed = false;
        // Participants removed from the event since the merge got nothing; the user is told.
        if (!a.ohneTeilnehmer.isEmpty()) {
            QStringList nummern;
            for (const int n : a.ohneTeilnehmer)
                nummern.append(QString::number(n));
            m_session.prompter().message(
                QStringLiteral("Für die Startnummern %1 wurde keine Laufzeit gespeichert, da sie inzwischen keinem "
                               "Teilnehmer der Veranstaltung mehr gehören.")
                    .arg(nummern.join(QStringLiteral(", "))),
                MsgType::Warning);
        }
        // The runners kept out on "Nein" keep the server's result; the window names them.
        if (!a.behalten.isEmpty())
            m_session.prompter().message(participantresults::behaltenMeldung(a.behalten), MsgType::Information);
        // Closes only after the messages above have been shown.
        if (m_closeAfterSave)
            close();
    });
}

bool MergeStatusWindow::askBeforeClosing()
{
    // The results wait for the server: the window closes once they are stored.
    if (m_results.laeuft())
        return false;
    // Unchanged times close without a question.
    if (!m_changed)
        return true;
    const MsgResult antwort = m_session.prompter().message(
        QStringLiteral("Die Laufzeiten wurden verändert. Möchten Sie diese Änderungen speichern?"),
        MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel);
    if (antwort == MsgResult::Cancel)
        return false;
    // "Ja" saves and allows the close only when the save finished at once and succeeded. A pending
    // save returns false, and its callback closes the window later. "Nein" drops the changes and
    // closes.
    if (antwort == MsgResult::Yes) {
        // A failed save keeps the window open; a save waiting for the server closes it later.
        saveAll(true);
        return !m_results.laeuft() && !m_changed;
    }
    return true;
}

void MergeStatusWindow::closeEvent(QCloseEvent* event)
{
    // When mayCloseWindow refuses, the close is ignored and the window and its dialog stay.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    // Its question was asked with this window's.
    closeAfterAsking(m_dialog);
    event->accept();
}

// --- MergeTimeDialog -----------------------------------------------------------------------------------

MergeTimeDialog::MergeTimeDialog(
    Session& session, MergeStatusWindow& merge, int row, const QString& time, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_session(session)
    , m_mergeWindow(merge)
    , m_row(row)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Zeit ändern"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Laufzeit"), this);
    auto* timeRow = new QHBoxLayout(box);
    m_timeEdit = new TimeTextEdit(QStringLiteral("MaskEdit1"), box);
    m_unitLabel = named(new QLabel(QStringLiteral("h"), box), "Label1");
    timeRow->addWidget(m_timeEdit);
    timeRow->addWidget(m_unitLabel);
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    m_saveButton = named(new QPushButton(QStringLiteral("Speichern"), this), "BitBtn1");
    m_cancelButton = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn2");
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    SetFormDesign(this);

    // An entry has the precision of the converted times.
    const int runden = session.settings().get(keys::Zeit::RoundForTimeEdit);
    // The precision argument of standardMask follows RoundForTimeEdit: 1 gives 1, 2 gives 0, any
    // other value gives 2.
    m_timeEdit->setTimeMask(TimeTextEdit::standardMask(1, runden == 1 ? 1 : runden == 2 ? 0 : 2));
    connectTimeFieldChecks(m_timeEdit, session.prompter());
    if (!time.isEmpty())
        m_timeEdit->setTimeText(time);
    // Cleared after the starting time is set, so only the user's typing counts as a change for
    // askBeforeClosing.
    m_timeEdit->setModified(false);
    connect(m_timeEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A text beginning with 0 is read as minutes, so the unit label switches to "min"; any
        // other text shows "h".
        m_unitLabel->setText(text.startsWith(u'0') ? QStringLiteral("min") : QStringLiteral("h"));
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
    // Asked before the dialog closes, also when the merge window, the event or the program closes.
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
}

void MergeTimeDialog::save()
{
    const QString zeit = takeTimeText(m_timeEdit, m_session.prompter());
    // An empty result from takeTimeText leaves the dialog open with the typed text.
    if (zeit.isEmpty())
        return;
    // The row the dialog was opened for, whatever row the merge window shows selected now.
    if (!m_mergeWindow.changeRowTime(m_row, zeit))
        return;
    // Marks the time as taken, so askBeforeClosing does not ask again on the close() below.
    m_saved = true;
    m_timeEdit->setModified(false);
    close();
}

bool MergeTimeDialog::askBeforeClosing()
{
    // Closing is allowed without taking anything when the time was saved, nothing was typed, or
    // the user answers No to saving it.
    if (m_saved || !m_timeEdit->isModified()
        || !m_session.prompter().confirm(
            QStringLiteral("Die Laufzeit wurde verändert. Möchten Sie diese Änderung speichern?"), SafeAnswer::Yes))
        return true;
    const QString zeit = takeTimeText(m_timeEdit, m_session.prompter());
    // An unusable or refused time keeps the dialog open, and with it the window or program close
    // that asked.
    if (zeit.isEmpty() || !m_mergeWindow.changeRowTime(m_row, zeit))
        return false;
    // Taken: should the dialog stay all the same (another window kept the program open), it asks
    // again only about a time typed since.
    m_timeEdit->setModified(false);
    return true;
}

void MergeTimeDialog::closeEvent(QCloseEvent* event)
{
    // As in the status window: a refused close question keeps the dialog open.
    if (!mayCloseWindow(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace velocan
