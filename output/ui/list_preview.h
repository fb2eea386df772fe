#pragma once

#include "output/list_options.h"
#include "output/list_rows.h"
#include "output/printed_lists.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

namespace velocan {

class Session;

// A print job of the list printers, run on the preview's own paged device: the same layout code
// that prints a list paints its pages on screen.
using PreviewJob = std::function<output::Druckergebnis(QPagedPaintDevice& geraet, const output::Druckauftrag& auftrag)>;

// Lists on screen, one page at a time: a white sheet with a black shadow in `m_pageArea`. The job
// is laid out once to count the pages; each page shown is laid out again and only its own drawing
// reaches the screen, so a list of any length holds one page-sized image and nothing more.
class ListPreview : public QWidget {
    Q_OBJECT
public:
    // Runs `job` at once for the page count and the first page; `titel` names the window. With a
    // parent the preview is a part of the parent's window (the list window shows it in its scroll
    // box, OutputWindow::showPreview); without one it is a window of its own that fits the screen.
    ListPreview(Session& session, PreviewJob job, const QString& titel, QWidget* parent = nullptr);
    ~ListPreview() override;

    // The start list of `disziplin` from the open event, as the start-list run would print it.
    // Shows the window (deleted when closed) and returns it, or tells the user why there is no
    // preview and returns null.
    static ListPreview* showStartList(
        Session& session, const Listenoptionen& optionen, const QString& disziplin, QWidget* parent = nullptr);
    // The result lists of a run (from ErgebnislistenErstellen), every list after the first on a new
    // page. `ausrichtung` as for the printer (intermediate standings may be landscape).
    static ListPreview* showResultLists(Session& session, const Listenoptionen& optionen,
        const QList<output::ErgebnisListe>& listen, QWidget* parent = nullptr,
        QPageLayout::Orientation ausrichtung = QPageLayout::Portrait);

    // Job laid out without failure; else `error()` says why.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; } // 1-based; 0 when there is no page
    // Shows page `seite` (clamped to the list).
    void showPage(int seite);

    // The page shown, in screen pixels (the paper at `kPixelsPerMm`); the only image held.
    const QImage& pageImage() const { return m_pageImage; }
    // The texts of the page shown in the order they are drawn; the sheet offers them to screen
    // readers as its description.
    const QStringList& pageTexts() const { return m_pageTexts; }

    // Screen scale of the paper: an A4 page is 741 pixels wide.
    static constexpr double kPixelsPerMm = 741.0 / 210.0;

    QFrame* m_toolbar = nullptr;
    QToolButton* m_firstPageButton = nullptr;
    QToolButton* m_previousPageButton = nullptr;
    QToolButton* m_nextPageButton = nullptr;
    QToolButton* m_lastPageButton = nullptr;
    QLabel* m_pageLabel = nullptr;
    QScrollArea* m_pageArea = nullptr;
    QWidget* m_sheet = nullptr; // shadow, page and frame

protected:
    bool eventFilter(QObject* objekt, QEvent* event) override;

private:
    // Lays out the job and, when it succeeds, keeps page `seite` as the image (the first run lays
    // out every page to count them).
    output::Druckergebnis layOutPage(int seite);
    void updatePageControls();

    Session& m_session;
    PreviewJob m_job;
    QImage m_pageImage;
    QStringList m_pageTexts;
    QString m_error;
    int m_pageCount = 0;
    int m_currentPage = 0;
};

} // namespace velocan
