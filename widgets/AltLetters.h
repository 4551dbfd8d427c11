#pragma once

#include <QObject>

namespace widgets {

// Application-wide: Alt with a key that types (a letter, a digit, a sign or a blank) is never text. With a
// letter it is a command's accelerator; when no enabled command takes it (the command is disabled or not on
// this window), or the key is no letter, it is dropped instead of reaching the focused edit or grid as typed
// text. Ctrl+Alt stays text (some keyboards type characters with it), and open menus still get the key:
// there it picks an item.
class AltLetterFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace widgets
