#include "widgets/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace widgets {

namespace {

    // Until the window manager has framed a window the frame's size is not known: the client area is put where
    // the frame was meant to go and its title bar would land above it, perhaps off the screen. Once the window
    // is framed and shown, the frame is put where it was meant to be, inside the available area; moves after
    // that are the user's.
    class FrameKeeper : public QObject {
    public:
        FrameKeeper(QWidget* widget, QWindow* window, const QPoint& frameTopLeft, const QRect& area)
            : QObject(window)
            , m_widget(widget)
            , m_frameTopLeft(frameTopLeft)
            , m_area(area)
        {
            window->installEventFilter(this);
        }
        void replace(const QPoint& frameTopLeft, const QRect& area)
        {
            m_frameTopLeft = frameTopLeft;
            m_area = area;
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* window = qobject_cast<QWindow*>(watched);
            if (!window || !m_widget || (event->type() != QEvent::Expose && event->type() != QEvent::Move))
                return false;
            const QMargins margins = window->frameMargins();
            if (!window->isExposed() || margins.isNull())
                return false; // not framed yet
            const QRect frame = window->frameGeometry();
            const QPoint wanted = clampToScreen(QRect(m_frameTopLeft, frame.size()), m_area).topLeft();
            window->removeEventFilter(this);
            deleteLater();
            if (wanted != frame.topLeft())
                m_widget->setGeometry(QRect(wanted + QPoint(margins.left(), margins.top()), m_widget->size()));
            return false;
        }

    private:
        QPointer<QWidget> m_widget;
        QPoint m_frameTopLeft;
        QRect m_area;
    };

} // namespace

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

namespace {

    // The frame as the window system knows it now (nothing before the window is framed). The widget's own
    // frame geometry may still hold the frame of an earlier mapping of the window.
    QMargins frameMargins(const QWidget* window)
    {
        const QWindow* handle = window->windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }

    QSize sizeOf(const QMargins& margins)
    {
        return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    }

} // namespace

QSize frameExtra(const QWidget* window) { return sizeOf(frameMargins(window)); }

void placeWindow(QWidget* window, const QRect& wanted, PlacedSize size)
{
    QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The frame is what must stay on the screen. The window system knows it only once the window is framed
    // (some know it at once).
    QWindow* handle = window->windowHandle();
    const QMargins margins = frameMargins(window);
    const QSize extra = sizeOf(margins);
    const QSize frameSize = size == PlacedSize::Frame ? wanted.size() : wanted.size() + extra;
    const QRect placed = clampToScreen(QRect(wanted.topLeft(), frameSize), area);
    const QSize client = placed.size() - extra;
    if (!handle) {
        // Not created yet: a move now is taken as the frame's position when it is shown.
        window->resize(client);
        window->move(placed.topLeft());
        return;
    }
    window->setGeometry(QRect(placed.topLeft() + QPoint(margins.left(), margins.top()), client));
    if (!margins.isNull() || area.isEmpty())
        return;
    for (QObject* child : handle->children()) {
        if (auto* keeper = dynamic_cast<FrameKeeper*>(child)) {
            keeper->replace(placed.topLeft(), area);
            return;
        }
    }
    new FrameKeeper(window, handle, placed.topLeft(), area);
}

} // namespace widgets
