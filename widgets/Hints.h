#pragma once

#include <QObject>

class QWidget;

namespace widgets {

// The "Prompts" switch per window: with hints off, no tooltip of that window shows.
void setWindowHints(QWidget* window, bool on);
bool windowHints(const QWidget* window);
// The "Prompts" switch applied to every top-level window at once.
void setAllWindowHints(bool on);

class HintFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void install();
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The two switches of the about box, on at start and never saved: "Prompts" (hints) and "Warnings"
// (confirmations before clearing, printing, copying and leaving).
struct UserSwitches {
    bool prompts = true;
    bool warnings = true;
};
UserSwitches& userSwitches();

} // namespace widgets
