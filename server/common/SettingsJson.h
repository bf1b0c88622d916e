#pragma once
// Reading the backend's JSON settings file: the file as one object, and a
// key of it into a setting of the right type and range (an absent key keeps
// the setting; a wrong type or range is an error naming the key). Any
// thread.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"

namespace server {

// The object in `file`; nothing when the file is missing and not `required`.
inline platform::Result<std::optional<platform::codec::Json>> readSettingsObject(
    const std::string& file, bool required) {
    std::ifstream in(file);
    if (!in) {
        if (required) return platform::Error{"cannot read settings file " + file};
        return std::optional<platform::codec::Json>();
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = platform::codec::parseJson(buffer.str());
    if (!parsed || !parsed->is_object())
        return platform::Error{"settings file " + file + " is not a JSON object"};
    return std::optional<platform::codec::Json>(std::move(parsed).value());
}

inline platform::Status settingText(const platform::codec::Json& j, const char* key,
                                    std::string& out) {
    const auto it = j.find(key);
    if (it == j.end()) return platform::success();
    if (!it->is_string()) return platform::Error{std::string(key) + " must be a text"};
    out = it->get<std::string>();
    return platform::success();
}

inline platform::Status settingFlag(const platform::codec::Json& j, const char* key, bool& out) {
    const auto it = j.find(key);
    if (it == j.end()) return platform::success();
    if (!it->is_boolean()) return platform::Error{std::string(key) + " must be true or false"};
    out = it->get<bool>();
    return platform::success();
}

template <class T>
platform::Status settingNumber(const platform::codec::Json& j, const char* key, T& out, double low,
                               double high) {
    const auto it = j.find(key);
    if (it == j.end()) return platform::success();
    if (!it->is_number()) return platform::Error{std::string(key) + " must be a number"};
    const double value = it->get<double>();
    if (value < low || value > high) return platform::Error{std::string(key) + " is out of range"};
    out = static_cast<T>(value);
    return platform::success();
}

}  // namespace server
