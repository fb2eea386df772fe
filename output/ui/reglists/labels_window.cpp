#include "output/ui/reglists/labels_window.h"

#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/ui/common_look.h"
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
    void zahlenfeld(QWidget* parent, QFormLayout* layout, const QString& titel, QLineEdit*& edit, QSpinBox*& updown,
        const char* editName, const char* updownName, int von, int bis, int wert)
    {
        edit = named(new QLineEdit(parent), editName);
        updown = named(new QSpinBox(parent), updownName);
        updown->setRange(von, bis);
        updown->setValue(std::clamp(wert, von, bis));
        updown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        updown->setFixedWidth(18);
        edit->setText(QString::number(updown->value()));
        auto* zeile = new QHBoxLayout;
        zeile->addWidget(edit);
        zeile->addWidget(updown);
        layout->addRow(titel, zeile);
        QObject::connect(updown, &QSpinBox::valueChanged, edit, [edit](int v) {
            if (edit->text() != QString::number(v))
                edit->setText(QString::number(v));
        });
        QObject::connect(edit, &QLineEdit::textEdited, updown, [updown](const QString& t) {
            bool ok = false;
            const int v = t.toInt(&ok);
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
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 520);

    auto* haupt = new QHBoxLayout(this);
    auto* gemeldet = new QGroupBox(QStringLiteral(" gemeldete Teilnehmer "), this);
    auto* gemeldetLayout = new QVBoxLayout(gemeldet);
    StringAlignGrid1 = named(new QTableWidget(0, 5, gemeldet), "StringAlignGrid1");
    StringAlignGrid1->setHorizontalHeaderLabels({ QStringLiteral("Startnr."), QStringLiteral("Name"),
        QStringLiteral("Vorname"), QStringLiteral("Verein"), QStringLiteral("Strecke") });
    const int breiten[] = { 43, 80, 80, 80, 57 };
    for (int i = 0; i < 5; ++i)
        StringAlignGrid1->setColumnWidth(i, breiten[i]);
    StringAlignGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringAlignGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringAlignGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringAlignGrid1->verticalHeader()->hide();
    StringAlignGrid1->verticalHeader()->setDefaultSectionSize(19);
    Label7 = named(new QLabel(gemeldet), "Label7");
    gemeldetLayout->addWidget(StringAlignGrid1);
    gemeldetLayout->addWidget(Label7);
    haupt->addWidget(gemeldet, 1);

    auto* rechts = new QVBoxLayout;
    const Settings& ini = m_session.settings();
    auto* format = new QGroupBox(QStringLiteral(" Seitenformat "), this);
    auto* formatLayout = new QFormLayout(format);
    ComboBox1 = named(new QComboBox(format), "ComboBox1");
    for (const output::Etikettenformat& f : output::Etikettenformate())
        ComboBox1->addItem(f.name);
    const int formatIndex = ini.get(keys::Etiketten::Format);
    ComboBox1->setCurrentIndex(formatIndex >= 0 && formatIndex < ComboBox1->count() ? formatIndex : 0);
    formatLayout->addRow(QStringLiteral("Seite"), ComboBox1);
    zahlenfeld(format, formatLayout, QStringLiteral("Rand oben (mm)"), Edit5, UpDown5, "Edit5", "UpDown5", 0,
        output::MaxEtikettenRand, ini.get(keys::Etiketten::Randoben));
    zahlenfeld(format, formatLayout, QStringLiteral("Rand unten (mm)"), Edit6, UpDown6, "Edit6", "UpDown6", 0,
        output::MaxEtikettenRand, ini.get(keys::Etiketten::Randunten));
    zahlenfeld(format, formatLayout, QStringLiteral("Spalten"), Edit1, UpDown1, "Edit1", "UpDown1", 1,
        output::MaxEtikettenSpalten, ini.get(keys::Etiketten::Spalten));
    zahlenfeld(format, formatLayout, QStringLiteral("Zeilen"), Edit2, UpDown2, "Edit2", "UpDown2", 1,
        output::MaxEtikettenZeilen, ini.get(keys::Etiketten::Zeilen));
    rechts->addWidget(format);

    auto* druck = new QGroupBox(QStringLiteral(" Druckoptionen "), this);
    auto* druckLayout = new QFormLayout(druck);
    druckLayout->addRow(new QLabel(QStringLiteral("Druckbeginn in :"), druck));
    zahlenfeld(
        druck, druckLayout, QStringLiteral("Spalte"), Edit4, UpDown4, "Edit4", "UpDown4", 1, UpDown1->value(), 1);
    zahlenfeld(druck, druckLayout, QStringLiteral("Zeile"), Edit3, UpDown3, "Edit3", "UpDown3", 1, UpDown2->value(), 1);
    rechts->addWidget(druck);
    rechts->addStretch();
    Button1 = named(new QPushButton(QStringLiteral(" &Alle drucken"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("A&usgew\u00E4hlte drucken"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("A&bbruch"), this), "Button3");
    rechts->addWidget(Button1);
    rechts->addWidget(Button2);
    rechts->addWidget(Button3);
    haupt->addLayout(rechts);

    for (QLineEdit* e : { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6 })
        e->installEventFilter(this);

    SetFormDesign(this);

    m_etiketten = output::EtikettenLesen(m_session.document().Wettkampfdatei());
    if (m_etiketten.isEmpty()) {
        m_session.prompter().error(QStringLiteral("Es sind noch keine Teilnehmer erfasst worden.\n\r"
                                                  "Deshalb k\u00F6nnen keine Etiketten gedruckt werden."));
    }
    StringAlignGrid1->setRowCount(static_cast<int>(m_etiketten.size()));
    for (int r = 0; r < m_etiketten.size(); ++r) {
        const output::Etikett& e = m_etiketten[r];
        const QString felder[] = { e.startnummer, e.name, e.vorname, e.verein, e.strecke };
        for (int s = 0; s < 5; ++s)
            StringAlignGrid1->setItem(r, s, new QTableWidgetItem(u' ' + felder[s]));
    }
    look::widenColumnsToContents(StringAlignGrid1);
    Label7->setText(QStringLiteral("%1 Teilnehmer").arg(m_etiketten.size()));

    connect(UpDown1, &QSpinBox::valueChanged, this, [this] { UpDown1Click(); });
    connect(UpDown2, &QSpinBox::valueChanged, this, [this] { UpDown2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, &QWidget::close);
}

bool LabelsWindow::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (ereignis->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(objekt)) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        const QString text = taste->text();
        const bool ziffer = text.size() == 1 && text.at(0).unicode() >= u'0' && text.at(0).unicode() <= u'9';
        const bool erlaubt = ziffer || taste->key() == Qt::Key_Backspace || text.isEmpty();
        if (!erlaubt) {
            m_session.sound().warningBeep();
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

void LabelsWindow::UpDown1Click()
{
    // The start column never lies beyond the sheet.
    UpDown4->setMaximum(UpDown1->value());
}

void LabelsWindow::UpDown2Click() { UpDown3->setMaximum(UpDown2->value()); }

output::Etikettenbogen LabelsWindow::bogen() const
{
    output::Etikettenbogen b;
    b.format = ComboBox1->currentIndex();
    b.randOben = output::RandAusText(Edit5->text());
    b.randUnten = output::RandAusText(Edit6->text());
    // What the edits show: a typed 0 is refused, not replaced by the last valid value.
    b.spalten = output::RandAusText(Edit1->text());
    b.zeilen = output::RandAusText(Edit2->text());
    b.startSpalte = UpDown4->value();
    b.startZeile = UpDown3->value();
    return b;
}

void LabelsWindow::Button1Click()
{
    StringAlignGrid1->selectAll();
    Button2Click();
}

void LabelsWindow::Button2Click()
{
    std::set<int> zeilen;
    for (const QModelIndex& i : StringAlignGrid1->selectionModel()->selectedIndexes())
        zeilen.insert(i.row());
    QList<output::Etikett> auswahl;
    for (int r : zeilen) {
        if (r >= 0 && r < m_etiketten.size())
            auswahl.append(m_etiketten[r]);
    }
    const output::Etikettenbogen b = bogen();
    const QString fehler = output::EtikettenbogenPruefen(b);
    if (!fehler.isEmpty()) {
        m_session.prompter().error(fehler);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    bool gewaehlt = false;
    if (m_druckerwahl) {
        gewaehlt = m_druckerwahl(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile);
        gewaehlt = dialog.exec() == QDialog::Accepted;
    }
    if (!gewaehlt)
        return;
    if (!auswahl.isEmpty()) {
        printer.setDocName(QStringLiteral("Etikettendruck"));
        output::Druckauftrag auftrag;
        auftrag.abbrechen = [&printer] { printer.abort(); };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const output::Druckergebnis r = output::EtikettenDrucken(printer, b, auswahl, auftrag);
        QApplication::restoreOverrideCursor();
        if (!r.ok) {
            m_session.prompter().error(r.fehler);
            return;
        }
    }
    iniSchreiben();
    close();
}

void LabelsWindow::iniSchreiben()
{
    Settings& ini = m_session.settings();
    ini.set(keys::Etiketten::Format, ComboBox1->currentIndex());
    ini.set(keys::Etiketten::Randoben, output::RandAusText(Edit5->text()));
    ini.set(keys::Etiketten::Randunten, output::RandAusText(Edit6->text()));
    ini.set(keys::Etiketten::Spalten, UpDown1->value());
    ini.set(keys::Etiketten::Zeilen, UpDown2->value());
}

LabelsWindow* openLabelPrinting(Session& session, QWidget* owner)
{
    auto* fenster = new LabelsWindow(session, owner);
    fenster->show();
    return fenster;
}

} // namespace velocan
