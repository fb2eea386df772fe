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

    QString layoutDateiWaehlen(const Dateiwahl& wahl, QWidget* parent, const QString& ordner)
    {
        if (wahl)
            return wahl(parent, ordner);
        QFileDialog d(parent, QStringLiteral("Urkundenlayout wählen"), ordner,
            QStringLiteral("Velocan-Urkundenlayout (*.VCM *.vcm)"));
        d.setDefaultSuffix(QStringLiteral("VCM"));
        d.setFileMode(QFileDialog::ExistingFile);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
    }

    QString fehlendeGrafikenFrage()
    {
        return QStringLiteral("In der gewählten Urkundendatei sind Grafiken enthalten, die am angegebenen Speicherort "
                              "nicht gefunden wurden.<br /><br />Möchten Sie die Urkunden dennoch mit dem gewählten "
                              "Layout drucken?");
    }

    QString fehlendeGrafikenFrageKurz()
    {
        return QStringLiteral("In der gewählten Urkundendatei sind Grafiken enthalten, die am angegebenen Speicherort "
                              "nicht gefunden wurden. Möchten Sie die Urkunden dennoch mit dem gewählten Layout "
                              "drucken?");
    }

    QString grafikordner(Session& session)
    {
        return certificates::Grafikordner(
            session.settings().hasFile() ? session.settings().programFolder() : session.state().ProgrammPfad);
    }

    std::optional<certificates::Urkundenlayout> layoutPruefen(
        Session& session, const QString& pfad, const QString& frage)
    {
        const certificates::LayoutLesen l = certificates::LayoutLaden(pfad);
        if (!l.gelesen) {
            session.prompter().error(l.meldung);
            return std::nullopt;
        }
        if (!l.meldung.isEmpty())
            session.prompter().message(l.meldung, MsgType::Warning);
        if (certificates::FehlendesBild(l.layout, grafikordner(session))
            && session.prompter().message(frage, MsgType::Confirmation, MsgButtons::YesNo, MsgResult::No)
                == MsgResult::No)
            return std::nullopt;
        return l.layout;
    }

    bool druckerVorbereiten(
        QPrinter& printer, QWidget* parent, const QString& pdfPfad, const QString& titel, int kopien, bool dialog)
    {
        printer.setDocName(titel);
        printer.setCopyCount(std::max(1, kopien));
        if (!pdfPfad.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPfad);
            return true;
        }
        if (!dialog)
            return true;
        QPrintDialog d(&printer, parent);
        d.setOption(QAbstractPrintDialog::PrintCollateCopies);
        return d.exec() == QDialog::Accepted;
    }

    void anEreignisBinden(Session& session, QWidget* window)
    {
        const QString ereignis = session.document().WettkampfDateiName();
        QPointer<QWidget> w(window);
        QObject::connect(
            &session.document(), &EventDocument::changed, window, [&session, w, ereignis](DocumentChange was, int) {
                if (was != DocumentChange::Whole || !w)
                    return;
                if (session.document().WettkampfDateiName() != ereignis
                    || session.document().Wettkampfdatei().isEmpty())
                    w->close();
            });
    }

    certificates::Urkundenauftrag auftragGrundlage(Session& session, bool zeitRunden)
    {
        certificates::Urkundenauftrag a;
        a.ZeitRunden = zeitRunden;
        a.Aufloesung = zeitaufloesungFuerFamilie(session.state().Zeitmessfamilie);
        return a;
    }

    certificates::Etappendaten* etappendaten(Session& session, certificates::Etappendaten& speicher)
    {
        if (!session.state().Etappenmodus)
            return nullptr;
        speicher.etapKonfigListe = session.state().EtapKonfigListe;
        speicher.anzEtappen = session.state().AnzEtappen;
        return &speicher;
    }

} // namespace certificateui

Urkundendrucker::Urkundendrucker(Session& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
}

bool Urkundendrucker::zaehlungLaeuft() const { return m_zaehlung && m_zaehlung->laeuft(); }

bool Urkundendrucker::drucken(QPrinter& printer, const certificates::Urkundenauftrag& auftrag)
{
    if (m_laeuft)
        return false;
    m_laeuft = true;
    certificates::UrkundenRenderer renderer(m_session.document().Wettkampfdatei(), m_session.document().Staffelliste());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const certificates::Urkundendruck d
        = renderer.drucken(printer, auftrag, certificateui::grafikordner(m_session), [&printer] { printer.abort(); });
    QApplication::restoreOverrideCursor();
    m_laeuft = false;
    if (!d.gedruckt) {
        m_session.prompter().error(d.fehler);
        return false;
    }
    m_gesamtwertungszeile = d.gesamtwertungszeile;
    // A new count waits for the one before it; a count still under way gets its own object.
    if (!m_zaehlung || m_zaehlung->laeuft()) {
        m_zaehlung = new certificates::Urkundenzaehlung(m_session.client(), this);
        connect(m_zaehlung, &certificates::Urkundenzaehlung::fertig, this, [this](bool ok, const QString& meldung) {
            if (!ok)
                m_session.prompter().message(meldung, MsgType::Warning);
            emit gezaehlt(ok);
        });
    }
    // Never refused as busy: a count still under way got a new object above. A count that fails
    // later says so through `fertig`.
    (void)m_zaehlung->senden(d.gedruckteNummern, m_frist);
    return true;
}

} // namespace velocan
