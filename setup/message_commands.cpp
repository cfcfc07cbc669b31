// MESSAGE ... .END and ANSWER.

#include "setup/commands.h"

namespace setup {

void CommandMessage(ScriptRun& run)
{
    RunState& state = run.runState();
    std::vector<std::string>& lines = run.script().lines;
    std::string message;
    bool first = true;
    size_t i = run.lineIndex() + 1;
    for (; i < lines.size(); ++i) {
        // The end mark is compared with the line as written, before replacement, so a replaced
        // value cannot end the message.
        if (ToUpper(NormaliseText(lines[i])) == run.text(127))
            break;
        std::string replaced = run.replace(lines[i]);
        std::string text;
        for (size_t at = 0; at < replaced.size(); ++at) {
            // Backslash and t become one tab; a backslash before another character, or at the end
            // of the line, stays.
            if (replaced[at] == '\\' && at + 1 < replaced.size() && replaced[at + 1] == 't') {
                text += '\t';
                ++at;
            } else {
                text += replaced[at];
            }
        }
        std::string joined = first ? text : message + "\r\n" + text;
        // A line that would bring the message to 252 characters is dropped whole, yet a shorter
        // one after it may still fit: at 248 characters, the line break and 1 character make 251.
        if (joined.size() < 252) {
            message = joined;
            first = false;
        }
    }
    state.message = message;
    // The run goes on after ".END" (or ends when there is none).
    run.setLineIndex(i);
}

void CommandAnswer(ScriptRun& run, const std::string& line)
{
    std::string arguments = ScriptArguments(line);
    bool yes = run.services().AskBox(run.runState().message, InformationBoxKind);
    // Yes jumps to the label in field 0, no to the one in field 1.
    run.goToLabel(ScriptField(arguments, ',', yes ? 0 : 1));
}

}  // namespace setup
