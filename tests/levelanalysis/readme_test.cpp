// SPDX-License-Identifier: GPL-3.0-or-later
// The README's playtest tables against the level file the build makes.
#include "readmetable.h"
#include "support/tempdir.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <string>

namespace talvo::levels {
namespace {

using namespace test;

// A map changed without measuring its table again leaves the README's figures about levels
// that no longer ship: the table's stamp must name the built level file.
TEST(Readme, PlaytestTableIsOfTheLevelFileBuilt)
{
    const std::string stamp = stamped(readmePlaytestTable(), "level file sha256 ", 64);
    ASSERT_EQ(stamp.size(), 64u) << "the table carries no stamp";

    const std::string bytes = talvo::test::readFileText(TALVO_LEVEL_FILE);
    ASSERT_FALSE(bytes.empty());
    const std::string built =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    EXPECT_EQ(stamp, built) << "levels changed since the README's playtest table was measured: "
                               "run make playtest";
}

} // namespace
} // namespace talvo::levels
