#pragma once

#include "taskdb/DataModule.h"
#include "taskdb/SafeFile.h"
#include "taskdb/SolverGlue.h"
#include "taskdb/TableRules.h"
#include "taskdb/TaskEvents.h"
#include "ui/ProgramUi.h"
#include "widgets/TWaitForm.h"

#include <QString>
#include <functional>
#include <memory>

namespace ui {

class HelpViewer;
class TAboutForm;
class TAcknoForm;
class TNameForm;
class TOptForm;
class TTasksForm;
class TTuneForm;
class TDistrForm;
class TSolutForm;
class TCntForm;
class TBoxForm;

// The program's objects in their start-up order: the text tables, the work folder and its write check,
// the settings file, the database locations, the task page, the data module's tables, the progress window;
// once the tables and the work folder are ours, what a save or an export stopped by a crash left is cleared
// up.
// The windows of later issues are created after the task page and before the tables open.
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs the start-up. False when the program must end (the user has been told why).
    bool start();

    taskdb::TDMForm& dm() { return *m_dm; }
    ProgramUi& programUi() { return m_ui; }
    taskdb::TaskEvents& events() { return *m_events; }
    taskdb::SolverGlue& glue() { return *m_glue; }
    widgets::TWaitForm& waitForm() { return *m_wait; }
    TTasksForm* tasksForm() { return m_tasks.get(); }
    TNameForm* nameForm() { return m_name.get(); }
    TAboutForm* aboutForm() { return m_about.get(); }
    TAcknoForm* acknoForm() { return m_ackno.get(); }
    HelpViewer* helpViewer() { return m_help.get(); }
    TOptForm* optForm() { return m_opt.get(); }
    TTuneForm* tuneForm() { return m_tune.get(); }
    TDistrForm* distrForm() { return m_distr.get(); }
    TSolutForm* solutForm() { return m_solut.get(); }
    TCntForm* cntForm() { return m_cnt.get(); }
    TBoxForm* boxForm() { return m_box.get(); }

private:
    bool checkFolders();
    void createWindows();
    void createPresentationWindows();
    void createDialogs();

    ProgramUi m_ui;
    // Taken once the start holds the database; the clearing-up at start runs only when it was.
    std::unique_ptr<taskdb::FolderLock> m_workFolderHold;
    std::unique_ptr<taskdb::TDMForm> m_dm;
    std::unique_ptr<taskdb::TaskEvents> m_events;
    std::unique_ptr<taskdb::TableRules> m_rules;
    std::unique_ptr<taskdb::SolverGlue> m_glue;
    std::unique_ptr<widgets::TWaitForm> m_wait;
    std::unique_ptr<TTasksForm> m_tasks;
    std::unique_ptr<HelpViewer> m_help;
    std::unique_ptr<TNameForm> m_name;
    std::unique_ptr<TAcknoForm> m_ackno;
    std::unique_ptr<TAboutForm> m_about;
    // Children of the task page; the destructor deletes them before it.
    std::unique_ptr<TOptForm> m_opt;
    std::unique_ptr<TCntForm> m_cnt;
    std::unique_ptr<TBoxForm> m_box;
    std::unique_ptr<TTuneForm> m_tune;
    std::unique_ptr<TDistrForm> m_distr;
    std::unique_ptr<TSolutForm> m_solut;
};

} // namespace ui
