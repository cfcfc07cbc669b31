/*
 * Passes the free functions on to one current UserInterface object and holds the flags that tell
 * long operations to stop. Boxes and questions run inside a BoxScope, while titles, progress and
 * the pump go straight to the object. Cancel and termination are separate flags that
 * cancelRequested joins, so clearing the first leaves the second in force.
 */
#include "common/user_interface.h"

#include "common/console_user_interface.h"
#include "platform/profile/profile.h"

#include <csignal>

namespace common {

namespace {

// Not owned: an object set here must stay alive until another, or null, replaces it.
UserInterface* current = nullptr;
volatile std::sig_atomic_t cancelFlag = 0;
volatile std::sig_atomic_t terminationFlag = 0;

}  // namespace

UserInterface& userInterface()
{
    if (!current) {
        // Built only when first needed, so a program that sets its own interface beforehand never
        // creates it.
        static ConsoleUserInterface console;
        current = &console;
    }
    return *current;
}

void setUserInterface(UserInterface* ui)
{
    // Null brings back the console form at the next userInterface() call.
    current = ui;
}

bool cancelRequested()
{
    return cancelFlag != 0 || terminationFlag != 0;
}

void setCancelRequested(bool cancelled)
{
    cancelFlag = cancelled ? 1 : 0;
}

namespace {

// While a box is open the user may look at any file, and edit it: profile
// writes held by a batch reach the disk first, and the batch compares its
// files with the disk again after.
class BoxScope {
public:
    BoxScope() { platform::writeHeldProfiles(); }
    ~BoxScope() { platform::checkProfilesAgain(); }
    // A copy would run the destructor's check a second time.
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;
};

}  // namespace

void requestTermination()
{
    terminationFlag = 1;
}

bool terminationRequested()
{
    return terminationFlag != 0;
}

void clearTermination()
{
    terminationFlag = 0;
}

void ShowBox(std::string_view caption, std::string_view text, BoxIcon icon)
{
    BoxScope box;
    userInterface().showMessage(caption, text, icon);
}

void ErrorBox(std::string_view caption, std::string_view text)
{
    ShowBox(caption, text, BoxIcon::Stop);
}

void NoticeBox(std::string_view caption, std::string_view text)
{
    ShowBox(caption, text, BoxIcon::Exclamation);
}

void ShowError(std::string_view text)
{
    ErrorBox("Error", text);
}

void ShowNote(std::string_view text)
{
    ErrorBox("Note", text);
}

bool AskYesNo(std::string_view caption, std::string_view text, BoxIcon icon)
{
    BoxScope box;
    // The answer is taken before the scope ends, so the profiles are checked again before the
    // caller acts on it.
    return userInterface().askYesNo(caption, text, icon);
}

void SetWorkTitle(std::string_view text)
{
    userInterface().setWorkTitle(text);
}

void ShowWorkAction(std::string_view text)
{
    userInterface().showWorkAction(text);
}

void ShowWorkFile(std::string_view text)
{
    userInterface().showWorkFile(text);
}

void CountWorkEntries(uint64_t entries, uint64_t bytes)
{
    userInterface().countWorkEntries(entries, bytes);
}

void PumpOneMessage()
{
    userInterface().pumpOneMessage();
}

}  // namespace common
