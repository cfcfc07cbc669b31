#pragma once

// The common Open and Save As dialogs over the machine, in the layout of
// their time: the file name field over the files of the current directory,
// the directory's path over its folders, the file types and the machine's
// drives ("C: TIDEWELL"). Everything in it is in DOS form, and what it
// hands back are DOS paths; a name on no drive of the machine is refused
// and the dialog stays open.

#include "shell/windows/file_dialog.h"
#include "shell/windows/resource_dialog.h"
#include "store/file_selection.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace shell {

class DosFileDialog : public ResourceDialog {
    Q_OBJECT
public:
    DosFileDialog(QWidget* owner, const FileDialogSpec& spec);

    // The DOS paths chosen with OK.
    const std::vector<std::string>& chosen() const { return chosen_; }
    // The directory shown, in DOS form.
    const std::string& directory() const { return directory_; }

private:
    struct FileType {
        QString text;
        std::vector<std::string> patterns;
    };

    void changeDirectory(const std::string& directory);
    void showFiles();
    void fileSelectionChanged();
    void typeChosen(int index);
    void onOk();
    QString patternText() const;
    std::string typedBytes() const;

    FileDialogSpec spec_;
    std::vector<FileType> types_;
    std::vector<store::DriveItem> driveItems_;
    std::vector<store::DirectoryItem> directoryItems_;
    std::string directory_;
    std::vector<std::string> patterns_;
    std::vector<std::string> chosen_;
    std::map<QString, std::string> listed_;  // shown name -> its bytes
    QLineEdit* name_ = nullptr;
    QListWidget* files_ = nullptr;
    QListWidget* directories_ = nullptr;
    QLabel* current_ = nullptr;
    QComboBox* typeBox_ = nullptr;
    QComboBox* driveBox_ = nullptr;
};

}  // namespace shell
