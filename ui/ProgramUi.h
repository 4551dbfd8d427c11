#pragma once

#include "widgets/DialogUi.h"

#include <functional>

namespace ui {

class TTasksForm;

// What the data module asks of the windows: message boxes and long work through the widget kit, the task
// page's states and totals from the task page. The windows of later issues connect the rest here.
class ProgramUi : public widgets::DialogUi {
public:
    void setTasksForm(TTasksForm* form) { m_tasks = form; }

    void CurrSolutState() override;
    void showTotals(const taskdb::TaskTotals& totals) override;
    void UpdatePositTT() override;
    bool mainWindowInteractive() const override;
    void ShowOptSettings() override
    {
        if (onShowOptSettings)
            onShowOptSettings();
    }
    void CurrOptSetColors() override
    {
        if (onCurrOptSetColors)
            onCurrOptSetColors();
    }
    void NormalTracks(bool all) override
    {
        if (onNormalTracks)
            onNormalTracks(all);
    }
    void libraryInsertStarted(bool containers) override
    {
        if (onLibraryInsertStarted)
            onLibraryInsertStarted(containers);
    }
    QString settingCaption(taskdb::OptRow row) const override
    {
        return onSettingCaption ? onSettingCaption(row) : DialogUi::settingCaption(row);
    }

    // Hooks of the settings page, the view-point window and the libraries.
    std::function<void()> onShowOptSettings;
    std::function<void()> onCurrOptSetColors;
    std::function<void(bool)> onNormalTracks;
    std::function<void(bool)> onLibraryInsertStarted;
    std::function<QString(taskdb::OptRow)> onSettingCaption;
    // The task chooser is visible (task rows are then deleted without a question).
    std::function<bool()> taskChooserVisible;

private:
    TTasksForm* m_tasks = nullptr;
};

} // namespace ui
