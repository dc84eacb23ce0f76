// NumberParse: strict decimal numbers for data files. The whole text must be
// a plain decimal ("-12", "1.5e3", ".5", "1."), no sign '+', no hex, no
// inf/nan, no spaces, and its value finite and not lost to underflow.
#pragma once

#include <string_view>

namespace engine {

// True and sets out when text is such a number; out is untouched otherwise.
bool parseFiniteDouble(std::string_view text, double& out);

// The same rules without std::from_chars, for standard libraries that lack
// its floating-point overloads; exposed so it can be checked everywhere.
bool parseFiniteDoubleFallback(std::string_view text, double& out);

}  // namespace engine
