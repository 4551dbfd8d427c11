#include "app/TSplashForm.h"

#include "app/JpegImage.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScreen>

// The picture lives in a static library, whose resources must be registered by hand (outside any namespace).
static void initSplashResource() { Q_INIT_RESOURCE(splash); }

namespace app {

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    initSplashResource();
    setObjectName("SplashForm");
    QFile file(QStringLiteral(":/kelvaro/splash.jpg"));
    if (file.open(QIODevice::ReadOnly))
        m_picture = decodeJpeg(file.readAll());
    // Without its picture the window still shows the program's name.
    setFixedSize(m_picture.isNull() ? QSize(440, 260) : m_picture.size());
}

void TSplashForm::showNow()
{
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    repaint();
    QApplication::processEvents();
}

void TSplashForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.drawImage(0, 0, m_picture);
        return;
    }
    painter.fillRect(rect(), QColor(16, 42, 84));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QApplication::applicationName());
}

} // namespace app
