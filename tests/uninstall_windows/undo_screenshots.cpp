// Saves a PNG picture of each uninstall dialog, filled with the real
// changes of a scripted installation on the demo machine, into the folder
// given as the first argument (scripts/undo_screenshots.sh runs it).

#include "demo_changes.h"
#include "resources/classic_look.h"
#include "support/recording_user_interface.h"
#include "store/protocol_names.h"
#include "uninstall/windows/analysis_choice_dialog.h"
#include "uninstall/windows/drives_dialog.h"
#include "uninstall/windows/ini_files_dialog.h"
#include "uninstall/windows/ini_subject_dialog.h"
#include "uninstall/windows/ini_topics_dialog.h"
#include "uninstall/windows/saved_files_dialog.h"
#include "uninstall/windows/status_list_box.h"
#include "uninstall/windows/text_files_dialog.h"
#include "uninstall/windows/text_lines_dialog.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

using namespace undo_windows;

namespace {

// Returns the first row whose text matches exactly, case included. A text that is not listed gives
// 0, so the result can go straight to selectIndex, but a miss looks the same as a hit on the first
// row.
int RowOf(const StatusListBox* list, const std::string& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->GetItemText(i) == text)
            return i;
    return 0;
}

// Shows the dialog without a modal loop, writes it to name.png and hides it again; the caller
// still owns it. A picture that could not be written gives false, which ends up in the exit code
// of main.
bool Save(QWidget* dialog, const QDir& folder, const QString& name)
{
    // The result of the wait is dropped: if the window is not exposed in time, the picture is
    // taken anyway.
    dialog->show();
    (void)QTest::qWaitForWindowExposed(dialog);
    QApplication::processEvents();
    QString path = folder.filePath(name + ".png");
    bool saved = dialog->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    dialog->hide();
    return saved;
}

// Drive C: frozen with its file contents kept; a setup program overwrites
// one library of the system directory and deletes another: both can be
// restored.
bool SaveKeptContents(const QDir& folder)
{
    testing_support::TempMachine temp(testing_support::TempMachine::Layout::Demo);
    if (testing_support::RunTidewl(temp, {"list"}) != shell::ExitDone)
        return false;
    std::string options = temp.readC("TIDEWL/TIDEWL.INI");
    size_t crc = options.find("CRCCheck=+\r\n");
    if (crc == std::string::npos)
        return false;
    // The text searched for is 12 characters long, ten for CRCCheck=+ and two for the line end, so
    // the new setting lands at the start of the following line and splits nothing.
    options.insert(crc + 12, "KeepContents=C\r\n");
    testing_support::writeHostFile(temp.hostC("TIDEWL/TIDEWL.INI"), options);
    if (testing_support::RunTidewl(temp, {"freeze", "before"}) != shell::ExitDone)
        return false;
    // The changes come after the freeze and before the analysis, so the comparison has one file
    // overwritten, one deleted and one added.
    temp.writeC("WINDOWS/SYSTEM/COMMDLG.DLL", "a newer COMMDLG.DLL");
    std::filesystem::remove(temp.hostC("WINDOWS/SYSTEM/LZEXPAND.DLL"));
    temp.writeC("NEWAPP/APP.EXE", "program");
    if (testing_support::RunTidewl(temp, {"analyze"}) != shell::ExitDone)
        return false;
    testing_support::StartDemoSession(temp);
    testing_support::RecordingUserInterface ui;
    uninstall::DriveUndo drives;
    drives.build(store::CompareStateDirectory() + "\\PROTO1.INI");
    DrivesDialog dialog(nullptr, drives);
    dialog.groups()->selectIndex(RowOf(dialog.groups(), "C:\\WINDOWS\\SYSTEM\\"));
    bool saved = Save(&dialog, folder, "u_drives_kept");
    // The early returns above come before StartDemoSession. From there on this is the one normal
    // way out, and it clears the current machine while temp still exists.
    platform::Machine::setCurrent(nullptr);
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    resources::UseClassicLook();
    // QApplication has already taken Qt's own options out of argc and argv, so argv[1] is the
    // folder even when an option such as -platform came before it.
    if (argc < 2) {
        std::fprintf(stderr, "usage: undo_screenshots FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(".");

    testing_support::TempMachine temp(testing_support::TempMachine::Layout::Demo);
    if (!testing_support::MakeDemoChanges(temp)) {
        std::fprintf(stderr, "undo_screenshots: the demo changes could not be made\n");
        return 1;
    }
    testing_support::StartDemoSession(temp);
    testing_support::RecordingUserInterface ui;
    std::string protocol = store::CompareStateDirectory() + "\\PROTO1.INI";
    bool ok = true;

    std::vector<std::string> names;
    for (const store::ProtocolEntry& entry : store::FindProtocols(".INI"))
        names.push_back(entry.displayName);
    // Preselects the last protocol found: three names give index 2, an empty list gives -1.
    AnalysisChoiceDialog choice(nullptr, AnalysisChoiceDialog::Uninstall, names, static_cast<int>(names.size()) - 1);
    ok &= Save(&choice, folder, "u_analyse1");

    uninstall::DriveUndo drives;
    drives.build(protocol);
    DrivesDialog drivesDialog(nullptr, drives);
    drivesDialog.groups()->selectIndex(RowOf(drivesDialog.groups(), "C:\\NEWAPP\\"));
    ok &= Save(&drivesDialog, folder, "u_drives");

    uninstall::TextUndo texts;
    texts.build(protocol);
    TextFilesDialog textFiles(nullptr, texts);
    textFiles.files()->selectIndex(0);
    ok &= Save(&textFiles, folder, "u_textfiles_a");
    TextLinesDialog textLines(nullptr, texts, "C:\\DOS\\README.TXT");
    textLines.lines()->selectIndex(0);
    ok &= Save(&textLines, folder, "u_text");
    // Both text dialogs are built on texts, so its merge files are removed after the second
    // picture, not between the two.
    texts.removeMergeFiles();

    uninstall::IniUndo inis;
    inis.build(protocol);
    IniFilesDialog iniFiles(nullptr, inis);
    iniFiles.files()->selectIndex(RowOf(iniFiles.files(), "C:\\WINDOWS\\WIN.INI"));
    ok &= Save(&iniFiles, folder, "u_inifiles_a");
    IniTopicsDialog topics(nullptr, inis, "C:\\WINDOWS\\WIN.INI");
    // The section is selected before the key is looked up, so the search runs on the key list as
    // it stands for that section.
    int desktop = RowOf(topics.sections(), "Desktop");
    topics.sections()->selectIndex(desktop);
    int wallpaper = RowOf(topics.keys(), "Wallpaper");
    topics.keys()->selectIndex(wallpaper);
    ok &= Save(&topics, folder, "u_inifiles_b");
    uninstall::IniUndo::Block block = inis.blockOf("C:\\WINDOWS\\WIN.INI");
    // The row numbers from the topics dialog serve here as section and key positions in the block,
    // so both must count in the same order. RowOf gives no negative number, so the casts keep the
    // value.
    IniSubjectDialog subject(nullptr, block, static_cast<size_t>(desktop), static_cast<size_t>(wallpaper));
    ok &= Save(&subject, folder, "u_inifiles_c");

    uninstall::SavedFilesUndo saved;
    saved.build(protocol);
    SavedFilesDialog savedFiles(nullptr, saved);
    savedFiles.files()->selectIndex(RowOf(savedFiles.files(), "CONTROL.INI"));
    ok &= Save(&savedFiles, folder, "u_savefiles");

    // Message boxes raised on the way are listed on stderr but leave the exit code as it is.
    for (const auto& box : ui.boxes)
        std::fprintf(stderr, "box: %s: %s\n", box.caption.c_str(), box.text.c_str());
    // Ends the first session before SaveKeptContents starts another on a machine of its own.
    platform::Machine::setCurrent(nullptr);
    ok &= SaveKeptContents(folder);
    return ok ? 0 : 1;
}
