/*
 * Opens the file dialog for its callers and ties loading and saving of the options to it.
 * ChooseFile goes through ChooseFiles, and both report a cancel as an empty result. LoadOptionsAs
 * and SaveOptionsAs share the options session, which keeps the directory to start in next time and
 * the flags that decide whether quitting asks for a save.
 */
#include "shell/windows/file_dialog.h"

#include "common/error_text.h"
#include "common/user_interface.h"
#include "shell/windows/dos_file_dialog.h"
#include "store/compare_state_list.h"
#include "store/program_options.h"

namespace shell {

namespace {

// "Options *.INI" with *.INI, "All files *.*" with every file.
constexpr const char* kOptionsFilters = "Options *.INI (*.INI);;All files *.* (*)";

}  // namespace

// "C:\WORK\A.INI" gives "C:\WORK" and "C:\A.INI" gives "C:". A name without a backslash gives an
// empty string.
std::string DirectoryOf(const std::string& dosPath)
{
    size_t cut = dosPath.find_last_of('\\');
    return cut == std::string::npos ? std::string() : dosPath.substr(0, cut);
}

std::vector<std::string> ChooseFiles(QWidget* owner, const FileDialogSpec& spec)
{
    DosFileDialog dialog(owner, spec);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosen();
}

std::optional<std::string> ChooseFile(QWidget* owner, const FileDialogSpec& spec)
{
    // The spec is copied so that several can be turned off whatever the caller set; a single path
    // is expected back.
    FileDialogSpec one = spec;
    one.several = false;
    std::vector<std::string> chosen = ChooseFiles(owner, one);
    if (chosen.empty())
        return std::nullopt;
    return chosen.front();
}

bool LoadOptionsAs(QWidget* owner, store::CompareStateList& list)
{
    store::OptionsSession& session = store::optionsSession();
    std::optional<std::string> file =
        ChooseFile(owner, {"Load Options", kOptionsFilters, session.loadDirectory,
                           "TideWL.INI", "INI", false});
    if (!file)
        return false;
    // The options now match a file, so the freeze options no longer count as changed.
    store::ReadOptions(*file, list);
    session.freezeOptionsChanged = false;
    session.loadDirectory = DirectoryOf(*file);
    return true;
}

bool SaveOptionsAs(QWidget* owner, const store::CompareStateList& list)
{
    store::OptionsSession& session = store::optionsSession();
    std::optional<std::string> file =
        ChooseFile(owner, {"Save Options", kOptionsFilters, session.saveDirectory,
                           "TideWL.INI", "INI", true});
    if (!file)
        return false;
    // WriteOptions returns 0 on success, otherwise an error number that ErrorText turns into
    // words.
    if (int error = store::WriteOptions(*file, list)) {
        // The options stay changed, so that quitting asks again.
        common::ShowError("The options could not be saved to " + *file + " - " + common::ErrorText(error));
        return false;
    }
    // The directory is remembered and the flags are cleared only after the file was written.
    session.saveDirectory = DirectoryOf(*file);
    session.freezeOptionsChanged = false;
    session.printOptionsChanged = false;
    return true;
}

}  // namespace shell
