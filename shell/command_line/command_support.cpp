/*
 * Picks the compare state and protocol a command works on, and makes file text fit for a terminal.
 * selectCompareState has to run first: chooseProtocol and CompareStateName work on the compare
 * state it makes current through CompareStateChanged. The two choosing functions show their own
 * error, so a caller only has to return its exit code.
 */
#include "shell/command_line/command_support.h"

#include "common/display_utf8.h"
#include "common/string_lists.h"
#include "common/user_interface.h"
#include "shell/command_line/session.h"
#include "store/compare_state.h"
#include "store/compare_state_list.h"
#include "store/protocol_names.h"

#include <algorithm>
#include <cstdio>

#include <optional>

namespace shell {

bool selectCompareState(const std::string& name, const char* noneText)
{
    store::CompareStateList list;
    StartSession(list);
    if (!name.empty()) {
        // Case is ignored, so "test" finds TEST. An empty name skips this step and keeps the
        // selection StartSession made.
        std::optional<size_t> found = common::FindIgnoreCase(list.names(), name);
        if (!found) {
            common::ShowError("There is no compare state " + name + ".");
            return false;
        }
        list.select(found);
    }
    if (list.selectedText().empty()) {
        common::ShowError(noneText);
        return false;
    }
    CompareStateChanged(list);
    return true;
}

std::optional<int> chooseProtocol(std::optional<int> protocol, std::string_view extension)
{
    std::vector<store::ProtocolEntry> protocols = store::FindProtocols(extension);
    if (protocols.empty()) {
        common::ShowError("No Analyze available.");
        return std::nullopt;
    }
    // Taking the last entry as the highest relies on FindProtocols giving ascending numbers. This
    // default is in the list, so only a number that was asked for can fail the check below.
    int number = protocol.value_or(protocols.back().number);
    if (std::none_of(protocols.begin(), protocols.end(), [&](const auto& p) { return p.number == number; })) {
        common::ShowError("There is no analysis protocol " + std::to_string(number) + ".");
        return std::nullopt;
    }
    return number;
}

std::string CompareStateName()
{
    const std::string& current = store::currentCompareState();
    // TEST.CMP gives TEST; without a dot, find gives npos and the whole name is kept.
    return current.substr(0, current.find('.'));
}

std::string TerminalText(std::string_view bytes)
{
    std::string text = common::DisplayUtf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        unsigned code = static_cast<unsigned char>(text[at]);
        // The C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
        bool c1 = code == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        // C2 9B is read as one character and written as \x9B, while C2 A9 passes unchanged, byte
        // by byte. This relies on DisplayUtf8 having produced UTF-8 first.
        if (c1)
            code = static_cast<unsigned char>(text[++at]);
        if (code < 0x20 || code == 0x7F || c1) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", code);
            out += escaped;
        } else {
            out += text[at];
        }
    }
    return out;
}

}  // namespace shell
