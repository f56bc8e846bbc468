# Sourced by the tests that bound a program's memory: memory_limit KB sets the address-space limit,
# except for an AddressSanitizer build (the test's build folder in build), which reserves terabytes
# of address space at start and so cannot run under any such limit.
memory_limit() {
  : "${build:?memory_limit needs build, the build folder of the test}"
  grep -q '^MOLTIVAN_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2> /dev/null || ulimit -v "$1"
}
