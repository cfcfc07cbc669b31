#include "uninstall/settle_restored.h"

#include "platform/dos/dos_file.h"
#include "platform/dos/file_ops.h"
#include "platform/files/safe_write.h"

#include <string>
#include <string_view>

namespace uninstall {

namespace {

// The next line of a text at `start` that is not blank (only blanks and
// tabs before its line end), with its own line end; empty at the end.
std::string_view nextLineNotBlank(std::string_view text, size_t& start)
{
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(start, end - start);
        start = end;
        for (char c : line)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                return line;
    }
    return {};
}

// Whether two texts hold the same lines but for blank ones, compared in
// place: a copy of each would cost as much memory as the files.
bool sameButBlankLines(std::string_view a, std::string_view b)
{
    size_t atA = 0, atB = 0;
    for (;;) {
        std::string_view lineA = nextLineNotBlank(a, atA);
        std::string_view lineB = nextLineNotBlank(b, atB);
        if (lineA != lineB)
            return false;
        if (lineA.empty())
            return true;
    }
}

}  // namespace

bool SettleRestoredFile(std::string_view savedCopy, std::string_view target, Sameness sameness)
{
    std::string saved, now;
    if (platform::readWholeFile(savedCopy, saved) != 0 || platform::readWholeFile(target, now) != 0)
        return false;
    if (saved != now) {
        if (sameness == Sameness::Bytes || !sameButBlankLines(saved, now))
            return false;
        // Only blank lines differ (one that came before a removed section,
        // say): the frozen bytes read the same and leave nothing behind.
        if (platform::replaceWholeFile(target, saved) != 0)
            return false;
    }
    uint32_t stamp = 0;
    if (platform::getFileStamp(savedCopy, stamp) == 0)
        platform::setFileStamp(target, stamp);
    return true;
}

}  // namespace uninstall
