#include "analyze/wine_churn.h"

#include <array>
#include <string>

namespace analyze {

namespace {

struct ChurnTree {
    std::string_view file;
    std::string_view top;  // folded as platform::FoldRegistryName folds
};

// What a start of Wine 8 (wineboot -r, a program that does nothing)
// changed in a fresh 64-bit prefix, and the window metrics Wine writes when
// it first draws on a display.
constexpr std::array<ChurnTree, 5> kChurn{{
    {"system.reg", "system\\currentcontrolset\\control\\class"},
    {"system.reg", "system\\currentcontrolset\\control\\deviceclasses"},
    {"system.reg", "system\\currentcontrolset\\enum"},
    {"system.reg", "software\\microsoft\\windows nt\\currentversion\\networkcards"},
    {"user.reg", "control panel\\desktop\\windowmetrics"},
}};

}  // namespace

bool IsWineChurn(std::string_view registryFile, const platform::RegistryChange& change)
{
    std::string folded = platform::FoldRegistryName(change.key);
    for (const ChurnTree& tree : kChurn)
        if (registryFile == tree.file && folded.compare(0, tree.top.size(), tree.top) == 0
            && (folded.size() == tree.top.size() || folded[tree.top.size()] == '\\'))
            return true;
    return false;
}

}  // namespace analyze
