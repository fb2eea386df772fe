/*
 * Builds the change and insert dialogs, which share one form: a heading with the place in large
 * red digits, the old or preceding number (read-only) and a field for the new number. openAt
 * stores the id of the entry at the chosen place. showPlace works out that entry's place again
 * from the recorder each time the recorder reports the list changed, appended or reset, so the
 * dialog follows its entry. confirm hands the typed number and the stored id to the recorder's
 * change or insertBefore, and closes only when the recorder answers Close.
 */
#include "finishrecorder/ui/place_dialogs.h"

#include "core/controls/named.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/window_placement.h"
#include "finishrecorder/ui/start_number_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

// CustomizeWindowHint with only WindowTitleHint turns off the default title-bar buttons, so
// Abbruch and Escape are the ways to close.
PlaceDialog::PlaceDialog(Kind kind, Session& session, FinishOrderRecorder& recorder, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_kind(kind)
    , m_recorder(recorder)
{
    // The kind chooses the texts here and, in confirm, which recorder call is made.
    const bool change = kind == Kind::Change;
    setWindowTitle(change ? QStringLiteral("Startnummer ändern") : QStringLiteral("Startnummer einfügen"));

    m_headingLabel = named(new QLabel(change ? QStringLiteral("Änderung des Zieleinlaufes auf Platz :")
                                             : QStringLiteral("Einfügen einer Startnummer auf Platz :"),
                               this),
        "Label1");
    m_placeLabel = named(new QLabel(this), "Label2");
    QFont big = m_placeLabel->font();
    big.setPointSize(20);
    big.setBold(true);
    m_placeLabel->setFont(big);
    m_placeLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_oldNumberCaptionLabel = named(
        new QLabel(change ? QStringLiteral("Alte Startnummer") : QStringLiteral("Vor Startnummer"), this), "Label3");
    m_newNumberCaptionLabel = named(new QLabel(QStringLiteral("Neue Startnummer"), this), "Label4");
    m_oldNumberEdit = named(new QLineEdit(this), "Edit1");
    // The old number is only shown; showPlace fills it from the recorder.
    m_oldNumberEdit->setEnabled(false);
    // The new-number field gets the session's sound for its refusal beep.
    m_newNumberEdit = named(new StartNumberEdit(session.sound(), this), "Edit2");
    m_okButton = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    m_cancelButton = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn2");

    auto* heading = new QHBoxLayout;
    heading->addWidget(m_headingLabel);
    heading->addWidget(m_placeLabel);
    heading->addStretch();
    auto* fields = new QGridLayout;
    fields->addWidget(m_oldNumberCaptionLabel, 0, 0);
    fields->addWidget(m_oldNumberEdit, 1, 0);
    fields->addWidget(m_newNumberCaptionLabel, 0, 1);
    fields->addWidget(m_newNumberEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &PlaceDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    // Return in the new-number field confirms, as the OK button does.
    connect(m_newNumberEdit, &QLineEdit::returnPressed, this, &PlaceDialog::confirm);
    // The place shown follows the entry when the list changes while the dialog is open.
    connect(&m_recorder, &FinishOrderRecorder::entriesChangedFrom, this, &PlaceDialog::showPlace);
    connect(&m_recorder, &FinishOrderRecorder::entryAppended, this, &PlaceDialog::showPlace);
    connect(&m_recorder, &FinishOrderRecorder::entriesReset, this, &PlaceDialog::showPlace);
    SetFormDesign(this);
}

// Stores the id, not the place. Opened at place 3, the dialog keeps the id of the third entry; if
// an entry is then inserted above it, showPlace shows 4 and confirm still acts on the same entry.
void PlaceDialog::openAt(int place)
{
    m_entryId = m_recorder.idAt(place);
    showPlace();
    // The field is cleared after showPlace, so a number typed at an earlier opening does not carry
    // over.
    m_newNumberEdit->clear();
    show();
    // raise and activateWindow bring a tool window that is already open to the front before its
    // field is focused.
    raise();
    activateWindow();
    m_newNumberEdit->setFocus();
}

void PlaceDialog::showPlace()
{
    // For the input row the place is one past the last entry: with 5 entries it is 6. Otherwise
    // placeOf looks the id up, and a place of 0 or less shows "-".
    const int place
        = m_entryId == FinishOrderRecorder::kInputRow ? m_recorder.count() + 1 : m_recorder.placeOf(m_entryId);
    m_placeLabel->setText(place > 0 ? QString::number(place) : QStringLiteral("-"));
    // The old number is shown only for a place inside the list. entries() is zero-based, so place
    // 3 reads index 2; the input row (count + 1) leaves the field empty.
    m_oldNumberEdit->setText(
        place > 0 && place <= m_recorder.count() ? m_recorder.entries().at(place - 1).startNumber : QString());
}

void PlaceDialog::confirm()
{
    const QString number = m_newNumberEdit->text();
    const auto outcome
        = m_kind == Kind::Change ? m_recorder.change(m_entryId, number) : m_recorder.insertBefore(m_entryId, number);
    if (outcome == FinishOrderRecorder::DialogOutcome::Close) {
        close();
        return;
    }
    // Any outcome other than Close keeps the dialog open, clears the refused number and returns
    // the focus for the next try.
    m_newNumberEdit->clear();
    m_newNumberEdit->setFocus();
}

void PlaceDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape closes like Abbruch; every other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

ChangeNumberDialog::ChangeNumberDialog(Session& session, FinishOrderRecorder& recorder, QWidget* parent)
    : PlaceDialog(Kind::Change, session, recorder, parent)
{
    // Each subclass only sets its object name and centres itself; everything else comes from
    // PlaceDialog.
    setObjectName(QStringLiteral("Form2"));
    centreOnScreen(this);
}

InsertNumberDialog::InsertNumberDialog(Session& session, FinishOrderRecorder& recorder, QWidget* parent)
    : PlaceDialog(Kind::Insert, session, recorder, parent)
{
    setObjectName(QStringLiteral("Form3"));
    centreOnScreen(this);
}

} // namespace velocan
