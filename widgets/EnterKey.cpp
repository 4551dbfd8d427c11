#include "widgets/EnterKey.h"

#include "widgets/AppFilter.h"

#include <QKeyEvent>
#include <QPushButton>

namespace widgets {

void EnterKeyFilter::install() { installAppFilterOnce<EnterKeyFilter>(); }

bool EnterKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!button || !button->hasFocus() || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Left to Qt, a push button takes Enter only when it may be its dialog's default (never on a main window), and a
    // dialog hands Enter to its default button even while another button has the focus: the focused one is pressed
    // here.
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    return true;
}

} // namespace widgets
