/*
 * Runs a display station that shows the InfoDisplay's data in large type: a finish list grid, two
 * leaderboard grids, a total-laps panel, a start-number list and a status line. The right-click
 * menu switches the display mode and opens two dialogs. One picks the competitions shown; the
 * other edits colours, fonts and counts stored in the settings. Each geaendert signal from the
 * InfoDisplay runs showState, which copies titles, texts and rows into the widgets and then fits
 * the grid columns or the total-laps font. Resizes are handled one event-loop turn later, once the
 * layout has sized the grids, and they also pass the number of rows per page back to the display.
 * openInformationDisplay keeps one window open at a time and opens the lap-counting port first.
 */
#include "output/ui/infodisplay/info_display_window.h"

#include "core/controls/literal_caption.h"
#include "core/controls/named.h"
#include "core/network/server_sockets.h"
#include "core/prompter.h"
#include "core/session.h"
#include "core/ui/common_look.h"
#include "core/ui/scroll_box_fit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velocan {

namespace {

    // Maximised over the whole screen: a window manager may not maximise a frameless window
    // (or there is none on a display station), so the geometry is set first.
    void fillScreen(QWidget* fenster)
    {
        // Screen geometry is set before maximising, so the window covers the screen even where
        // maximising has no effect.
        if (const QScreen* schirm = fenster->screen())
            fenster->setGeometry(schirm->availableGeometry());
        fenster->showMaximized();
    }

} // namespace

using infodisplay::Anzeigemodus;
using infodisplay::Anzeigeoptionen;

namespace {

    // Shared setup of the three grids: read-only, whole-row single selection and no keyboard
    // focus, since the station is only watched.
    QTableWidget* createGrid(QWidget* parent, const char* name)
    {
        auto* t = named(new QTableWidget(parent), name);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->verticalHeader()->hide();
        t->setFocusPolicy(Qt::NoFocus);
        return t;
    }

    // Fits the columns to their texts, for a display read from afar in a large font: each column
    // as wide as its header and its widest cell ask (measured as the grid draws them). The room
    // left over goes to the columns of names (`namen`), so that the columns fill the grid's width
    // to the pixel; where the grid is too narrow for all, the names give up width, down to their
    // header, and end in "…" - never a place, number, time or distance.
    void fitColumnsToTexts(QTableWidget* grid, const QList<int>& namen)
    {
        // Worked example with three visible columns of 40, 100 and 60 px, where column 1 is a name
        // with a 50 px header, so the total is 200. At a width of 260 the name column takes the 60
        // spare pixels and becomes 160. At 170 it gives up 30 of the 50 pixels it has above its
        // header and becomes 70. At 120 it can give up only those 50 and becomes 50; the columns
        // then total 150, wider than the grid.
        const int n = grid->columnCount();
        QList<int> breite(n, 0);
        QList<int> mindestens(n, 0);
        QList<int> dehnbar; // the visible columns of names
        int summe = 0;
        for (int c = 0; c < n; ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const int kopf = grid->horizontalHeader()->sectionSizeHint(c);
            // The table view keeps its measure protected; the item view's is the same function.
            const int zellen = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c);
            breite[c] = std::max(kopf, zellen);
            mindestens[c] = namen.contains(c) ? kopf : breite[c];
            if (namen.contains(c))
                dehnbar.append(c);
            summe += breite[c];
        }
        // Without a visible name column the last visible column takes the spare room. Its minimum
        // is its full width, so it never shrinks.
        if (dehnbar.isEmpty()) {
            for (int c = n - 1; c >= 0 && dehnbar.isEmpty(); --c)
                if (!grid->isColumnHidden(c))
                    dehnbar.append(c);
        }
        const int platz = grid->viewport()->width();
        int gewicht = 0;
        for (int c : std::as_const(dehnbar))
            gewicht += summe <= platz ? std::max(breite[c], 1) : breite[c] - mindestens[c];
        // More room: shared by the names' widths. Less: taken from what the names have above
        // their header, by the same shares.
        const int rest = summe <= platz ? platz - summe : -std::min(summe - platz, gewicht);
        int verteilt = 0;
        for (qsizetype i = 0; i < dehnbar.size(); ++i) {
            const int c = dehnbar.at(i);
            const int anteil = summe <= platz ? std::max(breite[c], 1) : breite[c] - mindestens[c];
            // The last name column takes whatever rounding left over, so the sum matches exactly.
            // With a total weight of 0 the first column takes all of rest and the others take
            // nothing.
            const int teil = i + 1 == dehnbar.size() || gewicht == 0
                ? rest - verteilt
                : int(std::lround(double(rest) * anteil / gewicht));
            breite[c] += teil;
            verteilt += teil;
        }
        for (int c = 0; c < n; ++c)
            if (!grid->isColumnHidden(c))
                grid->setColumnWidth(c, breite[c]);
    }

    // The colour is also kept as the "farbe" property, which the options dialog reads back in its
    // event filter and when saving. Auto-fill makes the palette colour visible.
    void setPanelColour(QFrame* f, const QColor& c)
    {
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, c);
        f->setPalette(p);
        f->setProperty("farbe", c);
    }

} // namespace

// --- InfoCompetitionDialog -------------------------------------------------------------------------------------

InfoCompetitionDialog::InfoCompetitionDialog(
    const QStringList& wettbewerbe, const QStringList& gewaehlt, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Konfiguration Sprechermaske"));
    auto* layout = new QVBoxLayout(this);
    auto* gruppe = new QGroupBox(QStringLiteral(" folgende Disziplinen anzeigen "), this);
    auto* boxes = new QVBoxLayout(gruppe);
    // One checkbox per competition, checked when the name is among those already chosen.
    // chosenCompetitions turns the caption text back into the name.
    for (int i = 0; i < wettbewerbe.size(); ++i) {
        auto* box = new QCheckBox(literalCaption(wettbewerbe.at(i)), gruppe);
        box->setObjectName(QStringLiteral("MyBitCheckBox%1").arg(i));
        box->setChecked(gewaehlt.contains(wettbewerbe.at(i)));
        boxes->addWidget(box);
        m_boxes.append(box);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(gruppe);
    scroll->setWidgetResizable(true);
    // The window opens with every competition in view.
    look::fitScrollBoxToContents(scroll);
    layout->addWidget(scroll);
    auto* knoepfe = new QHBoxLayout;
    m_acceptButton = named(new QPushButton(QStringLiteral("Ü&bernehmen"), this), "Uebernehmen");
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "Abbruch");
    // Disabled at first even when some boxes start checked. Any click enables it exactly when at
    // least one box is checked.
    m_acceptButton->setEnabled(false);
    knoepfe->addStretch();
    knoepfe->addWidget(m_acceptButton);
    knoepfe->addWidget(m_cancelButton);
    layout->addLayout(knoepfe);
    for (QCheckBox* box : std::as_const(m_boxes))
        connect(box, &QCheckBox::clicked, this, [this] {
            m_acceptButton->setEnabled(
                std::any_of(m_boxes.begin(), m_boxes.end(), [](QCheckBox* b) { return b->isChecked(); }));
        });
    connect(m_acceptButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The names come back in the order the competitions were listed.
QStringList InfoCompetitionDialog::chosenCompetitions() const
{
    QStringList namen;
    for (QCheckBox* b : m_boxes)
        if (b->isChecked())
            namen.append(textOfLiteralCaption(b->text()));
    return namen;
}

// --- InfoDisplayOptionsDialog -------------------------------------------------------------------------------------

InfoDisplayOptionsDialog::InfoDisplayOptionsDialog(Session& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("Anzeigeoptionen"));
    // The controls start from the options currently stored in the settings.
    const Anzeigeoptionen o = Anzeigeoptionen::lesen(session.settings());
    // Builds a colour panel; a double click on it is caught by eventFilter and opens a colour
    // dialog.
    const auto farbe = [this](const char* name, const QString& text) {
        auto* f = named(new QFrame(this), name);
        f->setFrameShape(QFrame::Box);
        f->setMinimumSize(60, 20);
        setPanelColour(f, infodisplay::farbeAusText(text));
        f->installEventFilter(this);
        return f;
    };
    const auto zahl = [this](const char* name, int min, int max, int wert) {
        auto* s = named(new QSpinBox(this), name);
        s->setRange(min, max);
        s->setValue(wert);
        return s;
    };
    m_windowColourPanel = farbe("Fensterfarbe", o.clWindow);
    m_fontColourPanel = farbe("Schriftfarbe", o.clFont);
    m_rowColour1Panel = farbe("Zeilenfarbe1", o.clBackground);
    m_rowColour2Panel = farbe("Zeilenfarbe2", o.clAlternate);
    m_fontBox = named(new QFontComboBox(this), "Schriftart");
    m_fontBox->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
    m_fontBox->setCurrentFont(QFont(o.Schriftart));
    m_finishFontSizeSpin = zahl("FontSize1", Anzeigeoptionen::MinFontSize, Anzeigeoptionen::MaxFontSize, o.FontSize1);
    // The spin box counts seconds, while the options hold milliseconds: 15 s is stored as 15000,
    // and the minimum is the option's own minimum divided by 1000.
    m_rotationIntervalSpin
        = zahl("Rotationsintervall", Anzeigeoptionen::MinRotationIntervall / 1000, 3600, o.RotationIntervall / 1000);
    m_jubileeLapsSpin = zahl("AnzJubiRunden", 1, 1000000, o.AnzJubiRunden);
    m_leaderboardFontSizeSpin
        = zahl("FontSize2", Anzeigeoptionen::MinFontSize, Anzeigeoptionen::MaxFontSize, o.FontSize2);
    m_topResultsSpin = zahl("AnzTopResult", 0, Anzeigeoptionen::MaxTopResult, o.AnzTopResult);

    auto* layout = new QVBoxLayout(this);
    auto* oben = new QFormLayout;
    oben->addRow(QStringLiteral("Fensterfarbe"), m_windowColourPanel);
    oben->addRow(QStringLiteral("Schriftfarbe Fenster"), m_fontColourPanel);
    oben->addRow(QStringLiteral("Schriftart"), m_fontBox);
    layout->addLayout(oben);
    auto* tabellen = new QGroupBox(QStringLiteral(" Ergebnistabellen "), this);
    auto* t = new QFormLayout(tabellen);
    t->addRow(QStringLiteral("Zeilenfarbe 1"), m_rowColour1Panel);
    t->addRow(QStringLiteral("Zeilenfarbe 2"), m_rowColour2Panel);
    layout->addWidget(tabellen);
    auto* einlauf = new QGroupBox(QStringLiteral(" Einlaufliste "), this);
    auto* e = new QFormLayout(einlauf);
    e->addRow(QStringLiteral("Schriftgröße"), m_finishFontSizeSpin);
    e->addRow(QStringLiteral("Rotationsintervall"), m_rotationIntervalSpin);
    auto* filter = new QHBoxLayout;
    filter->addWidget(m_jubileeLapsSpin);
    filter->addWidget(new QLabel(QStringLiteral(". Runde anzeigen"), einlauf));
    e->addRow(QStringLiteral("Filtermodus:   jede"), filter);
    layout->addWidget(einlauf);
    auto* leader = new QGroupBox(QStringLiteral(" Leaderboard "), this);
    auto* l = new QFormLayout(leader);
    l->addRow(QStringLiteral("Schriftgröße"), m_leaderboardFontSizeSpin);
    auto* anzahl = new QHBoxLayout;
    anzahl->addWidget(m_topResultsSpin);
    anzahl->addWidget(new QLabel(QStringLiteral("männlich/weiblich"), leader));
    l->addRow(QStringLiteral("Anzahl im Leaderboard"), anzahl);
    layout->addWidget(leader);
    auto* knoepfe = new QHBoxLayout;
    m_acceptButton = named(new QPushButton(QStringLiteral("&Übernehmen"), this), "Uebernehmen");
    m_acceptButton->setToolTip(QStringLiteral("Daten speichern"));
    m_cancelButton = named(new QPushButton(QStringLiteral("&Abbruch"), this), "Abbruch");
    m_cancelButton->setToolTip(QStringLiteral("Fenster ohne Speichern schließen"));
    knoepfe->addStretch();
    knoepfe->addWidget(m_acceptButton);
    knoepfe->addWidget(m_cancelButton);
    layout->addLayout(knoepfe);
    // The dialog closes only when saving succeeded; on an error it stays open with the values
    // kept.
    connect(m_acceptButton, &QPushButton::clicked, this, [this] {
        if (checkAndSave())
            accept();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool InfoDisplayOptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the colour panels install this filter, so any frame seen here is one of them.
    auto* f = qobject_cast<QFrame*>(watched);
    if (f && event->type() == QEvent::MouseButtonDblClick) {
        // The dialog starts from the panel's current colour. A cancelled dialog returns an invalid
        // colour and leaves the panel unchanged.
        const QColor c = QColorDialog::getColor(f->property("farbe").value<QColor>(), this);
        if (c.isValid())
            setPanelColour(f, c);
        // The double click is consumed either way.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool InfoDisplayOptionsDialog::checkAndSave()
{
    // A fresh option set built entirely from the controls; speichern returns an error text, and
    // empty text means success.
    Anzeigeoptionen o;
    o.clWindow = infodisplay::farbeAlsText(m_windowColourPanel->property("farbe").value<QColor>());
    o.clFont = infodisplay::farbeAlsText(m_fontColourPanel->property("farbe").value<QColor>());
    o.clBackground = infodisplay::farbeAlsText(m_rowColour1Panel->property("farbe").value<QColor>());
    o.clAlternate = infodisplay::farbeAlsText(m_rowColour2Panel->property("farbe").value<QColor>());
    o.Schriftart = m_fontBox->currentFont().family();
    o.FontSize1 = m_finishFontSizeSpin->value();
    o.FontSize2 = m_leaderboardFontSizeSpin->value();
    // Seconds back to milliseconds for storage.
    o.RotationIntervall = m_rotationIntervalSpin->value() * 1000;
    o.AnzJubiRunden = m_jubileeLapsSpin->value();
    o.AnzTopResult = m_topResultsSpin->value();
    const QString fehler = o.speichern(m_session.settings());
    if (!fehler.isEmpty()) {
        m_session.prompter().message(fehler, MsgType::Error);
        return false;
    }
    return true;
}

// --- InfoDisplayWindow -------------------------------------------------------------------------------------

InfoDisplayWindow::InfoDisplayWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_display(new infodisplay::InfoDisplay(session, this))
{
    setObjectName(QStringLiteral("TForm53"));
    setWindowTitle(QStringLiteral("Informationssystem"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // No margins or spacing, so the panels run edge to edge on the display.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headPanel = named(new QWidget(this), "Panel2");
    m_headPanel->setAutoFillBackground(true);
    // 55 px outside rotation; showState raises it to 100 in rotation mode.
    m_headPanel->setFixedHeight(55);
    auto* kopf = new QHBoxLayout(m_headPanel);
    m_titleLabel = named(new QLabel(m_headPanel), "Titel");
    m_pageLabel = named(new QLabel(m_headPanel), "Label4");
    kopf->addWidget(m_titleLabel, 1);
    kopf->addWidget(m_pageLabel);
    kopf->setContentsMargins(10, 0, 30, 0);
    layout->addWidget(m_headPanel);

    m_leaderboardPanel = named(new QWidget(this), "leaderboard_panel");
    auto* lb = new QHBoxLayout(m_leaderboardPanel);
    lb->setContentsMargins(0, 0, 0, 0);
    m_menGrid = createGrid(m_leaderboardPanel, "StringAlignGrid2");
    m_womenGrid = createGrid(m_leaderboardPanel, "StringAlignGrid3");
    lb->addWidget(m_menGrid);
    lb->addWidget(m_womenGrid);
    layout->addWidget(m_leaderboardPanel);

    m_finishPanel = named(new QWidget(this), "am_einlauf_panel");
    auto* el = new QVBoxLayout(m_finishPanel);
    el->setContentsMargins(0, 0, 0, 0);
    m_finishGrid = createGrid(m_finishPanel, "EinlaufGrid");
    el->addWidget(m_finishGrid);
    // The finish panel and the total panel both take the spare height. showState shows only one of
    // them at a time.
    layout->addWidget(m_finishPanel, 1);

    m_totalPanel = named(new QWidget(this), "am_gesamt_Panel");
    auto* gp = new QVBoxLayout(m_totalPanel);
    m_lapsCaptionLabel = named(new QLabel(QStringLiteral("gelaufene Runden"), m_totalPanel), "GelaufeneRunden");
    m_totalLapsLabel = named(new QLabel(QStringLiteral("0"), m_totalPanel), "Ges_Runden_L");
    m_totalLapsLabel->setAlignment(Qt::AlignCenter);
    m_jubileeLabel = named(new QLabel(m_totalPanel), "Panel4");
    gp->addWidget(m_lapsCaptionLabel, 0, Qt::AlignHCenter);
    gp->addWidget(m_totalLapsLabel, 1);
    gp->addWidget(m_jubileeLabel);
    layout->addWidget(m_totalPanel, 1);

    // Hidden until the start-number list is asked for; the close button clears the list and hides
    // it again.
    m_numberListPanel = named(new QWidget(this), "Panel3");
    auto* p3 = new QVBoxLayout(m_numberListPanel);
    m_numberList = named(new QListWidget(m_numberListPanel), "ListBox1");
    m_closeListButton = named(new QPushButton(QStringLiteral("&Close"), m_numberListPanel), "CloseButton");
    p3->addWidget(m_numberList);
    p3->addWidget(m_closeListButton);
    layout->addWidget(m_numberListPanel);
    m_numberListPanel->hide();
    connect(m_closeListButton, &QPushButton::clicked, this, [this] {
        m_numberList->clear();
        m_numberListPanel->hide();
    });

    m_statusPanel = named(new QWidget(this), "Panel1");
    auto* p1 = new QHBoxLayout(m_statusPanel);
    m_statusLabel = named(new QLabel(m_statusPanel), "Label2");
    p1->addWidget(m_statusLabel);
    layout->addWidget(m_statusPanel);

    // The actions are added to the window itself. With ActionsContextMenu they form the
    // right-click menu, and their shortcuts work while the window is active.
    const auto aktion = [this](const QString& text, const char* name, bool pruefbar) {
        auto* a = named(new QAction(text, this), name);
        a->setCheckable(pruefbar);
        addAction(a);
        return a;
    };
    m_finishListAction = aktion(QStringLiteral("Anzeige Einlaufliste"), "AnzEinlaufliste", true);
    m_rotationAction = aktion(QStringLiteral("rotierende Ergebnisanzeige"), "AnzRotation", true);
    m_totalLapsAction = aktion(QStringLiteral("Anzeige Gesamtrunden"), "AnzGesamtrunden", true);
    m_jubileeAction = aktion(QStringLiteral("Anzeige Jubiläumsrunden"), "AnzJubilaeum", true);
    auto* trenner1 = new QAction(this);
    trenner1->setSeparator(true);
    addAction(trenner1);
    m_coursesAction = aktion(QStringLiteral("&Streckenauswahl"), "Streckenauswahl", false);
    m_coursesAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    m_numberListAction = aktion(QStringLiteral("St&artnummernliste"), "Startnummernliste", false);
    m_numberListAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    m_refreshAction = aktion(QStringLiteral("An&zeige aktualisieren"), "Aktualisieren", false);
    m_refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    // Stays disabled until a course choice is accepted.
    m_refreshAction->setEnabled(false);
    m_closeAction = aktion(QStringLiteral("S&chließen"), "Schliessen", false);
    m_closeAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    auto* trenner2 = new QAction(this);
    trenner2->setSeparator(true);
    addAction(trenner2);
    m_optionsAction = aktion(QStringLiteral("Anzeige&optionen"), "Anzeigeoptionen", false);
    m_maximisedAction = aktion(QStringLiteral("&Maximiert"), "Maximiert", true);
    m_maximisedAction->setChecked(true);
    m_finishListAction->setChecked(true);
    // Enabled only after a chosen course turns out to be lap counting.
    m_totalLapsAction->setEnabled(false);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_finishListAction, &QAction::triggered, this, [this] { switchMode(Anzeigemodus::Einlaufliste); });
    connect(m_rotationAction, &QAction::triggered, this, [this] { switchMode(Anzeigemodus::Rotation); });
    connect(m_totalLapsAction, &QAction::triggered, this, [this] { switchMode(Anzeigemodus::Gesamtrunden); });
    connect(m_jubileeAction, &QAction::triggered, this, [this] { switchMode(Anzeigemodus::Jubilaeumsrunden); });
    connect(m_coursesAction, &QAction::triggered, this, &InfoDisplayWindow::chooseCourses);
    connect(m_numberListAction, &QAction::triggered, this, &InfoDisplayWindow::showStartNumberList);
    connect(m_refreshAction, &QAction::triggered, this, [this] { m_display->aktualisieren(); });
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_optionsAction, &QAction::triggered, this, &InfoDisplayWindow::editDisplayOptions);
    connect(m_maximisedAction, &QAction::triggered, this, &InfoDisplayWindow::toggleMaximised);
    // Every change in the display's data is mirrored into the widgets by showState.
    connect(m_display, &infodisplay::InfoDisplay::geaendert, this, &InfoDisplayWindow::showState);

    m_leaderboardPanel->hide();
    m_totalPanel->hide();
    // Resizes of the grids' viewports come through eventFilter, so columns are refitted when
    // scroll bars appear or go.
    for (QTableWidget* t : { m_finishGrid, m_menGrid, m_womenGrid })
        t->viewport()->installEventFilter(this);
    // The fonts are set before showState fills and measures the grids.
    applyLook();
    showState();
}

bool InfoDisplayWindow::eventFilter(QObject* watched, QEvent* event)
{
    // m_fitPending folds a burst of viewport resizes into one deferred fit.
    if (event->type() == QEvent::Resize && !m_fitPending
        && (watched == m_finishGrid->viewport() || watched == m_menGrid->viewport()
            || watched == m_womenGrid->viewport())) {
        // After the view has placed its scroll bars: the columns then fit the width that is left.
        m_fitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_fitPending = false;
            // While the total panel is showing, the grids are hidden and their columns are left
            // alone.
            if (!m_totalPanel->isVisible())
                setColumnWidths();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// m_unregistered keeps abmelden from running twice when closeEvent has already run.
InfoDisplayWindow::~InfoDisplayWindow()
{
    // Closing without a close event (the owner goes first) still unregisters the station.
    if (!m_unregistered)
        m_display->abmelden();
}

void InfoDisplayWindow::closeEvent(QCloseEvent* event)
{
    if (!m_unregistered) {
        m_display->abmelden();
        m_unregistered = true;
    }
    QWidget::closeEvent(event);
}

void InfoDisplayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout gives the grids their new size after this event: columns and pages follow then.
    QTimer::singleShot(0, this, [this] {
        if (m_totalPanel->isVisible())
            fitTotalLapsFont();
        else
            setColumnWidths();
        updateRowsPerPage();
    });
}

void InfoDisplayWindow::updateRowsPerPage()
{
    // Row height and header height come from the finish grid; the area passed in is the viewport
    // plus the header.
    const int zeilenHoehe = m_finishGrid->verticalHeader()->defaultSectionSize();
    const int fontPixel = -QFontMetrics(m_finishGrid->font()).height();
    m_display->setZeilenProSeite(
        infodisplay::zeilenProSeite(m_finishGrid->viewport()->height() + m_finishGrid->horizontalHeader()->height(),
            m_finishGrid->horizontalHeader()->height(), zeilenHoehe, fontPixel));
}

void InfoDisplayWindow::chooseCourses()
{
    // The dialog lists the display's competitions, with the current choice checked.
    InfoCompetitionDialog dialog(m_display->wettbewerbe(), m_display->gewaehlt(), this);
    if (dialog.exec() == QDialog::Accepted) {
        // Rows per page are sent before the courses are chosen, so the first page is built for the
        // current size.
        updateRowsPerPage();
        m_display->streckenWaehlen(dialog.chosenCompetitions());
        m_totalLapsAction->setEnabled(m_display->courseKind() == infodisplay::CourseKind::LapCounting);
        m_refreshAction->setEnabled(true);
    } else {
        // A cancelled choice reloads the participants from the document, shows any error, and
        // registers the station with the display again.
        const Status geladen = m_session.document().TeilnehmerLaden();
        if (!geladen.ok())
            m_session.prompter().error(geladen.message);
        m_display->anmelden();
    }
    showState();
}

void InfoDisplayWindow::editDisplayOptions()
{
    InfoDisplayOptionsDialog dialog(m_session, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog has already stored the options; nachOptionen passes them to the display before
    // the look is applied again.
    m_display->nachOptionen();
    applyLook();
    showState();
}

void InfoDisplayWindow::showStartNumberList()
{
    m_numberList->clear();
    int n = 0;
    for (const QString& nr : m_display->angezeigteNummern())
        m_numberList->addItem(QStringLiteral("%1:\t%2").arg(++n).arg(nr));
    m_numberListPanel->show();
}

void InfoDisplayWindow::toggleMaximised()
{
    if (m_maximisedAction->isChecked()) {
        // setWindowFlags hides the window, so both branches show it again: full screen without a
        // frame, or normal with frame buttons and a minimum height of 700.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        fillScreen(this);
    } else {
        setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        setMinimumHeight(700);
        showNormal();
    }
}

void InfoDisplayWindow::switchMode(Anzeigemodus modus)
{
    // All four mode actions are cleared; showState then checks the one for the mode the display
    // reports.
    for (QAction* a : { m_finishListAction, m_rotationAction, m_totalLapsAction, m_jubileeAction })
        a->setChecked(false);
    // Rows per page are passed on before the mode changes, so the new mode pages for the current
    // size.
    updateRowsPerPage();
    m_display->setModus(modus);
    m_statusPanel->hide(); // the status bar stays hidden after the first switch
    showState();
}

void InfoDisplayWindow::applyLook()
{
    const infodisplay::Anzeigeoptionen& o = m_display->optionen();
    // The second arguments give the colours used when the stored text yields none.
    const QColor fenster = infodisplay::farbeAusText(o.clWindow, QColor(0x9B, 0x9B, 0xFF));
    const QColor schrift = infodisplay::farbeAusText(o.clFont, Qt::black);
    const QColor hintergrund = infodisplay::farbeAusText(o.clBackground, QColor(0, 0, 128));
    QPalette p = palette();
    p.setColor(QPalette::Window, fenster);
    p.setColor(QPalette::WindowText, schrift);
    setPalette(p);
    setAutoFillBackground(true);
    QPalette kopf = m_headPanel->palette();
    kopf.setColor(QPalette::Window, hintergrund);
    // The heading and the page number stand on the background colour: black on the default
    // navy would not be read from a distance.
    kopf.setColor(QPalette::WindowText, look::readableTextOn(schrift, hintergrund));
    m_headPanel->setPalette(kopf);
    m_headPanel->setFont(QFont(o.Schriftart, 20));
    m_finishGrid->setFont(QFont(o.Schriftart, o.FontSize1));
    // The header's font is the header's own, so that its columns are measured in it.
    const QString kopfStil
        = QStringLiteral("QHeaderView::section { background-color: %1; color: white; }").arg(hintergrund.name());
    for (QTableWidget* t : { m_finishGrid, m_menGrid, m_womenGrid }) {
        t->horizontalHeader()->setStyleSheet(kopfStil);
        t->horizontalHeader()->setFont(QFont(o.Schriftart, 16));
        t->horizontalHeader()->setFixedHeight(35);
    }
    // Row height is the font height plus 9 px; updateRowsPerPage reads this value.
    m_finishGrid->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_finishGrid->font()).height() + 9);
    for (QTableWidget* t : { m_menGrid, m_womenGrid }) {
        t->setFont(QFont(o.Schriftart, o.FontSize2));
        t->verticalHeader()->setDefaultSectionSize(QFontMetrics(t->font()).height() + 9);
    }
    // Room for AnzTopResult rows plus the header row, plus 4 px. Example: 30 px rows and 5 top
    // results give 30 × 6 + 4 = 184 px.
    m_leaderboardPanel->setFixedHeight(m_menGrid->verticalHeader()->defaultSectionSize() * (o.AnzTopResult + 1) + 4);
    // 72 pt is only the starting size; fitTotalLapsFont fits it to the panel.
    m_totalLapsLabel->setFont(QFont(o.Schriftart, 72));
}

void InfoDisplayWindow::fillGrid(
    QTableWidget* grid, const QStringList& kopf, const QList<QStringList>& zeilen, int markiert)
{
    // Rows alternate between white and the second row colour from the options.
    const QColor alternativ = infodisplay::farbeAusText(m_display->optionen().clAlternate, QColor(0x9B, 0x9B, 0xFF));
    grid->clearContents();
    grid->setColumnCount(static_cast<int>(kopf.size()));
    grid->setHorizontalHeaderLabels(kopf);
    grid->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < zeilen.size(); ++r) {
        const QColor farbe = r % 2 == 0 ? QColor(Qt::white) : alternativ; // odd rows white
        for (int c = 0; c < kopf.size(); ++c) {
            // The blanks around a text kept the columns of fixed widths apart; the columns fit
            // their texts now.
            auto* item = new QTableWidgetItem(zeilen.at(r).value(c).trimmed());
            item->setBackground(farbe);
            grid->setItem(r, c, item);
        }
    }
    // A row index outside the grid, such as -1, selects nothing.
    if (markiert >= 0 && markiert < grid->rowCount())
        grid->selectRow(markiert);
}

void InfoDisplayWindow::setColumnWidths()
{
    // The columns of names: runner, club and course; the others hold places, numbers, classes,
    // times and distances, which are always shown whole.
    QList<int> namen;
    // For lap counting and in rotation the names are columns 2 and 3; otherwise they are columns
    // 2, 4 and 5.
    if (m_display->courseKind() == infodisplay::CourseKind::LapCounting)
        namen = { 2, 3 };
    else if (m_display->modus() == Anzeigemodus::Rotation)
        namen = { 2, 3 };
    else
        namen = { 2, 4, 5 };
    // Column 0 is hidden in lap counting mode, and fitColumnsToTexts skips hidden columns.
    m_finishGrid->setColumnHidden(0, m_display->courseKind() == infodisplay::CourseKind::LapCounting);
    fitColumnsToTexts(m_finishGrid, namen);
    for (QTableWidget* t : { m_menGrid, m_womenGrid })
        fitColumnsToTexts(t, { 1 });
}

void InfoDisplayWindow::fitTotalLapsFont()
{
    // The target is the panel's width less 100 px, measured against "99.999" as the text to fit.
    const int ziel = m_totalPanel->width() - 100;
    QFont f = m_totalLapsLabel->font();
    // Starts from the current point size, or 72 when the font has none, kept within the label
    // bounds.
    int groesse = std::clamp(f.pointSize() > 0 ? f.pointSize() : 72, MinLabelFont, MaxLabelFont);
    const auto breite = [&](int pt) {
        QFont probe = f;
        probe.setPointSize(pt);
        return QFontMetrics(probe).horizontalAdvance(QStringLiteral("99.999"));
    };
    // One point at a time, within bounds: a panel narrower than the smallest font keeps that font
    // instead of shrinking forever.
    while (groesse < MaxLabelFont && breite(groesse + 1) <= ziel)
        ++groesse;
    while (groesse > MinLabelFont && breite(groesse) > ziel)
        --groesse;
    f.setPointSize(groesse);
    m_totalLapsLabel->setFont(f);
    QFont klein = f;
    klein.setPointSize(std::max(MinLabelFont, groesse / 4));
    m_lapsCaptionLabel->setFont(klein);
    QFont unten = f;
    unten.setPointSize(std::max(MinLabelFont, int(groesse * 0.15)));
    m_jubileeLabel->setFont(unten);
    m_jubileeLabel->setFixedHeight(std::max(1, m_totalPanel->height() / 6));
}

void InfoDisplayWindow::showState()
{
    const Anzeigemodus modus = m_display->modus();
    m_finishListAction->setChecked(modus == Anzeigemodus::Einlaufliste);
    m_rotationAction->setChecked(modus == Anzeigemodus::Rotation);
    m_totalLapsAction->setChecked(modus == Anzeigemodus::Gesamtrunden);
    m_jubileeAction->setChecked(modus == Anzeigemodus::Jubilaeumsrunden);
    // The total-laps mode shows only its own panel; the head and the finish list are hidden.
    const bool gesamt = modus == Anzeigemodus::Gesamtrunden;
    m_totalPanel->setVisible(gesamt);
    m_finishPanel->setVisible(!gesamt);
    m_headPanel->setVisible(!gesamt);
    m_headPanel->setFixedHeight(modus == Anzeigemodus::Rotation ? 100 : 55);
    // The leaderboards appear only in the finish list mode with a lap-counting course.
    m_leaderboardPanel->setVisible(
        modus == Anzeigemodus::Einlaufliste && m_display->courseKind() == infodisplay::CourseKind::LapCounting);
    m_pageLabel->setVisible(modus == Anzeigemodus::Rotation);
    m_pageLabel->setText(m_display->seitenText());
    m_titleLabel->setText(m_display->titel());
    m_statusLabel->setText(m_display->statusText());
    m_totalLapsLabel->setText(infodisplay::FormatGesamtRunden(m_display->rundenGesamt()));
    m_jubileeLabel->setText(m_display->jubilaeumText());
    fillGrid(m_finishGrid, m_display->kopfzeilen(), m_display->zeilen(), m_display->markierteZeile());
    const QStringList lbKopf
        = { QStringLiteral("Platz"), QStringLiteral("Läufer"), QStringLiteral(" Runden"), QStringLiteral(" Leistung") };
    QList<QStringList> m, w;
    // Leaderboard places are counted from 1 in list order.
    for (int i = 0; i < m_display->leaderboardMaennlich().size(); ++i)
        m.append(infodisplay::leaderboardZeile(m_display->leaderboardMaennlich().at(i), i + 1));
    for (int i = 0; i < m_display->leaderboardWeiblich().size(); ++i)
        w.append(infodisplay::leaderboardZeile(m_display->leaderboardWeiblich().at(i), i + 1));
    fillGrid(m_menGrid, lbKopf, m, -1);
    fillGrid(m_womenGrid, lbKopf, w, -1);
    // Fitting runs last, after every grid and label has its new text.
    if (gesamt)
        fitTotalLapsFont();
    else
        setColumnWidths();
}

InfoDisplayWindow* openInformationDisplay(Session& session, QWidget* parent)
{
    // The QPointer becomes null once the window is deleted on close, so the next call opens a
    // fresh one. While one is open, it is brought to the front.
    static QPointer<InfoDisplayWindow> offen;
    if (offen) {
        offen->raise();
        offen->activateWindow();
        return offen;
    }
    ServerSockets& sockets = session.serverSockets();
    // A port that cannot be opened is only reported; the window opens anyway.
    if (!sockets.isListening(ServerPort::LapCounting) && !sockets.listen(ServerPort::LapCounting))
        session.prompter().message(
            QStringLiteral("Der Port %1 für das Informationssystem konnte nicht geöffnet werden: %2")
                .arg(sockets.ports().lapCounting)
                .arg(sockets.errorString(ServerPort::LapCounting)),
            MsgType::Error);
    offen = new InfoDisplayWindow(session, parent);
    // The window opens frameless and full screen, matching the "Maximiert" action, which starts
    // checked.
    offen->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    fillScreen(offen);
    return offen;
}

} // namespace velocan
