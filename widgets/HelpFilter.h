#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QWidget;

namespace widgets {

// Help contexts of windows and controls; 0 means none.
void setHelpContext(QWidget* widget, int context);
int helpContext(const QWidget* widget);
// The context F1 asks for: the focused widget's own, else that of the nearest enclosing widget or window
// with one; 0 when none on the way has one.
int helpContextFor(const QWidget* widget);

// Where help requests go: the program hands them to its help viewer. Without a handler (the widget kit on
// its own) they are only recorded.
using HelpHandler = std::function<void(int context)>;
void setHelpHandler(HelpHandler handler);
void requestHelp(int context);
// The contexts recorded without a handler since the last call, and forgets them.
std::vector<int> takeRecordedHelpRequests();

// Application-wide F1: asks for the help context of the focused widget. F1 does nothing else.
class HelpFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace widgets
