/*
 * Applies the "#" directives of an install script to the shared SetupState. The script is loaded
 * once and its lines are taken in order up to #ENDINIT; most directives store a value, while some
 * act on the window or the services at once. Order therefore matters: a later line replaces an
 * earlier value, and a delay falls between its neighbours. Lines with an unknown first field are
 * passed over.
 */
#include "setup/directives.h"

#include "setup/script_file.h"
#include "setup/script_text.h"

#include "platform/dos/machine.h"

#include <cctype>

namespace setup {

namespace {

// Turns each backslash followed by n or N into CR LF; any other backslash stays, also one at the
// end. Doubling the backslash does not protect it, as the second one still pairs with the n.
std::string withLineBreaks(std::string text)
{
    for (size_t at = 0; (at = text.find('\\', at)) != std::string::npos;) {
        if (at + 1 < text.size() && (text[at + 1] == 'n' || text[at + 1] == 'N')) {
            text.replace(at, 2, "\r\n");
            // Steps over the CR LF just written, which is as long as the two characters it
            // replaced.
            at += 2;
        } else {
            ++at;
        }
    }
    return text;
}

// Accepts one to eight hex digits, which always fit 32 bits, and writes colour only on success.
// "1F" gives 1, then 1 * 16 + 15 = 31.
bool parseColour(const std::string& text, uint32_t& colour)
{
    std::string hex = ToUpper(Trim(text));
    if (hex.empty() || hex.size() > 8)
        return false;
    uint32_t value = 0;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    colour = value;
    return true;
}

}  // namespace

void ReadDirectives(SetupServices& services)
{
    SetupState& state = services.state();
    // The language is read here once. A #LANGUAGE line changes the state, but this loop goes on
    // with the script already loaded.
    Script script = LoadScript(state.programDirectory, state.language);
    for (const std::string& line : script.lines) {
        std::string directive = ToUpper(NormaliseText(ScriptField(line, '=', 0)));
        std::string value = ScriptField(line, '=', 1);
        long number = 0;
        if (directive == "#ENDINIT")
            break;
        if (directive == "#ICONIZE") {
            services.IconizeTasks();
        } else if (directive == "#DEFAULTDIR") {
            Placeholders places{{}, platform::Machine::current().windowsDirectory(), {}};
            std::string directory = value;
            // Each search starts again at the front, so every {#} is replaced, not just the first.
            for (size_t at; (at = directory.find("{#}")) != std::string::npos;)
                directory.replace(at, 3, places.windows);
            state.defaultDirectory = directory;
            state.targetText = directory;
            // Judged on the normalised text, although the directory is stored as written.
            state.defaultDirectoryEmpty = NormaliseText(directory).empty();
        } else if (directive == "#TITEL") {
            state.title = value;
        } else if (directive == "#SUBTITEL") {
            state.subtitle = withLineBreaks(value);
        } else if (directive == "#INFO") {
            state.info = withLineBreaks(value);
        } else if (directive == "#LANGUAGE") {
            // Only the first character counts; anything but 0 or 1 leaves the language as it was.
            if (!value.empty() && (value[0] == '0' || value[0] == '1'))
                state.language = value[0] - '0';
        } else if (directive == "#DELAY") {
            if (ParseNumber(value, number) && number > 0)
                services.window().delaySeconds(number);
        } else if (directive == "#POSX") {
            if (ParseNumber(value, number))
                state.positionX = static_cast<int>(number);
        } else if (directive == "#POSY") {
            if (ParseNumber(value, number))
                state.positionY = static_cast<int>(number);
        } else if (directive == "#METAFILE") {
            state.pictureFile = state.programDirectory + value;
            // File and resource exclude each other: each directive clears the other's field before
            // the window is told of the change.
            state.pictureResource.clear();
            services.window().pictureChanged();
        } else if (directive == "#METAFILEHANDLE") {
            state.pictureResource = ToUpper(NormaliseText(value));
            state.pictureFile.clear();
            services.window().pictureChanged();
        } else if (directive == "#DIALOG") {
            state.dialogName = ToUpper(NormaliseText(value));
        } else if (directive == "#COLOR") {
            std::string element = ToUpper(NormaliseText(ScriptField(value, ',', 0)));
            std::string colourText = ScriptField(value, ',', 1);
            uint32_t colour = 0;
            // A bad number is reported and changes nothing; a good one for an element not already
            // in the map is dropped silently.
            if (!parseColour(colourText, colour)) {
                services.ShowBox("Hex: >" + colourText + "<", InformationBoxKind);
            } else if (state.colours.count(element)) {
                state.colours[element] = colour;
            }
        } else if (directive == "#DRAW") {
            services.window().redrawBackground();
        }
    }
}

}  // namespace setup
