/*
 * Lets a test run a setup script from start to end without a real window or a real drive C.
 * SetupFixture prepares the folders and the state, and builds the services from that state and the
 * recording window. A test writes its files, calls run or RunScript, and then reads the window's
 * public members to see what the program said and did. Nothing is cleared between two runs of one
 * fixture, so records add up until the test empties them.
 */
#pragma once

// A setup program on a throw-away machine: the package folder C:\PKG\ with
// the script, source C:\PKG\, target C:\APP\, and a window that records
// every box and status line and answers questions from a list.

#include "setup/script_run.h"
#include "setup/setup_services.h"
#include "setup/setup_state.h"
#include "setup/setup_window.h"
#include "support/temp_machine.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace setup_testing {

// question is true for a box from askBox and false for one from showBox.
struct Box {
    std::string caption;
    std::string text;
    setup::BoxIcon icon;
    bool question;
};

class RecordingWindow : public setup::SetupWindow {
public:
    void showBox(std::string_view caption, std::string_view text, setup::BoxIcon icon) override
    {
        // The views may end with the call, so their text is copied.
        boxes.push_back({std::string(caption), std::string(text), icon, false});
    }
    bool askBox(std::string_view caption, std::string_view text, setup::BoxIcon icon, bool yesNo) override
    {
        boxes.push_back({std::string(caption), std::string(text), icon, true});
        // Prepared answers are used up front to back, one for each question. After the last one,
        // defaultAnswer (true unless a test changes it) answers the rest.
        if (answers.empty())
            return defaultAnswer;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showStatus(std::string_view text) override { statuses.emplace_back(text); }
    void pumpMessages() override
    {
        // Counted before the hook runs, so onPump sees the number of the current call. Calling an
        // empty std::function would throw, hence the check.
        ++pumps;
        if (onPump)
            onPump();
    }
    void beep() override { ++beeps; }
    // Noted without waiting, so scripts with delays do not slow the tests down.
    void delaySeconds(long seconds) override { delays.push_back(seconds); }
    void iconizeTasks() override { ++iconized; }
    void showTaskWindow(const platform::TaskEntry& task, int showMode) override
    {
        // Path and mode in one string, such as C:\A.EXE/1 for mode 1.
        shown.push_back(task.modulePath + "/" + std::to_string(showMode));
    }
    void pictureChanged() override { ++pictures; }
    void redrawBackground() override { ++redraws; }

    // The texts of all boxes, joined, for simple "was it said" checks.
    std::string allBoxes() const
    {
        std::string all;
        for (const Box& box : boxes)
            all += "[" + box.caption + "] " + box.text + "\n";
        return all;
    }

    std::vector<Box> boxes;
    std::vector<std::string> statuses;
    std::deque<bool> answers;
    bool defaultAnswer = true;
    int pumps = 0;
    int beeps = 0;
    int iconized = 0;
    int pictures = 0;
    int redraws = 0;
    std::vector<long> delays;
    std::vector<std::string> shown;
    // Lets a test step in during a run, at the moments when the program pumps messages.
    std::function<void()> onPump;
};

class SetupFixture {
public:
    explicit SetupFixture(testing_support::TempMachine::Layout layout = testing_support::TempMachine::Layout::Bare)
        : temp(layout), services(state, window)
    {
        // The empty files are there to bring their folders into being.
        temp.writeC("PKG/.keep", "");
        temp.writeC("APP/.keep", "");
        temp.writeC("WINDOWS/SYSTEM/.keep", "");
        // This folder ends in a backslash, while the source and target texts below do not.
        state.programDirectory = "C:\\PKG\\";
        state.startDirectory = "C:\\";
        state.sourceText = "C:\\PKG";
        state.targetText = "C:\\APP";
    }

    // Writes C:\PKG\Install.inf (lines joined with CR LF) and runs it.
    int run(const std::vector<std::string>& lines)
    {
        writeScript(lines);
        return setup::RunScript(services);
    }
    void writeScript(const std::vector<std::string>& lines)
    {
        std::string text;
        // The last line gets its CR LF too. An earlier Install.inf is replaced.
        for (const std::string& line : lines)
            text += line + "\r\n";
        temp.writeC("PKG/Install.inf", text);
    }

    // Members are built in this order and destroyed in reverse. services is made from state and
    // window, so it has to stay behind both.
    testing_support::TempMachine temp;
    setup::SetupState state;
    RecordingWindow window;
    setup::SetupServices services;
};

}  // namespace setup_testing
