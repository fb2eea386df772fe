/*
 * Measures every shown text of a window against the room its control gives it on screen. cutTexts
 * visits each visible widget that belongs to the window itself and hands it to the one checker for
 * its kind; the first matching cast wins, so each widget is checked once. Each checker takes text
 * widths from the control's font metrics and compares them with the part of the control its
 * ancestors leave visible (shownRect), adding one "window › control: …" finding per cut text.
 * lookFontIsMetricCompatible installs the look's font substitutions and reports which family the
 * look's font resolves to.
 */
#include "tests/window_walk/text_fit.h"

#include "core/controls/bit_check_box.h"
#include "core/ui/common_look.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

namespace velocan::test {

namespace {

    // Rows of a grid that are measured: enough for every kind of cell of the fixture events.
    constexpr int kMeasuredRows = 400;
    // What Qt's item delegate keeps free beside a cell's text (focus frame margins and grid line).
    constexpr int kCellPadding = 7;

    QString describe(const QWidget* w)
    {
        // The object name, or the class name when it has none, is used for both the control and
        // its window, so every finding names something.
        QString name = w->objectName();
        if (name.isEmpty())
            name = QString::fromLatin1(w->metaObject()->className());
        QString window = w->window()->objectName();
        if (window.isEmpty())
            window = QString::fromLatin1(w->window()->metaObject()->className());
        return window + QStringLiteral(" \u203a ") + name;
    }

    // "&&" is a literal ampersand and a single "&" marks a mnemonic: "Daten && &Zeit" becomes
    // "Daten \x01 Zeit" without the marks, then "Daten & Zeit".
    QString withoutMnemonics(QString text)
    {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(u'&');
        text.replace(u'\x01', u'&');
        return text;
    }

    int widestLine(const QFontMetrics& fm, const QString& text)
    {
        // Each line is measured on its own and the widest counts; an empty text gives 0.
        int widest = 0;
        for (const QString& line : text.split(u'\n'))
            widest = qMax(widest, fm.horizontalAdvance(line));
        return widest;
    }

    // The part of `w` that its window shows, in w's own coordinates: its rectangle cut by every
    // ancestor up to the window. Inside a scroll area the content scrolls, so clipping ends there.
    QRect shownRect(const QWidget* w)
    {
        QRect shown = w->rect();
        const QWidget* child = w;
        // The walk stops at the window: its own rectangle is the last one that cuts.
        for (const QWidget* p = w->parentWidget(); p && !child->isWindow(); child = p, p = p->parentWidget()) {
            // p is a scroll area, or p is a scroll area's viewport; in both cases `w` lies in
            // scrolling content, whose clipping moves with the scroll position.
            if (qobject_cast<const QAbstractScrollArea*>(p)
                || qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
                break;
            // The parent's rectangle in w's coordinates: a button 100 px wide at x 250 in a panel
            // 300 px wide sees the panel at -250..49, so 50 px of it are shown.
            const QRect parentInW(w->mapFrom(p, QPoint(0, 0)), p->size());
            shown &= parentInW;
        }
        return shown;
    }

    QString plainText(const QLabel* label)
    {
        // A label counts as rich text when it is forced to be, or when it is set to AutoText and
        // the text looks like markup.
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!rich)
            return label->buddy() ? withoutMnemonics(label->text()) : label->text();
        // The markup is turned into its plain text so that tags are not measured as characters.
        QTextDocument doc;
        doc.setHtml(label->text());
        return doc.toPlainText();
    }

    void checkLabel(const QLabel* label, QStringList& cuts)
    {
        const QString text = plainText(label);
        // Blank texts and picture labels show nothing to cut.
        if (text.trimmed().isEmpty() || !label->pixmap().isNull())
            return;
        const QFontMetrics fm(label->font());
        const QRect shown = shownRect(label);
        // The margin is taken off every side of the contents rectangle, where the text is laid
        // out.
        const QRect contents
            = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            // A wrapping label never runs out of width, so only the height its text needs at the
            // current width is compared, with 1 px of tolerance; the width checks below are then
            // skipped.
            if (label->heightForWidth(label->width()) > shown.height() + 1)
                cuts << describe(label)
                        + QStringLiteral(": \"%1\" braucht %2 px Höhe, sichtbar %3")
                              .arg(text, QString::number(label->heightForWidth(label->width())),
                                  QString::number(shown.height()));
            return;
        }
        const int need = widestLine(fm, text);
        // Where the text starts inside the label depends on its alignment.
        int left = contents.left();
        // With contents 0..99 and a right-aligned text of 120 px, left becomes -20, before the
        // shown part, and is reported.
        if (label->alignment() & Qt::AlignRight)
            left = contents.right() + 1 - need;
        else if (label->alignment() & Qt::AlignHCenter)
            left = contents.left() + (contents.width() - need) / 2;
        const int right = left + need;
        const int lines = int(text.count(u'\n')) + 1;
        // The last line needs only its ascent: descenders may be clipped without cutting the text.
        const int needHeight = (lines - 1) * fm.lineSpacing() + fm.ascent();
        // The height is only checked when the width fits, so each label gives at most one finding.
        // shown.right() + 1 is the first column past the shown part.
        if (need > contents.width() || left < shown.left() || right > shown.right() + 1)
            cuts << describe(label)
                    + QStringLiteral(": \"%1\" braucht %2 px, sichtbar %3")
                          .arg(text, QString::number(need), QString::number(qMin(contents.width(), shown.width())));
        else if (needHeight > shown.height() + 1)
            cuts << describe(label)
                    + QStringLiteral(": \"%1\" braucht %2 px Höhe, sichtbar %3")
                          .arg(text, QString::number(needHeight), QString::number(shown.height()));
    }

    void checkButton(const QAbstractButton* button, QStringList& cuts)
    {
        // The measured text drops mnemonic marks, while option.text below keeps the raw caption
        // for the style.
        const QString text = withoutMnemonics(button->text());
        if (text.trimmed().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle* style = button->style();
        const QFontMetrics fm(button->font());
        int need = widestLine(fm, text);
        QRect contents;
        if (qobject_cast<const QCheckBox*>(button)) {
            // For check boxes and radio buttons the style gives the area beside the indicator, so
            // the indicator's width is not counted against the text.
            contents = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else if (qobject_cast<const QRadioButton*>(button)) {
            contents = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        } else if (auto* tool = qobject_cast<const QToolButton*>(button)) {
            // A tool button shows its text only without a picture or beside/under one.
            if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            // Beside an icon the text loses the icon's width plus a 4 px gap; text under an icon
            // or without one is measured alone.
            if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
                need += tool->iconSize().width() + 4;
            // A tool button's contents are taken as its rectangle with 3 px kept free on each
            // side.
            contents = button->rect().adjusted(3, 3, -3, -3);
        } else {
            contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
        }
        const QRect shown = shownRect(button);
        // Room runs from the contents' left edge to whichever ends first, the contents or the
        // shown part: contents 4..95 shown to 79 leave 76 px.
        const int shownRight = qMin(contents.right(), shown.right());
        const int room = shownRight - contents.left() + 1;
        if (need > room)
            cuts << describe(button)
                    + QStringLiteral(": \"%1\" braucht %2 px, Platz %3")
                          .arg(text, QString::number(need), QString::number(room));
        else if (fm.ascent() > qMin(contents.height(), shown.height()) + 1)
            cuts << describe(button)
                    + QStringLiteral(": \"%1\" zu niedrig (%2 px)")
                          .arg(text, QString::number(qMin(contents.height(), shown.height())));
    }

    // The glyph check box of the windows: its caption follows the glyph (or stands before it).
    void checkBitCheckBox(const TBitCheckBox* box, QStringList& cuts)
    {
        const QString text = withoutMnemonics(box->caption());
        if (text.trimmed().isEmpty())
            return;
        const QFontMetrics fm(box->font());
        const int need = fm.horizontalAdvance(text);
        const QRect shown = shownRect(box);
        // Right-justified, the caption starts 5 px right of the glyph and runs to the shown right
        // edge; otherwise it starts at x 1 and ends 1 px before the glyph. With a glyph at 0..12,
        // a box 100 px wide and shown to 99, the room is 99 - 17 + 1 = 83.
        const int left = box->alignment() == TBitCheckBox::LeftRight::RightJustify ? box->glyphRect().right() + 5 : 1;
        const int right
            = box->alignment() == TBitCheckBox::LeftRight::RightJustify ? shown.right() : box->glyphRect().left() - 1;
        const int room = qMin(right, box->width() - 1) - left + 1;
        if (need > room)
            cuts << describe(box)
                    + QStringLiteral(": \"%1\" braucht %2 px, Platz %3")
                          .arg(text, QString::number(need), QString::number(room));
        else if (fm.ascent() > shown.height() + 1)
            cuts << describe(box)
                    + QStringLiteral(": \"%1\" zu niedrig (%2 px)").arg(text, QString::number(shown.height()));
    }

    void checkGroupBox(const QGroupBox* box, QStringList& cuts)
    {
        const QString title = withoutMnemonics(box->title());
        if (title.trimmed().isEmpty())
            return;
        const QFontMetrics fm(box->font());
        // The title starts a few pixels in and keeps a gap to the frame line on its right.
        int need = fm.horizontalAdvance(title) + 12;
        // A checkable group box draws its indicator before the title, which adds the style's
        // indicator width and a 6 px gap.
        if (box->isCheckable())
            need += box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
        // Only the width is checked; the title's height is not measured.
        const int room = shownRect(box).width();
        if (need > room)
            cuts << describe(box)
                    + QStringLiteral(": Titel \"%1\" braucht %2 px, sichtbar %3")
                          .arg(title, QString::number(need), QString::number(room));
    }

    void checkTabBar(const QTabBar* bar, QStringList& cuts)
    {
        const QFontMetrics fm(bar->font());
        const QRect shown = shownRect(bar);
        for (int i = 0; i < bar->count(); ++i) {
            // Hidden tabs take no room and are skipped.
            if (!bar->isTabVisible(i))
                continue;
            const QString text = withoutMnemonics(bar->tabText(i));
            const QRect tab = bar->tabRect(i);
            const int need = fm.horizontalAdvance(text);
            // A tab is reported when it reaches past either shown edge or when the tab itself is
            // narrower than its text, measured without any padding.
            if (tab.right() > shown.right() + 1 || tab.left() < shown.left() || need > tab.width())
                cuts << describe(bar) + QStringLiteral(": Reiter \"%1\" nicht ganz sichtbar").arg(text);
        }
    }

    void checkStatusBar(const QStatusBar* bar, QStringList& cuts)
    {
        // Only the temporary message of the status bar is measured here; an empty one is skipped.
        const QString message = bar->currentMessage();
        if (message.isEmpty())
            return;
        // 8 px are kept free beside the message.
        if (QFontMetrics(bar->font()).horizontalAdvance(message) + 8 > shownRect(bar).width())
            cuts << describe(bar) + QStringLiteral(": Meldung \"%1\" abgeschnitten").arg(message);
    }

    QFont cellFont(const QTableView* grid, const QModelIndex& index)
    {
        // A font the model gives a cell wins over the grid's own font.
        const QVariant font = index.data(Qt::FontRole);
        return font.isValid() ? font.value<QFont>() : grid->font();
    }

    void checkGrid(const QTableView* grid, QStringList& cuts)
    {
        const QAbstractItemModel* model = grid->model();
        if (!model || model->columnCount() == 0)
            return;
        // At most kMeasuredRows rows are measured, whatever the model holds.
        const int rows = qMin(model->rowCount(), kMeasuredRows);
        // Any scroll-bar policy other than always-off counts as letting the user reach columns
        // beyond the right edge.
        const bool canScroll = grid->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        const int viewportWidth = grid->viewport()->width();
        for (int c = 0; c < model->columnCount(); ++c) {
            // Hidden and zero-width columns show no text.
            if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
                continue;
            int widest = 0;
            QString widestText;
            for (int r = 0; r < rows; ++r) {
                if (grid->isRowHidden(r))
                    continue;
                const QModelIndex index = model->index(r, c);
                // A cell spanning several columns has their combined width, so it is not held
                // against this one column.
                if (grid->columnSpan(r, c) > 1)
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                const int w = widestLine(QFontMetrics(cellFont(grid, index)), text);
                if (w > widest) {
                    widest = w;
                    widestText = text;
                }
            }
            const QString header = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // The header text only competes with the cells while the header is shown.
            if (grid->horizontalHeader()->isVisible() && !header.isEmpty()) {
                const int w = QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(header);
                if (w > widest) {
                    widest = w;
                    widestText = header;
                }
            }
            if (widest == 0)
                continue;
            const int width = grid->columnWidth(c);
            // With the 7 px padding, a widest text of 80 px needs 87: a column of 85 px is
            // reported, one of 86 px passes the 1 px tolerance.
            if (widest + kCellPadding > width + 1) {
                cuts << describe(grid)
                        + QStringLiteral(": Spalte %1 (%2 px) kürzer als \"%3\" (%4 px)")
                              .arg(QString::number(c), QString::number(width), widestText,
                                  QString::number(widest + kCellPadding));
                // A column too narrow for its text gets only that finding, not the edge check as
                // well.
                continue;
            }
            // Without a horizontal scroll bar, a column beyond the grid's right edge stays cut.
            const int x = grid->horizontalHeader()->sectionPosition(c);
            // The section position is the column's left edge in the header, compared with the
            // viewport's width.
            if (!canScroll && x + width > viewportWidth + 1)
                cuts << describe(grid)
                        + QStringLiteral(": Spalte %1 reicht über den Rand ohne Bildlaufleiste")
                              .arg(QString::number(c));
        }
    }

} // namespace

QStringList cutTexts(QWidget* window)
{
    QStringList cuts;
    // findChildren is recursive, so controls nested in panels and group boxes are found too.
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        // Widgets hidden themselves or under a hidden ancestor are skipped, and so are those of
        // another window parented to this one, such as an open dialog, which is checked as a
        // window of its own.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(label, cuts);
        else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // Tab bars, headers and scroll areas have buttons of their own that show no text.
            if (!qobject_cast<const QTabBar*>(w->parentWidget()))
                checkButton(button, cuts);
        } else if (auto* box = qobject_cast<const QGroupBox*>(w))
            checkGroupBox(box, cuts);
        else if (auto* bar = qobject_cast<const QTabBar*>(w))
            checkTabBar(bar, cuts);
        else if (auto* status = qobject_cast<const QStatusBar*>(w))
            checkStatusBar(status, cuts);
        else if (auto* grid = qobject_cast<const QTableView*>(w))
            checkGrid(grid, cuts);
        else if (auto* glyphBox = qobject_cast<const TBitCheckBox*>(w))
            checkBitCheckBox(glyphBox, cuts);
    }
    return cuts;
}

bool lookFontIsMetricCompatible(QString* resolvedFamily)
{
    // The substitutions go in first, so that the lookup below resolves through them as the windows
    // do.
    look::installFontSubstitutions();
    // QFontInfo reports the family actually matched for the look's font at 8 pt, not the one asked
    // for.
    const QString family = QFontInfo(QFont(look::fontName(), 8)).family();
    if (resolvedFamily)
        *resolvedFamily = family;
    // Only these two families count as a match; any other family gives false.
    return family == QStringLiteral("Liberation Sans") || family == QStringLiteral("Arimo");
}

} // namespace velocan::test
