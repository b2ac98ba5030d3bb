// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/levellookup.h"
#include "support/tempdir.h"

#include <QDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace talvo::test {
namespace {

// Runs in a working directory of its own, with an installed level file elsewhere.
class LevelLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(work.file("cwd"));
        // The look-up tries a relative name, so what it finds depends on the process's working
        // directory.
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(work.file("cwd").string())));
        installed = QString::fromStdString(work.write("installed.dat", {1, 2, 3}).string());
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // directory by the time TempDir goes.
    void TearDown() override { QDir::setCurrent(before); }

    // Initialised when the fixture is built, before SetUp changes the directory.
    const QString before = QDir::currentPath();
    TempDir work;
    QString installed;
};

TEST_F(LevelLookup, ANamedFileIsPlayedEvenWhenItDoesNotExist)
{
    // A file that would be found by default, to show that the named one still wins.
    work.write("cwd/talvo.dat", {1});
    EXPECT_EQ(findLevelFile(QStringLiteral("/elsewhere/mine.dat"), installed),
              QStringLiteral("/elsewhere/mine.dat"));
}

TEST_F(LevelLookup, TheWorkingDirectoryComesBeforeTheInstalledFile)
{
    // First with the working directory empty, so the second call differs only by the file written
    // in between.
    EXPECT_EQ(findLevelFile(std::nullopt, installed), installed);
    work.write("cwd/talvo.dat", {1});
    EXPECT_EQ(findLevelFile(std::nullopt, installed), QStringLiteral("talvo.dat"));
}

TEST_F(LevelLookup, WithNoneFoundThePlainNameIsReportedMissing)
{
    EXPECT_EQ(findLevelFile(std::nullopt, installed + QStringLiteral(".gone")),
              QStringLiteral("talvo.dat"));
    EXPECT_EQ(findLevelFile(std::nullopt, QString()), QStringLiteral("talvo.dat"));
    // A directory of that name is no level file.
    std::filesystem::create_directory(work.file("cwd/talvo.dat"));
    EXPECT_EQ(findLevelFile(std::nullopt, installed), installed);
}

} // namespace
} // namespace talvo::test
