/*
 * Fixes the order in which a session starts: the list is filled before the options are read into
 * it, and only then is its selection, say WORK, made current as WORK.CMP.
 */
#include "shell/command_line/session.h"

#include "store/compare_state.h"
#include "store/program_options.h"

namespace shell {

void StartSession(store::CompareStateList& list)
{
    store::StartOptions(list);
    store::FillCompareStateList(list);
    store::ReadOptions(store::optionsSession().optionsFile, list);
    CompareStateChanged(list);
}

void CompareStateChanged(const store::CompareStateList& list)
{
    std::string text = list.selectedText();
    if (!text.empty())
        store::currentCompareState() = text + ".CMP";
}

}  // namespace shell
