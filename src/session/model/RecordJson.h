#pragma once
// The one reader and writer between the records and JSON.
//
// A record lists its fields once, in wire order, in a static
// `fields(self, visitor)` function that calls `visitor.field("key", self.member)`
// for each. `FieldReader` and `FieldWriter` are the two visitors.
//
// Reading: a key matches a field exactly first, then without regard to
// (ASCII) case; unknown keys are ignored; an absent key or a JSON null keeps
// the field's default. A value of the wrong JSON type (a string for a
// number, an object for a list, a number that does not fit) leaves that
// field at its default and is logged with the key only, never the value; the
// record as a whole is still read. A list or map with one element of the
// wrong type counts as a wrong value as a whole. Enumerations are read from
// their number or their enumerator's name and written as numbers; date-times
// are ISO 8601 texts (see DateTime.h).
//
// Writing: every field is written, in `fields` order; an empty optional or
// Box is written as null. 32-bit floats are written as their shortest text
// (0.1f as 0.1). Nothing here throws. Thread-safe.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/codec/Json.h"
#include "platform/core/Result.h"
#include "session/model/Box.h"
#include "session/model/DateTime.h"

namespace Ludo::model {

using Json = platform::codec::Json;

// One enumerator's wire name and value; each enumeration provides
// `std::span<const EnumName<E>> enumerators(E)` beside its declaration.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<Box<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class V, class C, class A>
struct IsMap<std::map<std::string, V, C, A>> : std::true_type {};

bool equalsIgnoreCase(std::string_view a, std::string_view b);
// The value under `key`: exact match first, then the first key equal to it
// without regard to case. Null when there is none.
const Json* findField(const Json& object, std::string_view key);
void logWrongValue(std::string_view key, const Json& value);
bool readInteger(const Json& json, std::int64_t min, std::int64_t max, std::int64_t& out);
Json floatJson(float value);

template <class E>
bool readEnum(const Json& json, E& out) {
    using Underlying = std::underlying_type_t<E>;
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        const auto names = enumerators(E{});
        for (const auto& entry : names) {
            if (entry.name == text) return out = entry.value, true;
        }
        for (const auto& entry : names) {
            if (equalsIgnoreCase(entry.name, text)) return out = entry.value, true;
        }
        return false;
    }
    std::int64_t number = 0;
    if (!readInteger(json, std::numeric_limits<Underlying>::min(),
                     std::numeric_limits<Underlying>::max(), number)) {
        return false;
    }
    out = static_cast<E>(static_cast<Underlying>(number));
    return true;
}

template <class>
inline constexpr bool kUnsupported = false;

struct FieldCounter {
    std::size_t count = 0;
    template <class T>
    void field(std::string_view, const T&) {
        ++count;
    }
};

// Room for `count` keys up front: the ordered object keeps its entries in a
// vector whose (const-keyed) elements are copied, not moved, when it grows,
// which would copy every nested value again at each growth.
inline void reserveKeys(Json& object, std::size_t count) {
    object.get_ref<Json::object_t&>().reserve(count);
}

}  // namespace detail

class FieldReader;
class FieldWriter;

template <class T>
concept Record = requires(T& record, FieldReader& reader) {
    T::fields(record, reader);
};

// Reads `json` into `out`; false (and `out` untouched) when `json` has the
// wrong type for T. Fields inside a record that have the wrong type are
// logged and kept at their defaults without making the record fail.
template <class T>
bool readValue(const Json& json, T& out);

template <class T>
Json writeValue(const T& value);

class FieldReader {
  public:
    explicit FieldReader(const Json& object) : object_(object) {}

    template <class T>
    void field(std::string_view key, T& member) {
        const Json* value = detail::findField(object_, key);
        if (value == nullptr || value->is_null()) return;
        if (!readValue(*value, member)) detail::logWrongValue(key, *value);
    }

  private:
    const Json& object_;
};

class FieldWriter {
  public:
    explicit FieldWriter(Json& object) : object_(object) {}

    template <class T>
    void field(std::string_view key, const T& member) {
        object_[std::string(key)] = writeValue(member);
    }

  private:
    Json& object_;
};

template <class T>
bool readValue(const Json& json, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return false;
        out = json.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t number = 0;
        if (!detail::readInteger(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                 number)) {
            return false;
        }
        out = static_cast<T>(number);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) return false;
        const auto number = static_cast<T>(json.get<double>());
        if (!std::isfinite(number)) return false;
        out = number;
    } else if constexpr (std::is_enum_v<T>) {
        return detail::readEnum(json, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return false;
        out = json.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<T, DateTime>) {
        if (!json.is_string()) return false;
        const auto parsed = parseIsoDateTime(json.get_ref<const std::string&>());
        if (!parsed) return false;
        out = *parsed;
    } else if constexpr (std::is_same_v<T, Json>) {
        out = json;
    } else if constexpr (detail::IsOptional<T>::value || detail::IsBox<T>::value) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        typename std::remove_cvref_t<decltype(*out)> value{};
        if (!readValue(json, value)) return false;
        out = std::move(value);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!json.is_array()) return false;
        T list;
        list.reserve(json.size());
        for (const auto& element : json) {
            typename T::value_type value{};
            if (!element.is_null() && !readValue(element, value)) return false;
            list.push_back(std::move(value));
        }
        out = std::move(list);
    } else if constexpr (detail::IsMap<T>::value) {
        if (!json.is_object()) return false;
        T map;
        for (auto it = json.begin(); it != json.end(); ++it) {
            typename T::mapped_type value{};
            if (!it->is_null() && !readValue(*it, value)) return false;
            map.insert_or_assign(it.key(), std::move(value));
        }
        out = std::move(map);
    } else if constexpr (Record<T>) {
        if (!json.is_object()) return false;
        T record{};
        FieldReader reader(json);
        T::fields(record, reader);
        out = std::move(record);
    } else {
        static_assert(detail::kUnsupported<T>, "no JSON form for this type");
    }
    return true;
}

template <class T>
Json writeValue(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_integral_v<T>) {
        return Json(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::floatJson(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return Json(formatIsoDateTime(value));
    } else if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (detail::IsOptional<T>::value || detail::IsBox<T>::value) {
        return value ? writeValue(*value) : Json(nullptr);
    } else if constexpr (detail::IsVector<T>::value) {
        Json list = Json::array();
        for (const auto& element : value) list.push_back(writeValue(element));
        return list;
    } else if constexpr (detail::IsMap<T>::value) {
        Json map = Json::object();
        detail::reserveKeys(map, value.size());
        for (const auto& [key, element] : value) map[key] = writeValue(element);
        return map;
    } else if constexpr (Record<T>) {
        Json object = Json::object();
        detail::FieldCounter counter;
        T::fields(value, counter);
        detail::reserveKeys(object, counter.count);
        FieldWriter writer(object);
        T::fields(value, writer);
        return object;
    } else {
        static_assert(detail::kUnsupported<T>, "no JSON form for this type");
    }
}

// A record (or list of records) from a JSON value; the default value when
// `json` has the wrong type.
template <class T>
T readJson(const Json& json) {
    T value{};
    if (!json.is_null() && !readValue(json, value)) detail::logWrongValue("(document)", json);
    return value;
}

// From JSON text: an error when the text is not one JSON value or its
// top-level value has the wrong type.
template <class T>
platform::Result<T> readJson(std::string_view text) {
    auto parsed = platform::codec::parseJson(text);
    if (!parsed) return platform::Error{parsed.error()};
    T value{};
    if (!readValue(*parsed, value)) return platform::Error{"JSON value of the wrong type"};
    return value;
}

template <class T>
std::string writeJson(const T& value) {
    return platform::codec::writeCompact(writeValue(value));
}

}  // namespace Ludo::model
