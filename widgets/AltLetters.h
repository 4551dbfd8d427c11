#pragma once

#include <QObject>

namespace widgets {

// Application-wide: Alt and a letter is a command's accelerator and never text. When no enabled command
// takes it (the command is disabled or not on this window), the key is dropped instead of reaching the
// focused edit or grid as a typed letter. Open menus still get it: there it picks an item.
class AltLetterFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace widgets
