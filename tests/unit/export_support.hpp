#pragma once
// What the export tests share: catalogue entries in one line, byte comparisons, the failure text.

#include "platform/cp437.hpp"
#include "platform/headless/headless_host.hpp"
#include "support/archive_builder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace mvtest {

using namespace mv::cp437_literals;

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

inline const std::string kFailed = "Export auf schreibgeschütze Datenträger nicht möglich!"_cp437;

using ToneList = std::vector<std::pair<int, int>>;

// The tones the host sounded, as (tone_hz, ticks).
inline ToneList TonesOf(const mv::HeadlessHost& host) {
    ToneList t;
    for (const auto& e : host.tones) t.emplace_back(e.tone_hz, e.ticks);
    return t;
}

inline const ToneList kSuccessTone{{900, 1}};
inline const ToneList kFailureTone{{80, 3}};

} // namespace mvtest
