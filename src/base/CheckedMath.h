// Floating-point arithmetic that raises the program's floating-point errors instead of letting
// a NaN or an infinity through: division by zero, invalid operations and overflow.
#pragma once

#include <cmath>

#include "base/Errors.h"

namespace kavrel {

// a / b, raising "Floating point division by zero" for x / 0 and "Invalid floating point
// operation" for 0 / 0.
inline double checkedDiv(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) throw EInvalidOp();
    if (std::isinf(a) || std::isinf(b)) throw EOverflow();  // an operand that overflowed
    if (b == 0.0) {
        if (a == 0.0) throw EInvalidOp();
        throw EZeroDivide();
    }
    const double q = a / b;
    if (std::isinf(q)) throw EOverflow();
    return q;
}

// A finished result: NaN is an invalid operation, infinity an overflow.
inline double checkedResult(double v) {
    if (std::isnan(v)) throw EInvalidOp();
    if (std::isinf(v)) throw EOverflow();
    return v;
}

}  // namespace kavrel
