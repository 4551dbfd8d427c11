#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QCloseEvent;
class QTimer;
class QWidget;

namespace widgets {
class DialogUi;
class TWaitForm;
} // namespace widgets

namespace ui {

// How the task page, and with it the program, ends while work may be going on. A close while a run or other long
// work goes on stops the run as Esc stops it, and the page closes once the work and every message about its
// result are done. A termination request (log-out, kill) closes as well every popup menu and modal window over
// the page as Esc would, and ends the program once the page has closed the normal way.
class ShutdownSequence : public QObject {
    Q_OBJECT
public:
    // closePage is the page's own close handler: it runs once, when the page really closes.
    ShutdownSequence(QWidget& page, widgets::DialogUi& ui, widgets::TWaitForm& wait, std::function<void()> closePage);

    // Held while the Solve command runs: a close waits until the command has handled its result as well.
    class Command {
    public:
        explicit Command(ShutdownSequence& sequence)
            : m_sequence(sequence)
        {
            ++m_sequence.m_commandDepth;
        }
        ~Command() { --m_sequence.m_commandDepth; }
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        ShutdownSequence& m_sequence;
    };

    // The page's close event: ignored while work runs (the close then follows the work), else the page's close
    // handler runs, once, and the event is accepted.
    void closeEvent(QCloseEvent* event);
    // The page's close handler has run.
    bool closed() const { return m_closed; }
    // A request from outside to end the program.
    void terminate();
    // Closes the popup menu or modal window on top, as Esc would; a window that refuses Esc (a question without a
    // cancel button, an editor holding a row it cannot store) is closed without an answer on the next tries.
    // False when none is up (the progress window does not count: a run ends through its Esc flag).
    bool dismissTopWindow();

private:
    // A run or other long work is going on, or the Solve command has yet to handle its result.
    bool workRunning() const;
    void closeAfterWork();
    // Work runs or a modal window (a message about the work's result, say) is up: the close waits for both.
    bool stillBusy();
    // One tick of the timer while a close waits: once nothing is in the way, the page closes.
    void closeStep();
    // One tick while terminating: the window on top is dismissed, else once nothing is in the way the page closes
    // and the program ends.
    void terminationStep();

    QWidget& m_page;
    widgets::DialogUi& m_ui;
    widgets::TWaitForm& m_wait;
    std::function<void()> m_closePage;
    QTimer* m_timer;
    int m_commandDepth = 0;
    bool m_closed = false;
    bool m_terminating = false;
    // Guarded: a window gone since may leave its address to a new one, which is no second try.
    QPointer<QWidget> m_lastDismissed;
    int m_dismissTries = 0;
};

} // namespace ui
