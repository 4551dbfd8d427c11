#include "ui/Program.h"

#include "lang/Texts.h"
#include "present/ReportRenderer.h"
#include "taskdb/Exchange.h"
#include "taskdb/SettingsLink.h"
#include "taskdb/WorkFolder.h"
#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TOptForm.h"
#include "ui/TTasksForm.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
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
    // Windows first: they watch the data module's views. The task page is the parent of the others.
    m_box.reset();
    m_cnt.reset();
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
    widgets::HintFilter::install();
    m_wait = std::make_unique<widgets::TWaitForm>();
    m_ui.setWaitForm(m_wait.get());
    m_events = std::make_unique<taskdb::TaskEvents>(*m_dm, m_ui);
    m_rules = std::make_unique<taskdb::TableRules>(*m_dm, m_ui, *m_events);
    m_glue = std::make_unique<taskdb::SolverGlue>(*m_dm, m_ui);
    m_glue->setTaskEvents(m_events.get());
    m_glue->setProgress(m_wait.get());
    m_events->setLoadTop([this](int contNo) { return loadTop(m_glue->ResultPlan(), contNo); });
    m_tasks = std::make_unique<TTasksForm>(*m_dm, *m_events, *m_glue, m_ui, *m_wait);
    m_ui.setTasksForm(m_tasks.get());
    m_ui.setDialogParent(m_tasks.get());
    createLibraryAndSettingsWindows();
}

void Program::createLibraryAndSettingsWindows()
{
    TTasksForm* page = m_tasks.get();
    m_opt = std::make_unique<TOptForm>(*m_dm, *m_events, m_ui, page);
    m_ui.onShowOptSettings = [this] { m_opt->ShowOptSettings(); };
    m_ui.onCurrOptSetColors = [this] { m_opt->CurrOptSetColors(); };
    QObject::connect(page, &TTasksForm::settingsRequested, m_opt.get(), [this] {
        m_opt->show();
        m_opt->raise();
        m_opt->activateWindow();
    });
    QObject::connect(page, &TTasksForm::closingSettings, m_opt.get(), &QWidget::close);
    QObject::connect(m_opt.get(), &TOptForm::databaseSwitched, page, [page](int db) {
        const taskdb::ExchangeControls c = taskdb::ExchControls(db, true);
        page->ExchLabel->setText(lang::CapText(c.labelCaption));
        page->ExchLabel->setVisible(c.labelVisible);
    });
    m_cnt = std::make_unique<TCntForm>(*m_dm, *m_events, m_ui, page);
    m_box = std::make_unique<TBoxForm>(*m_dm, *m_events, m_ui, page);
    QObject::connect(page, &TTasksForm::containerLibraryRequested, m_cnt.get(), [this] { m_cnt->exec(); });
    QObject::connect(page, &TTasksForm::boxLibraryRequested, m_box.get(), [this] { m_box->exec(); });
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
    // PDF output needs no printer, so only a broken print system refuses printing.
    m_dm->NoPrinter = !present::printingAvailable();
    return true;
}

} // namespace ui
