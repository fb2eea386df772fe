#include "finishrecorder/ui/place_dialogs.h"

#include "core/controls/named.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "finishrecorder/ui/start_number_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velocan {

PlaceDialog::PlaceDialog(Kind kind, Session& session, FinishOrderRecorder& recorder, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_kind(kind)
    , m_recorder(recorder)
{
    const bool change = kind == Kind::Change;
    setWindowTitle(change ? QStringLiteral("Startnummer ändern") : QStringLiteral("Startnummer einfügen"));

    Label1 = named(new QLabel(change ? QStringLiteral("Änderung des Zieleinlaufes auf Platz :")
                                     : QStringLiteral("Einfügen einer Startnummer auf Platz :"),
                       this),
        "Label1");
    Label2 = named(new QLabel(this), "Label2");
    QFont big = Label2->font();
    big.setPointSize(20);
    big.setBold(true);
    Label2->setFont(big);
    Label2->setStyleSheet(QStringLiteral("color: red;"));
    Label3 = named(
        new QLabel(change ? QStringLiteral("Alte Startnummer") : QStringLiteral("Vor Startnummer"), this), "Label3");
    Label4 = named(new QLabel(QStringLiteral("Neue Startnummer"), this), "Label4");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setEnabled(false);
    Edit2 = named(new StartNumberEdit(session.sound(), this), "Edit2");
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("Abbruch"), this), "BitBtn2");

    auto* heading = new QHBoxLayout;
    heading->addWidget(Label1);
    heading->addWidget(Label2);
    heading->addStretch();
    auto* fields = new QGridLayout;
    fields->addWidget(Label3, 0, 0);
    fields->addWidget(Edit1, 1, 0);
    fields->addWidget(Label4, 0, 1);
    fields->addWidget(Edit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &PlaceDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(Edit2, &QLineEdit::returnPressed, this, &PlaceDialog::BitBtn1Click);
    // The place shown follows the entry when the list changes while the dialog is open.
    connect(&m_recorder, &FinishOrderRecorder::entriesChangedFrom, this, &PlaceDialog::showPlace);
    connect(&m_recorder, &FinishOrderRecorder::entryAppended, this, &PlaceDialog::showPlace);
    connect(&m_recorder, &FinishOrderRecorder::entriesReset, this, &PlaceDialog::showPlace);
    SetFormDesign(this);
}

void PlaceDialog::FormShow(int place)
{
    m_entryId = m_recorder.idAt(place);
    showPlace();
    Edit2->clear();
    show();
    raise();
    activateWindow();
    Edit2->setFocus();
}

void PlaceDialog::showPlace()
{
    const int place
        = m_entryId == FinishOrderRecorder::kInputRow ? m_recorder.count() + 1 : m_recorder.placeOf(m_entryId);
    Label2->setText(place > 0 ? QString::number(place) : QStringLiteral("-"));
    Edit1->setText(
        place > 0 && place <= m_recorder.count() ? m_recorder.entries().at(place - 1).startNumber : QString());
}

void PlaceDialog::BitBtn1Click()
{
    const QString number = Edit2->text();
    const auto outcome
        = m_kind == Kind::Change ? m_recorder.change(m_entryId, number) : m_recorder.insertBefore(m_entryId, number);
    if (outcome == FinishOrderRecorder::DialogOutcome::Close) {
        close();
        return;
    }
    Edit2->clear();
    Edit2->setFocus();
}

void PlaceDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

ChangeNumberDialog::ChangeNumberDialog(Session& session, FinishOrderRecorder& recorder, QWidget* parent)
    : PlaceDialog(Kind::Change, session, recorder, parent)
{
    setObjectName(QStringLiteral("Form2"));
}

InsertNumberDialog::InsertNumberDialog(Session& session, FinishOrderRecorder& recorder, QWidget* parent)
    : PlaceDialog(Kind::Insert, session, recorder, parent)
{
    setObjectName(QStringLiteral("Form3"));
}

} // namespace velocan
