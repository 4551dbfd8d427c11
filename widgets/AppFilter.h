#pragma once

#include <QApplication>

namespace widgets {

// Installs one application-wide event filter of the type, once however often it is asked for; the
// application owns it.
template <class Filter> void installAppFilterOnce()
{
    static Filter* filter = nullptr;
    if (filter)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace widgets
