#pragma once
// A JSON array of a game-server message, as handlers read it.
//
// `VNArray` is a value: it owns its array, copies are independent. It is
// produced by `VNObject::GetVNArray` (always a copy of the message's array)
// and handed as compact text to the record reader. Main thread only, like the
// messages it comes from.

#include <string>
#include <string_view>

#include "platform/codec/Json.h"

namespace VNT {

class VNArray {
  public:
    using Json = platform::codec::Json;

    // An empty array.
    VNArray();
    // Parses `message`; text that is not a JSON array gives an empty array.
    explicit VNArray(std::string_view message);
    // Keeps `array`; a value that is not an array gives an empty array.
    static VNArray fromJson(Json array);

    // Compact JSON text.
    std::string ToString() const;

  private:
    Json data_;
};

}  // namespace VNT
