#include "capture/ui/dialogs/clock_dialog.h"

#include "capture/timing_options.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "platform/sound.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

ClockDialog::ClockDialog(Session& session, bool geraeteuhr, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form59"));
    setWindowTitle(
        geraeteuhr ? QStringLiteral(" Stoppuhr TimeSystem einstellen") : QStringLiteral("Velocan-Stoppuhr stellen"));

    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setInputMask(QStringLiteral("99:99:99;_"));
    MaskEdit1->setText(QStringLiteral("00:00:00"));
    BitBtn1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(geraeteuhr ? QStringLiteral("&Senden") : QStringLiteral("&Start"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);

    auto* einheiten = new QHBoxLayout;
    for (const QString& text : { QStringLiteral("Std"), QStringLiteral("Min"), QStringLiteral("Sec") })
        einheiten->addWidget(new QLabel(text, this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(einheiten);
    layout->addWidget(MaskEdit1);
    layout->addLayout(buttons);

    connect(MaskEdit1, &QLineEdit::textEdited, this, [this] { MaskEdit1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    SetFormDesign(this);
    MaskEdit1->setFocus();
}

std::optional<Laufzeit> ClockDialog::zeit() const { return clockentry::lesen(MaskEdit1->text()); }

void ClockDialog::MaskEdit1Change()
{
    if (const std::optional<int> stelle = clockentry::ungueltigeStelle(MaskEdit1->text(), true)) {
        m_session.sound().warningBeep();
        MaskEdit1->setCursorPosition(*stelle);
    }
}

void ClockDialog::BitBtn2Click()
{
    if (!zeit()) {
        m_session.sound().warningBeep();
        m_session.prompter().error(
            QStringLiteral("Bitte geben Sie eine gültige Uhrzeit (Stunden:Minuten:Sekunden) ein."));
        MaskEdit1->setFocus();
        return;
    }
    accept();
}

} // namespace velocan
