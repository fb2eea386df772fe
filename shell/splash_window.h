#pragma once

#include <QPixmap>
#include <QWidget>

namespace velocan {

// The picture shown without a border while the main window is being built.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // The 300 x 300 picture inside the bevels, drawn by the program itself.
    const QPixmap& picture() const { return m_picture; }

    static QPixmap drawLogo(int size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace velocan
