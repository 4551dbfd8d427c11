#pragma once

#include "taskdb/DataModuleUi.h"
#include "widgets/TWaitForm.h"

#include <QPointer>
#include <memory>

class QWidget;

namespace taskdb {
class Dataset;
}

namespace widgets {

class LongWork;

// The data module's questions as message boxes and its long work in the progress window: the one progress
// window serves both the data module's long work and the solver glue's progress. The window-specific
// calls (task page state, settings page, picture) stay with the windows, which derive from this.
class DialogUi : public taskdb::DataModuleUi {
public:
    DialogUi();
    ~DialogUi() override;

    void setWaitForm(TWaitForm* wait) { m_wait = wait; }
    TWaitForm* waitForm() const { return m_wait; }
    void setDialogParent(QWidget* parent) { m_parent = parent; }

    taskdb::Answer ask(const taskdb::Message& message) override;
    bool warningsOn() const override;
    void beginLongWork(int captionIndex) override;
    void setProgress(int percent) override;
    void endLongWork() override;
    // Long work is going on (from its begin to the end of its last step, the events it lets through
    // on its way out included).
    bool longWorkActive() const { return m_depth > 0; }

private:
    QPointer<TWaitForm> m_wait;
    QPointer<QWidget> m_parent;
    std::unique_ptr<LongWork> m_work;
    int m_depth = 0;
};

// Tells the user why the view refused a change or a post: the reason the view left in lastError(). A
// refusal by a table rule has shown its own message and left no reason, so nothing more is shown then.
void reportRefusal(const taskdb::Dataset& dataset, QWidget* parent = nullptr);
// Posts the view when it holds a modified row; a refusal is reported. False when the row is still pending.
bool postIfModified(taskdb::Dataset& dataset, QWidget* parent = nullptr);

} // namespace widgets
