#pragma once
// Whether the device can reach the internet, as the platform sees it.
//
// `Reachability` is the interface the session watches once per frame, so an
// implementation must answer at once and never block. `RouteReachability` is
// the desktop one: reachable when the kernel has a default route (IPv4 or
// IPv6) through an interface other than loopback that is up, read from
// /proc/net/route and /proc/net/ipv6_route at most once per `recheckEvery` of
// the given clock. It says nothing about whether a server answers.
// `FakeReachability` is set by hand (tests, tools). Main thread only.

#include <filesystem>
#include <string_view>

#include "platform/core/Time.h"

namespace platform::device {

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool isInternetReachable() = 0;
};

class RouteReachability final : public Reachability {
  public:
    explicit RouteReachability(const Clock& clock, Seconds recheckEvery = Seconds(1),
                               std::filesystem::path procNet = "/proc/net");
    bool isInternetReachable() override;

    // The parsers, on the text of the two route tables.
    static bool hasDefaultRoute(std::string_view procNetRoute);
    static bool hasDefaultRoute6(std::string_view procNetIpv6Route);

  private:
    bool readNow() const;

    const Clock& clock_;
    Seconds recheckEvery_;
    std::filesystem::path procNet_;
    bool checked_ = false;
    Seconds lastCheck_{0};
    bool reachable_ = false;
};

class FakeReachability final : public Reachability {
  public:
    bool isInternetReachable() override { return reachable_; }
    void setReachable(bool reachable) { reachable_ = reachable; }

  private:
    bool reachable_ = true;
};

}  // namespace platform::device
