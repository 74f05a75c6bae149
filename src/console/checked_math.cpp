/*
 * Checks the operands or the result of each operation and throws a Fault where plain floating
 * point would carry on with an infinity or a NaN. Formulas chain these functions in extended
 * precision and round once, at storeSingle.
 */
#include "console/checked_math.hpp"

#include "console/fault.hpp"

#include <cmath>

namespace velkaro {

float storeSingle(Extended value)
{
    if (std::isnan(value))
        throw Fault(FaultKind::Overflow);
    const float stored = static_cast<float>(value);
    if (std::isinf(stored))
        throw Fault(FaultKind::Overflow);
    return stored;
}

Extended divide(Extended dividend, Extended divisor)
{
    if (divisor == 0)
        throw Fault(dividend == 0 ? FaultKind::Overflow : FaultKind::DivisionByZero);
    return dividend / divisor;
}

Extended naturalLogarithm(Extended value)
{
    // Written as a negation so that a NaN, which compares false with everything, faults too.
    if (!(value > 0))
        throw Fault(FaultKind::IllegalFunctionCall);
    return std::log(value);
}

Extended squareRoot(Extended value)
{
    if (value < 0)
        throw Fault(FaultKind::IllegalFunctionCall);
    return std::sqrt(value);
}

Extended power(Extended base, Extended exponent)
{
    if (base == 0) {
        if (exponent == 0)
            return 1;
        if (exponent > 0)
            return 0;
        throw Fault(FaultKind::IllegalFunctionCall);
    }
    // A negative base needs a whole exponent: -2 to the 3 passes, -2 to the 0.5 faults.
    if (base < 0 && std::trunc(exponent) != exponent)
        throw Fault(FaultKind::IllegalFunctionCall);
    const Extended result = std::pow(base, exponent);
    if (std::isinf(result) || std::isnan(result))
        throw Fault(FaultKind::Overflow);
    return result;
}

} // namespace velkaro
