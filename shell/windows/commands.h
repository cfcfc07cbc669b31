#pragma once

// The command numbers of the main menu and the ids of the main window's
// controls and of the dialogs' standard buttons.

namespace shell {

enum Command : int {
    CmPrint = 105,
    CmPageLayout = 106,
    CmPrinterSetup = 107,
    CmFreeze = 201,
    CmAnalyze = 202,
    CmUninstall = 203,
    CmInstall = 204,
    CmFreezeOptions = 301,
    CmAnalyzeOptions = 302,
    CmUninstallOptions = 303,
    CmSystemOptions = 309,
    CmLoadOptions = 310,
    CmSaveOptions = 311,
    CmHelpContents = 901,
    CmUsingHelp = 905,
    CmAbout = 999,
    CmExit = 24340,
};

enum ControlId : int {
    IdOk = 1,
    IdCancel = 2,
    IdModeGroup = 400,
    IdFreezeMode = 401,
    IdAnalyzeMode = 402,
    IdUninstallMode = 403,
    IdStart = 411,
    IdOptions = 412,
    IdDelete = 416,
    IdCompareStates = 417,
    IdCompareStateLabel = 418,
    IdDateLine = 419,
    IdPanelGroup = 420,
    IdChangeComment = 421,
    IdComment = 422,
    IdViewResults = 423,
    IdHelpContents = 900,
    IdHelp = 998,
};

// Help context numbers of the help document.
enum HelpContext : int {
    HelpContents = 900,
    HelpPrint = 105,
    HelpPageLayout = 106,
    HelpChangeComment = 421,
    HelpResults = 423,
    HelpFreezeErrors = 540,
    HelpFileDialogs = 998,
    HelpAbout = 999,
};

}  // namespace shell
