/*
 * Prints participant labels onto sheets of labels. The constructor reads the participants from the
 * event file into a grid and builds the sheet controls from the stored settings. Each number is a
 * line edit paired with a narrow spin box that are kept in step. An event filter lets only digits
 * and control keys into the edits. The start cell's spin boxes are limited to the current columns
 * and rows, but only once a typed number is finished. A print takes the selected grid rows, checks
 * the sheet, asks for a printer, prints, stores the settings and closes the window, which then
 * frees itself.
 */
#include "output/ui/reglists/labels_window.h"

#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"
#include "core/ui/grid_fit.h"
#include "platform/sound.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace velocan {

namespace {

    // A number box: the edit and its up-down control, kept in step.
    void addNumberField(QWidget* parent, QFormLayout* layout, const QString& titel, QLineEdit*& edit, QSpinBox*& updown,
        const char* editName, const char* updownName, int von, int bis, int wert)
    {
        edit = named(new QLineEdit(parent), editName);
        updown = named(new QSpinBox(parent), updownName);
        updown->setRange(von, bis);
        // A stored value outside the range shows as the nearest bound; a stored 0 for "Spalten"
        // (range from 1) shows as 1.
        updown->setValue(std::clamp(wert, von, bis));
        updown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Only the arrows of the spin box stay visible; the edit beside it carries the number.
        updown->setFixedWidth(18);
        edit->setText(QString::number(updown->value()));
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(edit);
        zeile->addWidget(updown);
        layout->addRow(titel, zeile);
        QObject::connect(updown, &QSpinBox::valueChanged, edit, [edit](int v) {
            // The text is compared first, so a value the edit already shows is not set again while
            // the user is typing in it.
            if (edit->text() != QString::number(v))
                edit->setText(QString::number(v));
        });
        QObject::connect(edit, &QLineEdit::textEdited, updown, [updown](const QString& t) {
            bool ok = false;
            const int v = t.toInt(&ok);
            // Text that is not a number, or that lies out of range, leaves the spin box at its
            // last value, so the edit can show something the spin box does not. Typing "0" into
            // "Spalten" keeps the spin box at 1 while the edit shows "0".
            if (ok && v >= updown->minimum() && v <= updown->maximum())
                updown->setValue(v);
        });
    }

} // namespace

LabelsWindow::LabelsWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
{
    setObjectName(QStringLiteral("TForm29"));
    setWindowTitle(QStringLiteral("Etiketten drucken"));
    // Closing frees the window, so the pointer from openLabelPrinting is valid only until the
    // window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 520);

    auto* haupt = new QHBoxLayout(this);
    auto* gemeldet = new QGroupBox(QStringLiteral(" gemeldete Teilnehmer "), this);
    auto* gemeldetLayout = new QVBoxLayout(gemeldet);
    m_participantGrid = named(new QTableWidget(0, 5, gemeldet), "StringAlignGrid1");
    m_participantGrid->setHorizontalHeaderLabels({ QStringLiteral("Startnr."), QStringLiteral("Name"),
        QStringLiteral("Vorname"), QStringLiteral("Verein"), QStringLiteral("Strecke") });
    // The widths follow the order of the five header labels above.
    const int breiten[] = { 43, 80, 80, 80, 57 };
    for (int i = 0; i < 5; ++i)
        m_participantGrid->setColumnWidth(i, breiten[i]);
    m_participantGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_participantGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_participantGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_participantGrid->verticalHeader()->hide();
    m_participantGrid->verticalHeader()->setDefaultSectionSize(19);
    m_countLabel = named(new QLabel(gemeldet), "Label7");
    gemeldetLayout->addWidget(m_participantGrid);
    gemeldetLayout->addWidget(m_countLabel);
    haupt->addWidget(gemeldet, 1);

    auto* rechts = new QVBoxLayout;
    const Settings& ini = m_session.settings();
    auto* format = new QGroupBox(QStringLiteral(" Seitenformat "), this);
    auto* formatLayout = new QFormLayout(format);
    m_formatBox = named(new QComboBox(format), "ComboBox1");
    for (const output::Etikettenformat& f : output::Etikettenformate())
        m_formatBox->addItem(f.name);
    const int formatIndex = ini.get(keys::Etiketten::Format);
    // A stored index outside the list of label formats falls back to the first format.
    m_formatBox->setCurrentIndex(formatIndex >= 0 && formatIndex < m_formatBox->count() ? formatIndex : 0);
    formatLayout->addRow(QStringLiteral("Seite"), m_formatBox);
    addNumberField(format, formatLayout, QStringLiteral("Rand oben (mm)"), m_topMarginEdit, m_topMarginSpin, "Edit5",
        "UpDown5", 0, output::MaxEtikettenRand, ini.get(keys::Etiketten::Randoben));
    addNumberField(format, formatLayout, QStringLiteral("Rand unten (mm)"), m_bottomMarginEdit, m_bottomMarginSpin,
        "Edit6", "UpDown6", 0, output::MaxEtikettenRand, ini.get(keys::Etiketten::Randunten));
    addNumberField(format, formatLayout, QStringLiteral("Spalten"), m_columnsEdit, m_columnsSpin, "Edit1", "UpDown1", 1,
        output::MaxEtikettenSpalten, ini.get(keys::Etiketten::Spalten));
    addNumberField(format, formatLayout, QStringLiteral("Zeilen"), m_rowsEdit, m_rowsSpin, "Edit2", "UpDown2", 1,
        output::MaxEtikettenZeilen, ini.get(keys::Etiketten::Zeilen));
    rechts->addWidget(format);

    auto* druck = new QGroupBox(QStringLiteral(" Druckoptionen "), this);
    auto* druckLayout = new QFormLayout(druck);
    druckLayout->addRow(new QLabel(QStringLiteral("Druckbeginn in :"), druck));
    // The start column and start row may range from 1 to the current number of columns or rows,
    // and they start at 1 each time the window opens.
    addNumberField(druck, druckLayout, QStringLiteral("Spalte"), m_startColumnEdit, m_startColumnSpin, "Edit4",
        "UpDown4", 1, m_columnsSpin->value(), 1);
    addNumberField(druck, druckLayout, QStringLiteral("Zeile"), m_startRowEdit, m_startRowSpin, "Edit3", "UpDown3", 1,
        m_rowsSpin->value(), 1);
    rechts->addWidget(druck);
    rechts->addStretch();
    m_printAllButton = named(new QPushButton(QStringLiteral(" &Alle drucken"), this), "Button1");
    m_printSelectedButton = named(new QPushButton(QStringLiteral("A&usgew\u00E4hlte drucken"), this), "Button2");
    m_cancelButton = named(new QPushButton(QStringLiteral("A&bbruch"), this), "Button3");
    rechts->addWidget(m_printAllButton);
    rechts->addWidget(m_printSelectedButton);
    rechts->addWidget(m_cancelButton);
    haupt->addLayout(rechts);

    // The filter goes on these six edits; the start edits refuse wrong keys just as the sheet
    // edits do.
    for (QLineEdit* e :
        { m_columnsEdit, m_rowsEdit, m_startRowEdit, m_startColumnEdit, m_topMarginEdit, m_bottomMarginEdit })
        e->installEventFilter(this);

    SetFormDesign(this);

    m_labels = output::EtikettenLesen(m_session.document().Wettkampfdatei());
    // With no participants, the error is shown but the window is still built, with an empty grid.
    if (m_labels.isEmpty()) {
        m_session.prompter().error(QStringLiteral("Es sind noch keine Teilnehmer erfasst worden.\n\r"
                                                  "Deshalb k\u00F6nnen keine Etiketten gedruckt werden."));
    }
    // Grid row r is m_labels[r]; printSelected depends on this when it maps selected rows back to
    // labels.
    m_participantGrid->setRowCount(static_cast<int>(m_labels.size()));
    for (int r = 0; r < m_labels.size(); ++r) {
        const output::Etikett& e = m_labels[r];
        const QString felder[] = { e.startnummer, e.name, e.vorname, e.verein, e.strecke };
        for (int s = 0; s < 5; ++s)
            m_participantGrid->setItem(r, s, new QTableWidgetItem(u' ' + felder[s]));
    }
    look::fitGridToColumns(m_participantGrid);
    m_countLabel->setText(QStringLiteral("%1 Teilnehmer").arg(m_labels.size()));

    // Both an arrow step and a valid typed value (through textEdited) change the spin box and
    // arrive here. The guard in columnsChanged tells the two apart.
    connect(m_columnsSpin, &QSpinBox::valueChanged, this, [this] { columnsChanged(); });
    connect(m_rowsSpin, &QSpinBox::valueChanged, this, [this] { rowsChanged(); });
    // A typed number is finished when the field is left or Enter is pressed.
    connect(m_columnsEdit, &QLineEdit::editingFinished, this, [this] {
        // The modified flag is cleared before the call, so the guard in columnsChanged lets the
        // finished number through.
        m_columnsEdit->setModified(false);
        columnsChanged();
    });
    connect(m_rowsEdit, &QLineEdit::editingFinished, this, [this] {
        m_rowsEdit->setModified(false);
        rowsChanged();
    });
    connect(m_printAllButton, &QPushButton::clicked, this, [this] { printAll(); });
    connect(m_printSelectedButton, &QPushButton::clicked, this, [this] { printSelected(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    bindEscapeTo(m_cancelButton);
}

bool LabelsWindow::eventFilter(QObject* objekt, QEvent* ereignis)
{
    // Only key presses on line edits are checked; all other events pass on unchanged.
    if (ereignis->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(objekt)) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        const QString text = taste->text();
        const bool ziffer = text.size() == 1 && text.at(0).unicode() >= u'0' && text.at(0).unicode() <= u'9';
        // Tab, Enter and the other control keys move on or finish the number: they are no input.
        const bool steuerung = text.size() == 1 && text.at(0).unicode() < u' ';
        // An empty text covers keys such as the arrows, Delete and Home, so the cursor can still
        // be moved and text removed. Minus and plus are refused, so no negative number can be
        // typed.
        const bool erlaubt = ziffer || steuerung || taste->key() == Qt::Key_Backspace || text.isEmpty();
        if (!erlaubt) {
            // A refused key beeps and is swallowed: returning true keeps it from ever reaching the
            // edit.
            m_session.sound().warningBeep();
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

// The start cell never lies beyond the sheet, but only a finished number is the sheet: while "10"
// is typed, its "1" would pull the start to the first cell. A typed value counts once the field is
// left (or a print starts); a step of the up-down control counts at once.
void LabelsWindow::columnsChanged()
{
    if (m_columnsEdit->isModified())
        return;
    // Lowering the maximum also pulls down a start value that lies beyond it: a start column of 4
    // becomes 3 when "Spalten" becomes 3.
    m_startColumnSpin->setMaximum(m_columnsSpin->value());
}

void LabelsWindow::rowsChanged()
{
    if (m_rowsEdit->isModified())
        return;
    m_startRowSpin->setMaximum(m_rowsSpin->value());
}

output::Etikettenbogen LabelsWindow::sheet() const
{
    output::Etikettenbogen b;
    b.format = m_formatBox->currentIndex();
    b.randOben = output::RandAusText(m_topMarginEdit->text());
    b.randUnten = output::RandAusText(m_bottomMarginEdit->text());
    // What the edits show: a typed 0 is refused, not replaced by the last valid value.
    b.spalten = output::RandAusText(m_columnsEdit->text());
    b.zeilen = output::RandAusText(m_rowsEdit->text());
    // The start cell comes from the spin boxes, whose maxima keep it within the sheet.
    b.startSpalte = m_startColumnSpin->value();
    b.startZeile = m_startRowSpin->value();
    return b;
}

void LabelsWindow::printAll()
{
    // Selecting every row makes "print all" the same path as "print selected".
    m_participantGrid->selectAll();
    printSelected();
}

void LabelsWindow::printSelected()
{
    // selectedIndexes gives one index per cell, five per row. The set reduces them to distinct
    // rows in ascending order, so labels print in grid order, whatever the order of the clicks.
    std::set<int> zeilen;
    for (const QModelIndex& i : m_participantGrid->selectionModel()->selectedIndexes())
        zeilen.insert(i.row());
    QList<output::Etikett> auswahl;
    for (int r : zeilen) {
        if (r >= 0 && r < m_labels.size())
            auswahl.append(m_labels[r]);
    }
    // A number still being typed when the print starts (by its shortcut) is finished now.
    m_columnsEdit->setModified(false);
    m_rowsEdit->setModified(false);
    columnsChanged();
    rowsChanged();
    const output::Etikettenbogen b = sheet();
    // Any text returned by the sheet check stops the print before the printer is asked for.
    const QString fehler = output::EtikettenbogenPruefen(b);
    if (!fehler.isEmpty()) {
        m_session.prompter().error(fehler);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    bool gewaehlt = false;
    // A printer choice that was set takes the place of the dialog.
    if (m_printerChoice) {
        gewaehlt = m_printerChoice(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile);
        gewaehlt = dialog.exec() == QDialog::Accepted;
    }
    if (!gewaehlt)
        return;
    // With nothing selected, a confirmed printer prints nothing, but the settings are still stored
    // and the window closes.
    if (!auswahl.isEmpty()) {
        printer.setDocName(QStringLiteral("Etikettendruck"));
        output::Druckauftrag auftrag;
        auftrag.abbrechen = [&printer] { printer.abort(); };
        // The wait cursor is restored before any error is shown, so the message box does not show
        // the busy cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const output::Druckergebnis r = output::EtikettenDrucken(printer, b, auswahl, auftrag);
        QApplication::restoreOverrideCursor();
        // A failed print keeps the window open and stores no settings, so the user can try again.
        if (!r.ok) {
            m_session.prompter().error(r.fehler);
            return;
        }
    }
    saveSettings();
    close();
}

void LabelsWindow::saveSettings()
{
    // Stored in turn until one cannot be, which is told.
    Settings& ini = m_session.settings();
    (void)(ini.store(keys::Etiketten::Format, m_formatBox->currentIndex())
        && ini.store(keys::Etiketten::Randoben, output::RandAusText(m_topMarginEdit->text()))
        && ini.store(keys::Etiketten::Randunten, output::RandAusText(m_bottomMarginEdit->text()))
        && ini.store(keys::Etiketten::Spalten, m_columnsSpin->value())
        && ini.store(keys::Etiketten::Zeilen, m_rowsSpin->value()));
}

LabelsWindow* openLabelPrinting(Session& session, QWidget* owner)
{
    // The owner becomes the parent, yet the Qt::Window flag makes this a separate top-level
    // window. The call returns at once, without waiting for the window to close.
    auto* fenster = new LabelsWindow(session, owner);
    fenster->show();
    return fenster;
}

} // namespace velocan
