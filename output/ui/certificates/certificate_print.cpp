/*
 * Helpers and a printer object for certificate printing. The free functions pick a layout file (by
 * a given choice function or a file dialog), read a layout and ask before printing with missing
 * graphics, set up a printer for PDF or a print dialog, close a window when the open event
 * changes, and build the base print job and optional stage data. CertificatePrinter renders one
 * job through the event's data, shows any error, and then sends the printed numbers to a count
 * object whose result it reports through `counted`.
 */
#include "output/ui/certificates/certificate_print.h"

#include "core/event_document.h"
#include "core/network/client_part.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/settings.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace velocan {

namespace certificateui {

    QString askLayoutFile(const FileChoice& wahl, QWidget* parent, const QString& ordner)
    {
        // A set choice function answers in place of the file dialog.
        if (wahl)
            return wahl(parent, ordner);
        QFileDialog d(parent, QStringLiteral("Urkundenlayout wählen"), ordner,
            QStringLiteral("Velocan-Urkundenlayout (*.VCM *.vcm)"));
        d.setDefaultSuffix(QStringLiteral("VCM"));
        d.setFileMode(QFileDialog::ExistingFile);
        // Empty when the dialog is cancelled or returns no file.
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    }

    QString missingGraphicsQuestion()
    {
        return QStringLiteral("In der gewählten Urkundendatei sind Grafiken enthalten, die am angegebenen Speicherort "
                              "nicht gefunden wurden.<br /><br />Möchten Sie die Urkunden dennoch mit dem gewählten "
                              "Layout drucken?");
    }

    QString missingGraphicsQuestionShort()
    {
        return QStringLiteral("In der gewählten Urkundendatei sind Grafiken enthalten, die am angegebenen Speicherort "
                              "nicht gefunden wurden. Möchten Sie die Urkunden dennoch mit dem gewählten Layout "
                              "drucken?");
    }

    // The program folder from the settings file when there is one, else the path held in the
    // session state.
    QString graphicsFolder(Session& session)
    {
        return certificates::Grafikordner(
            session.settings().hasFile() ? session.settings().programFolder() : session.state().ProgrammPfad);
    }

    // Empty when the file cannot be read (error shown) or when graphics are missing and the
    // question is answered No, which is also its default answer; a message with a readable layout
    // is only a warning.
    std::optional<certificates::Urkundenlayout> readAndCheckLayout(
        Session& session, const QString& pfad, const QString& frage)
    {
        const certificates::LayoutLesen l = certificates::LayoutLaden(pfad);
        if (!l.gelesen) {
            session.prompter().error(l.meldung);
            return std::nullopt;
        }
        if (!l.meldung.isEmpty())
            session.prompter().message(l.meldung, MsgType::Warning);
        if (certificates::FehlendesBild(l.layout, graphicsFolder(session))
            && session.prompter().message(frage, MsgType::Confirmation, MsgButtons::YesNo, MsgResult::No)
                == MsgResult::No)
            return std::nullopt;
        return l.layout;
    }

    bool preparePrinter(
        QPrinter& printer, QWidget* parent, const QString& pdfPfad, const QString& titel, int kopien, bool dialog)
    {
        printer.setDocName(titel);
        // At least one copy, so a count of 0 or less still prints once.
        printer.setCopyCount(std::max(1, kopien));
        // A PDF path wins over `dialog`: no print dialog then, and the result is always true.
        if (!pdfPfad.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPfad);
            return true;
        }
        // Without a dialog the printer prints with its settings as they are.
        if (!dialog)
            return true;
        QPrintDialog d(&printer, parent);
        d.setOption(QAbstractPrintDialog::PrintCollateCopies);
        return d.exec() == QDialog::Accepted;
    }

    void closeWithEvent(Session& session, QWidget* window)
    {
        const QString ereignis = session.document().WettkampfDateiName();
        // The QPointer lets the slot see a window that is already gone; the connection also ends
        // with the window as its context.
        QPointer<QWidget> w(window);
        QObject::connect(
            &session.document(), &EventDocument::changed, window, [&session, w, ereignis](DocumentChange was, int) {
                // Only whole-document changes matter: the window closes when another event file is
                // open or the event data is empty.
                if (was != DocumentChange::Whole || !w)
                    return;
                if (session.document().WettkampfDateiName() != ereignis
                    || session.document().Wettkampfdatei().isEmpty())
                    w->close();
            });
    }

    certificates::Urkundenauftrag baseJob(Session& session, bool zeitRunden)
    {
        certificates::Urkundenauftrag a;
        a.ZeitRunden = zeitRunden;
        a.Aufloesung = zeitaufloesungFuerFamilie(session.state().Zeitmessfamilie);
        return a;
    }

    // Null outside stage mode; otherwise the caller's storage is filled and returned, so it must
    // outlive the job.
    certificates::Etappendaten* stageData(Session& session, certificates::Etappendaten& speicher)
    {
        if (!session.state().Etappenmodus)
            return nullptr;
        speicher.etapKonfigListe = session.state().EtapKonfigListe;
        speicher.anzEtappen = session.state().AnzEtappen;
        return &speicher;
    }

} // namespace certificateui

CertificatePrinter::CertificatePrinter(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
}

bool CertificatePrinter::isCounting() const { return m_counting && m_counting->laeuft(); }

bool CertificatePrinter::print(QPrinter& printer, const certificates::Urkundenauftrag& auftrag)
{
    // A print started while one runs returns false without a message.
    if (m_printing)
        return false;
    m_printing = true;
    certificates::UrkundenRenderer renderer(m_session.document().Wettkampfdatei(), m_session.document().Staffelliste());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const certificates::Urkundendruck d
        = renderer.drucken(printer, auftrag, certificateui::graphicsFolder(m_session), [&printer] { printer.abort(); });
    QApplication::restoreOverrideCursor();
    m_printing = false;
    // On failure nothing is counted and the last total-scoring line is kept.
    if (!d.gedruckt) {
        m_session.prompter().error(d.fehler);
        return false;
    }
    m_gesamtwertungszeile = d.gesamtwertungszeile;
    // A new count waits for the one before it; a count still under way gets its own object.
    if (!m_counting || m_counting->laeuft()) {
        m_counting = new certificates::Urkundenzaehlung(m_session.client(), this);
        // Connected once per count object: a failure shows its message as a warning, and `counted`
        // reports the outcome either way.
        connect(m_counting, &certificates::Urkundenzaehlung::fertig, this, [this](bool ok, const QString& meldung) {
            if (!ok)
                m_session.prompter().message(meldung, MsgType::Warning);
            emit counted(ok);
        });
    }
    // Never refused as busy: a count still under way got a new object above. A count that fails
    // later says so through `fertig`.
    (void)m_counting->senden(d.gedruckteNummern, m_timeoutMs);
    // True as soon as the print is done, before the count has finished.
    return true;
}

} // namespace velocan
