#pragma once

#include "TaskPageFixture.h"
#include "ui/HelpViewer.h"
#include "ui/TAboutForm.h"
#include "ui/TAcknoForm.h"
#include "ui/TNameForm.h"

#include <QDir>
#include <QTest>

// The whole program with its dialogs and its help viewer reading the pages from the source tree, with a
// restart that keeps the work folder.
class DialogsTest : public TaskPageTest {
protected:
    void SetUp() override
    {
        TaskPageTest::SetUp();
        attach();
    }

    void TearDown() override
    {
        // Later tests begin in English, as a fresh start does.
        lang::SetLanguage(true, lang::English);
        TaskPageTest::TearDown();
    }

    void attach()
    {
        help = program->helpViewer();
        help->setPageFolder(QStringLiteral(KELVARO_HELP_DIR));
        chooser = program->nameForm();
        about = program->aboutForm();
        ackno = program->acknoForm();
    }

    // Closes the program as the user does (the settings are saved) and starts it again on the same folder;
    // the task page is shown, which applies the saved language.
    void restart()
    {
        form->close();
        program.reset();
        script->take();
        program = std::make_unique<ui::Program>();
        ASSERT_TRUE(program->start());
        dm = &program->dm();
        form = program->tasksForm();
        attach();
        form->show();
    }

    // Presses F1 on a control of a shown window; the page the viewer then shows, empty when it stayed shut.
    QString pressF1(QWidget* control)
    {
        help->close();
        QWidget* window = control->window();
        window->show();
        window->activateWindow();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
        return help->isVisible() ? help->currentPage() : QString();
    }

    // Saves a picture of a window when KELVARO_GRAB_DIR names a folder, for a look by eye.
    static void grab(QWidget* window, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KELVARO_GRAB_DIR");
        if (dir.isEmpty())
            return;
        window->show();
        // The task page at its start size, the dialogs at their own.
        if (qobject_cast<ui::TTasksForm*>(window))
            window->resize(780, 557);
        else if (qobject_cast<ui::TNameForm*>(window))
            window->resize(482, 290);
        else if (qobject_cast<ui::HelpViewer*>(window))
            window->resize(640, 560);
        else
            window->adjustSize();
        window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    ui::HelpViewer* help = nullptr;
    ui::TNameForm* chooser = nullptr;
    ui::TAboutForm* about = nullptr;
    ui::TAcknoForm* ackno = nullptr;
};
