#include "capture/ui/corrections/error_list_dialog.h"

#include "core/prompter.h"
#include "core/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

ErrorListDialog::ErrorListDialog(Session& session, const QList<TZwischenZeiten>& fehlerdatensaetze, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_bearbeitung(session.document(), fehlerdatensaetze, zeitaufloesungFuerFamilie(session.state().Zeitmessfamilie))
{
    setObjectName(QStringLiteral("Form40"));
    setWindowTitle(QStringLiteral("Fehlerliste bearbeiten"));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
    auto* layout = new QVBoxLayout(this);
    StringGrid1 = new QTableWidget(0, 7, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
        { "lfd. Nr.", "Startnr.", "Zw.-zeiten", "Leistung", " Name, Vorname", " Strecke", " Status" });
    const int breiten[] = { 55, 55, 75, 80, 130, 100, 112 };
    for (int c = 0; c < 7; ++c)
        StringGrid1->setColumnWidth(c, breiten[c]);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    layout->addWidget(StringGrid1);
    auto* knoepfe = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Speichern"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Änderungen speichern und Fenster schließen"));
    BitBtn2 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Fenster schließen ohne zu speichern"));
    BitBtn5 = new QPushButton(QStringLiteral("&Löschen"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    knoepfe->addWidget(BitBtn1);
    knoepfe->addWidget(BitBtn5);
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtn2);
    layout->addLayout(knoepfe);
    resize(740, 400);

    connect(BitBtn1, &QPushButton::clicked, this, &ErrorListDialog::BitBtn1Click);
    connect(BitBtn5, &QPushButton::clicked, this, &ErrorListDialog::BitBtn5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ErrorListDialog::reject);
    StringGridEinlesen();
}

void ErrorListDialog::StringGridEinlesen()
{
    const QList<FehlerlistenBearbeitung::Zeile> zeilen = m_bearbeitung.zeilen();
    StringGrid1->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const FehlerlistenBearbeitung::Zeile& z = zeilen.at(r);
        const QStringList zellen { z.lfdNr, z.startnr, z.zwischenzeiten, z.leistung, z.name, z.strecke, z.status };
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(zellen.at(c));
            if (c == 6)
                item->setForeground(QColor::fromRgb(z.farbe));
            StringGrid1->setItem(r, c, item);
        }
    }
    // Deletions alone are worth saving too.
    BitBtn1->setEnabled(m_bearbeitung.umwandelbar() || m_bearbeitung.geaendert());
    BitBtn5->setEnabled(m_bearbeitung.count() > 0);
}

void ErrorListDialog::BitBtn5Click()
{
    const int row = StringGrid1->currentRow();
    if (row < 0 || row >= m_bearbeitung.count())
        return;
    if (!m_session.prompter().confirm(QStringLiteral("Möchten Sie den markierten Eintrag wirklich löschen?")))
        return;
    m_bearbeitung.entfernen(row);
    StringGridEinlesen();
}

bool ErrorListDialog::speichern()
{
    const FehlerlistenBearbeitung::Umwandlung u = m_bearbeitung.umwandeln();
    if (!u.verbleibend.isEmpty()
        && !m_session.prompter().confirm(
            QStringLiteral("Sie haben noch nicht alle fehlerhaften Daten korrigiert. Die fehlerhaften Daten werden\n\r "
                           "weiterhin in der Fehlerdatei gespeichert und stehen für eine weitere Bearbeitung zur "
                           "Verfügung.\n\r\n\rMöchten Sie diese Maske schließen?")))
        return false;
    m_umwandlung = u;
    return true;
}

void ErrorListDialog::BitBtn1Click()
{
    if (!speichern())
        return;
    m_fertig = true;
    accept();
}

void ErrorListDialog::reject()
{
    // "&Abbruch", Esc and the frame all end here: changes are not dropped unasked.
    if (!m_fertig && m_bearbeitung.geaendert()) {
        const MsgResult antwort = m_session.prompter().message(
            QStringLiteral("Sollen die Änderungen der Ergebnisdaten gespeichert werden?"), MsgType::Confirmation,
            MsgButtons::YesNoCancel);
        if (antwort == MsgResult::Cancel)
            return;
        if (antwort == MsgResult::Yes) {
            if (!speichern())
                return;
            m_fertig = true;
            accept();
            return;
        }
    }
    m_fertig = true;
    QDialog::reject();
}

} // namespace velocan
