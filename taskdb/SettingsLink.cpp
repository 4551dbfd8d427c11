#include "taskdb/SettingsLink.h"

#include "taskdb/DataModule.h"

namespace taskdb {

void applySettings(const ProgramSettings& settings, TDMForm& dm) { dm.Settings = settings; }

void collectSettings(const TDMForm& dm, ProgramSettings& settings)
{
    settings = dm.Settings;
    settings.SavedTaskID = dm.tasks.isOpen() && !dm.tasks.isEmpty() ? dm.tasks.asInt("TaskID") : 0;
}

CloseSave saveSettingsAtClose(TDMForm& dm, const QString& folder, QString* errorString)
{
    if (dm.CurrDB != 0)
        return CloseSave::NotHome;
    collectSettings(dm, dm.Settings);
    return SaveIni(folder, dm.Settings, errorString) ? CloseSave::Saved : CloseSave::Failed;
}

} // namespace taskdb
