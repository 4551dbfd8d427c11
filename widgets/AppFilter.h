#pragma once

#include <QApplication>

namespace widgets {

// Installs one application-wide event filter of the type, once however often it is asked for. The application
// owns the filter, and the filter is how the application knows it has one: a later application (as in tests,
// which make one after another) gets its own.
template <class Filter> void installAppFilterOnce()
{
    if (qApp->findChild<Filter*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new Filter(qApp));
}

} // namespace widgets
