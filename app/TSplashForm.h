#pragma once

#include <QImage>
#include <QWidget>

namespace app {

// The borderless window shown while the program starts: a picture stored as JPEG data in the program.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    const QImage& picture() const { return m_picture; }
    // Shows the window centred on the screen and paints it at once.
    void showNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace app
