#include "capture/ui/time_reader_window.h"

#include "capture/ui/time_reader_window_internal.h"
#include "core/competition_block.h"
#include "core/controls/bit_check_box.h"
#include "core/event_document.h"
#include "core/event_lines.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/shared_state.h"

#include <QAction>
#include <QColor>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

// The timing window's released courses and timing points.

namespace velocan {

using namespace timereader;
namespace el = eventlines;

namespace {

    const QString kStartzeitItem = QStringLiteral("Startzeit (Nettozeitnahme)");
    const QString kAlleZeitenItem = QStringLiteral("Alle Zeiten");
    const QString kEndzeitItem = QStringLiteral("Endzeit im Ziel");
    constexpr int kPunktRolle = Qt::UserRole + 1;

} // namespace

// --- Courses and timing points --------------------------------------------------------------------

void TTimeReader::streckenErstellen()
{
    const QStringList& lines = m_session.document().Wettkampfdatei();
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("ScrollBox1Inhalt"));
    MyBitCheckBox0 = benannt(new TBitCheckBox(inhalt), QStringLiteral("MyBitCheckBox0"));
    MyBitCheckBox0->setCaption(QStringLiteral("Leerlauf Zeitmessanlage"));
    MyBitCheckBox0->setGeometry(4, 4, 180, 18);
    MyBitCheckBox0->setChecked(m_session.state().LeerlaufZeitmessung);
    connectClickAndKeyUp(MyBitCheckBox0, this, [this] { BitCheckBox0Click(); });
    int n = 1;
    for (const el::Block& b : competitionblocks::list(lines)) {
        const CompetitionBlock c = competitionblocks::read(lines, b);
        m_groessteZwischenzeiten = qMax(m_groessteZwischenzeiten, c.splitCount.value_or(0));
        m_nettoImEvent = m_nettoImEvent || c.netMode > 0;
        auto* box = benannt(new TBitCheckBox(inhalt), QStringLiteral("MyBitCheckBox%1").arg(n));
        box->setCaption(c.name);
        box->setAllowGrayed(true);
        box->setGeometry(4, 4 + 20 * n, 180, 18);
        box->setChecked(m_session.state().ZeitmessStrecken.contains(c.name));
        connectClickAndKeyUp(box, this, [this] { BitCheckBoxClick(); });
        m_strecken.append(box);
        ++n;
    }
    inhalt->resize(190, 8 + 20 * n);
    ScrollBox1->setWidget(inhalt);
    BitCheckBox0Click();
}

bool TTimeReader::nettoStrecke(const QString& name) const
{
    for (const TStreckenSatz& s : m_verarbeitung->Streckenliste())
        if (s.name == name)
            return s.netto();
    return false;
}

bool TTimeReader::hatStartzeitPunkt() const
{
    return RxCheckListBox1->count() > 0 && RxCheckListBox1->item(0)->text() == kStartzeitItem;
}

bool TTimeReader::istStartzeitStation() const
{
    return hatStartzeitPunkt() && RxCheckListBox1->item(0)->checkState() == Qt::Checked;
}

void TTimeReader::BitCheckBox0Click()
{
    SharedState& state = m_session.state();
    if (MyBitCheckBox0->isChecked()) {
        state.LeerlaufZeitmessung = true;
        const bool startStation = istStartzeitStation();
        for (TBitCheckBox* box : std::as_const(m_strecken)) {
            box->setEnabled(false);
            if (box->state() == TBitCheckBox::CheckBoxState::Checked)
                box->setState(
                    startStation ? TBitCheckBox::CheckBoxState::Unchecked : TBitCheckBox::CheckBoxState::Grayed);
        }
        if (startStation)
            state.ZeitmessStrecken.clear();
    } else {
        state.LeerlaufZeitmessung = false;
        for (TBitCheckBox* box : std::as_const(m_strecken)) {
            box->setEnabled(Button3->isEnabled());
            if (box->state() == TBitCheckBox::CheckBoxState::Grayed)
                box->setChecked(true);
        }
    }
    ImportStartzeiten1->setEnabled(false);
}

void TTimeReader::BitCheckBoxClick()
{
    SharedState& state = m_session.state();
    state.ZeitmessStrecken.clear();
    state.LeerlaufZeitmessung = false;
    bool irgendeine = false;
    for (TBitCheckBox* box : std::as_const(m_strecken)) {
        if (box->state() == TBitCheckBox::CheckBoxState::Unchecked)
            continue;
        box->setChecked(true);
        irgendeine = true;
        const QString name = box->caption();
        state.ZeitmessStrecken.append(name);
        if (!BitCheckBox1->isChecked() && m_staffelstrecken.contains(name)
            && m_session.prompter().confirm(QStringLiteral(
                "Sie haben eine Staffeldisziplin gewählt. Möchten Sie festlegen, dass für Staffeln auch an "
                "Zwischenzeitmess-Stationen nur die Endzeit gemessen werden kann?")))
            BitCheckBox1->setChecked(true);
        if (nettoStrecke(name))
            ImportStartzeiten1->setEnabled(true);
    }
    if (irgendeine)
        MyBitCheckBox0->setChecked(false);
}

void TTimeReader::punkteFuellen()
{
    m_punkteWerdenGesetzt = true;
    RxCheckListBox1->clear();
    auto item = [this](const QString& text, int punkt) {
        auto* i = new QListWidgetItem(text, RxCheckListBox1);
        i->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        i->setData(kPunktRolle, punkt);
        i->setCheckState(
            m_session.state().ZeitmessPunkte.contains(QString::number(punkt)) ? Qt::Checked : Qt::Unchecked);
        return i;
    };
    const int s = m_groessteZwischenzeiten;
    if (m_nettoImEvent)
        item(kStartzeitItem, -1);
    if (s > 0) {
        item(kAlleZeitenItem, 0);
        for (int n = 1; n <= s; ++n)
            item(QStringLiteral("%1. Zwischenzeit").arg(n), n);
    }
    QListWidgetItem* ende = item(kEndzeitItem, s + 1);
    if (s == 0 && !m_nettoImEvent) {
        // The finish is the only point there is.
        ende->setCheckState(Qt::Checked);
        m_session.state().ZeitmessPunkte = QStringList { QStringLiteral("1") };
    }
    m_punkteWerdenGesetzt = false;
    punkteFreigabeAnwenden();
    punkteUebernehmen();
}

void TTimeReader::punkteFreigabeAnwenden()
{
    m_punkteWerdenGesetzt = true;
    const int anzahl = RxCheckListBox1->count();
    for (int i = 0; i < anzahl; ++i)
        punktFreigeben(RxCheckListBox1->item(i), true);
    if (m_groessteZwischenzeiten == 0 && !m_nettoImEvent && anzahl > 0)
        punktFreigeben(RxCheckListBox1->item(anzahl - 1), false);
    const bool start = istStartzeitStation();
    bool nachAlle = false;
    bool andereGewaehlt = false;
    for (int i = hatStartzeitPunkt() ? 1 : 0; i < anzahl; ++i) {
        QListWidgetItem* it = RxCheckListBox1->item(i);
        if (start || nachAlle)
            punktFreigeben(it, false);
        if (it->text() == kAlleZeitenItem && it->checkState() == Qt::Checked)
            nachAlle = true;
        andereGewaehlt = andereGewaehlt || it->checkState() == Qt::Checked;
    }
    if (hatStartzeitPunkt() && andereGewaehlt) {
        RxCheckListBox1->item(0)->setCheckState(Qt::Unchecked);
        punktFreigeben(RxCheckListBox1->item(0), false);
    }
    m_punkteWerdenGesetzt = false;
}

void TTimeReader::punkteUebernehmen()
{
    if (hatStartzeitPunkt()) {
        // The start line's item is red while it can be chosen, silver while other points exclude it.
        bool andere = false;
        for (int i = 1; i < RxCheckListBox1->count(); ++i)
            andere = andere || RxCheckListBox1->item(i)->checkState() == Qt::Checked;
        const QSignalBlocker still(RxCheckListBox1);
        RxCheckListBox1->item(0)->setForeground(andere ? QColor(Qt::lightGray) : QColor(Qt::red));
    }
    QStringList punkte;
    for (int i = 0; i < RxCheckListBox1->count(); ++i) {
        const QListWidgetItem* it = RxCheckListBox1->item(i);
        if (it->checkState() == Qt::Checked)
            punkte.append(QString::number(it->data(kPunktRolle).toInt()));
    }
    m_session.state().ZeitmessPunkte = punkte;
}

void TTimeReader::RxCheckListBox1ClickCheck(int item)
{
    if (item < 0 || item >= RxCheckListBox1->count())
        return;
    m_punkteWerdenGesetzt = true;
    QListWidgetItem* geklickt = RxCheckListBox1->item(item);
    const bool an = geklickt->checkState() == Qt::Checked;
    const int anzahl = RxCheckListBox1->count();
    if (geklickt->text() == kStartzeitItem) {
        for (int i = 1; i < anzahl; ++i) {
            if (an)
                RxCheckListBox1->item(i)->setCheckState(Qt::Unchecked);
            punktFreigeben(RxCheckListBox1->item(i), !an);
        }
    } else if (geklickt->text() == kAlleZeitenItem) {
        for (int i = item + 1; i < anzahl; ++i) {
            RxCheckListBox1->item(i)->setCheckState(an ? Qt::Checked : Qt::Unchecked);
            punktFreigeben(RxCheckListBox1->item(i), !an);
        }
    }
    punkteUebernehmen();
    if (hatStartzeitPunkt()) {
        bool andere = false;
        for (int i = 1; i < anzahl; ++i)
            andere = andere || RxCheckListBox1->item(i)->checkState() == Qt::Checked;
        if (andere)
            RxCheckListBox1->item(0)->setCheckState(Qt::Unchecked);
        punktFreigeben(RxCheckListBox1->item(0), !andere);
    }
    m_punkteWerdenGesetzt = false;
}

void TTimeReader::StaffelBestimmen()
{
    m_staffelstrecken.clear();
    const QStringList& lines = m_session.document().Wettkampfdatei();
    const el::Section s = el::readingSection(lines, u"[Mannschaftswertung]");
    if (s.valid()) {
        const QStringList namen = DisziplinlisteErstellen(lines);
        for (int i = s.begin; i + 2 < s.end; ++i) {
            if (namen.contains(lines.at(i)) && lines.at(i + 2) == u"3" && !m_staffelstrecken.contains(lines.at(i)))
                m_staffelstrecken.append(lines.at(i));
        }
    }
    m_verarbeitung->setStaffelstrecken(m_staffelstrecken);
}

} // namespace velocan
