#pragma once
// Whole numbers for analytics fields filled from doubles: truncated toward zero and
// held inside the 32-bit range, NaN as 0. A plain cast of an out-of-range double is
// undefined in C++, and idle-game coin counts pass 2^31 early.
#include <cmath>
#include <cstdint>
#include <limits>

namespace fen {

inline int32_t SaturatingInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(v));
}

}  // namespace fen
