#pragma once
// The numbers the program draws: random numbers from the machine's generator, and the sine.

#include "platform/machine.hpp"

namespace mv {

// Uniform in [0, 1).
double RandomNumber(Machine& m);
double Sine(double radians);

} // namespace mv
