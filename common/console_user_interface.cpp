/*
 * Writes boxes, answers and work progress as text lines to one stream. The current file is drawn
 * in place without a newline, and liveLine_ records that such a line is standing, so the methods
 * that write whole lines clear it first through endLiveLine. Quiet progress or a requested cancel
 * silences title, action and file lines, but not boxes and questions.
 */
#include "common/console_user_interface.h"

#include <unistd.h>

namespace common {

namespace {

constexpr auto kLiveLineInterval = std::chrono::milliseconds(100);
constexpr size_t kLiveLineWidth = 79;

}  // namespace

ConsoleUserInterface::ConsoleUserInterface(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1)
{
}

void ConsoleUserInterface::endLiveLine()
{
    if (liveLine_) {
        // The carriage return goes back to the first column and the escape sequence erases from
        // there to the end of the row.
        std::fputs("\r\033[K", stream_);
        liveLine_ = false;
    }
}

void ConsoleUserInterface::showMessage(std::string_view caption, std::string_view text, BoxIcon)
{
    endLiveLine();
    std::fprintf(stream_, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stream_);
}

bool ConsoleUserInterface::askYesNo(std::string_view caption, std::string_view text, BoxIcon)
{
    endLiveLine();
    std::fprintf(stream_, "%.*s: %.*s %s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data(), answer_ ? "Yes" : "No");
    std::fflush(stream_);
    return answer_;
}

bool ConsoleUserInterface::openWorkDialog()
{
    // A cancel left over from an earlier job would otherwise silence the progress of this one.
    setCancelRequested(false);
    return true;
}

void ConsoleUserInterface::closeWorkDialog()
{
    endLiveLine();
    std::fflush(stream_);
}

void ConsoleUserInterface::setWorkTitle(std::string_view title)
{
    if (quietProgress_ || cancelRequested())
        return;
    endLiveLine();
    std::fprintf(stream_, "%.*s\n", static_cast<int>(title.size()), title.data());
}

void ConsoleUserInterface::showWorkAction(std::string_view text)
{
    if (quietProgress_ || cancelRequested())
        return;
    endLiveLine();
    std::fprintf(stream_, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stream_);
}

void ConsoleUserInterface::showWorkFile(std::string_view text)
{
    if (quietProgress_ || !terminal_ || cancelRequested())
        return;
    auto now = std::chrono::steady_clock::now();
    // The limit holds only while a live line is standing; after a whole line has cleared it, the
    // next file shows at once. Calls at 0, 40 and 120 ms draw the first and the third.
    if (liveLine_ && now - lastFileLine_ < kLiveLineInterval)
        return;
    lastFileLine_ = now;
    // A line that wraps could not be redrawn in place, since the erase reaches only the row of the
    // cursor.
    std::string line(text.substr(0, kLiveLineWidth));
    std::fprintf(stream_, "\r\033[K%s", line.c_str());
    std::fflush(stream_);
    liveLine_ = true;
}

}  // namespace common
