#pragma once
// What every fuzz target shares: the input as the archive of a headless program.

#include "support/rig.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mvfuzz {

// A rig whose MOLTIVAN.DAT holds the input, opened with its index, font and catalogue loaded.
// The program may end (a damaged picture header); that is a normal outcome, not a finding.
std::unique_ptr<mvtest::Rig> LoadedRig(const uint8_t* data, size_t size);

// Runs f, treating the program's own end as a normal outcome.
template <class F> void Guarded(mvtest::Rig& rig, F&& f) {
    rig.Run(std::forward<F>(f));
}

} // namespace mvfuzz
