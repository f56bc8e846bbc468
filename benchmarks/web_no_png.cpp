// The WebAssembly figures build has no libpng: its headless runner writes no pictures.
#include "platform/png.hpp"

namespace mv {

bool WritePngRgb(const std::string&, int, int, const uint32_t*) {
    return false;
}

} // namespace mv
