/*
 * Tests BindLibraryFunction, which fills a typed function pointer from a named shared library or
 * returns false with an error naming what it could not find. A separate test uses dlopen with
 * RTLD_NOLOAD to check that libpq is not already in the process.
 */
#include "platform/shared_library.h"

#include <QLibraryInfo>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace orvek;

// The program's libraries do not bring libpq in: only QtSql's PostgreSQL driver, loaded
// for a lab's server, does.
TEST(SharedLibrary, LibpqIsLoadedOnlyWithThePostgresDriver)
{
    const QByteArray driver
        = (QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/sqldrivers/libqsqlpsql.so").toLocal8Bit();
    // RTLD_NOLOAD only reports a library already loaded and never loads one. If the driver is
    // present, libpq could be too, so the check would prove nothing.
    if (dlopen(driver.constData(), RTLD_LAZY | RTLD_NOLOAD))
        GTEST_SKIP() << "an earlier test of this process loaded the PostgreSQL driver";
    EXPECT_EQ(dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

TEST(SharedLibrary, FindsAFunctionOrSaysWhatIsMissing)
{
    struct Case {
        const char* soname;
        const char* name;
        bool programFirst;
        bool found;
        const char* errorNames;
    };
    const Case cases[] = {
        { "libc.so.6", "strlen", false, true, "" },
        { "libc.so.6", "strlen", true, true, "" },
        { "libc.so.6", "noSuchFunction", true, false, "noSuchFunction" },
        { "libnosuchlibrary.so.7", "strlen", false, false, "libnosuchlibrary.so.7" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.name);
        QString error;
        // The pointer has strlen's type, so a found symbol can be called and checked on "four".
        decltype(&::strlen) function = nullptr;
        EXPECT_EQ(BindLibraryFunction(function, c.soname, c.name, c.programFirst, &error), c.found);
        if (c.found) {
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(function("four"), 4u);
            EXPECT_TRUE(error.isEmpty());
        } else {
            EXPECT_EQ(function, nullptr);
            EXPECT_TRUE(error.contains(QLatin1String(c.errorNames))) << error.toStdString();
        }
    }
}
