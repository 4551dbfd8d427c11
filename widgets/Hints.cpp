/*
 * Keeps the per-window Prompts switch as a property on top-level windows and enforces it with
 * HintFilter. The filter swallows ToolTip events of widgets whose window has hints off, unless the
 * widget is marked to always show its hint.
 */
#include "widgets/Hints.h"

#include "widgets/AppFilter.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace widgets {

namespace {
    const char* kHintsOffProperty = "kelvaroHintsOff";
    const char* kHintsAlwaysProperty = "kelvaroHintsAlways";
}

void setWindowHints(QWidget* window, bool on)
{
    HintFilter::install();
    window->setProperty(kHintsOffProperty, !on);
}

bool windowHints(const QWidget* window)
{
    // The off flag is read from the widget's window, so one setting covers all its children. An
    // unset property reads false, so hints are on.
    return window->property(kHintsAlwaysProperty).toBool() || !window->window()->property(kHintsOffProperty).toBool();
}

void setAlwaysShowsHint(QWidget* widget) { widget->setProperty(kHintsAlwaysProperty, true); }

void setAllWindowHints(bool on)
{
    userSwitches().prompts = on;
    for (QWidget* window : QApplication::topLevelWidgets())
        setWindowHints(window, on);
}

void HintFilter::install() { installAppFilterOnce<HintFilter>(); }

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
