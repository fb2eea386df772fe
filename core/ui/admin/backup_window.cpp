#include "core/ui/admin/backup_window.h"

#include "core/admin/event_backup.h"
#include "core/controls/enhanced_edit.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velocan {

namespace {

    template <typename W> W* named(W* widget, const char* name)
    {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    QString withSlash(const QString& folder)
    {
        return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
    }

    QString timeText(const QTime& time)
    {
        return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
    }

} // namespace

BackupWindow::BackupWindow(Session& session, EventBackup& backup, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_backup(backup)
{
    setObjectName(QStringLiteral("Form62"));
    setWindowTitle(QStringLiteral("Konfiguration Backup"));

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Einstellungen "), this), "GroupBox1");
    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(named(new QLabel(QStringLiteral("Intervall (sec)"), GroupBox1), "Label1"), 0, 0);
    EnhancedEdit1 = named(new TEnhancedEdit(GroupBox1), "EnhancedEdit1");
    EnhancedEdit1->setAlignment(Qt::AlignRight);
    EnhancedEdit1->installEventFilter(this);
    UpDown1Up = named(new QToolButton(GroupBox1), "UpDown1Up");
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Down = named(new QToolButton(GroupBox1), "UpDown1Down");
    UpDown1Down->setArrowType(Qt::DownArrow);
    auto* interval = new QHBoxLayout;
    interval->addWidget(EnhancedEdit1);
    interval->addWidget(UpDown1Up);
    interval->addWidget(UpDown1Down);
    interval->addStretch();
    grid->addLayout(interval, 0, 1);

    grid->addWidget(named(new QLabel(QStringLiteral("Quellordner"), GroupBox1), "Label2"), 1, 0);
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    SpeedButton1 = named(new QToolButton(GroupBox1), "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Durchsuchen ..."));
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);

    grid->addWidget(named(new QLabel(QStringLiteral("Sicherungsordner"), GroupBox1), "Label3"), 2, 0);
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    SpeedButton2 = named(new QToolButton(GroupBox1), "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("..."));
    SpeedButton2->setToolTip(QStringLiteral("Durchsuchen ..."));
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(SpeedButton2, 2, 2);

    BitBtn1 = named(new QPushButton(QStringLiteral("Ab&bruch"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("&Start"), this), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral("Sto&p"), this), "BitBtn3");
    BitBtn2->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &BackupWindow::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &BackupWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &BackupWindow::BitBtn3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &BackupWindow::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &BackupWindow::SpeedButton2Click);
    connect(UpDown1Up, &QToolButton::clicked, this, [this] { stepInterval(1); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { stepInterval(-1); });

    // The proposal: the current event's folder, the last backup folder or one below "Backup".
    const SharedState& state = session.state();
    QDir().mkpath(state.ProgrammPfad + QStringLiteral("Backup"));
    const QString& eventFile = session.document().WettkampfDateiName();
    Edit1->setText(EventBackup::proposedSource(eventFile));
    Edit2->setText(EventBackup::proposedTarget(state.ProgrammPfad, eventFile, state.BackupZiel));
    EnhancedEdit1->setText(QString::number(backup.intervalSeconds()));
    SetFormDesign(this);
}

bool BackupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EnhancedEdit1) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                stepInterval(key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
            const QString text = key->text();
            // Only digits and backspace are typed into the field; navigation keys pass.
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) {
                m_session.sound().warningBeep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            EnhancedEdit1Exit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BackupWindow::EnhancedEdit1Exit()
{
    if (EnhancedEdit1->text().toInt() > EventBackup::kMaxSeconds)
        EnhancedEdit1->setText(QString::number(EventBackup::kMaxSeconds));
}

void BackupWindow::stepInterval(int step)
{
    EnhancedEdit1->setText(QString::number(EventBackup::clampSeconds(EnhancedEdit1->text().toInt() + step)));
}

void BackupWindow::SpeedButton1Click()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Quellordner"));
    if (!folder.isEmpty())
        Edit1->setText(withSlash(folder));
}

void BackupWindow::SpeedButton2Click()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Sicherungsordner"), m_session.state().ProgrammPfad + QStringLiteral("Backup"));
    if (!folder.isEmpty())
        Edit2->setText(withSlash(folder));
}

void BackupWindow::BitBtn1Click() { reject(); }

void BackupWindow::BitBtn2Click()
{
    EnhancedEdit1Exit();
    const QString problem
        = m_backup.start(Edit1->text().trimmed(), Edit2->text().trimmed(), EnhancedEdit1->text().toInt());
    if (!problem.isEmpty()) {
        m_session.prompter().error(problem);
        return;
    }
    accept();
}

void BackupWindow::BitBtn3Click()
{
    m_backup.stop();
    accept();
}

BackupPanel::BackupPanel(EventBackup& backup, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel4"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(this);
    Label12 = named(new QLabel(QStringLiteral("letztes Backup:"), this), "Label12");
    Label13 = named(new QLabel(QStringLiteral("nächstes Backup:"), this), "Label13");
    Label14 = named(new QLabel(this), "Label14");
    Label15 = named(new QLabel(this), "Label15");
    grid->addWidget(Label12, 0, 0);
    grid->addWidget(Label14, 0, 1);
    grid->addWidget(Label13, 1, 0);
    grid->addWidget(Label15, 1, 1);
    hide();

    connect(&backup, &EventBackup::started, this, [this] { show(); });
    connect(&backup, &EventBackup::stopped, this, [this] {
        hide();
        Label14->clear();
        Label15->clear();
        setToolTip(QString());
    });
    connect(&backup, &EventBackup::backupRun, this, [this, &backup](const EventBackup::Outcome& outcome) {
        // "letztes Backup" names only a complete copy; a failed one is named in the tool tip.
        Label14->setText(timeText(backup.lastBackup()));
        Label15->setText(timeText(backup.nextBackup()));
        setToolTip(outcome.complete()
                ? QString()
                : QStringLiteral("Nicht gesichert: %1").arg(outcome.failed.join(QStringLiteral(", "))));
    });
}

} // namespace velocan
