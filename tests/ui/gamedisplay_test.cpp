// SPDX-License-Identifier: GPL-3.0-or-later
// What the screens derive from the game's state without a window: keys, the turbo indicator.
#include "model/replay.h"
#include "ui/gamedisplay.h"
#include "ui/keys.h"

#include <Qt>
#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(Keys, OnlyTheArrowsPush)
{
    const std::pair<int, std::optional<Direction>> keys[] = {
        {Qt::Key_Left, Direction::Left},
        {Qt::Key_Up, Direction::Up},
        {Qt::Key_Right, Direction::Right},
        {Qt::Key_Down, Direction::Down},
        {Qt::Key_Escape, std::nullopt},
        {Qt::Key_A, std::nullopt},
        {Qt::Key_Space, std::nullopt},
        // Qt's codes for these punctuation keys are 37..40, the arrows' recorded codes.
        {Qt::Key_Percent, std::nullopt},
        {Qt::Key_Ampersand, std::nullopt},
        {Qt::Key_Apostrophe, std::nullopt},
        {Qt::Key_ParenLeft, std::nullopt},
        {Qt::Key_F1, std::nullopt},
    };
    for (auto [qtKey, direction] : keys)
        EXPECT_EQ(arrowDirection(qtKey), direction) << qtKey;
}

TEST(Keys, RecordedCodesPlayBackThroughTheirKeys)
{
    // Code 27 is Escape and 37 to 40 are the arrows; the others tried here, such as 65, come back
    // as 0, which stands for no key.
    const std::pair<int32_t, int> codes[] = {
        {27, Qt::Key_Escape},
        {37, Qt::Key_Left},
        {38, Qt::Key_Up},
        {39, Qt::Key_Right},
        {40, Qt::Key_Down},
        {0, 0},
        {65, 0},
        {200, 0},
    };
    for (auto [code, qtKey] : codes)
        EXPECT_EQ(qtKeyForRecorded(code), qtKey) << code;
    // A round trip for each direction: Left is recorded as 37, played back as Qt::Key_Left and
    // read as Left again. Changing one of the three mappings alone fails here.
    for (Direction d : kDirections)
        EXPECT_EQ(arrowDirection(qtKeyForRecorded(recordedKeyCode(d))), d) << int(d);
}

TEST(GameDisplay, TurboIndicatorByFuelGrade)
{
    struct Case
    {
        int32_t grade;
        BgrColor fill;
        const char *text;
        bool hint;
    };
    // Grades 5 and 6 share the text and the hint and differ only in fill, so the colour has to be
    // compared too.
    for (const Case &c : {Case{3, 0x5555FF, "On", false}, Case{4, 0x5555FF, "On", false},
                          Case{5, 0xC4C6E6, "Off", true}, Case{6, 0xD2D2D2, "Off", true}}) {
        const auto indicator = turboIndicator(c.grade);
        // Stops the test on an empty optional, because the checks below dereference it.
        ASSERT_TRUE(indicator) << c.grade;
        EXPECT_EQ(indicator->fill, c.fill);
        EXPECT_STREQ(indicator->text, c.text);
        EXPECT_EQ(indicator->hintVisible, c.hint);
    }
    // 2 and 7 lie just outside the range 3 to 6 and yield no indicator at all.
    EXPECT_FALSE(turboIndicator(2));
    EXPECT_FALSE(turboIndicator(7));
}

} // namespace
} // namespace talvo
