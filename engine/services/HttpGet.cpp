#include "engine/services/HttpGet.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace parapet {
namespace {

using HttpEntry = void (*)(const HttpRequest&, HttpReply&);

/// Where the module may be: installed beside the executable (<bindir>/<relative path>), else
/// where this build made it. The installed copy comes first, as the content folder's does.
std::vector<std::filesystem::path> ModulePlaces() {
    namespace fs = std::filesystem;
    std::vector<fs::path> places;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back((exe.parent_path() / PARAPET_HTTP_MODULE_FROM_BINDIR).lexically_normal());
    places.emplace_back(PARAPET_HTTP_MODULE_BUILT);
    return places;
}

struct LoadedModule {
    HttpEntry entry = nullptr;
    std::string error;
};

const LoadedModule& Module() {
    static const LoadedModule module = [] {
        LoadedModule loaded;
        std::string reasons;
        for (const auto& place : ModulePlaces()) {
            std::error_code ec;
            if (!std::filesystem::exists(place, ec)) continue;
            void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : place.string());
                continue;
            }
            loaded.entry = reinterpret_cast<HttpEntry>(dlsym(handle, kHttpModuleEntry));
            if (loaded.entry) return loaded;  // the handle stays open for the rest of the run
            reasons += std::string(reasons.empty() ? "" : "; ") + place.string() + " has no " + kHttpModuleEntry;
            dlclose(handle);
        }
        loaded.error = "the HTTP module cannot be loaded (" + (reasons.empty() ? "it is not installed" : reasons) + ")";
        return loaded;
    }();
    return module;
}

}  // namespace

HttpReply HttpGet(const HttpRequest& request) {
    HttpReply reply;
    const LoadedModule& module = Module();
    if (!module.entry) {
        reply.error = module.error;
        return reply;
    }
    module.entry(request, reply);
    return reply;
}

}  // namespace parapet
