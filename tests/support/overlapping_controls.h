#pragma once

#include <QLayout>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

namespace velocan::test {

namespace fitdetail {

    inline QString nameOf(const QWidget* w)
    {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }

    // One shown item of a layout: a control, or a nested layout as the controls in it cover.
    struct ShownItem {
        QString name;
        QRect rect;
    };

    // The shown items of `layout`; the overlaps among the items of each nested layout go to
    // `found` on the way.
    inline QList<ShownItem> shownItems(const QWidget& window, QLayout* layout, QStringList& found)
    {
        QList<ShownItem> items;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* w = item->widget()) {
                if (w->isVisibleTo(&window))
                    items.append({ nameOf(w), w->geometry() });
            } else if (QLayout* inner = item->layout()) {
                QRect covered;
                QStringList names;
                for (const ShownItem& s : shownItems(window, inner, found)) {
                    covered |= s.rect;
                    names << s.name;
                }
                if (!covered.isEmpty())
                    items.append({ QStringLiteral("(") + names.join(u'/') + u')', covered });
            }
        }
        for (qsizetype a = 0; a < items.size(); ++a)
            for (qsizetype b = a + 1; b < items.size(); ++b)
                if (items.at(a).rect.intersects(items.at(b).rect)) {
                    const QRect both = items.at(a).rect & items.at(b).rect;
                    found << nameOf(&window) + QStringLiteral(" \u203a ") + items.at(a).name + QStringLiteral(" / ")
                            + items.at(b).name
                            + QStringLiteral(": überdecken sich auf %1×%2 px bei %3,%4")
                                  .arg(both.width())
                                  .arg(both.height())
                                  .arg(both.x())
                                  .arg(both.y());
                }
        return items;
    }

} // namespace fitdetail

// The controls of a shown window that lie over one another: two shown items of one layout whose
// rectangles share pixels, as a layout squeezed below what its items need places them (a row of
// buttons drawn over the last rows of a grid). Qt's own layouts of main windows and tool bars
// place their parts themselves and are left out.
inline QStringList overlappingControls(const QWidget& window)
{
    QStringList found;
    QList<const QWidget*> owners { &window };
    for (const QWidget* w : window.findChildren<QWidget*>())
        if (w->window() == &window && w->isVisibleTo(&window))
            owners << w;
    for (const QWidget* owner : owners) {
        if (!owner->layout() || qobject_cast<const QMainWindow*>(owner) || qobject_cast<const QToolBar*>(owner))
            continue;
        fitdetail::shownItems(window, owner->layout(), found);
    }
    return found;
}

} // namespace velocan::test
