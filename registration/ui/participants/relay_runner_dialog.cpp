#include "registration/ui/participants/relay_runner_dialog.h"

#include "core/prompter.h"
#include "core/ui/common_look.h"
#include "registration/participants/registration_rules.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace velocan {

namespace {
    constexpr int kMaxName = 40;
    constexpr int kEditWidth = 238;
    constexpr int kNameLeft = 76;
    constexpr int kVornameLeft = 324;
    constexpr int kLabelLeft = 11;
    constexpr int kRowGap = 15;

    void setPointSize(QWidget* widget, int points)
    {
        QFont font = widget->font();
        font.setPointSize(points);
        widget->setFont(font);
    }
} // namespace

RelayRunnerDialog::RelayRunnerDialog(
    Prompter& prompter, int staffelLaeuferAnzahl, const QStringList& runnerList, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("StaffelForm"));
    setWindowTitle(QStringLiteral("Erfassung Staffelläufer"));
    FormCreate(staffelLaeuferAnzahl, runnerList);
}

void RelayRunnerDialog::FormCreate(int staffelLaeuferAnzahl, const QStringList& runnerList)
{
    auto* layout = new QVBoxLayout(this);

    Label1 = new QLabel(QStringLiteral("Bitte erfassen Sie hier die Namen und Vornamen aller Staffelläufer, die mit "
                                       "derselben Startnummer gemeldet werden sollen "),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto* rows = new QWidget(ScrollBox1);
    rows->setObjectName(QStringLiteral("ScrollBox1Rows"));

    // Row 0 exists like the others but is never shown: openers address rows by their number.
    const int count = std::max(staffelLaeuferAnzahl, 0);
    int bottom = 0;
    for (int i = 0; i <= count; ++i) {
        auto* label = new QLabel(QStringLiteral("Läufer %1").arg(i), rows);
        label->setObjectName(QStringLiteral("MyLabel%1").arg(i));
        setPointSize(label, 10);
        auto* name = new QLineEdit(rows);
        name->setObjectName(QStringLiteral("Name_Edit%1").arg(i));
        name->setProperty("tag", i);
        name->setMaxLength(kMaxName);
        name->setPlaceholderText(QStringLiteral("Familienname"));
        setPointSize(name, 10);
        auto* vorname = new QLineEdit(rows);
        vorname->setObjectName(QStringLiteral("Vorname_Edit%1").arg(i));
        vorname->setProperty("tag", i);
        vorname->setMaxLength(kMaxName);
        vorname->setPlaceholderText(QStringLiteral("Vorname"));
        setPointSize(vorname, 10);

        const int height = name->sizeHint().height();
        const int top = i * (height + kRowGap) - kRowGap;
        name->setGeometry(kNameLeft, top, kEditWidth, height);
        vorname->setGeometry(kVornameLeft, top, kEditWidth, height);
        label->move(kLabelLeft, top + 3);
        label->adjustSize();
        if (i == 0) {
            label->hide();
            name->hide();
            vorname->hide();
        } else {
            // The prefill splits at the first ", ": what follows is the first name, even when the
            // family name itself held ", ".
            const QString entry = runnerList.value(i - 1);
            const qsizetype comma = entry.indexOf(QStringLiteral(", "));
            name->setText(comma < 0 ? entry : entry.left(comma));
            vorname->setText(comma < 0 ? QString() : entry.mid(comma + 2));
            bottom = top + height;
        }
        MyLabel.append(label);
        Name_Edit.append(name);
        Vorname_Edit.append(vorname);
    }
    rows->setMinimumSize(kVornameLeft + kEditWidth + kLabelLeft, bottom + kRowGap);
    ScrollBox1->setWidget(rows);
    ScrollBox1->setMinimumWidth(rows->minimumWidth() + 24);
    layout->addWidget(ScrollBox1, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &RelayRunnerDialog::BitBtn2Click);

    SetFormDesign(this);
    if (count > 0)
        Name_Edit.at(1)->setFocus();
}

void RelayRunnerDialog::BitBtn2Click()
{
    // The names become ';'-terminated fields of the relay file: a separator or a line break
    // would shift the fields of the runner or split the line.
    for (int i = 1; i < Name_Edit.size(); ++i) {
        const std::pair<QLineEdit*, QString> fields[] = {
            { Name_Edit.at(i), QStringLiteral("Familienname von Läufer %1").arg(i) },
            { Vorname_Edit.at(i), QStringLiteral("Vorname von Läufer %1").arg(i) },
        };
        for (const auto& [edit, label] : fields) {
            const QString reason = registrationrules::checkFieldText(label, edit->text());
            if (!reason.isEmpty()) {
                m_prompter.message(reason, MsgType::Warning);
                edit->setFocus();
                return;
            }
        }
    }
    accept();
}

QList<RelayRunnerDialog::Runner> RelayRunnerDialog::runners() const
{
    QList<Runner> result;
    for (int i = 1; i < Name_Edit.size(); ++i) {
        // Blanks alone name nobody.
        const QString famName = Name_Edit.at(i)->text().trimmed();
        if (famName.isEmpty())
            continue;
        result.append({ i, famName, Vorname_Edit.at(i)->text().trimmed() });
    }
    return result;
}

} // namespace velocan
