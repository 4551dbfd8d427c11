#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

class QWidget;

namespace widgets {

// A window rectangle moved (and if need be shrunk) so that it lies inside the available screen area.
QRect clampToScreen(const QRect& wanted, const QRect& available);
// Places a top-level window at the wanted frame position and size, clamped to the available area of the
// screen it lands on. The size given is that of the client area, or with Frame that of the whole window.
enum class PlacedSize { Client, Frame };
void placeWindow(QWidget* window, const QRect& wanted, PlacedSize size = PlacedSize::Client);
// What the window system's frame adds to a top-level window's client size, as far as it is known now (nothing
// before the window is framed): what placeWindow() takes off a frame size.
QSize frameExtra(const QWidget* window);

// Colours are kept as 24-bit values with red in the low byte and blue in the high byte.
inline QColor bgrColor(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace widgets
