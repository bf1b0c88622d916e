#pragma once
// The parameter object of a game-server message: a JSON object with typed
// put and get.
//
// A `VNObject` is a handle, like the message objects of the protocol's other
// clients: copies refer to the same object, and an object put into another
// with `PutVNObject` stays linked to it, so later changes to the child show
// in the parent's text. Keys keep the order in which they were first put;
// putting an existing key replaces its value in place. Getters never fail: a
// missing key reads as 0 or the empty text. Putting an object into itself (or
// into one of its own children) stores a snapshot instead of a link, so the
// tree can never become a loop.
//
// Not thread-safe: main thread only, like the client that sends and receives
// these objects.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/VNArray.h"
#include "platform/codec/Json.h"

namespace VNT {

class VNObject {
  public:
    using Json = platform::codec::Json;

    // An empty object, written "{}".
    VNObject();
    // Parses `message` and keeps its top-level object; anything else gives {}.
    explicit VNObject(std::string_view message);
    // Keeps `object`; a value that is not an object gives {}.
    static VNObject fromJson(Json object);

    void PutInt(std::string_view key, std::int32_t value);
    void PutDouble(std::string_view key, double value);
    void PutUtfString(std::string_view key, std::string value);
    // Links `value` under `key`: its content is part of this object from now
    // on, including later changes to it.
    void PutVNObject(std::string_view key, const VNObject& value);

    // A number truncated to an integer (clamped into int32), or a string that
    // holds a number; anything else, and a missing key, gives 0.
    std::int32_t GetInt(std::string_view key) const;
    // A string's value, or a number in invariant notation; anything else, and
    // a missing key, gives the empty text.
    std::string GetUtfString(std::string_view key) const;
    // A copy of the array under `key`; empty when there is none.
    VNArray GetVNArray(std::string_view key) const;

    // The wrapped object, with linked children as they are now.
    const Json& toJson() const;
    // The compact JSON text of the object.
    std::string ToString() const;

  private:
    struct State;
    void put(std::string_view key, Json value);
    std::shared_ptr<State> state_;
};

}  // namespace VNT
