/*
 * Keeps the interface usable across failures and long work. guarded() records the enabled state of
 * every top-level window and the current override cursor, then runs the handler. On any exception
 * it puts both back, runs the undo step and shows the error. LongWork is a scoped frame: its
 * constructor shows the progress window, pushes the wait cursor and disables the other windows,
 * and its destructor re-enables exactly those windows, pops its cursor and hides the progress
 * window.
 */
#include "widgets/Guard.h"

#include "widgets/MessageBox.h"
#include "widgets/TWaitForm.h"

#include <QApplication>
#include <QProgressBar>
#include <exception>

namespace widgets {

namespace {

    void clearOverrideCursors()
    {
        // Empties the whole override cursor stack, since a failed handler may have pushed any
        // number of cursors without popping them.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

} // namespace

bool guarded(const std::function<void()>& handler, const std::function<void()>& undo, QWidget* parent)
{
    // QPointer lets a window destroyed during the handler drop out instead of dangling.
    std::vector<std::pair<QPointer<QWidget>, bool>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.emplace_back(w, w->isEnabled());
    const QCursor* cursor = QApplication::overrideCursor();
    // Only the topmost cursor is kept, so after a failure a stack of several collapses to this one
    // entry.
    const QCursor saved = cursor ? *cursor : QCursor();
    const bool hadCursor = cursor != nullptr;

    QString what;
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        what = QString::fromLocal8Bit(e.what());
    } catch (...) {
        what = QStringLiteral("Unknown error");
    }
    // Restore first, so the message box is usable and nothing stays grey behind it.
    clearOverrideCursors();
    if (hadCursor)
        QApplication::setOverrideCursor(saved);
    for (auto& [w, enabled] : windows) {
        if (w)
            w->setEnabled(enabled);
    }
    if (undo) {
        try {
            undo();
        } catch (...) {
        }
    }
    messageBox(taskdb::MsgType::Error, taskdb::Buttons::Ok, what, 0, parent);
    return false;
}

LongWork::LongWork(TWaitForm* wait)
    : m_wait(wait)
{
    if (m_wait) {
        m_wait->show();
        m_wait->QWidget::repaint();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the shown progress window and the wait cursor reach the screen before the work holds up
    // the event loop.
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Only windows enabled now are recorded, so the destructor enables none that were disabled
        // before the work began.
        if (w != m_wait && w->isEnabled() && !w->inherits("QMenu")) {
            w->setEnabled(false);
            m_disabled.emplace_back(w);
        }
    }
}

LongWork::~LongWork()
{
    // Pending events run while the windows are still disabled, so input queued during the work
    // finds them disabled.
    QApplication::processEvents();
    for (auto& w : m_disabled) {
        if (w)
            w->setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
    if (m_wait) {
        m_wait->hide();
        m_wait->ProgBar->setValue(0);
    }
}

} // namespace widgets
