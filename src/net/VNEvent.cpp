/*
 * Builds events by moving command, parameter handle and raw text into place; the forms taking text
 * leave the command empty.
 */
#include "net/VNEvent.h"

#include <utility>

namespace VNT {

VNEvent::VNEvent(std::string_view paramText) : param_(paramText) {}

VNEvent::VNEvent(std::string_view paramText, std::string rootText)
    : param_(paramText), rootData_(std::move(rootText)) {}

VNEvent::VNEvent(std::string command, VNObject param, std::string rootText)
    : command_(std::move(command)), param_(std::move(param)), rootData_(std::move(rootText)) {}

}  // namespace VNT
