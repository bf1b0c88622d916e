#pragma once
// The open connections of each address (see PeerAddress.h), over every
// listener of the game server, so that one address holds at most
// `maxPerAddress` connections whichever way they came. I/O thread only.

#include <string>
#include <unordered_map>

namespace server::game {

class AddressCounts {
  public:
    explicit AddressCounts(int maxPerAddress) : maxPerAddress_(maxPerAddress) {}

    // Counts one more connection of `address`; false (and nothing counted)
    // when it already has the most it may.
    bool take(const std::string& address);
    void release(const std::string& address);

  private:
    int maxPerAddress_;
    std::unordered_map<std::string, int> open_;
};

}  // namespace server::game
