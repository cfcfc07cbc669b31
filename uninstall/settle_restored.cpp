#include "uninstall/settle_restored.h"

#include "platform/dos_file.h"
#include "platform/file_ops.h"
#include "platform/safe_write.h"

#include <string>

namespace uninstall {

namespace {

// The text without its blank lines (only blanks and tabs before the line
// end), each other line with its own line end.
std::string withoutBlankLines(const std::string& text)
{
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + start, end - start);
        if (line.find_first_not_of(" \t\r\n") != std::string_view::npos)
            kept.append(line);
        start = end;
    }
    return kept;
}

}  // namespace

bool SettleRestoredFile(std::string_view savedCopy, std::string_view target, Sameness sameness)
{
    std::string saved, now;
    if (platform::readWholeFile(savedCopy, saved) != 0 || platform::readWholeFile(target, now) != 0)
        return false;
    if (saved != now) {
        if (sameness == Sameness::Bytes || withoutBlankLines(saved) != withoutBlankLines(now))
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
