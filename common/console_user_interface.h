#pragma once

// The user interface of the command line: boxes and progress go to the
// error stream, questions are answered with a fixed answer, and where both
// standard output and the stream are terminals a live line, rewritten at
// most ten times a second, shows the entries and bytes a walk has met and
// the folder it is in (as borg create --progress does).

#include "common/user_interface.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace common {

class ConsoleUserInterface : public UserInterface {
public:
    explicit ConsoleUserInterface(std::FILE* stream = stderr);

    void setAnswer(bool yes) { answer_ = yes; }
    // With quiet progress only the boxes are written.
    void setQuietProgress(bool quiet) { quietProgress_ = quiet; }

    void showMessage(std::string_view caption, std::string_view text, BoxIcon icon) override;
    bool askYesNo(std::string_view caption, std::string_view text, BoxIcon icon) override;
    bool openWorkDialog() override;
    void closeWorkDialog() override;
    void setWorkTitle(std::string_view title) override;
    void showWorkAction(std::string_view text) override;
    void showWorkFile(std::string_view text) override;
    void countWorkEntries(uint64_t entries, uint64_t bytes) override;
    void openWaitDialog() override {}
    void closeWaitDialog() override {}
    void pumpOneMessage() override {}

private:
    void endLiveLine();

    std::FILE* stream_;
    bool terminal_;
    bool answer_ = true;
    bool quietProgress_ = false;
    bool liveLine_ = false;
    std::chrono::steady_clock::time_point lastFileLine_{};
    uint64_t entries_ = 0, bytes_ = 0;  // since the work began
    bool countShown_ = false;
};

}  // namespace common
