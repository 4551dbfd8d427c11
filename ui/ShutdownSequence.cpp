#include "ui/ShutdownSequence.h"

#include "widgets/DialogUi.h"
#include "widgets/Guard.h"
#include "widgets/TWaitForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace ui {

ShutdownSequence::ShutdownSequence(
    QWidget& page, widgets::DialogUi& ui, widgets::TWaitForm& wait, std::function<void()> closePage)
    : m_page(page)
    , m_ui(ui)
    , m_wait(wait)
    , m_closePage(std::move(closePage))
    , m_timer(new QTimer(this))
{
    // Why a poll: what the close waits for ends in different places that tell no one. The run lets events through
    // only at its progress points; the Solve command shows its messages about the result after the run; every
    // modal window runs its own nested event loop until the user (or this sequence) closes it. A timer fires in
    // each of those loops, so one check sees all of them end, and while terminating it closes the window on top
    // from inside the loop of that very window. Every 50 ms: the page closes without a delay one would notice,
    // and nothing is spent between the checks.
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_terminating)
            terminationStep();
        else
            closeStep();
    });
}

bool ShutdownSequence::workRunning() const { return m_commandDepth > 0 || m_ui.longWorkActive(); }

void ShutdownSequence::closeEvent(QCloseEvent* event)
{
    if (!m_closed && workRunning()) {
        event->ignore();
        closeAfterWork();
        return;
    }
    if (!m_closed) {
        m_closed = true;
        widgets::guarded([this] { m_closePage(); }, {}, &m_page);
    }
    event->accept();
}

void ShutdownSequence::terminate()
{
    m_terminating = true;
    closeAfterWork();
}

void ShutdownSequence::closeAfterWork()
{
    m_wait.setEscAbort(true);
    m_timer->start();
}

bool ShutdownSequence::stillBusy()
{
    if (!workRunning() && !QApplication::activeModalWidget())
        return false;
    // A run that starts only now clears the flag: it is set again until the work is over.
    if (m_ui.longWorkActive())
        m_wait.setEscAbort(true);
    return true;
}

void ShutdownSequence::closeStep()
{
    if (stillBusy())
        return;
    m_timer->stop();
    m_page.close();
}

void ShutdownSequence::terminationStep()
{
    if (dismissTopWindow() || stillBusy())
        return;
    // The messages of the close itself are answered as Esc answers them too: the timer runs on until the page is
    // closed.
    if (!m_closed)
        m_page.close();
    if (m_closed && !m_page.isVisible()) {
        m_timer->stop();
        QApplication::quit();
    }
}

bool ShutdownSequence::dismissTopWindow()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &m_wait)
        return false;
    m_dismissTries = modal == m_lastDismissed ? m_dismissTries + 1 : 0;
    m_lastDismissed = modal;
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (m_dismissTries == 0 || !dialog)
        modal->close();
    else
        dialog->done(QDialog::Rejected);
    return true;
}

} // namespace ui
