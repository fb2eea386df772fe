#include "output/ui/list_preview.h"

#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/window_placement.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>
#include <exception>

namespace velocan {

namespace {

    // Resolution the preview lays out at; the layout works in whole millimetres, so the page
    // breaks are those of the printed list.
    constexpr int kDpi = 300;

    // Room left on the screen for the window's frame and title bar.
    const QSize kFrameAllowance(16, 40);

    // Passes the drawing of the list printers on to the painter of the page shown; with no page
    // shown (the pages before and after it) everything is dropped. No drawing is ever kept.
    class ForwardingEngine : public QPaintEngine {
    public:
        ForwardingEngine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        {
        }

        QPainter* ziel = nullptr;
        std::function<void()> beginnen; // the job's painter starts: the page geometry is final
        std::function<void()> beenden;

        bool begin(QPaintDevice*) override
        {
            if (beginnen)
                beginnen();
            return true;
        }
        bool end() override
        {
            if (beenden)
                beenden();
            return true;
        }
        Type type() const override { return QPaintEngine::User; }

        void updateState(const QPaintEngineState& s) override
        {
            if (!ziel)
                return;
            const DirtyFlags f = s.state();
            if (f & DirtyPen)
                ziel->setPen(s.pen());
            if (f & DirtyBrush)
                ziel->setBrush(s.brush());
            if (f & DirtyBrushOrigin)
                ziel->setBrushOrigin(s.brushOrigin());
            if (f & DirtyFont)
                ziel->setFont(s.font());
            if (f & DirtyBackground)
                ziel->setBackground(s.backgroundBrush());
            if (f & DirtyBackgroundMode)
                ziel->setBackgroundMode(s.backgroundMode());
            if (f & DirtyTransform)
                ziel->setTransform(s.transform() * basis);
            if (f & DirtyClipPath)
                ziel->setClipPath(s.clipPath(), s.clipOperation());
            if (f & DirtyClipRegion)
                ziel->setClipRegion(s.clipRegion(), s.clipOperation());
            if (f & DirtyClipEnabled)
                ziel->setClipping(s.isClipEnabled());
            if (f & DirtyOpacity)
                ziel->setOpacity(s.opacity());
        }

        void drawPath(const QPainterPath& pfad) override
        {
            if (ziel)
                ziel->drawPath(pfad);
        }
        void drawPolygon(const QPointF* punkte, int anzahl, PolygonDrawMode modus) override
        {
            if (!ziel)
                return;
            switch (modus) {
            case PolylineMode:
                ziel->drawPolyline(punkte, anzahl);
                break;
            case ConvexMode:
                ziel->drawConvexPolygon(punkte, anzahl);
                break;
            case WindingMode:
                ziel->drawPolygon(punkte, anzahl, Qt::WindingFill);
                break;
            case OddEvenMode:
                ziel->drawPolygon(punkte, anzahl, Qt::OddEvenFill);
                break;
            }
        }
        void drawLines(const QLineF* linien, int anzahl) override
        {
            if (ziel)
                ziel->drawLines(linien, anzahl);
        }
        void drawRects(const QRectF* rechtecke, int anzahl) override
        {
            if (ziel)
                ziel->drawRects(rechtecke, anzahl);
        }
        void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
        {
            if (ziel)
                ziel->drawPixmap(r, pm, sr);
        }
        void drawImage(const QRectF& r, const QImage& bild, const QRectF& sr, Qt::ImageConversionFlags) override
        {
            if (ziel)
                ziel->drawImage(r, bild, sr);
        }
        void drawTextItem(const QPointF& p, const QTextItem& text) override
        {
            if (!ziel)
                return; // before any outline is made: the hidden pages cost no drawing
            const QString zeichen = text.text();
            if (zeichen.isEmpty()) {
                // Glyph runs carry no characters: their outlines come back through drawPath.
                QPaintEngine::drawTextItem(p, text);
                return;
            }
            ziel->save();
            ziel->setFont(text.font());
            ziel->drawText(p, zeichen);
            ziel->restore();
        }

        QTransform basis; // device units of the job to screen pixels of the page
    };

    // The paged device of the preview. Qt has no public base for a paged device with its own page
    // geometry, so it takes that of a PDF writer and replaces the writer's engine: no PDF is made,
    // nothing is written. `seite` is the page whose drawing is kept (0: none); every other page's
    // drawing is dropped as it comes.
    class PreviewDevice : public QPdfWriter {
    public:
        explicit PreviewDevice(int seite)
            : QPdfWriter(QString())
            , m_seite(seite)
        {
            setResolution(kDpi);
            setPageSize(QPageSize(QPageSize::A4));
            m_engine.beginnen = [this] { seiteBeginnen(); };
            m_engine.beenden = [this] { seiteBeenden(); };
        }
        ~PreviewDevice() override { seiteBeenden(); }

        QPaintEngine* paintEngine() const override { return &m_engine; }
        bool newPage() override
        {
            // The job opens with the sheet of its first printed page, which is the one shown.
            seiteBeenden();
            return true;
        }

        QImage bild;

    private:
        void seiteBeginnen()
        {
            if (m_seite <= 0)
                return;
            const QPageLayout layout = pageLayout();
            const QRectF papier = layout.fullRect(QPageLayout::Millimeter);
            const QRectF druckbar = layout.paintRect(QPageLayout::Millimeter);
            const double s = ListPreview::kPixelsPerMm;
            bild = QImage(
                QSize(qCeil(papier.width() * s), qCeil(papier.height() * s)), QImage::Format_ARGB32_Premultiplied);
            if (bild.isNull())
                return;
            bild.fill(Qt::white);
            // Fonts given in points come out at the size they have on the job's device.
            bild.setDotsPerMeterX(qRound(kDpi / 0.0254));
            bild.setDotsPerMeterY(qRound(kDpi / 0.0254));
            m_painter.begin(&bild);
            m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            QTransform basis;
            basis.translate(druckbar.left() * s, druckbar.top() * s);
            basis.scale(s * 25.4 / kDpi, s * 25.4 / kDpi);
            m_engine.basis = basis;
            m_painter.setTransform(basis);
            m_engine.ziel = &m_painter;
        }
        void seiteBeenden()
        {
            m_engine.ziel = nullptr;
            if (m_painter.isActive())
                m_painter.end();
        }

        mutable ForwardingEngine m_engine;
        QPainter m_painter;
        int m_seite;
    };

    QImage headLogo(const Session& session, const Listenoptionen& optionen)
    {
        if (!optionen.Ergebnisliste.Kopflogo)
            return {};
        // A missing logo is left out of the preview without a word (the printer run reports it).
        return QImage(output::KopflogoPfad(session.state().ProgrammPfad));
    }

    ListPreview* showOrExplain(Session& session, ListPreview* vorschau)
    {
        if (!vorschau->ok()) {
            session.prompter().error(QStringLiteral("Die Liste kann nicht angezeigt werden.\n\r") + vorschau->error());
            delete vorschau;
            return nullptr;
        }
        vorschau->setAttribute(Qt::WA_DeleteOnClose);
        vorschau->show();
        return vorschau;
    }

} // namespace

ListPreview::ListPreview(Session& session, PreviewJob job, const QString& titel, QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window)
    , m_session(session)
    , m_job(std::move(job))
{
    setObjectName(QStringLiteral("ListenVorschau"));
    setWindowTitle(titel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolbar = new QFrame(this);
    m_toolbar->setObjectName(QStringLiteral("Panel1"));
    auto* leiste = new QHBoxLayout(m_toolbar);
    auto knopf = [this, leiste](QToolButton*& b, const char* name, const QString& text, const QString& hinweis) {
        b = new QToolButton(m_toolbar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hinweis);
        b->setAutoRaise(true);
        leiste->addWidget(b);
    };
    knopf(m_firstPageButton, "ErsteSeite", QStringLiteral("|<"), QStringLiteral("Erste Seite"));
    knopf(m_previousPageButton, "VorherigeSeite", QStringLiteral("<"), QStringLiteral("Vorherige Seite"));
    m_pageLabel = new QLabel(m_toolbar);
    m_pageLabel->setObjectName(QStringLiteral("SeitenLabel"));
    leiste->addWidget(m_pageLabel);
    knopf(m_nextPageButton, "NaechsteSeite", QStringLiteral(">"), QStringLiteral("Nächste Seite"));
    knopf(m_lastPageButton, "LetzteSeite", QStringLiteral(">|"), QStringLiteral("Letzte Seite"));
    leiste->addStretch();
    layout->addWidget(m_toolbar);

    m_pageArea = new QScrollArea(this);
    m_pageArea->setObjectName(QStringLiteral("ScrollBox1"));
    m_pageArea->setBackgroundRole(QPalette::Dark);
    m_sheet = new QWidget;
    m_sheet->setObjectName(QStringLiteral("MyBildschirmImage1"));
    m_sheet->installEventFilter(this);
    m_pageArea->setWidget(m_sheet);
    m_pageArea->viewport()->installEventFilter(this);
    layout->addWidget(m_pageArea, 1);

    connect(m_firstPageButton, &QToolButton::clicked, this, [this] { showPage(1); });
    connect(m_previousPageButton, &QToolButton::clicked, this, [this] { showPage(m_currentPage - 1); });
    connect(m_nextPageButton, &QToolButton::clicked, this, [this] { showPage(m_currentPage + 1); });
    connect(m_lastPageButton, &QToolButton::clicked, this, [this] { showPage(m_pageCount); });

    // One run counts the pages and keeps the first.
    const output::Druckergebnis ergebnis = layOutPage(1);
    if (ergebnis.ok) {
        m_pageCount = ergebnis.seiten;
        m_currentPage = m_pageCount > 0 ? 1 : 0;
    }
    updatePageControls();
    // On its own, the preview is as wide as a page and as tall as the screen lets it be.
    if (isWindow()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize frei = screen ? screen->availableGeometry().size() - kFrameAllowance : QSize(800, 900);
        resize(QSize(800, 900).boundedTo(frei));
        centreOnScreen(this);
    }
}

ListPreview::~ListPreview() = default;

output::Druckergebnis ListPreview::layOutPage(int seite)
{
    output::Druckergebnis ergebnis;
    PreviewDevice geraet(seite);
    output::Druckauftrag auftrag;
    // The first page run lays out every page for the count; a later page only up to the next
    // one, whose number the shown page names in its foot.
    if (seite > 1)
        auftrag.bereich = Druckbereich { seite, seite + 1 };
    auftrag.alleSeiten = false; // no cover page on screen
    QStringList texte;
    auftrag.mitschrift = [&texte, seite](int gezeichnet, const QString& text) {
        if (gezeichnet == seite)
            texte.append(text);
    };
    try {
        ergebnis = m_job(geraet, auftrag);
    } catch (const std::exception&) {
        ergebnis = {};
        ergebnis.fehler = QStringLiteral("Für die Liste fehlt der Speicher.");
    }
    if (!ergebnis.ok) {
        // The page shown so far stays.
        m_error = ergebnis.fehler.isEmpty() ? QStringLiteral("Die Liste hat keine Seite.") : ergebnis.fehler;
        return ergebnis;
    }
    m_error.clear();
    m_pageImage = std::move(geraet.bild);
    m_pageTexts = std::move(texte);
    m_sheet->setAccessibleDescription(m_pageTexts.join(u'\n'));
    if (!m_pageImage.isNull()) {
        QPainter rahmen(&m_pageImage);
        rahmen.setPen(Qt::black);
        rahmen.drawRect(m_pageImage.rect().adjusted(0, 0, -1, -1));
    }
    return ergebnis;
}

void ListPreview::showPage(int seite)
{
    if (m_pageCount <= 0)
        return;
    seite = qBound(1, seite, m_pageCount);
    if (seite == m_currentPage && !m_pageImage.isNull())
        return;
    if (layOutPage(seite).ok)
        m_currentPage = seite;
    else
        m_session.prompter().error(QStringLiteral("Die Seite kann nicht angezeigt werden.\n\r") + m_error);
    updatePageControls();
    m_pageArea->verticalScrollBar()->setValue(0);
}

void ListPreview::updatePageControls()
{
    m_pageLabel->setText(m_pageCount > 0 ? QStringLiteral("Seite %1 von %2").arg(m_currentPage).arg(m_pageCount)
                                         : QStringLiteral("Keine Seite"));
    m_firstPageButton->setEnabled(m_currentPage > 1);
    m_previousPageButton->setEnabled(m_currentPage > 1);
    m_nextPageButton->setEnabled(m_currentPage < m_pageCount);
    m_lastPageButton->setEnabled(m_currentPage < m_pageCount);
    // The page at (14, 14), its shadow 3 pixels further, and a margin around both.
    m_sheet->setFixedSize(m_pageImage.isNull() ? QSize(0, 0) : m_pageImage.size() + QSize(31, 31));
    m_sheet->update();
}

bool ListPreview::eventFilter(QObject* objekt, QEvent* event)
{
    if (objekt == m_sheet && event->type() == QEvent::Paint) {
        if (!m_pageImage.isNull()) {
            // Only the part of the sheet the scroll box exposes.
            const QRect sichtbar = static_cast<QPaintEvent*>(event)->rect();
            QPainter p(m_sheet);
            p.fillRect(QRect(QPoint(17, 17), m_pageImage.size()).intersected(sichtbar), Qt::black);
            const QRect seite = QRect(QPoint(14, 14), m_pageImage.size()).intersected(sichtbar);
            p.drawImage(seite, m_pageImage, seite.translated(-14, -14));
        }
        return true;
    }
    if (objekt == m_pageArea->viewport() && event->type() == QEvent::Wheel) {
        // The sheet moves by the wheel's delta in pixels.
        auto* rad = static_cast<QWheelEvent*>(event);
        QScrollBar* leiste = m_pageArea->verticalScrollBar();
        leiste->setValue(leiste->value() - rad->angleDelta().y());
        return true;
    }
    return QWidget::eventFilter(objekt, event);
}

ListPreview* ListPreview::showStartList(
    Session& session, const Listenoptionen& optionen, const QString& disziplin, QWidget* parent)
{
    const QStringList wettkampfdatei = session.document().Wettkampfdatei();
    const QStringList staffelliste = session.document().Staffelliste();
    const QImage logo = headLogo(session, optionen);
    PreviewJob job = [wettkampfdatei, staffelliste, optionen, disziplin, logo](
                         QPagedPaintDevice& geraet, const output::Druckauftrag& auftrag) {
        output::Druckauftrag mitLogo = auftrag;
        mitLogo.kopflogo = logo;
        return output::StartlistenDrucken(geraet, wettkampfdatei, staffelliste, { disziplin }, optionen, mitLogo);
    };
    return showOrExplain(
        session, new ListPreview(session, std::move(job), QStringLiteral("Velocan - Startliste ") + disziplin, parent));
}

ListPreview* ListPreview::showResultLists(Session& session, const Listenoptionen& optionen,
    const QList<output::ErgebnisListe>& listen, QWidget* parent, QPageLayout::Orientation ausrichtung)
{
    const QStringList wettkampfdatei = session.document().Wettkampfdatei();
    const QImage logo = headLogo(session, optionen);
    PreviewJob job = [wettkampfdatei, listen, optionen, ausrichtung, logo](
                         QPagedPaintDevice& geraet, const output::Druckauftrag& auftrag) {
        output::Druckauftrag mitLogo = auftrag;
        mitLogo.kopflogo = logo;
        return output::ErgebnislistenDrucken(geraet, wettkampfdatei, listen, optionen, mitLogo, ausrichtung);
    };
    return showOrExplain(
        session, new ListPreview(session, std::move(job), QStringLiteral("Velocan - Ergebnisliste"), parent));
}

} // namespace velocan
