#pragma once

// The dialog resources of the main program: each function builds the
// controls of one dialog into an empty QDialog. Every control is named
// "id" + its number, through which the dialog classes find it.

#include <QPixmap>
#include <QString>

class QDialog;

namespace resources {

void LayoutNewCompareState(QDialog& dialog);   // NEWVERGLZS_DLG
void LayoutChangeComment(QDialog& dialog);     // CHANGE_COMMENT
// U_ANALYSE1, U_ANALYSE2, U_ANALYSE3: the same controls with their own
// caption and question.
void LayoutAnalysisChoice(QDialog& dialog, const QString& caption, const QString& question);
void LayoutErrorList(QDialog& dialog);         // ERROR_DIALOG
void LayoutAbout(QDialog& dialog);             // ABOUT_DIALOG
void LayoutWorkDialog(QDialog& dialog);        // FREEZEWORK_DLG
void LayoutWaiting(QDialog& dialog);           // WAITING

// The option dialogs (resources/option_layouts.cpp).
void LayoutFreezeOptions(QDialog& dialog);      // E_OPTIONS
void LayoutMonitorTextFiles(QDialog& dialog);   // E_TEXTFILES
void LayoutMonitorIniFiles(QDialog& dialog);    // E_INIFILES
void LayoutBackupOtherFiles(QDialog& dialog);   // E_SONSTIGE
void LayoutMonitorDrives(QDialog& dialog);      // E_DRIVES
void LayoutAnalyzeOptions(QDialog& dialog);     // ANALYSE_OPTIONS
void LayoutSystemOptions(QDialog& dialog);      // SYSTEM_OPTIONS
void LayoutChoosePath(QDialog& dialog);         // CHOOSE_PATH
// The common Open and Save As dialogs (resources/file_dialog_layout.cpp),
// with the control numbers of the common dialogs.
enum FileDialogControl {
    CurrentDirectoryText = 1088,
    FileList = 1120,
    DirectoryList = 1121,
    FileTypeBox = 1136,
    DriveBox = 1137,
    FileNameEdit = 1152,
};
void LayoutFileDialog(QDialog& dialog, bool save);  // FILEOPENORD, FILESAVEORD
// The drive-type pictures of "Monitor Disk Drives": 100 any other type,
// 102 removable, 103 fixed, 105 network.
enum DriveBitmapId { DriveOtherBitmap = 100, DriveRemovableBitmap = 102, DriveFixedBitmap = 103, DriveNetworkBitmap = 105 };
QPixmap LoadDriveBitmap(int id);

// The bitmaps: 1111 the About picture, 1112 the picture of its animation,
// 1 the program icon TIDEWL_ICON.
enum BitmapId { TidewlIcon = 1, AboutPicture = 1111, AboutAnimation = 1112 };
QPixmap LoadBitmap(int id);

// Makes the help document of the program's resources readable (once).
void InitWindowResources();

}  // namespace resources
