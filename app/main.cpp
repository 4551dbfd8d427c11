#include "app/TSplashForm.h"
#include "ui/Program.h"
#include "ui/TTasksForm.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = { -1, -1 };

// A termination request (log-out, kill) closes the main window as the user would, whatever windows are
// open over it, so the pending edits are posted and the settings saved; the handler itself only wakes the
// event loop.
void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}

void closeOnTermination(ui::TTasksForm* mainWindow)
{
    // Close-on-exec: a program started from here must not inherit the two ends.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [mainWindow] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[1], &byte, 1);
        mainWindow->terminate();
    });
    struct sigaction action { };
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    // The desktop entry kelvaro.desktop names the program to the desktop; its icon is the windows' icon too.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvaro"));
    QIcon icon;
    for (const int size : { 16, 32, 48, 256 })
        icon.addFile(QStringLiteral(":/kelvaro/kelvaro-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    app::TSplashForm splash;
    splash.showNow();

    ui::Program program;
    if (!program.start())
        return 1;

    splash.close();
    closeOnTermination(program.tasksForm());
    program.tasksForm()->show();
    return application.exec();
}
