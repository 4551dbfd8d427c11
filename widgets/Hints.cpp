#include "widgets/Hints.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace widgets {

namespace {
    const char* kHintsOffProperty = "kelvaroHintsOff";
}

void setWindowHints(QWidget* window, bool on)
{
    HintFilter::install();
    window->setProperty(kHintsOffProperty, !on);
}

bool windowHints(const QWidget* window) { return !window->window()->property(kHintsOffProperty).toBool(); }

void setAllWindowHints(bool on)
{
    userSwitches().prompts = on;
    for (QWidget* window : QApplication::topLevelWidgets())
        setWindowHints(window, on);
}

void HintFilter::install()
{
    static HintFilter* filter = nullptr;
    if (filter)
        return;
    filter = new HintFilter(qApp);
    qApp->installEventFilter(filter);
}

bool HintFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && !windowHints(widget))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

UserSwitches& userSwitches()
{
    static UserSwitches switches;
    return switches;
}

} // namespace widgets
