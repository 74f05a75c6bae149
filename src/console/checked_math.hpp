#pragma once
// Arithmetic with the faults of the program's number rules. Formulas carry
// their intermediates in long double; every stored quantity goes through
// storeSingle, which is where a result too large for a float faults.

namespace velkaro {

using Extended = long double;

// Rounds to single precision; a result beyond its range (or 0/0's NaN) is an overflow.
// A result too small becomes 0 or the nearest tiny value, without fault.
float storeSingle(Extended value);

// A non-zero number divided by zero is a division by zero; zero by zero an overflow.
Extended divide(Extended dividend, Extended divisor);

// Natural logarithm; zero or a negative argument is an illegal function call.
Extended naturalLogarithm(Extended value);

// Square root; a negative argument is an illegal function call.
Extended squareRoot(Extended value);

// x ^ y with the domain rules: 0 ^ negative and negative ^ fraction are illegal
// function calls; a result too large is an overflow.
Extended power(Extended base, Extended exponent);

} // namespace velkaro
