#pragma once

#include <QWidget>

namespace velocan {

// Page "Sonderwertungen" of the event editor. It has no controls yet; it keeps its place so that
// the page numbers and the page guards stay as users know them.
class SpecialScoringsPage : public QWidget {
    Q_OBJECT
public:
    explicit SpecialScoringsPage(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("Sonderwertungen"));
    }
};

} // namespace velocan
