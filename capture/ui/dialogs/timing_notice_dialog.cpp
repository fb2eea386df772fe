/*
 * Builds a small modal tool dialog that lists the settings the timing window started with: poll
 * interval, lock interval, split and finish locks and timing system, each as a bold value beside
 * its caption. All texts come from one TimingNotice computed from the options and the session's
 * timing system. showIfDue is the entry point. It checks and clears the session's ZeitmessHinweis
 * flag, builds the dialog, plays the notice sound and runs it modally until "Schließen" accepts
 * it.
 */
#include "capture/ui/dialogs/timing_notice_dialog.h"

#include "core/session.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"
#include "platform/sound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velocan {

namespace {

    // Creates a child label with the given object name and text in a bold copy of its own font;
    // the parent owns it, so callers never delete it.
    QLabel* valueLabel(QWidget* parent, const QString& name, const QString& text)
    {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    }

} // namespace

// CustomizeWindowHint with only WindowTitleHint asks the window system for a title bar without the
// usual system buttons, so "Schließen" is the visible way out.
TimingNoticeDialog::TimingNoticeDialog(Session& session, const TimingOptions& options, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form66"));
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("Hinweis"));
    // Every shown text and the lock-interval enabled flag come from this one value, computed once,
    // so the dialog shows a snapshot and does not follow later changes.
    const TimingNotice n = TimingNotice::from(options, session.state().Zeitmesssystem);

    m_intervalLabel = valueLabel(this, QStringLiteral("LabelIntervall"), n.abfrageintervall);
    m_lockIntervalCaption = new QLabel(QStringLiteral("Sperrintervall Zeitmessung:"), this);
    m_lockIntervalCaption->setObjectName(QStringLiteral("LabelSperrintervallText"));
    m_lockIntervalLabel = valueLabel(this, QStringLiteral("LabelSperrintervall"), n.sperrintervall);
    // Caption and value are greyed together when the lock interval is inactive; the value is still
    // shown.
    m_lockIntervalCaption->setEnabled(n.sperrintervallAktiv);
    m_lockIntervalLabel->setEnabled(n.sperrintervallAktiv);
    m_splitLockLabel = valueLabel(this, QStringLiteral("LabelSperre"), n.sperre);
    m_finishLockLabel = valueLabel(this, QStringLiteral("LabelEndsperre"), n.endsperre);
    m_systemLabel = valueLabel(this, QStringLiteral("LabelSystem"), n.zeitmesssystem);
    m_closeButton = new QPushButton(QStringLiteral("Schließen"), this);
    m_closeButton->setObjectName(QStringLiteral("BitBtn1"));
    m_closeButton->setDefault(true);

    // Two columns: the header (row 0) and footer (row 6) span both, captions sit in column 0 and
    // values in column 1 for rows 1 to 5, and the button row is 7.
    auto* layout = new QGridLayout(this);
    auto* kopf = new QLabel(
        QStringLiteral("Sie haben das Velocan-Timermodul mit folgenden Grundeinstellungen gestartet:"), this);
    kopf->setWordWrap(true);
    layout->addWidget(kopf, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Abfrageintervall Zeitmessanlage:"), this), 1, 0);
    layout->addWidget(m_intervalLabel, 1, 1);
    layout->addWidget(m_lockIntervalCaption, 2, 0);
    layout->addWidget(m_lockIntervalLabel, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Sperre Läufer nach Zwischenzeit:"), this), 3, 0);
    layout->addWidget(m_splitLockLabel, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Sperre Läufer nach Endzeit:"), this), 4, 0);
    layout->addWidget(m_finishLockLabel, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Eingesetztes Zeitmesssystem:"), this), 5, 0);
    layout->addWidget(m_systemLabel, 5, 1);
    auto* fuss
        = new QLabel(QStringLiteral("Bitte überprüfen Sie diese Einstellungen und nehmen ggf. Korrekturen vor."), this);
    fuss->setWordWrap(true);
    layout->addWidget(fuss, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    // Stretches on both sides centre the single button.
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    buttons->addStretch();
    layout->addLayout(buttons, 7, 0, 1, 2);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    SetFormDesign(this);
}

bool TimingNoticeDialog::showIfDue(Session& session, const TimingOptions& options, QWidget* parent)
{
    if (!session.state().ZeitmessHinweis)
        return false;
    // Cleared first, so that the activation the notice itself causes does not show it again.
    session.state().ZeitmessHinweis = false;
    TimingNoticeDialog dialog(session, options, parent);
    // The sound plays after the dialog is built and before exec blocks; true is returned however
    // the dialog was closed.
    session.sound().playNotice();
    dialog.exec();
    return true;
}

} // namespace velocan
