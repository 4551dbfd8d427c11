/*
 * Passes solution-state, totals and position updates to the task page once one is set, else drops
 * them; the main window counts as interactive unless the chooser shows or the page is hidden or
 * disabled.
 */
#include "ui/ProgramUi.h"

#include "ui/TTasksForm.h"

namespace ui {

void ProgramUi::CurrSolutState()
{
    if (m_tasks)
        m_tasks->CurrSolutState();
}

void ProgramUi::showTotals(const taskdb::TaskTotals& totals)
{
    if (m_tasks)
        m_tasks->showTotals(totals);
}

void ProgramUi::UpdatePositTT()
{
    if (m_tasks)
        m_tasks->UpdatePositTT();
}

bool ProgramUi::mainWindowInteractive() const
{
    if (taskChooserVisible && taskChooserVisible())
        return false;
    return !m_tasks || (m_tasks->isVisible() && m_tasks->isEnabled());
}

} // namespace ui
