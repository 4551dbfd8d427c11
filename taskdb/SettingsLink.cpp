#include "taskdb/SettingsLink.h"

#include "lang/Texts.h"
#include "taskdb/DataModule.h"

namespace taskdb {

void applySettings(const ProgramSettings& settings, TDMForm& dm)
{
    dm.Settings = settings;
    // The language layer holds the live value: the windows apply it at first show, a menu item changes it.
    lang::setLanguageValue(settings.Language);
}

void collectSettings(const TDMForm& dm, ProgramSettings& settings)
{
    settings = dm.Settings;
    settings.SavedTaskID = dm.tasks.isOpen() && !dm.tasks.isEmpty() ? dm.tasks.asInt("TaskID") : 0;
    settings.Language = lang::Language();
}

CloseSave saveSettingsAtClose(TDMForm& dm, const QString& folder, QString* errorString)
{
    if (dm.CurrDB != 0)
        return CloseSave::NotHome;
    collectSettings(dm, dm.Settings);
    return SaveIni(folder, dm.Settings, errorString) ? CloseSave::Saved : CloseSave::Failed;
}

} // namespace taskdb
