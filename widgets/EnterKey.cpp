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
    // A plain push button takes Enter only where it may be a dialog's default; a dialog hands Enter to its default
    // button even when another one has the focus.
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    return true;
}

} // namespace widgets
