#pragma once

// The small interface through which the engines talk to the user: message
// boxes, the progress dialog with its cancel flag, the wait dialog and the
// one-message pump. The windows implement it with Qt; the command line and
// the tests implement it without windows. Engines call only the free
// functions below.

#include <cstdint>
#include <string_view>

namespace common {

enum class BoxIcon {
    None,         // a plain box with an OK button
    Stop,         // errors
    Exclamation,  // notices
    Question,
    Information,
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual void showMessage(std::string_view caption, std::string_view text, BoxIcon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(std::string_view caption, std::string_view text, BoxIcon icon) = 0;

    // The progress dialog. Opening it clears the cancel flag; false when it
    // could not be shown (the command then does nothing).
    virtual bool openWorkDialog() = 0;
    virtual void closeWorkDialog() = 0;
    virtual void setWorkTitle(std::string_view title) = 0;
    virtual void showWorkAction(std::string_view text) = 0;
    virtual void showWorkFile(std::string_view text) = 0;
    // Entries a walk has met, and the bytes of their files, since the work
    // began (the command line's live line shows them).
    virtual void countWorkEntries(uint64_t entries, uint64_t bytes) {}

    // The "Building dialog..." box shown while a list is prepared.
    virtual void openWaitDialog() = 0;
    virtual void closeWaitDialog() = 0;

    // Handles at most one waiting event and never waits, so that a long
    // operation in the window's thread keeps its dialog alive.
    virtual void pumpOneMessage() = 0;
};

// The interface in use; a console form until the program sets another.
UserInterface& userInterface();
void setUserInterface(UserInterface* ui);

// The program-wide cancel flag: set when the user confirms Cancel (or
// presses Ctrl-C at the command line), read by every long operation.
bool cancelRequested();
void setCancelRequested(bool cancelled);

// A signal that asks the program to end (SIGTERM, SIGHUP, Ctrl-C) cancels
// too, and stays in force while the command runs: opening the next work
// dialog does not clear it. Safe to call from a signal handler.
void requestTermination();
bool terminationRequested();
void clearTermination();

// The message boxes of the program. Profile writes that a batch holds
// reach the disk before a box opens (platform/profile/profile.h).
void ShowBox(std::string_view caption, std::string_view text, BoxIcon icon);
void ErrorBox(std::string_view caption, std::string_view text);   // stop icon
void NoticeBox(std::string_view caption, std::string_view text);  // exclamation icon
void ShowError(std::string_view text);                            // caption "Error"
void ShowNote(std::string_view text);                             // caption "Note"
bool AskYesNo(std::string_view caption, std::string_view text, BoxIcon icon = BoxIcon::Question);

// The progress dialog and the pump, for the engines.
void SetWorkTitle(std::string_view text);
void ShowWorkAction(std::string_view text);
void ShowWorkFile(std::string_view text);
void CountWorkEntries(uint64_t entries, uint64_t bytes);
void PumpOneMessage();

}  // namespace common
