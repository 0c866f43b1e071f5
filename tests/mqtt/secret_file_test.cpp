#include "mqtt/secret_file.h"
#include "temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace pelarin::mqtt {
namespace {

namespace fs = std::filesystem;

class PasswordFile : public ::testing::Test {
protected:
    fs::path write(const std::string& content, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write)
    {
        const fs::path file = dir / ("f" + std::to_string(count++));
        std::ofstream(file, std::ios::binary) << content;
        fs::permissions(file, perms);
        return file;
    }
    test::TempDir dir;
    int count = 0;
};

TEST_F(PasswordFile, IsTheFileLessOneLineEnding)
{
    struct Case {
        std::string content;
        std::string password;
    };
    for (const Case& c : {Case {"pw", "pw"}, Case {"pw\n", "pw"}, Case {"pw\r\n", "pw"}, Case {" pw with blanks ", " pw with blanks "},
                          Case {"pässwörd\n", "pässwörd"}, Case {std::string(1024, 'x'), std::string(1024, 'x')}}) {
        const auto secret = readPasswordFile(write(c.content));
        ASSERT_TRUE(secret) << secret.error();
        EXPECT_EQ(secret->reveal(), c.password);
    }
}

TEST_F(PasswordFile, RefusesFilesOthersCanReadOrChange)
{
    using P = fs::perms;
    const P owner = P::owner_read | P::owner_write;
    EXPECT_TRUE(readPasswordFile(write("pw", owner | P::group_read)));  // a service's group may read it
    EXPECT_TRUE(readPasswordFile(write("pw", P::owner_read)));
    for (const P perms : {owner | P::others_read, owner | P::others_write, owner | P::group_write,
                          owner | P::group_read | P::others_read}) {
        const auto secret = readPasswordFile(write("hunter2", perms));
        ASSERT_FALSE(secret);
        EXPECT_NE(secret.error().find("chmod 600"), std::string::npos) << secret.error();
    }
}

TEST_F(PasswordFile, SaysWhatIsWrongWithoutTheContent)
{
    const std::string secret = "hunter2-secret";
    const std::vector<std::pair<fs::path, std::string>> cases {
        {write(""), "empty"},
        {write("\n"), "empty"},
        {write(secret + "\nsecond line"), "more than one line"},
        {write(secret + std::string(1, '\0') + "x"), "NUL"},
        {write(std::string(1025, 'y')), "longer than 1024"},
        {dir / "missing", "No such file"},
        {dir.path(), "not a regular file"},
    };
    for (const auto& [file, expected] : cases) {
        const auto got = readPasswordFile(file);
        ASSERT_FALSE(got) << file;
        EXPECT_NE(got.error().find(expected), std::string::npos) << got.error();
        EXPECT_EQ(got.error().find("hunter2"), std::string::npos) << got.error();
        EXPECT_TRUE(got.error().starts_with("password file '")) << got.error();
    }
}

TEST_F(PasswordFile, ReadsThroughALinkToAGoodFile)
{
    const fs::path target = write("pw\n");
    fs::create_symlink(target, dir / "link");
    const auto secret = readPasswordFile(dir / "link");
    ASSERT_TRUE(secret) << secret.error();
    EXPECT_EQ(secret->reveal(), "pw");
}

TEST(SecretValue, IsWipedWhenMovedFrom)
{
    Secret a(std::string(40, 'k'));
    Secret b(std::move(a));
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): the point of the test
    EXPECT_EQ(b.reveal(), std::string(40, 'k'));
}

TEST_F(PasswordFile, CertificateAuthorityMustHoldACertificate)
{
    EXPECT_TRUE(checkCaFile(write("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n")));
    EXPECT_FALSE(checkCaFile(write("just text")));
    EXPECT_FALSE(checkCaFile(dir / "missing"));
    EXPECT_FALSE(checkCaFile(dir.path()));
}

}  // namespace
}  // namespace pelarin::mqtt
