// tidewl: the main program. Without a command it shows its window on the
// chosen machine; the commands of the command line come with the engines.

#include "shell/command_line.h"
#include "shell/startup.h"

#include "platform/machine.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QString describeMachine(const platform::Machine& machine)
{
    QString text = QString("Machine: %1\n\nDrives:\n").arg(QString::fromStdString(machine.folder().string()));
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (machine.driveExists(letter))
            text += QString("  %1:  %2\n").arg(letter).arg(QString::fromStdString(machine.driveRoot(letter).string()));
    text += QString("\nWindows directory: %1\n").arg(QString::fromStdString(machine.windowsDirectory()));
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    shell::StartupOptions options;
    std::string error;
    if (!shell::parseStartupOptions(arguments, options, &error)) {
        std::fprintf(stderr, "tidewl: %s\n\n%s", error.c_str(), shell::kUsage);
        return shell::ExitUsage;
    }
    if (!options.arguments.empty())
        return shell::RunCommandLine(options);
    std::optional<platform::Machine> machine = shell::prepareMachine(options, &error);
    if (!machine) {
        std::fprintf(stderr, "tidewl: %s\n", error.c_str());
        return shell::ExitCouldNotRun;
    }
    shell::activateMachine(*machine, options);

    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Tidewell V1.5c");
    auto* label = new QLabel(describeMachine(*machine));
    label->setMargin(12);
    window.setCentralWidget(label);
    window.show();
    return application.exec();
}
