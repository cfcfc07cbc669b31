#include "platform/system/library_loader.h"

#include "platform/dos/machine.h"

#include <dlfcn.h>
#include <map>

namespace platform {

namespace {

struct Library {
    void* module = nullptr;
    std::string hostPath;
    int count = 0;
};

std::map<int, Library>& libraries()
{
    static std::map<int, Library> instance;
    return instance;
}

}  // namespace

int loadLibrary(std::string_view dosPath, std::string* error)
{
    if (!Machine::hasCurrent()) {
        if (error)
            *error = "no machine";
        return 0;
    }
    ResolvedPath resolved = Machine::current().resolve(dosPath);
    if (!resolved.exists()) {
        if (error)
            *error = "file not found";
        return 0;
    }
    for (auto& [handle, library] : libraries()) {
        if (library.hostPath == resolved.host.string()) {
            ++library.count;
            return handle;
        }
    }
    // Only the named file is loaded: a path with a slash keeps dlopen from
    // searching the host's library folders.
    std::string hostPath = resolved.host.string();
    if (hostPath.find('/') == std::string::npos)
        hostPath = "./" + hostPath;
    void* module = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        if (error) {
            const char* message = ::dlerror();
            *error = message ? message : "cannot load";
        }
        return 0;
    }
    int handle = 33;
    while (libraries().count(handle))
        ++handle;
    libraries()[handle] = {module, resolved.host.string(), 1};
    return handle;
}

int freeLibrary(int handle)
{
    auto it = libraries().find(handle);
    if (it == libraries().end())
        return 0;
    int before = it->second.count;
    if (--it->second.count == 0) {
        ::dlclose(it->second.module);
        libraries().erase(it);
    }
    return before;
}

int libraryUsageCount(int handle)
{
    auto it = libraries().find(handle);
    return it == libraries().end() ? 0 : it->second.count;
}

void* libraryFunction(int handle, std::string_view name)
{
    auto it = libraries().find(handle);
    if (it == libraries().end())
        return nullptr;
    ::dlerror();
    return ::dlsym(it->second.module, std::string(name).c_str());
}

}  // namespace platform
