#include "widgets/DialogUi.h"

#include "lang/Texts.h"
#include "taskdb/Dataset.h"
#include "widgets/Guard.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"
#include "widgets/TWaitForm.h"

#include <QLabel>
#include <QProgressBar>

namespace widgets {

DialogUi::DialogUi() = default;
DialogUi::~DialogUi() = default;

// The data module's messages stand over the window the user works in (a library, the settings window),
// the task page only when none other is up.
taskdb::Answer DialogUi::ask(const taskdb::Message& message) { return messageBox(message, messageOwner(m_parent)); }

bool DialogUi::warningsOn() const { return userSwitches().warnings; }

void DialogUi::beginLongWork(int captionIndex)
{
    if (m_depth++ > 0)
        return;
    // Index 0: the work writes its own phase texts.
    if (m_wait && captionIndex > 0)
        m_wait->ProgLab->setText(lang::CapText(captionIndex));
    if (m_wait)
        m_wait->ProgBar->setValue(0);
    m_work = std::make_unique<LongWork>(m_wait);
}

void DialogUi::setProgress(int percent)
{
    if (!m_wait)
        return;
    m_wait->setOuterPosition(percent);
    m_wait->ProgBar->repaint();
}

void DialogUi::endLongWork()
{
    if (m_depth == 0 || m_depth-- > 1)
        return;
    // Still counted as going on while the frame lets the last events through: a close asked for then
    // must wait until the work has returned.
    ++m_depth;
    m_work.reset();
    --m_depth;
}

void reportRefusal(const taskdb::Dataset& dataset, QWidget* parent)
{
    const QString reason = dataset.lastError();
    if (!reason.isEmpty())
        messageBox(taskdb::MsgType::Error, taskdb::Buttons::Ok, reason, 0, parent);
}

bool postIfModified(taskdb::Dataset& dataset, QWidget* parent)
{
    if (!dataset.isEditing() || !dataset.isModified())
        return true;
    if (dataset.post())
        return true;
    reportRefusal(dataset, parent);
    return false;
}

} // namespace widgets
