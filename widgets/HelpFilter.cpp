/*
 * Keeps help contexts as a dynamic property on widgets and routes F1 to one handler. HelpFilter,
 * installed once on the application, catches F1 at the focus widget and walks up its parents for
 * the first non-zero context. requestHelp() passes that context to the handler set by
 * setHelpHandler(), or queues it for takeRecordedHelpRequests() when there is none.
 */
#include "widgets/HelpFilter.h"

#include "widgets/AppFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace widgets {

namespace {

    const char* kContextProperty = "kelvaroHelpContext";

    // Function-local statics, so the list and the handler are built on first use.
    std::vector<int>& recorded()
    {
        static std::vector<int> requests;
        return requests;
    }

    HelpHandler& handler()
    {
        static HelpHandler h;
        return h;
    }

} // namespace

void setHelpContext(QWidget* widget, int context) { widget->setProperty(kContextProperty, context); }

// A widget without the property yields an invalid QVariant, whose toInt() is 0.
int helpContext(const QWidget* widget) { return widget ? widget->property(kContextProperty).toInt() : 0; }

int helpContextFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const int context = helpContext(w))
            return context;
    }
    return 0;
}

void setHelpHandler(HelpHandler h) { handler() = std::move(h); }

void requestHelp(int context)
{
    if (handler())
        handler()(context);
    else
        recorded().push_back(context);
}

std::vector<int> takeRecordedHelpRequests()
{
    std::vector<int> out;
    // The swap hands over the list and leaves the recorded one empty in one step.
    out.swap(recorded());
    return out;
}

void HelpFilter::install() { installAppFilterOnce<HelpFilter>(); }

bool HelpFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return QObject::eventFilter(watched, event);
    // The key event goes to the focus widget first and then up its parents: answer it once, where it starts.
    auto* widget = qobject_cast<QWidget*>(watched);
    // F1 reaching a parent after the focus widget is still swallowed but not answered again. With
    // no focus widget at all, the watched widget answers.
    if (!widget || (QApplication::focusWidget() && widget != QApplication::focusWidget()))
        return widget != nullptr;
    if (const int context = helpContextFor(widget))
        requestHelp(context);
    // F1 is consumed even when no context is found.
    return true;
}

} // namespace widgets
