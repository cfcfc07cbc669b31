/*
 * Registers itself as the common user interface while it lives and keeps boxes, titles, actions
 * and file lines in call order for a test to read afterwards. Work actions and file lines also
 * pass through check, which hands the stored text to cancelWhen and sets the common cancel flag
 * when that returns true. The destructor registers null, not the interface that was there before,
 * so after a nested object the outer one is no longer registered.
 */
#pragma once

// A user interface for tests: it records what the engines show and can
// press Cancel when a given text appears.

#include "common/user_interface.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class RecordingUserInterface : public common::UserInterface {
public:
    RecordingUserInterface() { common::setUserInterface(this); }
    ~RecordingUserInterface() override { common::setUserInterface(nullptr); }

    struct Box {
        std::string caption;
        std::string text;
    };
    std::vector<Box> boxes;
    std::vector<std::string> actions;
    std::vector<std::string> fileLines;
    std::vector<std::string> titles;
    // Given back for every yes/no question, whatever its text.
    bool answer = true;
    int pumps = 0;
    // Called with every action and file line; returning true presses Cancel.
    std::function<bool(const std::string&)> cancelWhen;

    void showMessage(std::string_view caption, std::string_view text, common::BoxIcon) override
    {
        boxes.push_back({std::string(caption), std::string(text)});
    }
    bool askYesNo(std::string_view caption, std::string_view text, common::BoxIcon) override
    {
        boxes.push_back({std::string(caption), std::string(text)});
        return answer;
    }
    bool openWorkDialog() override
    {
        // A cancel from earlier work must not carry over into the work that starts here.
        common::setCancelRequested(false);
        return true;
    }
    void closeWorkDialog() override {}
    void setWorkTitle(std::string_view title) override { titles.emplace_back(title); }
    void showWorkAction(std::string_view text) override
    {
        actions.emplace_back(text);
        check(actions.back());
    }
    void showWorkFile(std::string_view text) override
    {
        fileLines.emplace_back(text);
        check(fileLines.back());
    }
    void openWaitDialog() override {}
    void closeWaitDialog() override {}
    void pumpOneMessage() override { ++pumps; }

private:
    void check(const std::string& text)
    {
        if (cancelWhen && cancelWhen(text))
            common::setCancelRequested(true);
    }
};

}  // namespace testing_support
