#pragma once

#include "taskdb/SettingsFile.h"

#include <QString>

namespace taskdb {

class TDMForm;

// The settings file's values that live in the data module: the task to reopen, the volume exponent, the
// customization, the language and the optimizer settings. The rest of the file (view positions, stacking
// switches, import options) belongs to the windows, which keep it in the same record. The language is
// also handed to the language layer, and saved from there, so that a language chosen at run time is kept.
void applySettings(const ProgramSettings& settings, TDMForm& dm);
// The data module's part of the file: the current task is the one to reopen (0 without one).
void collectSettings(const TDMForm& dm, ProgramSettings& settings);

enum class CloseSave {
    Saved,
    NotHome, // the file belongs to the Home database: a run that ends elsewhere leaves it as it was
    Failed, // the caller shows "IniFile write error" (message 20) and goes on closing
};

// The settings file at the close of the main window: collects the data module's part into settings and
// writes the file of the work folder, only while the Home database is the active one.
CloseSave saveSettingsAtClose(
    const TDMForm& dm, ProgramSettings& settings, const QString& folder, QString* errorString = nullptr);

} // namespace taskdb
