/*
 * Builds the relay-runner form and checks it. The constructor makes count+1 rows, each with a
 * label and two length-limited line edits placed by hand on a scrollable widget. Row 0 is hidden
 * and rows 1 to count are prefilled from the runner list. acceptRunners checks every visible field
 * through registrationrules::checkFieldText and closes the dialog only when none is refused.
 * runners() is meant to be read by the opener after exec returns, and it reads the edits as they
 * stand.
 */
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
    // The longest text each name edit takes, in characters. The constants below are pixel
    // positions and sizes on the row widget.
    constexpr int kMaxName = 40;
    constexpr int kEditWidth = 238;
    constexpr int kNameLeft = 76;
    constexpr int kVornameLeft = 324;
    constexpr int kLabelLeft = 11;
    constexpr int kRowGap = 15;

    // Copies the widget's current font and changes only its point size, so the family and style
    // that the widget already has are kept.
    void setPointSize(QWidget* widget, int points)
    {
        QFont font = widget->font();
        font.setPointSize(points);
        widget->setFont(font);
    }
} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a tool window with a title bar but none of
// the usual title-bar buttons.
RelayRunnerDialog::RelayRunnerDialog(
    Prompter& prompter, int staffelLaeuferAnzahl, const QStringList& runnerList, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("StaffelForm"));
    setWindowTitle(QStringLiteral("Erfassung Staffelläufer"));
    build(staffelLaeuferAnzahl, runnerList);
}

void RelayRunnerDialog::build(int staffelLaeuferAnzahl, const QStringList& runnerList)
{
    auto* layout = new QVBoxLayout(this);

    m_headerLabel
        = new QLabel(QStringLiteral("Bitte erfassen Sie hier die Namen und Vornamen aller Staffelläufer, die mit "
                                    "derselben Startnummer gemeldet werden sollen "),
            this);
    m_headerLabel->setObjectName(QStringLiteral("Label1"));
    m_headerLabel->setAlignment(Qt::AlignCenter);
    m_headerLabel->setWordWrap(true);
    layout->addWidget(m_headerLabel);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    m_rowArea = new QScrollArea(this);
    m_rowArea->setObjectName(QStringLiteral("ScrollBox1"));
    auto* rows = new QWidget(m_rowArea);
    rows->setObjectName(QStringLiteral("ScrollBox1Rows"));

    // Row 0 exists like the others but is never shown: openers address rows by their number.
    const int count = std::max(staffelLaeuferAnzahl, 0);
    int bottom = 0;
    // Runs count+1 times because row 0 is built too, so every list below ends up with exactly
    // count+1 entries.
    for (int i = 0; i <= count; ++i) {
        auto* label = new QLabel(QStringLiteral("Läufer %1").arg(i), rows);
        label->setObjectName(QStringLiteral("MyLabel%1").arg(i));
        setPointSize(label, 10);
        auto* name = new QLineEdit(rows);
        name->setObjectName(QStringLiteral("Name_Edit%1").arg(i));
        name->setProperty("runner", i);
        name->setMaxLength(kMaxName);
        name->setPlaceholderText(QStringLiteral("Familienname"));
        setPointSize(name, 10);
        auto* vorname = new QLineEdit(rows);
        vorname->setObjectName(QStringLiteral("Vorname_Edit%1").arg(i));
        vorname->setProperty("runner", i);
        vorname->setMaxLength(kMaxName);
        vorname->setPlaceholderText(QStringLiteral("Vorname"));
        setPointSize(vorname, 10);

        const int height = name->sizeHint().height();
        // Rows step down by edit height plus gap, starting one gap above zero. With height 21, row
        // 0 sits at -15 (hidden), row 1 at 21 and row 2 at 57.
        const int top = i * (height + kRowGap) - kRowGap;
        name->setGeometry(kNameLeft, top, kEditWidth, height);
        vorname->setGeometry(kVornameLeft, top, kEditWidth, height);
        // Moved 3 px lower so the label text lines up with the text in the edits beside it.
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
            // Tracks the lower edge of the last visible row. It stays 0 when no row is visible.
            bottom = top + height;
        }
        m_rowLabels.append(label);
        m_familyNameEdits.append(name);
        m_firstNameEdits.append(vorname);
    }
    // Width 324+238+11 = 573 px keeps both edits and a right margin matching the left one. The
    // height ends one gap below the last row.
    rows->setMinimumSize(kVornameLeft + kEditWidth + kLabelLeft, bottom + kRowGap);
    m_rowArea->setWidget(rows);
    // The extra 24 px leaves room for the scroll area's frame and a vertical scroll bar beside the
    // rows.
    m_rowArea->setMinimumWidth(rows->minimumWidth() + 24);
    layout->addWidget(m_rowArea, 1);

    auto* buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn1"));
    // Without auto-default the cancel button never takes over Enter, so Enter keeps going to the
    // default "Ü&bernehmen".
    m_cancelButton->setAutoDefault(false);
    m_acceptButton = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    m_acceptButton->setObjectName(QStringLiteral("BitBtn2"));
    m_acceptButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_acceptButton, &QPushButton::clicked, this, &RelayRunnerDialog::acceptRunners);

    SetFormDesign(this);
    // Only with a visible row: at(1) would be out of range when count is 0, because then only the
    // hidden row exists.
    if (count > 0)
        m_familyNameEdits.at(1)->setFocus();
}

void RelayRunnerDialog::acceptRunners()
{
    // The names become ';'-terminated fields of the relay file: a separator or a line break
    // would shift the fields of the runner or split the line.
    for (int i = 1; i < m_familyNameEdits.size(); ++i) {
        // Each edit is paired with the field name that checkFieldText puts into its reason text.
        const std::pair<QLineEdit*, QString> fields[] = {
            { m_familyNameEdits.at(i), QStringLiteral("Familienname von Läufer %1").arg(i) },
            { m_firstNameEdits.at(i), QStringLiteral("Vorname von Läufer %1").arg(i) },
        };
        for (const auto& [edit, label] : fields) {
            const QString reason = registrationrules::checkFieldText(label, edit->text());
            if (!reason.isEmpty()) {
                m_prompter.message(reason, MsgType::Warning);
                edit->setFocus();
                // Stops at the first refused field, family name before first name and lower rows
                // first. The dialog stays open with the cursor in that field.
                return;
            }
        }
    }
    accept();
}

QList<RelayRunnerDialog::Runner> RelayRunnerDialog::runners() const
{
    QList<Runner> result;
    // The list index is the row number handed out in Runner::row, and the hidden row 0 is skipped.
    // A runner kept for its family name may have an empty first name.
    for (int i = 1; i < m_familyNameEdits.size(); ++i) {
        // Blanks alone name nobody.
        const QString famName = m_familyNameEdits.at(i)->text().trimmed();
        if (famName.isEmpty())
            continue;
        result.append({ i, famName, m_firstNameEdits.at(i)->text().trimmed() });
    }
    return result;
}

} // namespace velocan
