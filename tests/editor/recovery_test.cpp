// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/leveldocument.h"
#include "editor/recovery.h"

#include <gtest/gtest.h>

namespace talvo::editor {
namespace {

TEST(Recovery, KeepsTheSourceAndEveryLevel)
{
    LevelDocument document;
    document.fill(7, {2, 2}, {4, 4}, 0);
    const RecoveredSet set{"/home/a b/levels\tnew.dat", document.levels()};
    const std::string bytes = encodeRecovery(set);
    EXPECT_EQ(bytes.size(), 24u + 25u + 4370u);
    EXPECT_EQ(decodeRecovery(bytes), set);
}

// A path may hold line breaks; the set opened from one must come back all the same.
TEST(Recovery, KeepsASourceWithLineBreaks)
{
    LevelDocument document;
    document.fill(2, {5, 5}, {6, 6}, 10); // code 10 is a line break's byte
    const RecoveredSet set{"/home/a\nb/levels\n.dat", document.levels()};
    const std::string bytes = encodeRecovery(set);
    EXPECT_EQ(bytes.size(), 24u + 21u + 1u + 4370u);
    EXPECT_EQ(decodeRecovery(bytes), set);
    EXPECT_FALSE(decodeRecovery(bytes.substr(0, bytes.size() - 1))) << "cut short";
}

TEST(Recovery, RefusesWhatIsNotAWholeRecoveryFile)
{
    const std::string good = encodeRecovery({"", LevelDocument().levels()});
    EXPECT_TRUE(decodeRecovery(good));
    EXPECT_FALSE(decodeRecovery(good.substr(0, good.size() - 1))) << "cut short";
    EXPECT_FALSE(decodeRecovery(good + "x")) << "too long";
    EXPECT_FALSE(decodeRecovery("talvo-editor recovery 1\nno newline after the source"));
    EXPECT_FALSE(decodeRecovery(std::string(4370, '\x0f'))) << "a level file is not one";
}

} // namespace
} // namespace talvo::editor
