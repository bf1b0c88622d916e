#pragma once
// The number texts used by the screens, in one place.
//
// floatText: the 32-bit float's default decimal text, general format with at
//   most 7 significant digits: 12.5 → "12.5", 200 → "200", 10000000 → "1E+07",
//   0.5 → "0.5".
// doubleText: the shortest text that reads back as the same 64-bit double.
// groupedAmount: the store's "##,#.##" pattern: 1234.5 → "1,234.5", 0 → "",
//   0.5 → ".5", 1000 → "1,000".
// Thread-safe; independent of the C locale.

#include <string>

namespace platform::codec {

std::string floatText(float value);
std::string doubleText(double value);
std::string groupedAmount(double value);

}  // namespace platform::codec
