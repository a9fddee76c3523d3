/*
 * Exercises TRegistry, which maps backslash key paths onto QSettings groups in a user-scope INI
 * file. The tests cover path conversion, typed values read back, stored values of the wrong form
 * read as missing, and opening an absent key without create. They also check that a close after
 * unchanged writes leaves the file untouched. The fixture clears the settings store before each
 * test, so every test starts with no keys.
 */
#include "platform/registry.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orvek;

namespace {
const QString kKey = "\\Software\\Kestrava\\Orvek\\Test";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { test::ClearSettingsStore(); }
};
} // namespace

TEST_F(RegistryTest, KeyPathBecomesGroupPath)
{
    EXPECT_EQ(TRegistry::GroupPath("\\Software\\Kestrava\\Orvek\\Setup"), "Software/Kestrava/Orvek/Setup");
    // A path without a leading backslash keeps its first part, and a trailing backslash leaves no
    // empty group.
    EXPECT_EQ(TRegistry::GroupPath("Software\\A\\"), "Software/A");
}

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes)
{
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(kKey));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("Int", -17);
    reg.WriteBool("Bool", true);
    reg.WriteFloat("Float", 0.85);
    reg.WriteString("Text", "C:/Data, Ľúbica");
    reg.WriteBinary("Bin", QByteArray("\x01\x00\x00\x00\xff", 5));
    ASSERT_TRUE(reg.CloseKey());

    TRegistry again;
    EXPECT_TRUE(again.KeyExists(kKey));
    ASSERT_TRUE(again.OpenKey(kKey, false));
    EXPECT_EQ(again.ReadInteger("Int"), -17);
    EXPECT_EQ(again.ReadBool("Bool"), true);
    EXPECT_EQ(again.ReadFloat("Float"), 0.85);
    EXPECT_EQ(again.ReadString("Text"), QString("C:/Data, Ľúbica"));
    EXPECT_EQ(again.ReadBinary("Bin", 5), QByteArray("\x01\x00\x00\x00\xff", 5));
}

TEST_F(RegistryTest, ValueOfAnotherFormOrLengthCountsAsMissing)
{
    {
        // Values are written straight through QSettings under the group GroupPath gives for kKey.
        // This makes TRegistry's typed readers meet text and bytes of the wrong form.
        QSettings raw(QSettings::IniFormat, QSettings::UserScope, "Kestrava", "Orvek");
        raw.setValue("Software/Kestrava/Orvek/Test/Int", "12abc");
        raw.setValue("Software/Kestrava/Orvek/Test/Bool", "7");
        raw.setValue("Software/Kestrava/Orvek/Test/Bin", QByteArray(4, 'x'));
        // A decimal comma is not read as 1.5; the value counts as missing.
        raw.setValue("Software/Kestrava/Orvek/Test/Float", "1,5");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_FALSE(reg.ReadInteger("Int").has_value());
    EXPECT_EQ(reg.ReadBool("Bool"), true); // any non-zero number is True
    // Four stored bytes asked for as eight count as missing, and the same bytes also fail as an
    // integer.
    EXPECT_FALSE(reg.ReadBinary("Bin", 8).has_value());
    EXPECT_FALSE(reg.ReadInteger("Bin").has_value());
    EXPECT_FALSE(reg.ReadFloat("Float").has_value());
    EXPECT_FALSE(reg.ReadString("Missing").has_value());
}

TEST_F(RegistryTest, OpenWithoutCreateFailsOnMissingKey)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    EXPECT_FALSE(reg.ReadInteger("Int").has_value());
    // Writes also fail after a failed open, so nothing is stored under a key that was never
    // created.
    EXPECT_FALSE(reg.WriteInteger("Int", 1));
}

// A key closed after writing only the values it holds already leaves the file as it was
// (not even written anew); one changed value rewrites it with the others unchanged.
TEST_F(RegistryTest, UnchangedValuesLeaveTheFileAlone)
{
    const auto write = [](int number) {
        TRegistry reg;
        EXPECT_TRUE(reg.OpenKey(kKey, true));
        EXPECT_TRUE(reg.WriteInteger("Int", number));
        EXPECT_TRUE(reg.WriteFloat("Float", 0.85));
        EXPECT_TRUE(reg.WriteString("Text", "a, b"));
        EXPECT_TRUE(reg.WriteBinary("Bin", QByteArray("\x01\x00\x02", 3)));
        EXPECT_TRUE(reg.CloseKey());
    };
    // A file written anew is a new file (written beside and renamed over the old one).
    const auto state = [] {
        // The settings file is found through a QSettings made like the raw writer above. Its inode
        // number tells a file renamed into place apart from one left alone, and its bytes show the
        // content.
        const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrava", "Orvek").fileName();
        struct stat info { };
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return std::make_pair(quint64(info.st_ino), f.readAll());
    };
    write(1);
    const auto first = state();
    write(1);
    // Same inode and same bytes: the identical second write did not rewrite the file.
    EXPECT_EQ(state(), first);
    write(2);
    const auto second = state();
    QByteArray expected = first.second;
    expected.replace("Int=1", "Int=2");
    EXPECT_EQ(second.second, expected);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadString("Text"), QString("a, b"));
    EXPECT_EQ(reg.ReadBinary("Bin", 3), QByteArray("\x01\x00\x02", 3));
}
