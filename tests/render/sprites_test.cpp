// SPDX-License-Identifier: GPL-3.0-or-later
// The committed pictures are the ones the sprite tool draws: run it into a fresh directory and
// compare every pixel, alpha included.
#include "support/tempdir.h"

#include <QImage>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(SpriteTool, RedrawsTheCommittedPicturesExactly)
{
    talvo::test::TempDir dir;
    const std::string command =
        std::string("'") + TALVO_SPRITES_TOOL + "' '" + dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    for (const char *name : {"tiles.png", "vessel.png", "bots.png", "white.png", "icon.png"}) {
        SCOPED_TRACE(name);
        const QImage drawn(QString::fromStdString(dir.file(name).string()));
        const QImage committed(QString::fromLatin1(TALVO_ASSETS_DIR) + '/' + QLatin1String(name));
        ASSERT_FALSE(drawn.isNull());
        ASSERT_FALSE(committed.isNull());
        EXPECT_TRUE(drawn.convertToFormat(QImage::Format_ARGB32) ==
                    committed.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(SpriteTool, RefusesAMissingDirectoryArgument)
{
    const std::string command = std::string("'") + TALVO_SPRITES_TOOL + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
