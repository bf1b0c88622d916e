/*
 * Decides reachability from the text of the kernel's route tables. `isInternetReachable` returns a
 * cached answer and calls `readNow` when that is too old; the static parsers split each line into
 * fields and look for one usable default route. They touch no object state, so they work on any
 * text given to them.
 */
#include "platform/device/Reachability.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform::device {

namespace {

constexpr std::uint32_t kRouteUp = 0x0001;  // RTF_UP

// The views point into `line`, so they are valid only as long as its text. Runs of blanks yield no
// empty fields.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > begin) out.push_back(line.substr(begin, i - begin));
    }
    return out;
}

bool parseHex(std::string_view text, std::uint32_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    // Trailing characters are refused, and so is a "0x" prefix, which from_chars does not accept.
    return ec == std::errc() && end == text.data() + text.size();
}

bool allZero(std::string_view hex) {
    // The emptiness test matters: without it an empty field would count as zero.
    return !hex.empty() && hex.find_first_not_of('0') == std::string_view::npos;
}

// Calls `accept` with the fields of every line; true as soon as one accepts.
template <class Accept>
bool anyLine(std::string_view text, Accept accept) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (accept(fields(line))) return true;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return false;
}

// A table that cannot be opened reads as empty text, which has no lines and so no route.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

RouteReachability::RouteReachability(const Clock& clock, Seconds recheckEvery,
                                     std::filesystem::path procNet)
    : clock_(clock), recheckEvery_(recheckEvery), procNet_(std::move(procNet)) {}

bool RouteReachability::isInternetReachable() {
    const Seconds now = clock_.now();
    // `checked_` forces the first read whatever the clock says. With an interval of 1 second and a
    // read at 10.0, a call at 10.9 gets the cached answer and one at 11.0 reads again.
    if (!checked_ || now - lastCheck_ >= recheckEvery_) {
        reachable_ = readNow();
        lastCheck_ = now;
        checked_ = true;
    }
    return reachable_;
}

bool RouteReachability::readNow() const {
    // The IPv6 table is read only when IPv4 has no default route.
    return hasDefaultRoute(readFile(procNet_ / "route")) ||
           hasDefaultRoute6(readFile(procNet_ / "ipv6_route"));
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
bool RouteReachability::hasDefaultRoute(std::string_view procNetRoute) {
    return anyLine(procNetRoute, [](const std::vector<std::string_view>& f) {
        std::uint32_t flags = 0;
        std::uint32_t mask = 1;
        // The mask at index 7 is the last field used, hence at least 8 fields. The heading line
        // starts with "Iface" and is passed over.
        if (f.size() < 8 || f[0] == "lo" || f[0] == "Iface") return false;
        if (!parseHex(f[3], flags) || !parseHex(f[7], mask)) return false;
        // A zero destination alone is not enough; the mask must be zero too for the route to match
        // every address. Flags of 0003 pass, as 3 & 1 is 1.
        return allZero(f[1]) && mask == 0 && (flags & kRouteUp) != 0;
    });
}

// destination prefix-length source source-length next-hop metric refs use
// flags device
bool RouteReachability::hasDefaultRoute6(std::string_view procNetIpv6Route) {
    return anyLine(procNetIpv6Route, [](const std::vector<std::string_view>& f) {
        std::uint32_t flags = 0;
        if (f.size() < 10 || f[9] == "lo") return false;
        if (!parseHex(f[8], flags)) return false;
        // The prefix length at index 1 plays the part of the IPv4 mask: only zero covers every
        // address.
        return allZero(f[0]) && allZero(f[1]) && (flags & kRouteUp) != 0;
    });
}

}  // namespace platform::device
