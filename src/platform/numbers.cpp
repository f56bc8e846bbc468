/*
 * Divides the generator's draw, less its low 8 bits, by 2^24; also wraps std::sin.
 */
#include "platform/numbers.hpp"

#include <cmath>

namespace mv {

double RandomNumber(Machine& m) {
    return static_cast<double>(m.random() >> 8) / 16777216.0;
}

double Sine(double radians) {
    return std::sin(radians);
}

} // namespace mv
