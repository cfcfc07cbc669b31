/*
 * Writes messages, titles and progress as lines on one stream, with at most one unfinished live
 * line at its end. Whatever writes a full line first calls endLiveLine, so no text lands behind a
 * live line. openWorkDialog clears the counts, countWorkEntries adds to them and showWorkFile
 * prints them. After a cancel request the progress functions fall silent, while messages and
 * questions are still written.
 */
#include "common/console_user_interface.h"

#include <string>
#include <unistd.h>

namespace common {

namespace {

constexpr auto kLiveLineInterval = std::chrono::milliseconds(100);
constexpr size_t kLiveLineWidth = 79;

}  // namespace

ConsoleUserInterface::ConsoleUserInterface(std::FILE* stream)
    : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1 && ::isatty(STDOUT_FILENO) == 1)
{
}

namespace {

// 1234567 as "1.2 MB".
std::string sizeText(uint64_t bytes)
{
    const char* units[] = {"B", "kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // The second condition stops at the last unit, so 5000 TB stays "5000.0 TB".
    while (value >= 1000 && unit + 1 < sizeof units / sizeof *units) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

}  // namespace

void ConsoleUserInterface::countWorkEntries(uint64_t entries, uint64_t bytes)
{
    entries_ += entries;
    bytes_ += bytes;
}

void ConsoleUserInterface::endLiveLine()
{
    if (liveLine_) {
        // Back to the first column, then the terminal's code to clear the line. liveLine_ is set
        // on terminals only, so a redirected stream gets no such codes.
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
    // Nothing is read from the user; the fixed answer is written after the question so that the
    // output shows what was decided.
    std::fprintf(stream_, "%.*s: %.*s %s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data(), answer_ ? "Yes" : "No");
    std::fflush(stream_);
    return answer_;
}

bool ConsoleUserInterface::openWorkDialog()
{
    // A cancel left from earlier work would silence the progress of this one.
    setCancelRequested(false);
    entries_ = bytes_ = 0;
    countShown_ = false;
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
    // The first count is shown at once, later lines at most ten a second.
    bool firstCount = entries_ > 0 && !countShown_;
    // With no live line on the screen, for example just after a message, the text is written
    // whatever the time.
    if (liveLine_ && now - lastFileLine_ < kLiveLineInterval && !firstCount)
        return;
    lastFileLine_ = now;
    std::string line;
    if (entries_ > 0) {
        line = std::to_string(entries_) + " entries, " + sizeText(bytes_) + "  ";
        countShown_ = true;
    }
    line += text;
    // The carriage return goes back only to the start of the current row, so a line that wrapped
    // could not be erased whole.
    line = line.substr(0, kLiveLineWidth);
    std::fprintf(stream_, "\r\033[K%s", line.c_str());
    std::fflush(stream_);
    liveLine_ = true;
}

}  // namespace common
