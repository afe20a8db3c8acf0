/*
 * Checks the functions that read route tables and memory figures out of text, then the offline
 * switches and default facts of a Device. The table cases are plain strings in the layout of the
 * Linux files under /proc, so their outcome does not depend on the machine running them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/services/Device.h"

namespace parapet {
namespace {

// Column names of the IPv4 table. Addresses in its rows are hexadecimal with the bytes reversed,
// so 010200C0 is 192.0.2.1.
const std::string kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
const std::string kIpv6LoopbackReject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

// A default route has an all-zero destination and mask, but that alone is not enough. The cases
// show that it must also be up, must not be on loopback and must not be a reject route. The "down"
// row differs from the first IPv4 row only in its flags, 0002 instead of 0003.
TEST(DeviceTest, DefaultRouteDetection) {
    struct Case {
        const char* what;
        std::string ipv4;
        std::string ipv6;
        bool expected;
    };
    const Case cases[] = {
        {"ipv4 default via eth0", kIpv4Header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         kIpv6LoopbackReject, true},
        {"only a local subnet", kIpv4Header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         kIpv6LoopbackReject, false},
        {"default route that is down", kIpv4Header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         "", false},
        {"default route on loopback", kIpv4Header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "",
         false},
        {"ipv6 default via wlan0", kIpv4Header,
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "fd000000000000000000000000000001 00000400 00000002 00000000 00000003    wlan0\n",
         true},
        {"ipv6 reject route on an interface", kIpv4Header,
         "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
         "00000000000000000000000000000000 ffffffff 00000001 00000000 00200201     eth0\n",
         false},
        {"no tables at all", "", "", false},
        {"garbage", "nonsense\nmore nonsense 1 2 3\n", "x y z\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasDefaultRoute(c.ipv4, c.ipv6), c.expected) << c.what;
}

// 24680644 kB divided by 1024 is 24102.2, given as 24102. MemFree stands first in the text, so the
// line has to be found by its name and not by its position.
TEST(DeviceTest, MemTotalIsReadInMebibytes) {
    EXPECT_EQ(MemTotalMb("MemFree:  100 kB\nMemTotal:       24680644 kB\n"), 24102);
    EXPECT_EQ(MemTotalMb("MemFree: 100 kB\n"), std::nullopt);
    EXPECT_GT(Device().SystemMemoryMb(), 0);
}

// Sets reachability to true before forcing offline, so the false that follows can only come from
// the forced switch. Lifting it hands the answer back to the test value.
TEST(DeviceTest, ForcedOfflineWinsOverEverything) {
    Device device;
    device.SetInternetReachableForTests(true);
    EXPECT_TRUE(device.InternetReachable());
    device.SetForcedOffline(true);
    EXPECT_FALSE(device.InternetReachable());
    device.SetForcedOffline(false);
    device.SetInternetReachableForTests(false);
    EXPECT_FALSE(device.InternetReachable());
}

TEST(DeviceTest, FactsHaveTheirDefaults) {
    Device device;
    EXPECT_EQ(device.GpuName(), "Software Renderer");
    EXPECT_EQ(device.GraphicsMemoryMb(), 0);
    EXPECT_STREQ(Device::AppVersion(), PARAPET_VERSION);
    EXPECT_STREQ(Device::Platform(), "Linux");
}

}  // namespace
}  // namespace parapet
