// SPDX-License-Identifier: GPL-3.0-or-later
// The README's playtest tables against the level file the build makes.
#include "support/tempdir.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <string>

namespace talvo::levels {
namespace {

// A map changed without measuring its table again leaves the README's figures about levels
// that no longer ship: the table's stamp must name the built level file.
TEST(Readme, PlaytestTableIsOfTheLevelFileBuilt)
{
    const std::string readme = talvo::test::readFileText(TALVO_README);
    const size_t begin = readme.find("<!-- playtest table begin -->");
    const size_t end = readme.find("<!-- playtest table end -->");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string table = readme.substr(begin, end - begin);
    const std::string mark = "level file sha256 ";
    const size_t at = table.find(mark);
    ASSERT_NE(at, std::string::npos) << "the table carries no stamp";
    const std::string stamped = table.substr(at + mark.size(), 64);

    const std::string bytes = talvo::test::readFileText(TALVO_LEVEL_FILE);
    ASSERT_FALSE(bytes.empty());
    const std::string built =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .toStdString();
    EXPECT_EQ(stamped, built) << "levels changed since the README's playtest table was measured: "
                                 "run make playtest";
}

} // namespace
} // namespace talvo::levels
