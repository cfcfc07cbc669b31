// tidewl: the main program. Without a command it shows its window on the
// chosen machine; the commands of the command line come with the engines.

#include "shell/startup.h"

#include "platform/machine.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "Usage: tidewl [--machine DIR] [--program-dir DOSPATH]\n"
    "\n"
    "Tidewell makes software installations reversible: it freezes the state\n"
    "of a Windows 3.x machine, analyzes what an installation changed and\n"
    "uninstalls it change by change.\n"
    "\n"
    "  --machine DIR          the machine folder (a Wine prefix layout:\n"
    "                         DIR/dosdevices/c: links to drive C:); default\n"
    "                         $WINEPREFIX, else the demo machine, created on\n"
    "                         first use\n"
    "  --program-dir DOSPATH  the program directory on that machine\n"
    "                         (default C:\\TIDEWL\\)\n"
    "  --help                 this text\n";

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
        std::fprintf(stderr, "tidewl: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    for (const std::string& argument : options.arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (!options.arguments.empty()) {
        std::fprintf(stderr, "tidewl: unknown command: %s\n\n%s", options.arguments.front().c_str(), kUsage);
        return 2;
    }
    std::optional<platform::Machine> machine = shell::prepareMachine(options, &error);
    if (!machine) {
        std::fprintf(stderr, "tidewl: %s\n", error.c_str());
        return 3;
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
