#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace widgets {

class TWaitForm;

// Runs a handler so that no exception leaves it: a failure is reported in an error box, the cursor and the
// enabled states of the top-level windows are put back as they were when the handler began, and the
// optional undo step (for example dropping pending edits) runs. Returns false when the handler failed.
bool guarded(const std::function<void()>& handler, const std::function<void()>& undo = {}, QWidget* parent = nullptr);

// Long work: the hourglass, the progress window shown, every other top-level window disabled (so no
// window can start a second command or switch the database while it runs); all of it restored when the
// frame ends, also by an exception. The progress window itself stays enabled, so Esc reaches it.
class LongWork {
public:
    explicit LongWork(TWaitForm* wait);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

private:
    TWaitForm* m_wait;
    std::vector<QPointer<QWidget>> m_disabled;
};

} // namespace widgets
