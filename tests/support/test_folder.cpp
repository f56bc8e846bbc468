/*
 * Creates uniquely named temporary folders and removes them again, reporting file system errors
 * through error codes instead of exceptions.
 */
#include "support/test_folder.hpp"

#include <atomic>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace mvtest {

namespace fs = std::filesystem;

std::string NewTestFolder(const std::string& stem) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    for (;;) {
        const std::string name = stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                                 "-" + std::to_string(salt % 100000);
        const fs::path dir = fs::temp_directory_path() / name;
        std::error_code ec;
        // An existing folder gives false without an error, so the loop tries the next counter
        // value.
        if (fs::create_directory(dir, ec)) return dir.generic_string();
        if (ec && !fs::exists(dir)) return dir.generic_string(); // the test reports what fails next
    }
}

void RemoveTestFolder(const std::string& dir) {
    std::error_code ec;
    // The folder comes first: without the owner's rights on it, its contents could be neither
    // listed nor deleted.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
    fs::remove_all(dir, ec);
}

} // namespace mvtest
