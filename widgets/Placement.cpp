#include "widgets/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace widgets {

QRect clampToScreen(const QRect& wanted, const QRect& available)
{
    if (available.isEmpty())
        return wanted;
    QRect r = wanted;
    r.setWidth(qMin(r.width(), available.width()));
    r.setHeight(qMin(r.height(), available.height()));
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

void placeWindow(QWidget* window, const QRect& wanted, PlacedSize size)
{
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The frame is what must stay on the screen.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int extraW = window->isVisible() ? frame.width() - inner.width() : 0;
    const int extraH = window->isVisible() ? frame.height() - inner.height() : 0;
    const QSize frameSize = size == PlacedSize::Frame ? wanted.size() : wanted.size() + QSize(extraW, extraH);
    const QRect placed = clampToScreen(QRect(wanted.topLeft(), frameSize), area);
    window->resize(placed.width() - extraW, placed.height() - extraH);
    window->move(placed.topLeft());
}

} // namespace widgets
