#pragma once

#include "taskdb/SettingsFile.h"

#include <QString>

namespace taskdb {

class TDMForm;

// The data module owns the settings record (TDMForm::Settings). applySettings takes a loaded record over
// whole; collectSettings copies the record out with the current task as the one to reopen (0 without one).
// The language goes to the language layer as well and is saved from there, so that a language chosen
// at run time is kept.
void applySettings(const ProgramSettings& settings, TDMForm& dm);
void collectSettings(const TDMForm& dm, ProgramSettings& settings);

enum class CloseSave {
    Saved,
    NotHome, // the file belongs to the Home database: a run that ends elsewhere leaves it as it was
    Failed, // the caller shows "IniFile write error" (message 20) and goes on closing
};

// The settings file at the close of the main window: sets the task to reopen in the data module's record
// and writes the file of the work folder, only while the Home database is the active one.
CloseSave saveSettingsAtClose(TDMForm& dm, const QString& folder, QString* errorString = nullptr);

} // namespace taskdb
