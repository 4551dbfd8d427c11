#include "ui/Program.h"

#include "lang/Texts.h"
#include "present/ReportRenderer.h"
#include "present/SolutionExport.h"
#include "taskdb/Exchange.h"
#include "taskdb/SettingsLink.h"
#include "taskdb/WorkFolder.h"
#include "ui/HelpViewer.h"
#include "ui/Recaption.h"
#include "ui/TAboutForm.h"
#include "ui/TAcknoForm.h"
#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TDistrForm.h"
#include "ui/TNameForm.h"
#include "ui/TOptForm.h"
#include "ui/TSolutForm.h"
#include "ui/TTasksForm.h"
#include "ui/TTuneForm.h"
#include "widgets/AltLetters.h"
#include "widgets/DataControls.h"
#include "widgets/EnterKey.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace ui {

using taskdb::Buttons;
using taskdb::MsgType;

namespace {

    constexpr int kMsgIniRead = 19;

    // The height of the load in each container of the solver's result plan, for the gross volumes.
    int loadTop(const solver::LoadPlan& plan, int contNo)
    {
        int top = 0;
        for (int n = 1; n <= solver::MaxBoxUnits; ++n) {
            if (plan.ContNo[size_t(n)] == contNo)
                top = std::max(top, plan.PosZ[size_t(n)] + plan.PosHh[size_t(n)]);
        }
        return top;
    }

} // namespace

Program::Program()
    : m_dm(std::make_unique<taskdb::TDMForm>())
{
}

Program::~Program()
{
    // Windows first: they watch the data module's views. The task page is the parent of several of them,
    // so they go before it.
    widgets::setHelpHandler({});
    m_ui.taskChooserVisible = nullptr;
    m_about.reset();
    m_ackno.reset();
    m_name.reset();
    m_help.reset();
    m_cnt.reset();
    m_box.reset();
    m_ui.onShowOptSettings = nullptr;
    m_ui.onCurrOptSetColors = nullptr;
    m_ui.onSettingCaption = nullptr;
    m_solut.reset();
    m_distr.reset();
    m_tune.reset();
    m_opt.reset();
    m_tasks.reset();
    m_wait.reset();
    m_glue.reset();
    m_rules.reset();
    m_events.reset();
    m_dm.reset();
}

bool Program::checkFolders()
{
    QString error;
    if (!taskdb::ensureWorkFolder(&error)) {
        widgets::messageBox(MsgType::Warning, Buttons::Ok, error);
        return false;
    }
    const QString folder = taskdb::workFolder();
    QString warning;
    if (!taskdb::CheckProgramFolderWR(folder, &warning)) {
        widgets::messageBox(MsgType::Warning, Buttons::Ok, warning);
        return false;
    }
    // First start: the settings file and the three databases are laid out as an installer would have left
    // them, so a fresh machine starts without a warning.
    const bool firstStart = !QFile::exists(taskdb::aliasFilePath());
    if (firstStart && !QFile::exists(taskdb::settingsFilePath(folder)))
        taskdb::SaveIni(folder, taskdb::ProgramSettings {});
    const taskdb::IniReadResult read = taskdb::LoadIni(folder, m_dm->Settings);
    lang::SetLanguage(false, m_dm->Language);
    if (read.needsWarning())
        widgets::messageBox(MsgType::Warning, Buttons::Ok, widgets::msgText(kMsgIniRead));
    if (!taskdb::prepareDatabaseLocations(&error)) {
        widgets::messageBox(MsgType::Warning, Buttons::Ok, error);
        return false;
    }
    const QStringList missing = taskdb::missingDatabaseLocations();
    for (const QString& message : missing)
        widgets::messageBox(MsgType::Plain, Buttons::Ok, message);
    return missing.isEmpty();
}

void Program::createWindows()
{
    widgets::HelpFilter::install();
    widgets::AltLetterFilter::install();
    widgets::EnterKeyFilter::install();
    widgets::HintFilter::install();
    m_wait = std::make_unique<widgets::TWaitForm>();
    m_ui.setWaitForm(m_wait.get());
    recaption::addWindow(QStringLiteral("TWaitForm"), m_wait.get());
    m_events = std::make_unique<taskdb::TaskEvents>(*m_dm, m_ui);
    m_rules = std::make_unique<taskdb::TableRules>(*m_dm, m_ui, *m_events);
    m_glue = std::make_unique<taskdb::SolverGlue>(*m_dm, m_ui);
    m_glue->setTaskEvents(m_events.get());
    m_glue->setProgress(m_wait.get());
    m_events->setLoadTop([this](int contNo) { return loadTop(m_glue->ResultPlan(), contNo); });
    m_tasks = std::make_unique<TTasksForm>(*m_dm, *m_events, *m_glue, m_ui, *m_wait);
    m_ui.setTasksForm(m_tasks.get());
    m_ui.setDialogParent(m_tasks.get());

    TTasksForm* tasks = m_tasks.get();
    m_opt = std::make_unique<TOptForm>(*m_dm, *m_events, m_ui, tasks);
    m_opt->firstShowTop = [tasks] { return tasks->BoxesNavigator->mapToGlobal(QPoint(0, 0)).y(); };
    m_ui.onShowOptSettings = [this] { m_opt->ShowOptSettings(); };
    m_ui.onCurrOptSetColors = [this] { m_opt->CurrOptSetColors(); };
    m_ui.onSettingCaption = [this](taskdb::OptRow row) { return m_opt->settingCaption(row); };
    QObject::connect(tasks, &TTasksForm::settingsRequested, m_opt.get(), [this] {
        // Modeless: brought to the front when it is up already.
        if (m_opt->isVisible()) {
            m_opt->raise();
            m_opt->activateWindow();
        } else {
            m_opt->show();
        }
    });
    QObject::connect(tasks, &TTasksForm::closingSettings, m_opt.get(), [this] {
        if (m_opt->isVisible())
            m_opt->close();
    });
    QObject::connect(m_opt.get(), &TOptForm::databaseSwitched, tasks, [tasks](int) { tasks->ShowActiveDatabase(); });
    m_cnt = std::make_unique<TCntForm>(*m_dm, *m_events, m_ui, tasks);
    m_box = std::make_unique<TBoxForm>(*m_dm, *m_events, m_ui, tasks);
    m_cnt->placementAnchor = tasks->BoxesButton;
    m_box->placementAnchor = tasks->BoxesGrid;
    QObject::connect(tasks, &TTasksForm::containerLibraryRequested, m_cnt.get(), [this] { m_cnt->exec(); });
    QObject::connect(tasks, &TTasksForm::boxLibraryRequested, m_box.get(), [this] { m_box->exec(); });

    createPresentationWindows();
}

void Program::createPresentationWindows()
{
    // The view-point window comes before the data module's tables open (their scrolling resets its tracks);
    // the picture window attaches to it only once it is whole, so no track change draws before.
    m_tune = std::make_unique<TTuneForm>(*m_dm);
    m_ui.onNormalTracks = [this](bool all) { m_tune->NormalTracks(all); };
    m_distr = std::make_unique<TDistrForm>(*m_dm, *m_glue, *m_tune);
    m_tune->setPicture(m_distr.get());
    m_solut = std::make_unique<TSolutForm>(*m_dm, *m_tasks, *m_distr);
    QObject::connect(m_tasks.get(), &TTasksForm::solutionRequested, m_solut.get(), &TSolutForm::ShowModal);
    QObject::connect(m_tasks.get(), &TTasksForm::pictureRequested, m_distr.get(), &TDistrForm::ShowModal);
    // The look of the picture is kept for the next start.
    QObject::connect(m_tasks.get(), &TTasksForm::closingSettings, m_tune.get(),
        [this] { m_dm->Settings.ViewSettings = m_tune->viewSettings(); });
}

void Program::createDialogs()
{
    m_help = std::make_unique<HelpViewer>();
    widgets::setHelpHandler([help = m_help.get()](int context) { help->showContext(context); });
    QObject::connect(m_tasks.get(), &TTasksForm::closing, m_help.get(), &QWidget::close);
    m_name = std::make_unique<TNameForm>(*m_dm, *m_events, m_ui, m_tasks.get());
    m_ui.taskChooserVisible = [name = m_name.get()] { return name->isVisible(); };
    m_ackno = std::make_unique<TAcknoForm>();
    // The about box comes last: it starts both switches on.
    m_about = std::make_unique<TAboutForm>();
    QObject::connect(m_tasks.get(), &TTasksForm::taskChooserRequested, m_name.get(), &TNameForm::showAt);
    QObject::connect(m_tasks.get(), &TTasksForm::aboutRequested, m_about.get(),
        [about = m_about.get(), tasks = m_tasks.get()] { about->showCentred(tasks); });
    QObject::connect(m_tasks.get(), &TTasksForm::acknowledgementsRequested, m_ackno.get(), &TAcknoForm::showCentred);
}

bool Program::start()
{
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    lang::SetLanguage(false, lang::English);
    if (!checkFolders())
        return false;
    createWindows();
    QString message;
    if (!m_dm->DataModuleCreate(&message)) {
        widgets::messageBox(MsgType::Plain, Buttons::Ok, message);
        return false;
    }
    // Only now, holding the database, and only while no other copy runs: a copy that loses the database, or
    // starts while another is at work in the Export or Import database, must not clear away what that copy is
    // saving or exporting at this moment. A save or an export stopped by a crash is finished or undone here.
    m_workFolderHold = taskdb::holdWorkFolder();
    if (m_workFolderHold->held()) {
        taskdb::removeStartLeftovers();
        present::removeExportLeftovers();
    }
    // PDF output needs no printer, so only a broken print system refuses printing.
    m_dm->NoPrinter = !present::printingAvailable();
    createDialogs();
    return true;
}

} // namespace ui
