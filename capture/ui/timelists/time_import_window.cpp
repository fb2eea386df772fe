#include "capture/ui/timelists/time_import_window.h"

#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_file.h"
#include "core/ui/common_look.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

namespace {
    const QString kLeererPfad;
}

TimeImportWindow::TimeImportWindow(Session& session, timeexport::Quelle quelle, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
    , m_quelle(quelle)
    , m_rundung(timeexport::rundungAusEinstellung(session.settings().get(keys::Zeit::Round)))
{
    setObjectName(QStringLiteral("TimeImportForm"));
    setWindowTitle(QStringLiteral("Zeiten importieren aus ") + timeexport::quellenName(quelle));
    auto* layout = new QVBoxLayout(this);
    Label1 = named(new QLabel(QStringLiteral("Bitte geben Sie die zu importierende Zeitdatei an : "), this), "Label1");
    layout->addWidget(Label1);
    auto* pfad = new QHBoxLayout;
    Edit1 = named(new QLineEdit(kLeererPfad, this), "Edit1");
    BitBtn1 = named(new QPushButton(QStringLiteral("..."), this), "BitBtn1");
    pfad->addWidget(Edit1);
    pfad->addWidget(BitBtn1);
    layout->addLayout(pfad);

    PopUpPanel1 = named(new QFrame(this), "PopUpPanel1");
    PopUpPanel1->setFrameShape(QFrame::Panel);
    auto* p1 = new QVBoxLayout(PopUpPanel1);
    Label2 = named(new QLabel(PopUpPanel1), "Label2");
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignCenter);
    BitBtn5 = named(new QPushButton(QStringLiteral("OK"), PopUpPanel1), "BitBtn5");
    p1->addWidget(Label2);
    p1->addWidget(BitBtn5);
    PopUpPanel1->hide();
    layout->addWidget(PopUpPanel1);

    PopUpPanel2 = named(new QFrame(this), "PopUpPanel2");
    PopUpPanel2->setFrameShape(QFrame::Panel);
    auto* p2 = new QVBoxLayout(PopUpPanel2);
    for (const char* text : { "In der ausgewählten Zeitdatei wurden mehrere",
             "Stoppungen gefunden. Bitte wählen Sie die zu", "importierende Stoppung aus:" })
        p2->addWidget(new QLabel(QString::fromUtf8(text), PopUpPanel2));
    ListBox1 = named(new QListWidget(PopUpPanel2), "ListBox1");
    Button1 = named(new QPushButton(QStringLiteral("Weiter >>>"), PopUpPanel2), "Button1");
    Button1->setEnabled(false);
    p2->addWidget(ListBox1);
    p2->addWidget(Button1);
    PopUpPanel2->hide();
    layout->addWidget(PopUpPanel2);

    auto* buttons = new QHBoxLayout;
    BitBtn4 = named(new QPushButton(QStringLiteral("Zeit konvertieren"), this), "BitBtn4");
    BitBtn2 = named(new QPushButton(QStringLiteral("Zeit speichern"), this), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn3");
    BitBtn4->setEnabled(false);
    BitBtn2->setEnabled(false);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    layout->addLayout(buttons);
    SetFormDesign(this);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { Edit1Exit(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { Button1->setEnabled(row >= 0); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

void TimeImportWindow::BitBtn1Click()
{
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { false, QStringLiteral("Zeitdatei öffnen"), m_session.state().ProgrammPfad, timeexport::dateiFilter(m_quelle),
            QString() });
    if (path.isEmpty())
        return;
    Edit1->setText(path);
    BitBtn4->setEnabled(true);
    ListBox1->clear();
}

void TimeImportWindow::Edit1Exit()
{
    if (QFileInfo(Edit1->text()).isFile()) {
        BitBtn4->setEnabled(true);
        return;
    }
    if (Edit1->text() == kLeererPfad)
        return;
    m_session.prompter().error(QStringLiteral("Die angegebene Datei konnte nicht gefunden werden."));
    Edit1->setFocus();
}

void TimeImportWindow::ablehnen(const QString& meldung)
{
    m_session.prompter().error(meldung);
    m_zeilen.clear();
    BitBtn1->setFocus();
    Edit1->setText(kLeererPfad);
    BitBtn4->setEnabled(false);
}

void TimeImportWindow::BitBtn4Click()
{
    QStringList zeilen;
    const textfile::Status status = textfile::readLines(Edit1->text(), zeilen);
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    m_zeilen = zeilen;
    if (m_quelle == timeexport::Quelle::DigiPc111) {
        const QStringList stoppungen = timeexport::digi111Stoppungen(m_zeilen);
        if (stoppungen.size() >= 2) {
            // The user chooses the stopping; the conversion goes on with "Weiter >>>".
            ListBox1->clear();
            ListBox1->addItems(stoppungen);
            Button1->setEnabled(false);
            PopUpPanel2->show();
            return;
        }
    }
    konvertieren(-1);
}

void TimeImportWindow::Button1Click()
{
    const int stoppung = ListBox1->currentRow();
    if (stoppung < 0)
        return;
    PopUpPanel2->hide();
    konvertieren(stoppung);
}

void TimeImportWindow::konvertieren(int stoppung)
{
    timeexport::Konvertierung k = timeexport::konvertieren(m_quelle, m_zeilen, m_rundung, stoppung);
    if (!k.ok) {
        ablehnen(k.meldung);
        return;
    }
    if (k.antwerpen)
        m_session.prompter().information(timeexport::antwerpenHinweis());
    m_konvertierung = std::move(k);
    PopUpPanel1->show();
    Label2->setText(QStringLiteral("Import und Konvertierung der Laufzeiten abgeschlossen"));
    BitBtn5->setEnabled(true);
    BitBtn5->setFocus();
}

void TimeImportWindow::BitBtn5Click()
{
    PopUpPanel1->hide();
    BitBtn2->setEnabled(true);
    BitBtn2->setFocus();
    BitBtn4->setEnabled(false);
}

void TimeImportWindow::BitBtn2Click()
{
    const QString path = chooseTimeListFile(m_fileDialog, this,
        { true, QStringLiteral("Zeitdatei speichern"), m_session.state().ProgrammPfad,
            QStringLiteral("Velocan - Zeitdatei (*.VCZ *.vcz)"), QStringLiteral("VCZ") });
    if (path.isEmpty())
        return;
    const timelistfile::Status status = timelistfile::write(path, m_konvertierung.zeitliste);
    if (!status) {
        m_session.prompter().error(status.message);
        return;
    }
    close();
}

} // namespace velocan
