#pragma once

// The figures `tidewl store` shows: the files the compare states keep set
// against the objects of the store that hold them. Only a file whose
// object is there, and only an object an index names, count towards the
// space saved; an object no index names (a freeze that failed before it
// wrote its index leaves such) and a file whose object is gone are counted
// apart, so that neither makes the saving wrong.

#include "platform/content/content_objects.h"
#include "store/content/content_index.h"

#include <cstdint>
#include <vector>

namespace store {

struct ContentFigures {
    uint64_t objects = 0;  // in the store
    uint64_t storeBytes = 0;
    uint64_t keptFiles = 0;  // whose object is there
    uint64_t keptBytes = 0;
    uint64_t namedObjectBytes = 0;  // disk bytes of the objects an index names
    uint64_t unnamedObjects = 0;
    uint64_t unnamedBytes = 0;
    uint64_t goneFiles = 0;  // whose object is not there
    uint64_t goneBytes = 0;
    // What sharing and compression save: the kept files' bytes less their
    // objects' (negative where compression made small files larger).
    int64_t saved() const { return static_cast<int64_t>(keptBytes) - static_cast<int64_t>(namedObjectBytes); }
};

ContentFigures FigureContentStore(const std::vector<platform::ContentObjects::ObjectFile>& objects,
                                  const ContentUse& use);

}  // namespace store
