/*
 * Works out memory size and network reachability from procfs text. The parsers take that text as
 * an argument and open no file, so they can run on sample tables, while the Device methods read
 * the files and pass the contents in. A file that cannot be opened reads as empty text, which
 * holds no route and no MemTotal line, so a failed read and a missing entry take the same path.
 */
#include "engine/services/Device.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace parapet {
namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

std::string ReadSmallFile(const char* path) {
    std::ifstream file(path);
    if (!file) return {};
    std::ostringstream text;
    // Streams to the end instead of asking for the length first, because procfs files report a
    // size of 0.
    text << file.rdbuf();
    return text.str();
}

bool ParseHex(const std::string& text, unsigned long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The end check refuses leftovers: "0003" gives 3, but "0x3" stops at the x and fails.
    return error == std::errc() && end == text.data() + text.size();
}

bool UsableRoute(const std::string& interfaceName, const std::string& flagsText) {
    unsigned long flags = 0;
    if (interfaceName.empty() || interfaceName == "lo" || !ParseHex(flagsText, flags)) return false;
    // Flags "0001" pass; "0201" is up as well but carries the reject bit, so it does not count.
    return (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0;
}

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
bool HasIpv4DefaultRoute(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
        if (destination == "00000000" && mask == "00000000" && UsableRoute(iface, flags)) return true;
    }
    return false;
}

// Columns: destination, prefix length, source, source prefix length, next hop, metric, refcount,
// use, flags, device; no header.
bool HasIpv6DefaultRoute(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, device;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
              flags >> device))
            continue;
        // The prefix length is two hex digits, so ::/1 reads "01" and is not taken for a default
        // route.
        if (destination == std::string(32, '0') && prefix == "00" && UsableRoute(device, flags)) return true;
    }
    return false;
}

}  // namespace

bool HasDefaultRoute(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    return HasIpv4DefaultRoute(ipv4Routes) || HasIpv6DefaultRoute(ipv6Routes);
}

std::optional<int> MemTotalMb(std::string_view meminfo) {
    std::istringstream lines{std::string(meminfo)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string label;
        long long kib = 0;
        // A line whose second field is not a number fails the extraction and is skipped. The value
        // is in KiB, so 16384000 gives 16000.
        if (fields >> label >> kib && label == "MemTotal:") return static_cast<int>(kib / 1024);
    }
    return std::nullopt;
}

int Device::SystemMemoryMb() const {
    if (auto mb = MemTotalMb(ReadSmallFile("/proc/meminfo"))) return *mb;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, since 4194304 pages of 4096 bytes would overflow a 32-bit long;
    // here they give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

const char* Device::AppVersion() { return PARAPET_VERSION; }

bool Device::InternetReachable() const {
    if (forcedOffline_) return false;
    if (reachableOverride_) return *reachableOverride_;
    return HasDefaultRoute(ReadSmallFile("/proc/net/route"), ReadSmallFile("/proc/net/ipv6_route"));
}

}  // namespace parapet
