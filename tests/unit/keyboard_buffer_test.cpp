/*
 * Checks through PushKey, PushRepeatedKey and ReadKey that waiting keys come out in the order they
 * went in, that the buffer stops at 15, and that a repeat gets in only when nothing waits.
 */
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyBuffer, HoldsFifteenKeysAndDropsWhatComesWhileFull) {
    mv::Machine m;
    // Offers 'a' to 't': i = 0 to 14 fit, so 'o' is the last key read back and 'p' to 't' are
    // lost.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(mv::PushKey(m, std::string(1, static_cast<char>('a' + i))), i < 15) << i;
    EXPECT_FALSE(mv::PushKey(m, mv::ExtendedKey(mv::scan::F3)))
        << "an extended key takes a place like any other";
    std::string read;
    for (std::string key = mv::ReadKey(m); !key.empty(); key = mv::ReadKey(m)) read += key;
    EXPECT_EQ(read, "abcdefghijklmno");
    EXPECT_TRUE(mv::PushKey(m, "z")) << "a read makes room";
}

TEST(KeyBuffer, ARepeatOfAHeldKeyIsStoredOnlyWhileNothingWaits) {
    mv::Machine m;
    EXPECT_TRUE(mv::PushRepeatedKey(m, mv::ExtendedKey(mv::scan::F3)));
    EXPECT_FALSE(mv::PushRepeatedKey(m, mv::ExtendedKey(mv::scan::F3)));
    EXPECT_TRUE(mv::PushKey(m, "x")) << "a fresh key is stored behind a waiting repeat";
    EXPECT_EQ(mv::ReadKey(m), mv::ExtendedKey(mv::scan::F3));
    EXPECT_EQ(mv::ReadKey(m), "x");
    // The two reads emptied the buffer, so a repeat is accepted again.
    EXPECT_TRUE(mv::PushRepeatedKey(m, mv::ExtendedKey(mv::scan::F3)));
}

} // namespace
