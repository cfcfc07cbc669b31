/*
 * Sets the listed store objects against the ids the indexes name, in two passes: the first finds
 * objects without a name, the second names without an object.
 */
#include "store/content/content_figures.h"

#include <map>

namespace store {

ContentFigures FigureContentStore(const std::vector<platform::ContentObjects::ObjectFile>& objects,
                                  const ContentUse& use)
{
    ContentFigures figures;
    // The keys view the ids inside objects, which outlives this map.
    std::map<std::string_view, uint64_t> inStore;
    for (const platform::ContentObjects::ObjectFile& object : objects) {
        ++figures.objects;
        figures.storeBytes += object.diskBytes;
        inStore.emplace(object.id, object.diskBytes);
        if (!use.objects.count(object.id)) {
            ++figures.unnamedObjects;
            figures.unnamedBytes += object.diskBytes;
        }
    }
    for (const auto& [id, kept] : use.objects) {
        auto object = inStore.find(id);
        if (object == inStore.end()) {
            figures.goneFiles += kept.files;
            figures.goneBytes += kept.bytes;
        } else {
            figures.keptFiles += kept.files;
            figures.keptBytes += kept.bytes;
            // Added once per object: two 100-byte files sharing a 60-byte object give 200 kept, 60
            // stored, 140 saved.
            figures.namedObjectBytes += object->second;
        }
    }
    return figures;
}

}  // namespace store
