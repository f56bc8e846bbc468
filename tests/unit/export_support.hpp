#pragma once
// What the export tests share: catalogue entries in one line, byte comparisons, the failure text.

#include "support/archive_builder.hpp"

#include <gtest/gtest.h>
#include <string>

namespace mvtest {

inline TestEntry Item(int level, const std::string& title, const std::string& fileName,
                      const std::string& data) {
    TestEntry e;
    e.level = level;
    e.text = title;
    e.fileName = fileName;
    e.data = data;
    return e;
}

// Screen bytes compared with the first difference named, instead of printing kilobytes.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    return ::testing::AssertionFailure() << "first difference at byte " << i << " of " << expected.size();
}

inline const std::string kFailed = "Export auf schreibgesch\x81tze Datentr\x84ger nicht m\x94glich!";

} // namespace mvtest
