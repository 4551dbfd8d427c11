#pragma once

#include <QObject>

namespace widgets {

// Application-wide: Enter (Return, or the keypad's Enter) on a push button that has the keyboard focus presses that
// button, and only it, as Space does; the windows' own default buttons play no part in it. Enter in a field or a
// grid is left to the field or the grid. Held down, the key presses the button once.
class EnterKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace widgets
