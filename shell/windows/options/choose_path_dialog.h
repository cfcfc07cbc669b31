#pragma once

// "Choose Path" (CHOOSE_PATH): the subdirectories of the current path and
// the drives of the machine as [..], [name] and [-c-]; a double click goes
// up, into a directory or onto a drive. OK hands back the path, which
// always ends with a backslash.

#include "shell/windows/resource_dialog.h"

#include <string>

namespace shell {

class ChoosePathDialog : public ResourceDialog {
    Q_OBJECT
public:
    ChoosePathDialog(QWidget* parent, const std::string& start);

    const std::string& path() const { return path_; }

private:
    void showPath();
    void entryChosen(const QString& text);

    std::string path_;
};

}  // namespace shell
