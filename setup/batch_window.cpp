#include "setup/batch_window.h"

#include <chrono>
#include <thread>

namespace setup {

namespace {

// Box texts use CR LF; the stream gets plain line ends, indented.
std::string indented(std::string_view text)
{
    std::string out = "  ";
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r')
            continue;
        out += c;
        if (c == '\n')
            out += "  ";
    }
    return out;
}

}  // namespace

void BatchWindow::showBox(std::string_view caption, std::string_view text, BoxIcon)
{
    std::fprintf(stream_, "[%.*s]\n%s\n", static_cast<int>(caption.size()), caption.data(), indented(text).c_str());
    std::fflush(stream_);
}

bool BatchWindow::askBox(std::string_view caption, std::string_view text, BoxIcon icon, bool yesNo)
{
    showBox(caption, text, icon);
    if (!yesNo)
        return false;
    // The same question over and over (a disk that never comes) would
    // never end without a user: its third time is answered No.
    repeats_ = text == lastQuestion_ ? repeats_ + 1 : 0;
    lastQuestion_ = std::string(text);
    bool answer = answer_ && repeats_ < 2;
    std::fprintf(stream_, "  -> %s%s\n", answer ? "Yes" : "No",
                 answer == answer_ ? "" : " (the same question a third time)");
    std::fflush(stream_);
    return answer;
}

void BatchWindow::showStatus(std::string_view text)
{
    std::fprintf(stream_, "Status: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stream_);
}

void BatchWindow::delaySeconds(long seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end && !(cancel_ && *cancel_))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void BatchWindow::showTaskWindow(const platform::TaskEntry& task, int showMode)
{
    std::fprintf(stream_, "Show: %s (mode %d)\n", task.modulePath.c_str(), showMode);
    std::fflush(stream_);
}

}  // namespace setup
