/*
 * Shows the error records of the timing window in a read-only grid, using a
 * FehlerlistenBearbeitung built from the session's document and copies of the records. The user
 * can only delete rows; each deletion goes to m_editing and fillGrid rebuilds the grid and the
 * button states from it. "&Speichern" runs saveChanges, which stores m_editing's conversion in
 * m_conversion for the caller to read through conversion(). Every way out ends in reject(), and
 * the close question registered in the constructor can also save. m_done and m_savedOnClosing
 * decide whether the dialog ends with OK or with cancel.
 */
#include "capture/ui/corrections/error_list_dialog.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/escape_key.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velocan {

// The editing object reads the records with the time resolution of the session's timing family.
ErrorListDialog::ErrorListDialog(Session& session, const QList<TZwischenZeiten>& errorRecords, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_editing(session.document(), errorRecords, zeitaufloesungFuerFamilie(session.state().Zeitmessfamilie))
{
    setObjectName(QStringLiteral("Form40"));
    setWindowTitle(QStringLiteral("Fehlerliste bearbeiten"));
    setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
    auto* layout = new QVBoxLayout(this);
    m_errorGrid = new QTableWidget(0, 7, this);
    m_errorGrid->setObjectName(QStringLiteral("StringGrid1"));
    m_errorGrid->setHorizontalHeaderLabels(
        { "lfd. Nr.", "Startnr.", "Zw.-zeiten", "Leistung", " Name, Vorname", " Strecke", " Status" });
    // Pixel widths, one for each of the seven header columns above.
    const int breiten[] = { 55, 55, 75, 80, 130, 100, 112 };
    for (int c = 0; c < 7; ++c)
        m_errorGrid->setColumnWidth(c, breiten[c]);
    m_errorGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_errorGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_errorGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errorGrid->verticalHeader()->hide();
    layout->addWidget(m_errorGrid);
    auto* knoepfe = new QHBoxLayout;
    m_saveButton = new QPushButton(QStringLiteral("&Speichern"), this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn1"));
    m_saveButton->setToolTip(QStringLiteral("Änderungen speichern und Fenster schließen"));
    m_cancelButton = new QPushButton(QStringLiteral("&Abbruch"), this);
    m_cancelButton->setObjectName(QStringLiteral("BitBtn2"));
    m_cancelButton->setToolTip(QStringLiteral("Fenster schließen ohne zu speichern"));
    m_deleteButton = new QPushButton(QStringLiteral("&Löschen"), this);
    m_deleteButton->setObjectName(QStringLiteral("BitBtn5"));
    knoepfe->addWidget(m_saveButton);
    knoepfe->addWidget(m_deleteButton);
    knoepfe->addStretch();
    knoepfe->addWidget(m_cancelButton);
    layout->addLayout(knoepfe);
    resize(740, 400);
    SetFormDesign(this);

    connect(m_saveButton, &QPushButton::clicked, this, &ErrorListDialog::saveAndClose);
    connect(m_deleteButton, &QPushButton::clicked, this, &ErrorListDialog::deleteEntry);
    connect(m_cancelButton, &QPushButton::clicked, this, &ErrorListDialog::reject);
    // Asked on every way out, also when the program closes.
    addCloseQuestion(this, [this] { return askBeforeClosing(); });
    fillGrid();
}

void ErrorListDialog::fillGrid()
{
    // The grid is rebuilt whole, so grid row r is entry r of m_editing, which deleteEntry relies
    // on when it passes the current row to entfernen.
    const QList<FehlerlistenBearbeitung::Zeile> zeilen = m_editing.zeilen();
    m_errorGrid->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const FehlerlistenBearbeitung::Zeile& z = zeilen.at(r);
        const QStringList zellen { z.lfdNr, z.startnr, z.zwischenzeiten, z.leistung, z.name, z.strecke, z.status };
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(zellen.at(c));
            // Only the status column takes the row's colour, read as an RGB value.
            if (c == 6)
                item->setForeground(QColor::fromRgb(z.farbe));
            m_errorGrid->setItem(r, c, item);
        }
    }
    // Deletions alone are worth saving too.
    m_saveButton->setEnabled(m_editing.umwandelbar() || m_editing.geaendert());
    // With no entries left there is nothing to delete.
    m_deleteButton->setEnabled(m_editing.count() > 0);
}

void ErrorListDialog::deleteEntry()
{
    const int row = m_errorGrid->currentRow();
    // currentRow is -1 when nothing is selected.
    if (row < 0 || row >= m_editing.count())
        return;
    // "Nein" is the default answer, so Enter does not delete.
    if (!m_session.prompter().confirm(
            QStringLiteral("Möchten Sie den markierten Eintrag wirklich löschen?"), SafeAnswer::No))
        return;
    m_editing.entfernen(row);
    fillGrid();
}

bool ErrorListDialog::saveChanges()
{
    // When records remain unconverted the user must agree to close. "Nein" returns false, leaving
    // the dialog open and m_conversion as it was.
    const FehlerlistenBearbeitung::Umwandlung u = m_editing.umwandeln();
    if (!u.verbleibend.isEmpty()
        && !m_session.prompter().confirm(
            QStringLiteral("Sie haben noch nicht alle fehlerhaften Daten korrigiert. Die fehlerhaften Daten werden\n\r "
                           "weiterhin in der Fehlerdatei gespeichert und stehen für eine weitere Bearbeitung zur "
                           "Verfügung.\n\r\n\rMöchten Sie diese Maske schließen?"),
            SafeAnswer::No))
        return false;
    // m_conversion is only replaced once the user has agreed, so the caller never reads a
    // conversion that was refused.
    m_conversion = u;
    return true;
}

void ErrorListDialog::saveAndClose()
{
    if (!saveChanges())
        return;
    // m_done is set before accept, so the close question passes at once and is not asked a second
    // time.
    m_done = true;
    accept();
}

bool ErrorListDialog::askBeforeClosing()
{
    // Nothing to lose: the dialog has already saved, or no entry was changed.
    if (m_done || !m_editing.geaendert())
        return true;
    const MsgResult antwort
        = m_session.prompter().message(QStringLiteral("Sollen die Änderungen der Ergebnisdaten gespeichert werden?"),
            MsgType::Confirmation, MsgButtons::YesNoCancel, MsgResult::Cancel);
    if (antwort == MsgResult::Cancel)
        return false;
    // "Ja": the dialog ends with OK once it closes, so that the timing window takes the changes.
    m_savedOnClosing = antwort == MsgResult::Yes && saveChanges();
    // "Nein" closes without saving. "Ja" closes only when saveChanges succeeded; a refused save
    // keeps the dialog open.
    return antwort == MsgResult::No || m_savedOnClosing;
}

void ErrorListDialog::reject()
{
    // "&Abbruch", Esc and the frame all end here: changes are not dropped unasked.
    if (!m_done && !mayCloseWindow(this))
        return;
    m_done = true;
    // After "Ja" saved on closing, accept() makes exec() return Accepted, so openErrorListEditor
    // takes over the conversion.
    if (m_savedOnClosing)
        accept();
    else
        QDialog::reject();
}

} // namespace velocan
