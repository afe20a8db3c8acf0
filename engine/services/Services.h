#pragma once
#include <filesystem>
#include <string>

#include "engine/services/AdsSdk.h"
#include "engine/services/AnalyticsHub.h"
#include "engine/services/AssetCatalogue.h"
#include "engine/services/Device.h"
#include "engine/services/DownloadCache.h"
#include "engine/services/Vibration.h"

namespace parapet {

/// Where the outside services keep their files.
struct ServicesOptions {
    /// Analytics go to `<stateDir>/analytics/`; empty keeps them in memory.
    std::filesystem::path stateDir;
    /// The download cache; Clear() empties this whole folder, so give it one of its own.
    std::filesystem::path cacheDir;
    /// A folder of `<key>.json` level documents, or an http:// base URL.
    std::string catalogueSource;
    /// --offline: the device reports no internet.
    bool offline = false;
};

/// Every outside service of one run, created together and torn down in reverse order (the
/// catalogue before the cache it writes into; the analytics writer last, after a final flush).
/// Main thread only.
class Services {
public:
    explicit Services(const ServicesOptions& options)
        : analytics(options.stateDir), downloadCache(options.cacheDir), catalogue(options.catalogueSource, &downloadCache) {
        device.SetForcedOffline(options.offline);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AnalyticsHub analytics;
    AdsSdk ads;
    Vibration vibration;
    Device device;
    DownloadCache downloadCache;
    AssetCatalogue catalogue;
};

}  // namespace parapet
