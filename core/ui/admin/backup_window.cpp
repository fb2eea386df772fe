/*
 * Lets the user set the backup interval and the source and target folders, and start or stop the
 * EventBackup. BackupPanel shows the times of the last and the next run while a backup is active.
 * The dialog proposes folders from the session and filters keys typed into the interval field. It
 * hands trimmed values to EventBackup::start, which returns a problem text or an empty one. The
 * panel follows only EventBackup's started, stopped and backupRun signals.
 */
#include "core/ui/admin/backup_window.h"

#include "core/admin/event_backup.h"
#include "core/controls/enhanced_edit.h"
#include "core/controls/named.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"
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

    // Appends one slash unless the text is empty or already ends with one: "C:/Rennen" becomes
    // "C:/Rennen/", and "" stays "".
    QString withSlash(const QString& folder)
    {
        return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
    }

    QString timeText(const QTime& time)
    {
        // An invalid time gives an empty text, so the label then shows nothing.
        return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
    }

} // namespace

BackupWindow::BackupWindow(Session& session, EventBackup& backup, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_session(session)
    , m_backup(backup)
{
    setObjectName(QStringLiteral("Form62"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Konfiguration Backup"));

    m_settingsGroup = named(new QGroupBox(QStringLiteral(" Einstellungen "), this), "GroupBox1");
    auto* grid = new QGridLayout(m_settingsGroup);
    grid->addWidget(named(new QLabel(QStringLiteral("Intervall (sec)"), m_settingsGroup), "Label1"), 0, 0);
    m_intervalEdit = named(new TEnhancedEdit(m_settingsGroup), "EnhancedEdit1");
    m_intervalEdit->setAlignment(Qt::AlignRight);
    // The filter below catches arrow keys, non-digit characters and focus loss for this field
    // only.
    m_intervalEdit->installEventFilter(this);
    m_intervalUpButton = named(new QToolButton(m_settingsGroup), "UpDown1Up");
    m_intervalUpButton->setArrowType(Qt::UpArrow);
    m_intervalDownButton = named(new QToolButton(m_settingsGroup), "UpDown1Down");
    m_intervalDownButton->setArrowType(Qt::DownArrow);
    auto* interval = new QHBoxLayout;
    interval->addWidget(m_intervalEdit);
    interval->addWidget(m_intervalUpButton);
    interval->addWidget(m_intervalDownButton);
    interval->addStretch();
    grid->addLayout(interval, 0, 1);

    grid->addWidget(named(new QLabel(QStringLiteral("Quellordner"), m_settingsGroup), "Label2"), 1, 0);
    m_sourceEdit = named(new QLineEdit(m_settingsGroup), "Edit1");
    m_sourceButton = named(new QToolButton(m_settingsGroup), "SpeedButton1");
    m_sourceButton->setText(QStringLiteral("..."));
    m_sourceButton->setToolTip(QStringLiteral("Durchsuchen ..."));
    grid->addWidget(m_sourceEdit, 1, 1);
    grid->addWidget(m_sourceButton, 1, 2);

    grid->addWidget(named(new QLabel(QStringLiteral("Sicherungsordner"), m_settingsGroup), "Label3"), 2, 0);
    m_targetEdit = named(new QLineEdit(m_settingsGroup), "Edit2");
    m_targetButton = named(new QToolButton(m_settingsGroup), "SpeedButton2");
    m_targetButton->setText(QStringLiteral("..."));
    m_targetButton->setToolTip(QStringLiteral("Durchsuchen ..."));
    grid->addWidget(m_targetEdit, 2, 1);
    grid->addWidget(m_targetButton, 2, 2);

    m_cancelButton = named(new QPushButton(QStringLiteral("Ab&bruch"), this), "BitBtn1");
    m_startButton = named(new QPushButton(QStringLiteral("&Start"), this), "BitBtn2");
    m_stopButton = named(new QPushButton(QStringLiteral("Sto&p"), this), "BitBtn3");
    m_startButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_settingsGroup);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, &BackupWindow::cancel);
    connect(m_startButton, &QPushButton::clicked, this, &BackupWindow::startBackup);
    connect(m_stopButton, &QPushButton::clicked, this, &BackupWindow::stopBackup);
    connect(m_sourceButton, &QToolButton::clicked, this, &BackupWindow::chooseSourceFolder);
    connect(m_targetButton, &QToolButton::clicked, this, &BackupWindow::chooseTargetFolder);
    connect(m_intervalUpButton, &QToolButton::clicked, this, [this] { stepInterval(1); });
    connect(m_intervalDownButton, &QToolButton::clicked, this, [this] { stepInterval(-1); });

    // The proposal: the current event's folder, the last backup folder or one below "Backup".
    const SharedState& state = session.state();
    // Makes sure the "Backup" folder below the program path exists, since the target browser
    // starts there; mkpath also succeeds when the folder already exists.
    QDir().mkpath(state.ProgrammPfad + QStringLiteral("Backup"));
    const QString& eventFile = session.document().WettkampfDateiName();
    m_sourceEdit->setText(EventBackup::proposedSource(eventFile));
    m_targetEdit->setText(EventBackup::proposedTarget(state.ProgrammPfad, eventFile, state.BackupZiel));
    // The field starts from the interval that EventBackup reports.
    m_intervalEdit->setText(QString::number(backup.intervalSeconds()));
    // Applied last, after every child exists, because the look walks the window's current
    // children.
    SetFormDesign(this);
}

bool BackupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_intervalEdit) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Up and Down step the value like the arrow buttons and are consumed, so the cursor
            // does not move.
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
            // The range is checked on leaving the field, and the focus event still goes on to the
            // base filter.
            leaveInterval();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BackupWindow::leaveInterval()
{
    // Only the upper bound is applied here: "500" becomes kMaxSeconds, while a lower value or an
    // empty one (toInt gives 0) stays as typed.
    if (m_intervalEdit->text().toInt() > EventBackup::kMaxSeconds)
        m_intervalEdit->setText(QString::number(EventBackup::kMaxSeconds));
}

void BackupWindow::stepInterval(int step)
{
    // Text that is no number counts as 0, so a step up from an empty field gives clampSeconds(1).
    m_intervalEdit->setText(QString::number(EventBackup::clampSeconds(m_intervalEdit->text().toInt() + step)));
}

void BackupWindow::chooseSourceFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Quellordner"));
    // An empty result means the browser was cancelled; the field then keeps its text.
    if (!folder.isEmpty())
        m_sourceEdit->setText(withSlash(folder));
}

void BackupWindow::chooseTargetFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Sicherungsordner"), m_session.state().ProgrammPfad + QStringLiteral("Backup"));
    if (!folder.isEmpty())
        m_targetEdit->setText(withSlash(folder));
}

void BackupWindow::cancel() { reject(); }

void BackupWindow::startBackup()
{
    // The upper bound is applied before the value is read, so a typed 500 is started as
    // kMaxSeconds.
    leaveInterval();
    const QString problem = m_backup.start(
        m_sourceEdit->text().trimmed(), m_targetEdit->text().trimmed(), m_intervalEdit->text().toInt());
    // A non-empty text says why the backup did not start; the dialog stays open so the entries can
    // be corrected.
    if (!problem.isEmpty()) {
        m_session.prompter().error(problem);
        return;
    }
    accept();
}

void BackupWindow::stopBackup()
{
    // The panel hides itself through the stopped signal.
    m_backup.stop();
    accept();
}

BackupPanel::BackupPanel(EventBackup& backup, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel4"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* grid = new QGridLayout(this);
    m_lastCaptionLabel = named(new QLabel(QStringLiteral("letztes Backup:"), this), "Label12");
    m_nextCaptionLabel = named(new QLabel(QStringLiteral("nächstes Backup:"), this), "Label13");
    m_lastBackupLabel = named(new QLabel(this), "Label14");
    m_nextBackupLabel = named(new QLabel(this), "Label15");
    grid->addWidget(m_lastCaptionLabel, 0, 0);
    grid->addWidget(m_lastBackupLabel, 0, 1);
    grid->addWidget(m_nextCaptionLabel, 1, 0);
    grid->addWidget(m_nextBackupLabel, 1, 1);
    // Stays hidden until EventBackup emits started, so no empty panel shows while no backup runs.
    hide();

    connect(&backup, &EventBackup::started, this, [this] { show(); });
    // On stop, the times and any failure tool tip are cleared, so a later start shows no stale
    // values.
    connect(&backup, &EventBackup::stopped, this, [this] {
        hide();
        m_lastBackupLabel->clear();
        m_nextBackupLabel->clear();
        setToolTip(QString());
    });
    // The lambda holds `backup` by reference, so the EventBackup must outlive this panel; the
    // connection ends when the panel is destroyed, because the panel is its context.
    connect(&backup, &EventBackup::backupRun, this, [this, &backup](const EventBackup::Outcome& outcome) {
        // "letztes Backup" names only a complete copy; a failed one is named in the tool tip.
        m_lastBackupLabel->setText(timeText(backup.lastBackup()));
        m_nextBackupLabel->setText(timeText(backup.nextBackup()));
        // For example, a run with failed entries a and b shows "Nicht gesichert: a, b"; a complete
        // run removes the tool tip.
        setToolTip(outcome.complete()
                ? QString()
                : QStringLiteral("Nicht gesichert: %1").arg(outcome.failed.join(QStringLiteral(", "))));
    });
}

} // namespace velocan
