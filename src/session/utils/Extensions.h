#pragma once
// `Extensions::Print(map)` logs one line "Key = <key>, Value = <value>" per
// pair, in the map's order (keys that are secrets, such as "password" or
// "token", have their value masked). Nothing is formatted while the log is
// off. Any thread.

#include <map>
#include <sstream>
#include <string>

#include "platform/core/Log.h"

namespace LudoGame::utils {

struct Extensions {
    template <class Map>
    static void Print(const Map& map) {
        if (!platform::Log::enabled()) return;
        for (const auto& [key, value] : map) {
            std::ostringstream line;
            line << "Key = " << key << ", Value = ";
            if (platform::Log::isSecretKey(std::string(key))) {
                line << "***";
            } else {
                line << value;
            }
            platform::Log::info(line.str());
        }
    }
};

}  // namespace LudoGame::utils
