#pragma once
// Reads the parameter object of a session event into a record, with the
// record reader's rules (a field that does not fit keeps its default). Main
// thread only, like the events.

#include "net/VNObject.h"
#include "session/model/RecordJson.h"

namespace LudoGame {

template <class T>
T readParam(const VNT::VNObject& param) {
    return Ludo::model::readJson<T>(param.toJson());
}

}  // namespace LudoGame
