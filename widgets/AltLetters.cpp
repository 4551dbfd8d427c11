#include "widgets/AltLetters.h"

#include "widgets/AppFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace widgets {

void AltLetterFilter::install() { installAppFilterOnce<AltLetterFilter>(); }

bool AltLetterFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Alt is how some keyboards type characters (AltGr): that stays text.
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier))
        return false;
    // Not only letters: Alt with a digit or a sign would type it just the same.
    if (key->text().isEmpty() || !key->text().at(0).isPrint())
        return false;
    return !qobject_cast<QMenu*>(watched);
}

} // namespace widgets
