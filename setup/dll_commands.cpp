// LOADDLL, FREEDLL and CALLDLL (PARAMDLL only sets the run's parameter).

#include "setup/calldll.h"
#include "setup/commands.h"
#include "setup/setup_texts.h"

#include "platform/dos/dos_path.h"
#include "platform/system/error_mode.h"
#include "platform/system/library_loader.h"

#include <cstdlib>
#include <cstring>

namespace setup {

namespace {

// Runs both when an entry is stored and when a command looks one up, so the comparisons in
// findEntry can be exact and still ignore the letter case the script uses.
std::string libraryName(ScriptRun& run, const std::string& text)
{
    return ToUpper(NormaliseText(run.replace(text)));
}

// The list entry of a library: by its name as loaded, or by its file name
// with or without extension, as a module is named.
std::vector<std::string>::iterator findEntry(std::vector<std::string>& list, const std::string& name)
{
    // Names are compared in list order and the first match wins. The entry "5,C:\APP\TOOLS.DLL" is
    // found by C:\APP\TOOLS.DLL, TOOLS.DLL or TOOLS. The name asked for must already have gone
    // through libraryName.
    for (auto it = list.begin(); it != list.end(); ++it) {
        std::string listed = it->substr(it->find(',') + 1);
        std::string file = platform::fileNameOf(listed);
        std::string base = file.substr(0, file.find('.'));
        if (listed == name || file == name || base == name)
            return it;
    }
    return list.end();
}

// A writable, fixed-size copy of a state string that a library function can change in place. A
// value longer than the capacity is cut. The array must be larger than the capacity, because
// value() writes at that index.
struct TextBuffer {
    char text[TIDEWELL_DLL_TEXT_SIZE];
    explicit TextBuffer(const std::string& value)
    {
        std::memset(text, 0, sizeof text);
        std::strncpy(text, value.c_str(), TIDEWELL_DLL_TEXT_CAPACITY);
    }
    std::string value()
    {
        // The function may have filled the buffer without ending the text, so the last place is
        // set to zero before the string is read back.
        text[TIDEWELL_DLL_TEXT_CAPACITY] = '\0';
        return text;
    }
};

}  // namespace

void CommandLoadDll(ScriptRun& run, const std::string& line)
{
    std::string file = run.replace(ScriptField(line, '=', 1));
    // The mode is restored right after the load, so that the suppressed box applies to this call
    // alone. A failure is reported by the box below and does not fail the run.
    unsigned mode = platform::setErrorMode(platform::NoOpenFileErrorBox);
    run.window().busyCursor(true);
    int handle = platform::loadLibrary(file);
    run.window().busyCursor(false);
    platform::setErrorMode(mode);
    if (handle == 0) {
        run.services().ShowBox(run.text(138) + file + run.text(139), ErrorBoxKind);
        return;
    }
    std::vector<std::string>& list = run.runState().dllList;
    if (run.runState().dllLoads[handle]++ > 0)
        return;  // loaded before: listed once, its count went up
    // The handle goes first because CommandFreeDll and CommandCallDll read it back from the text
    // before the comma.
    list.push_back(std::to_string(handle) + "," + libraryName(run, file));
}

void CommandFreeDll(ScriptRun& run, const std::string& line)
{
    std::vector<std::string>& list = run.runState().dllList;
    auto it = findEntry(list, libraryName(run, ScriptField(line, '=', 1)));
    if (it == list.end())
        return;
    // atoi stops at the comma, so "5,TOOLS.DLL" gives 5.
    int handle = std::atoi(it->c_str());
    platform::freeLibrary(handle);
    // Each load needs its own FREEDLL: after two loads the first one only lowers the count to 1,
    // and the entry stays callable until the second.
    if (--run.runState().dllLoads[handle] <= 0) {
        run.runState().dllLoads.erase(handle);
        list.erase(it);
    }
}

void CommandCallDll(ScriptRun& run, const std::string& line)
{
    RunState& state = run.runState();
    SetupServices& services = run.services();
    services.ShowStatus("DLL: " + line);
    // Field 0 is the library, 1 the function, 2 the kind of call, and the fields from 3 on are
    // labels.
    std::string arguments = ScriptArguments(line);
    auto box = [&](int text) { services.ShowBox(run.text(text) + "\r\n>" + line + "<", InformationBoxKind); };

    auto entry = findEntry(state.dllList, libraryName(run, ScriptField(arguments, ',', 0)));
    if (entry == state.dllList.end()) {
        box(142);
        return;
    }
    std::string handleText = entry->substr(0, entry->find(','));
    long handle = 0;
    if (!ParseNumber(handleText, handle)) {
        box(143);
        return;
    }
    std::string function = ScriptField(arguments, ',', 1);
    // A function given as a number is looked up by ordinal: 12 becomes "Ordinal12".
    long ordinal = 0;
    if (ParseNumber(function, ordinal))
        function = "Ordinal" + std::to_string(ordinal);
    std::string kindText = ToUpper(NormaliseText(ScriptField(arguments, ',', 2)));
    static const char* const kKinds[] = {"PROC", "PROCCHAR", "FUNC", "FUNCCHAR", "PROCDATA", "FUNCDATA", "PROCSELF", "FUNCSELF"};
    // The kind is a number from 0 to 7 or a name whose place in kKinds is that number, so FUNCCHAR
    // is 3. An unknown name leaves -1 and ends in the box below.
    long kind = -1;
    if (!ParseNumber(kindText, kind)) {
        kind = -1;
        for (int i = 0; i < 8; ++i)
            if (kindText == kKinds[i])
                kind = i;
    }
    if (kind < 0 || kind > 7) {
        box(150);
        return;
    }
    void* address = platform::libraryFunction(static_cast<int>(handle), function);
    if (!address) {
        box(TextFunctionMissing);
        return;
    }

    // These buffers must outlive the call, as data holds pointers into them.
    TextBuffer parameter(state.dllParameter);
    TextBuffer source(state.source);
    TextBuffer target(state.target);
    TextBuffer current(state.current);
    TextBuffer defaultDirectory(run.state().defaultDirectory);
    TidewellDllData data{nullptr,        nullptr,      &run.window(),         source.text, target.text,
                         current.text,   defaultDirectory.text, parameter.text, TIDEWELL_DLL_TEXT_CAPACITY};
    void* self = &run.window();
    bool returns = kind == 2 || kind == 3 || kind == 5 || kind == 7;
    // Stays -1 for the kinds that return nothing, which never jump.
    int32_t result = -1;
    // The address carries no type, so the kind in the script alone decides the signature and must
    // agree with the function's own.
    switch (kind) {
    case 0:
        reinterpret_cast<TidewellProc>(address)();
        break;
    case 1:
        reinterpret_cast<TidewellProcChar>(address)(parameter.text, TIDEWELL_DLL_TEXT_CAPACITY);
        break;
    case 2:
        result = reinterpret_cast<TidewellFunc>(address)();
        break;
    case 3:
        result = reinterpret_cast<TidewellFuncChar>(address)(parameter.text, TIDEWELL_DLL_TEXT_CAPACITY);
        break;
    case 4:
        reinterpret_cast<TidewellProcData>(address)(&data);
        break;
    case 5:
        result = reinterpret_cast<TidewellFuncData>(address)(&data);
        break;
    case 6:
        reinterpret_cast<TidewellProcSelf>(address)(self);
        break;
    case 7:
        result = reinterpret_cast<TidewellFuncSelf>(address)(self);
        break;
    }
    state.dllParameter = parameter.value();
    // Only these two kinds receive data, so only they can have changed the directories.
    if (kind == 4 || kind == 5) {
        state.source = source.value();
        state.target = target.value();
        state.current = current.value();
        run.state().defaultDirectory = defaultDirectory.value();
    }
    // The result picks a label counted from field 3. With TOOLS,Check,FUNC,OK,BAD a result of 1
    // goes to BAD; 2 would need field 5 of 5, so the script goes on with the next line, as it does
    // for a negative result.
    if (returns && result >= 0 && result + 3 < ScriptFieldCount(arguments, ','))
        run.goToLabel(ScriptField(arguments, ',', result + 3));
}

}  // namespace setup
