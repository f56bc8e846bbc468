#include "dat/commands.hpp"

#include <cstdio>

namespace mv::dat {

int RunExtract(const std::string&, const std::string&) {
    std::fprintf(stderr, "moltivan-dat: extract is not ready yet\n");
    return 2;
}

} // namespace mv::dat
