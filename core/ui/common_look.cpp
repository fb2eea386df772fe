/*
 * Gives every window the program's shared look: a background colour chosen by the kind of window,
 * one font family spread over its controls, a readable grey for disabled text and a ridge for
 * panels named with "PopUp". SetFormDesign colours the window, collects the controls placed
 * directly on it and styles each one by kind. Panels and group boxes hand on to SetSubCtrlDesign,
 * which reaches one further level of their children. Font fallbacks are registered once per
 * process, and setUpProgram sets the application's name, Qt's German translation and the default
 * font.
 */
#include "core/ui/common_look.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace velocan {

namespace look {

    QString fontName() { return QStringLiteral("Microsoft Sans Serif"); }
    QColor windowColour() { return QColor(180, 201, 235); }
    QColor dialogColour() { return QColor(171, 194, 233); }
    QColor chooserPanelColour() { return QColor(162, 187, 230); }
    QColor disabledTextColour() { return QColor(72, 72, 72); }

    namespace {
        double relativeLuminance(const QColor& c)
        {
            // Each 0-to-1 channel is linearised before weighting: small values are divided by
            // 12.92 and larger ones raised to the power 2.4, so white gives 1 and black gives 0.
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        }
    } // namespace

    double contrastRatio(const QColor& a, const QColor& b)
    {
        const double la = relativeLuminance(a);
        const double lb = relativeLuminance(b);
        // The 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21, and
        // equal colours give 1.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    QColor readableTextOn(const QColor& text, const QColor& background)
    {
        // Below 4.5, the text colour is replaced by whichever of white and black contrasts more;
        // on a tie, white wins.
        if (contrastRatio(text, background) >= 4.5)
            return text;
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        return contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
    }

    void installFontSubstitutions()
    {
        // call_once makes the substitutions happen once per process, although setUpProgram and
        // every SetFormDesign call this.
        static std::once_flag once;
        std::call_once(once, [] {
            const QStringList sans { QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif") };
            QFont::insertSubstitutions(fontName(), sans);
            QFont::insertSubstitutions(QStringLiteral("Verdana"),
                { QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif") });
        });
    }

    void setUpProgram(const QString& programName)
    {
        QCoreApplication::setApplicationName(programName);
        QCoreApplication::setOrganizationName(QStringLiteral("Velocan"));
        // The translator is owned by the application object, so it is freed with it even when
        // loading fails and it is never installed.
        auto* qtTranslations = new QTranslator(QCoreApplication::instance());
        if (qtTranslations->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslations);
        installFontSubstitutions();
        // The windows' pixel geometry is laid out for the look's sans font at 8 points; the
        // platform's default (9 points, often a wider font) would cut their texts.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setFont(QFont(fontName(), programFontPointSize));
    }

    QIcon iconOfSize(const QIcon& icon, int size)
    {
        const QSize wanted(size, size);
        // A null icon, or one that already has a picture of exactly `size`, is returned unchanged.
        if (icon.isNull() || icon.actualSize(wanted) == wanted)
            return icon;
        QSize largest;
        // The largest picture is chosen by width: for a 16 and a 32 pixel picture asked at 24, the
        // 32 one is scaled to 24.
        for (const QSize& available : icon.availableSizes())
            largest = available.width() > largest.width() ? available : largest;
        // An icon that lists no sizes leaves `largest` invalid, so it is drawn straight at the
        // wanted size.
        const QPixmap picture = icon.pixmap(largest.isValid() ? largest : wanted);
        // The disabled look is derived from this picture, as for any icon.
        return QIcon(picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

} // namespace look

namespace {

    // Classes of our own controls are matched by name, so the look does not depend on their library.
    bool isA(const QWidget* w, const char* ownClass)
    {
        // Qt's class names carry the namespace, so a control declared in velocan matches only with
        // the "velocan::" prefix.
        return w->inherits(ownClass) || w->inherits((QByteArray("velocan::") + ownClass).constData());
    }

    bool isPanel(const QWidget* w)
    {
        // Only QFrame subclasses count, and the listed frame-derived kinds are excluded because
        // they show content rather than hold controls.
        if (!qobject_cast<const QFrame*>(w))
            return false;
        return !qobject_cast<const QLabel*>(w) && !qobject_cast<const QAbstractScrollArea*>(w)
            && !qobject_cast<const QSplitter*>(w) && !qobject_cast<const QStackedWidget*>(w)
            && !qobject_cast<const QToolBox*>(w) && !qobject_cast<const QLCDNumber*>(w);
    }

    bool isGroupBox(const QWidget* w) { return qobject_cast<const QGroupBox*>(w) != nullptr; }
    bool isStringAlignGrid(const QWidget* w)
    {
        // Needs both the table view type and the class name, so other grids get only the data grid
        // treatment.
        return qobject_cast<const QTableView*>(w) && isA(w, "TStringAlignGrid");
    }
    bool isEdit(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) != nullptr; }
    bool isLabel(const QWidget* w) { return qobject_cast<const QLabel*>(w) != nullptr; }
    bool isButton(const QWidget* w) { return qobject_cast<const QPushButton*>(w) != nullptr; }
    bool isComboBox(const QWidget* w) { return qobject_cast<const QComboBox*>(w) != nullptr; }
    bool isListBox(const QWidget* w) { return qobject_cast<const QListView*>(w) != nullptr; }
    bool isRadioGroup(const QWidget* w) { return isA(w, "TRadioGroup"); }
    bool isDataGrid(const QWidget* w) { return qobject_cast<const QTableView*>(w) != nullptr; }

    void setFontName(QWidget* w)
    {
        QFont font = w->font();
        font.setFamily(look::fontName());
        w->setFont(font);
    }

    void setStringAlignGridFont(QWidget* w)
    {
        // The fixed first row and first column of the grid are its headers here.
        setFontName(w);
        auto* grid = qobject_cast<QTableView*>(w);
        // The headers are separate widgets with their own fonts, so each needs setting on its own.
        setFontName(grid->horizontalHeader());
        setFontName(grid->verticalHeader());
    }

    void setWindowColour(QWidget* w, const QColor& colour)
    {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        // The style's disabled grey almost vanishes on the light blue of the look: disabled
        // texts get a darker grey that stays readable on every colour of the look.
        for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
            palette.setColor(QPalette::Disabled, role, look::disabledTextColour());
        w->setPalette(palette);
    }

    bool hasDialogBorder(const QWidget* w)
    {
        // A frameless window gets the window colour even when its type is a dialog.
        if (w->windowFlags().testFlag(Qt::FramelessWindowHint))
            return false;
        switch (w->windowType()) {
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
            return true;
        default:
            return false;
        }
    }

    QList<QWidget*> directChildren(QWidget* parent)
    {
        QList<QWidget*> children;
        for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Children that are windows themselves, such as dialogs parented to this widget, are
            // left out.
            if (!child->isWindow())
                children.append(child);
        }
        return children;
    }

    // The controls placed directly on a window. A main window places them on its central widget;
    // a plain central widget is only the window's client area, so its children count as the window's.
    QList<QWidget*> controlsOnWindow(QWidget* Fo)
    {
        QList<QWidget*> controls;
        auto* mainWindow = qobject_cast<QMainWindow*>(Fo);
        QWidget* clientArea = mainWindow ? mainWindow->centralWidget() : nullptr;
        // Only a central widget of exactly class QWidget is flattened; a subclass, such as a
        // splitter, is treated as one control.
        if (clientArea && clientArea->metaObject() != &QWidget::staticMetaObject)
            clientArea = nullptr;
        for (QWidget* child : directChildren(Fo)) {
            if (child == clientArea)
                controls += directChildren(clientArea);
            else
                controls.append(child);
        }
        return controls;
    }

    void designPanel(QFrame* panel)
    {
        if (panel->objectName().contains(QStringLiteral("PopUp"))) {
            setWindowColour(panel, look::chooserPanelColour());
            // A child widget does not paint its palette's window colour unless auto fill is on, so
            // without this the chooser colour would not show.
            panel->setAutoFillBackground(true);
            // Outer bevel raised, inner bevel lowered: a one-pixel ridge.
            panel->setFrameShape(QFrame::Box);
            panel->setFrameShadow(QFrame::Raised);
            panel->setLineWidth(1);
            panel->setMidLineWidth(0);
        }
        QFont font = panel->font();
        font.setFamily(look::fontName());
        font.setPointSize(look::panelFontPointSize);
        panel->setFont(font);
        // Every panel, chooser or not, then passes the look on to its direct children.
        SetSubCtrlDesign(panel);
    }

    void designControlOnWindow(QWidget* c)
    {
        // The tests are separate ifs, not a chain: a TStringAlignGrid is also a data grid, so it
        // first gets the family and then its headers.
        if (isPanel(c))
            designPanel(static_cast<QFrame*>(c));
        if (isGroupBox(c)) {
            setFontName(c);
            SetSubCtrlDesign(c);
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
            // The tab bar is a separate widget and keeps its own font unless it is set here; the
            // tab pages are not visited.
            setFontName(tabs->tabBar());
            setFontName(tabs);
        }
        if (qobject_cast<QScrollArea*>(c) || isComboBox(c) || isRadioGroup(c) || isButton(c) || isA(c, "TBitCheckBox")
            || qobject_cast<QStatusBar*>(c) || isDataGrid(c) || isListBox(c) || isLabel(c) || isEdit(c)
            || qobject_cast<QToolButton*>(c))
            setFontName(c);
        if (isStringAlignGrid(c))
            setStringAlignGridFont(c);
    }

} // namespace

void SetFormDesign(QWidget* Fo)
{
    if (!Fo)
        return;
    look::installFontSubstitutions();
    setWindowColour(Fo, hasDialogBorder(Fo) ? look::dialogColour() : look::windowColour());
    setFontName(Fo);
    // Only controls placed directly on the window are styled here; deeper ones are reached only
    // through panels and group boxes.
    for (QWidget* c : controlsOnWindow(Fo))
        designControlOnWindow(c);
}

void SetSubCtrlDesign(QWidget* SubCtrl)
{
    if (!SubCtrl)
        return;
    if (isPanel(SubCtrl)) {
        for (QWidget* c : directChildren(SubCtrl)) {
            // Group boxes inside a panel are descended into; a panel inside a panel gets nothing
            // from this loop.
            if (isGroupBox(c)) {
                setFontName(c);
                SetSubCtrlDesign(c);
            } else if (isStringAlignGrid(c)) {
                setStringAlignGridFont(c);
            } else if (isEdit(c) || isLabel(c) || isRadioGroup(c) || isButton(c) || isComboBox(c) || isListBox(c)) {
                setFontName(c);
            }
        }
    } else if (isGroupBox(SubCtrl)) {
        // A group box's children are styled but not descended into, so a group box inside a group
        // box keeps its default family.
        for (QWidget* c : directChildren(SubCtrl)) {
            if (isStringAlignGrid(c))
                setStringAlignGridFont(c);
            else if (isEdit(c) || isLabel(c) || isRadioGroup(c) || isButton(c) || isDataGrid(c) || isComboBox(c)
                || isListBox(c))
                setFontName(c);
        }
    }
}

} // namespace velocan
