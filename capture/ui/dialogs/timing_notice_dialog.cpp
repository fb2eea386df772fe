#include "capture/ui/dialogs/timing_notice_dialog.h"

#include "core/session.h"
#include "core/shared_state.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velocan {

namespace {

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

TimingNoticeDialog::TimingNoticeDialog(Session& session, const TimingOptions& options, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form66"));
    setWindowTitle(QStringLiteral("Hinweis"));
    const TimingNotice n = TimingNotice::from(options, session.state().Zeitmesssystem);

    LabelIntervall = valueLabel(this, QStringLiteral("LabelIntervall"), n.abfrageintervall);
    LabelSperrintervallText = new QLabel(QStringLiteral("Sperrintervall Zeitmessung:"), this);
    LabelSperrintervallText->setObjectName(QStringLiteral("LabelSperrintervallText"));
    LabelSperrintervall = valueLabel(this, QStringLiteral("LabelSperrintervall"), n.sperrintervall);
    LabelSperrintervallText->setEnabled(n.sperrintervallAktiv);
    LabelSperrintervall->setEnabled(n.sperrintervallAktiv);
    LabelSperre = valueLabel(this, QStringLiteral("LabelSperre"), n.sperre);
    LabelEndsperre = valueLabel(this, QStringLiteral("LabelEndsperre"), n.endsperre);
    LabelSystem = valueLabel(this, QStringLiteral("LabelSystem"), n.zeitmesssystem);
    BitBtn1 = new QPushButton(QStringLiteral("Schließen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);

    auto* layout = new QGridLayout(this);
    auto* kopf = new QLabel(
        QStringLiteral("Sie haben das Velocan-Timermodul mit folgenden Grundeinstellungen gestartet:"), this);
    kopf->setWordWrap(true);
    layout->addWidget(kopf, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Abfrageintervall Zeitmessanlage:"), this), 1, 0);
    layout->addWidget(LabelIntervall, 1, 1);
    layout->addWidget(LabelSperrintervallText, 2, 0);
    layout->addWidget(LabelSperrintervall, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Sperre Läufer nach Zwischenzeit:"), this), 3, 0);
    layout->addWidget(LabelSperre, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Sperre Läufer nach Endzeit:"), this), 4, 0);
    layout->addWidget(LabelEndsperre, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Eingesetztes Zeitmesssystem:"), this), 5, 0);
    layout->addWidget(LabelSystem, 5, 1);
    auto* fuss
        = new QLabel(QStringLiteral("Bitte überprüfen Sie diese Einstellungen und nehmen ggf. Korrekturen vor."), this);
    fuss->setWordWrap(true);
    layout->addWidget(fuss, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    layout->addLayout(buttons, 7, 0, 1, 2);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    SetFormDesign(this);
}

bool TimingNoticeDialog::zeigenWennFaellig(Session& session, const TimingOptions& options, QWidget* parent)
{
    if (!session.state().ZeitmessHinweis)
        return false;
    // Cleared first, so that the activation the notice itself causes does not show it again.
    session.state().ZeitmessHinweis = false;
    TimingNoticeDialog dialog(session, options, parent);
    session.sound().playNotice();
    dialog.exec();
    return true;
}

} // namespace velocan
