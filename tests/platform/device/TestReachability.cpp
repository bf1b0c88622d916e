/*
 * Checks how a default route is recognised in the text of Linux's IPv4 and IPv6 routing tables,
 * and how the answer is kept between reads. The two parsers are given strings directly. The
 * caching test instead writes a table into a folder of its own and moves a fake clock by hand, so
 * the moment of each new read is exact.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/Reachability.h"

namespace platform::device {
namespace {

using namespace std::chrono_literals;

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouteTable, ADefaultRouteThroughAnInterfaceThatIsUp) {
    struct Case {
        const char* name;
        std::string table;
        bool reachable;
    };
    const Case cases[] = {
        {"default route",
         std::string(kHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         true},
        {"only a local network",
         std::string(kHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
         false},
        {"default route not up",
         std::string(kHeader) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
         false},
        {"default route on loopback",
         std::string(kHeader) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         false},
        {"header only", kHeader, false},
        {"empty", "", false},
        {"garbage", "eth0 zz yy xx\n\n\t\t\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteReachability::hasDefaultRoute(c.table), c.reachable) << c.name;
    }
}

TEST(RouteTable, AnIpv6DefaultRouteCountsButNotTheLoopbackRejectRoute) {
    const std::string zero(32, '0');
    // Destination and prefix length are both zero, and the flags 00000003 mean up and through a
    // gateway.
    const std::string viaEth =
        zero + " 00 " + zero +
        " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
    // Also has a zero destination and prefix, but it lies on `lo` and its flags 00200200 lack the
    // up bit.
    const std::string reject =
        zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n";
    // The prefix length 40 is hexadecimal for 64. This line comes first in both tables, so the
    // parser must look past a route that is not the default.
    const std::string local = "fd000000000000000000000000000000 40 " + zero + " 00 " + zero +
                              " 00000100 00000001 00000000 00000001     eth0\n";
    EXPECT_TRUE(RouteReachability::hasDefaultRoute6(local + viaEth));
    EXPECT_FALSE(RouteReachability::hasDefaultRoute6(local + reject));
    EXPECT_FALSE(RouteReachability::hasDefaultRoute6(""));
}

TEST(RouteReachability, ReadsTheTablesAtMostOncePerInterval) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("ludo-reachability-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& route) { std::ofstream(folder / "route") << route; };
    write(std::string(kHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");

    FakeClock clock;
    // The folder holds just the IPv4 table, so the answer must not depend on an IPv6 one being
    // there.
    RouteReachability reachability(clock, 1s, folder);
    EXPECT_TRUE(reachability.isInternetReachable());
    write(kHeader);  // the default route goes away
    clock.step(0.5s);
    EXPECT_TRUE(reachability.isInternetReachable());  // not read again yet
    // Together the two steps make exactly one second, so an age equal to the interval already
    // calls for a new read.
    clock.step(0.5s);
    EXPECT_FALSE(reachability.isInternetReachable());

    std::filesystem::remove_all(folder);
    clock.step(1s);
    EXPECT_FALSE(reachability.isInternetReachable());  // no tables: unreachable
}

}  // namespace
}  // namespace platform::device
