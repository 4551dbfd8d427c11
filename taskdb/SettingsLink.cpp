#include "taskdb/SettingsLink.h"

#include "lang/Texts.h"
#include "taskdb/DataModule.h"

namespace taskdb {

void applySettings(const ProgramSettings& settings, TDMForm& dm)
{
    dm.SavedTaskID = settings.SavedTaskID;
    dm.VolMultPow = settings.VolMultPow;
    dm.Customize = settings.Customize;
    dm.Language = settings.Language;
    // The language layer holds the live value: the windows apply it at first show, a menu item changes it.
    lang::setLanguageValue(settings.Language);
    dm.ActiveOpt = settings.ActiveOpt;
    dm.TaskOptSet = settings.TaskOptSet;
}

void collectSettings(const TDMForm& dm, ProgramSettings& settings)
{
    settings.SavedTaskID = dm.tasks.isOpen() && !dm.tasks.isEmpty() ? dm.tasks.asInt("TaskID") : 0;
    settings.VolMultPow = dm.VolMultPow;
    settings.Customize = dm.Customize;
    settings.Language = lang::Language();
    settings.ActiveOpt = dm.ActiveOpt;
    settings.TaskOptSet = dm.TaskOptSet;
}

CloseSave saveSettingsAtClose(const TDMForm& dm, ProgramSettings& settings, const QString& folder, QString* errorString)
{
    if (dm.CurrDB != 0)
        return CloseSave::NotHome;
    collectSettings(dm, settings);
    return SaveIni(folder, settings, errorString) ? CloseSave::Saved : CloseSave::Failed;
}

} // namespace taskdb
