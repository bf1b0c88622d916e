#pragma once
// Two helpers of the request signature and the log viewer.
//
// `Append(first, second)` copies every pair of `second` into `first`,
// replacing the value of a key that `first` already has; a null `second`
// changes nothing. `Color(str, color)` wraps a text in the log viewer's
// colour markup ("<color='#00aa00'>text</color>"). Any thread.

#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace LudoGame::utils {

struct TWExtensions {
    template <class Map>
    static void Append(Map& first, const Map* second) {
        if (!second) return;
        for (const auto& [key, value] : *second) first.insert_or_assign(key, value);
    }
    template <class Map>
    static void Append(Map& first, const Map& second) {
        Append(first, &second);
    }

    static std::string Color(std::string_view str, std::string_view color) {
        return platform::Log::color(str, color);
    }
};

}  // namespace LudoGame::utils
