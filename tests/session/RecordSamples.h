/*
 * Both visitors go through a record's own static `fields`, which hands them its members one at a
 * time. sample() runs a filler over a default record; fill() picks a value by type and returns to
 * `fields` for nested records, so the filling is recursive. A running counter keeps numbers and
 * texts apart, so swapped members show up.
 */
#pragma once
// Test helpers for the records: a visitor that fills every field of a
// record with a value other than its default, and one that counts fields.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session/model/RecordJson.h"

namespace Ludo::model::testing {

class SampleFiller {
  public:
    explicit SampleFiller(int depth = 0) : depth_(depth) {}

    template <class T>
    void field(std::string_view, T& member) {
        fill(member);
    }

    template <class T>
    void fill(T& value) {
        // The record itself takes a number too: in sample() the record is 1, so an int as its
        // first member gets 2 * 3 - 1 = 5. The formula cannot give 0.
        ++counter_;
        if constexpr (std::is_same_v<T, bool>) {
            value = true;
        } else if constexpr (std::is_integral_v<T>) {
            value = static_cast<T>(counter_ * 3 - 1);
        } else if constexpr (std::is_floating_point_v<T>) {
            value = static_cast<T>(counter_) + static_cast<T>(0.1);  // not exact in binary
        } else if constexpr (std::is_enum_v<T>) {
            value = enumerators(T{}).back().value;
        } else if constexpr (std::is_same_v<T, std::string>) {
            value = "text-" + std::to_string(counter_) + " \"é\"";
        } else if constexpr (std::is_same_v<T, DateTime>) {
            value = DateTime{1'766'400'000'123 + counter_};
        } else if constexpr (std::is_same_v<T, Json>) {
            value = Json{{"k", counter_}, {"list", Json::array({1, "two"})}};
        } else if constexpr (detail::IsOptional<T>::value || detail::IsBox<T>::value) {
            // sample() starts at depth 0, so two optionals or boxes inside one another are filled
            // and a third stays empty.
            if (depth_ > 1) return;  // a Box<User> inside a User stops somewhere
            std::remove_cvref_t<decltype(*value)> inner{};
            SampleFiller nested(depth_ + 1);
            // The count is carried in and back out, so values after the nested one do not repeat
            // its numbers.
            nested.counter_ = counter_;
            nested.fill(inner);
            counter_ = nested.counter_;
            value = std::move(inner);
        } else if constexpr (detail::IsVector<T>::value) {
            value.resize(2);
            for (auto& element : value) fill(element);
        } else if constexpr (detail::IsMap<T>::value) {
            for (const char* key : {"first", "second"}) fill(value[key]);
        } else {
            T::fields(value, *this);
        }
    }

  private:
    int depth_;
    int counter_ = 0;
};

template <class T>
T sample() {
    T value{};
    SampleFiller filler;
    filler.fill(value);
    return value;
}

struct FieldCounter {
    int count = 0;
    template <class T>
    void field(std::string_view, const T&) {
        // Does not descend: a nested record or a list counts as one field.
        ++count;
    }
};

template <class T>
int fieldCount() {
    FieldCounter counter;
    const T value{};
    T::fields(value, counter);
    return counter.count;
}

}  // namespace Ludo::model::testing
