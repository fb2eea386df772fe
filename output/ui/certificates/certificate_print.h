#pragma once

#include "output/certificates/certificate_counts.h"
#include "output/certificates/certificate_layout.h"
#include "output/certificates/certificate_renderer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace velocan {

class Session;

// What the certificate windows share: choosing and checking a layout file, the printer or a PDF
// file for tests, one print at a time with the counters raised afterwards, and the binding of a
// window to the event it was opened for.
namespace certificateui {

    // Chooses a file in the certificate folder; tests answer with a path (empty: cancelled).
    using FileChoice = std::function<QString(QWidget* parent, const QString& ordner)>;
    QString askLayoutFile(const FileChoice& wahl, QWidget* parent, const QString& ordner);

    // Reads a chosen layout and checks its pictures; asks whether to print without the missing
    // ones. None when the file cannot be read or the user says No.
    std::optional<certificates::Urkundenlayout> readAndCheckLayout(
        Session& session, const QString& pfad, const QString& frageMissingImages);
    QString missingGraphicsQuestion(); // the question with "<br /><br />"
    QString missingGraphicsQuestionShort(); // the dialog's question with a blank

    // The graphics folder of the program.
    QString graphicsFolder(Session& session);

    // The printer of a job: into `pdfPfad` without a dialog when set, else the print dialog
    // (or the chosen printer as it is when `dialog` is false). False when cancelled.
    bool preparePrinter(
        QPrinter& printer, QWidget* parent, const QString& pdfPfad, const QString& titel, int kopien, bool dialog);

    // Closes `window` when another event is opened (or the event is emptied).
    void closeWithEvent(Session& session, QWidget* window);

    // The values of the rendering shared by all windows.
    certificates::Urkundenauftrag baseJob(Session& session, bool zeitRunden);
    certificates::Etappendaten* stageData(Session& session, certificates::Etappendaten& speicher);

} // namespace certificateui

// One print of certificates at a time, and the counters raised after the job finished. A second
// print while one runs is refused; lines of a reader wait meanwhile (the caller holds them).
class CertificatePrinter : public QObject {
    Q_OBJECT
public:
    explicit CertificatePrinter(Session& session, QObject* parent = nullptr);

    bool isPrinting() const { return m_printing; }
    // Prints and, when pages came out, sends the printed numbers to the server. False when
    // nothing was printed (the error is shown).
    bool print(QPrinter& printer, const certificates::Urkundenauftrag& auftrag);
    bool isCounting() const;
    // The last job's overall flag (`Gesamtwertungszeile`).
    bool gesamtwertungszeile() const { return m_gesamtwertungszeile; }
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

signals:
    // The server confirmed the counts (`ok`) or not; shown to the user before it is emitted.
    void counted(bool ok);

private:
    Session& m_session;
    certificates::Urkundenzaehlung* m_counting = nullptr;
    bool m_printing = false;
    bool m_gesamtwertungszeile = false;
    int m_timeoutMs = 10000;
};

} // namespace velocan
