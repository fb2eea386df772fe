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
using Vorschaujob
    = std::function<output::Druckergebnis(QPagedPaintDevice& geraet, const output::Druckauftrag& auftrag)>;

// Lists on screen, one page at a time: a white sheet with a black shadow in `m_pageArea`. The job
// is laid out once to count the pages; each page shown is laid out again and only its own drawing
// reaches the screen, so a list of any length holds one page-sized image and nothing more.
class ListenVorschau : public QWidget {
    Q_OBJECT
public:
    // Runs `job` at once for the page count and the first page; `titel` names the window. With a
    // parent the preview is a part of the parent's window (the list window shows it in its scroll
    // box, OutputWindow::vorschauZeigen); without one it is a window of its own that fits the screen.
    ListenVorschau(Session& session, Vorschaujob job, const QString& titel, QWidget* parent = nullptr);
    ~ListenVorschau() override;

    // The start list of `disziplin` from the open event, as the start-list run would print it.
    // Shows the window (deleted when closed) and returns it, or tells the user why there is no
    // preview and returns null.
    static ListenVorschau* startlisteZeigen(
        Session& session, const Listenoptionen& optionen, const QString& disziplin, QWidget* parent = nullptr);
    // The result lists of a run (from ErgebnislistenErstellen), every list after the first on a new
    // page. `ausrichtung` as for the printer (intermediate standings may be landscape).
    static ListenVorschau* ergebnislistenZeigen(Session& session, const Listenoptionen& optionen,
        const QList<output::ErgebnisListe>& listen, QWidget* parent = nullptr,
        QPageLayout::Orientation ausrichtung = QPageLayout::Portrait);

    // Job laid out without failure; else `fehler()` says why.
    bool ok() const { return m_fehler.isEmpty(); }
    QString fehler() const { return m_fehler; }

    int seitenAnzahl() const { return m_seiten; }
    int aktuelleSeite() const { return m_aktuelle; } // 1-based; 0 when there is no page
    // Shows page `seite` (clamped to the list).
    void zeigeSeite(int seite);

    // The page shown, in screen pixels (the paper at `kPixelProMm`); the only image held.
    const QImage& seitenbild() const { return m_bild; }
    // The texts of the page shown in the order they are drawn; the sheet offers them to screen
    // readers as its description.
    const QStringList& seitentext() const { return m_seitentext; }

    // Screen scale of the paper: an A4 page is 741 pixels wide.
    static constexpr double kPixelProMm = 741.0 / 210.0;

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
    output::Druckergebnis auslegen(int seite);
    void anzeigeAktualisieren();

    Session& m_session;
    Vorschaujob m_job;
    QImage m_bild;
    QStringList m_seitentext;
    QString m_fehler;
    int m_seiten = 0;
    int m_aktuelle = 0;
};

} // namespace velocan
