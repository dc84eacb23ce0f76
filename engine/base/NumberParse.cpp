// NumberParse: std::from_chars where the library has it for doubles; a
// grammar check plus strtod elsewhere, giving the same answers.
#include "engine/base/NumberParse.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool parseFiniteDoubleFallback(std::string_view s, double& out) {
    // -? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    bool nonZero = false;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) nonZero |= s[i] != '0';
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i, ++digits) nonZero |= s[i] != '0';
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == start) return false;
    }
    if (i != s.size()) return false;
    // The grammar leaves strtod nothing locale- or hex-dependent to read.
    const std::string copy(s);
    const double d = std::strtod(copy.c_str(), nullptr);
    // Overflow gives infinity; underflow to zero of a non-zero number is
    // refused like from_chars does (subnormal results are kept).
    if (!std::isfinite(d) || (d == 0 && nonZero)) return false;
    out = d;
    return true;
}

bool parseFiniteDouble(std::string_view s, double& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    double d = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), d);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
#else
    return parseFiniteDoubleFallback(s, out);
#endif
}

}  // namespace engine
