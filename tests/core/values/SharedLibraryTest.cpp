/*
 * Loads the C library and a library that does not exist, and checks function lookup, error texts
 * and shared function tables. A lookup fills in a function pointer or leaves it null, and the
 * library keeps the first problem it met. A table resolves its functions in its constructor and is
 * then reused for the same library name.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/SharedLibrary.h"

using namespace vesk;

namespace {

// What a table of functions from one library looks like to its users.
struct StringFunctions {
    // Counts constructions across the whole process, which is how the last test tells a reused
    // table from a new one.
    static inline int made = 0;
    // Taking the type from the declaration keeps the pointer's signature in step with the header.
    decltype(&::strlen) length = nullptr;
    decltype(&::strcmp) compare = nullptr;
    std::string problem;

    explicit StringFunctions(SharedLibrary& library)
    {
        library.resolve(length, "strlen");
        library.resolve(compare, "strcmp");
        // Read after both lookups, so it covers a failed load as well as either missing function.
        problem = library.problem();
        ++made;
    }
};

} // namespace

TEST(SharedLibrary, ResolvesFunctionsThatWorkAndNamesWhatIsMissing)
{
    SharedLibrary libc("libc.so.6");
    EXPECT_EQ(libc.problem(), "");
    decltype(&::strlen) length = nullptr;
    libc.resolve(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_EQ(libc.problem(), "");

    void (*absent)() = nullptr;
    libc.resolve(absent, "vesk_no_such_function");
    EXPECT_EQ(absent, nullptr);
    EXPECT_NE(libc.problem().find("libc.so.6 lacks vesk_no_such_function"), std::string::npos) << libc.problem();
    libc.resolve(absent, "vesk_another_missing_function");
    EXPECT_EQ(libc.problem().find("another"), std::string::npos) << "the first problem is kept";
}

TEST(SharedLibrary, ALibraryThatIsNotThereResolvesNothingAndSaysWhy)
{
    SharedLibrary missing("libvesk-absent.so.0");
    EXPECT_NE(missing.problem().find("libvesk-absent.so.0 could not be loaded"), std::string::npos)
        << missing.problem();
    decltype(&::strlen) length = nullptr;
    missing.resolve(length, "strlen");
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(missing.problem().find("could not be loaded"), std::string::npos) << "the load failure stays the reason";
}

TEST(SharedLibrary, ATableIsMadeOncePerLibraryAndServesEveryLaterCall)
{
    // Only the difference is compared, since the counter is static and is never reset.
    const int before = StringFunctions::made;
    const auto& first = SharedLibrary::table<StringFunctions>("libc.so.6");
    const auto& again = SharedLibrary::table<StringFunctions>("libc.so.6");
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(StringFunctions::made, before + 1);
    ASSERT_EQ(first.problem, "");
    EXPECT_EQ(first.compare("a", "a"), 0);

    // Another name gets its own table, which exists even though loading failed; its pointers are
    // null and the problem says why.
    const auto& missing = SharedLibrary::table<StringFunctions>("libvesk-absent.so.0");
    EXPECT_NE(&missing, &first);
    EXPECT_EQ(missing.length, nullptr);
    EXPECT_FALSE(missing.problem.empty());
}
