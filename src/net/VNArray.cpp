/*
 * Turns message text or a JSON value into an owned array and writes it back as compact text; the
 * default constructor's empty array remains when the input is not an array.
 */
#include "net/VNArray.h"

#include <utility>

namespace VNT {

VNArray::VNArray() : data_(Json::array()) {}

VNArray::VNArray(std::string_view message) : VNArray() {
    auto parsed = platform::codec::parseJson(message);
    if (parsed.ok() && parsed->is_array()) data_ = std::move(parsed.value());
}

VNArray VNArray::fromJson(Json array) {
    VNArray result;
    if (array.is_array()) result.data_ = std::move(array);
    return result;
}

std::string VNArray::ToString() const {
    return platform::codec::writeCompact(data_);
}

}  // namespace VNT
