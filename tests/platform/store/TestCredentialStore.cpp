/*
 * Checks the credential stores through their shared calls write, read and remove, one store
 * keeping secrets in files and the other in memory. The file tests work in a temporary folder and
 * also look at the disk directly, for permissions, leftovers and files outside the store. A
 * missing secret reads as an empty optional, which is distinct from a stored empty string.
 */
#include "platform/store/CredentialStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/store/TempFolder.h"

namespace platform {
namespace {

// The mask drops the file type and keeps the permission, set-id and sticky bits, so any extra bit
// breaks a comparison with 0700 or 0600. If stat fails, the test fails and the zeroed struct gives
// 0.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileCredentialStore, KeepsEachSecretInAPrivateFile) {
    TempFolder root;
    const auto folder = root / "credentials";
    FileCredentialStore store(folder);
    // Nothing has been written and the folder is not there yet; reading gives no value rather than
    // an error.
    EXPECT_FALSE(store.read("ACCESS_TOKEN").has_value());

    const mode_t previous = ::umask(0);  // even a permissive umask gives private files
    // The status is checked only after the umask is restored: a failing ASSERT returns at once and
    // would leave the whole process with umask 0.
    const Status written = store.write("ACCESS_TOKEN", "tok-1");
    ::umask(previous);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(store.read("ACCESS_TOKEN"), "tok-1");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "ACCESS_TOKEN"), 0600u);

    // Replaced whole, with no temporary file left behind.
    const char text[] = "longer secret \0 with a NUL and \xe2\x82\xb9";
    // The explicit length drops the closing NUL but keeps the one inside; built from the pointer
    // alone, the string would end after "longer secret ".
    const std::string secret(text, sizeof text - 1);
    ASSERT_TRUE(store.write("ACCESS_TOKEN", secret).ok());
    ASSERT_TRUE(store.write("other", "").ok());
    EXPECT_EQ(store.read("ACCESS_TOKEN"), secret);
    EXPECT_EQ(store.read("other"), "");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"ACCESS_TOKEN", "other"}));
    EXPECT_EQ(modeOf(folder / "ACCESS_TOKEN"), 0600u);

    // A second store over the same folder (the next run) reads it.
    EXPECT_EQ(FileCredentialStore(folder).read("ACCESS_TOKEN"), secret);

    ASSERT_TRUE(store.remove("ACCESS_TOKEN").ok());
    EXPECT_FALSE(store.read("ACCESS_TOKEN").has_value());
    EXPECT_TRUE(store.remove("ACCESS_TOKEN").ok());  // absent is fine
}

TEST(FileCredentialStore, ReportsAFolderThatCannotBeCreated) {
    TempFolder root;
    { std::ofstream(root / "file") << "x"; }
    // A plain file stands where the parent folder should be. Constructing the store still works;
    // the write reports the failure and the read finds nothing.
    FileCredentialStore store(root / "file" / "credentials");
    EXPECT_FALSE(store.write("ACCESS_TOKEN", "t").ok());
    EXPECT_FALSE(store.read("ACCESS_TOKEN").has_value());
}

// Names that would leave the folder or name it are refused by every store.
TEST(CredentialStore, RefusesNamesThatAreNotPlainFileNames) {
    TempFolder root;
    const auto folder = root / "credentials";
    FileCredentialStore files(folder);
    MemoryCredentialStore memory;
    { std::ofstream(root / "outside") << "secret of someone else"; }
    const std::string_view names[] = {
        "",
        ".",
        "..",
        "../outside",
        "a/b",
        "/etc/passwd",
        "..\\outside",
        "x/",
        "/",
        std::string_view("a\0b", 3),
    };
    // The casts give both list elements one pointer type, which the loop needs to deduce the
    // list's type.
    for (CredentialStore* store :
         {static_cast<CredentialStore*>(&files), static_cast<CredentialStore*>(&memory)}) {
        for (const std::string_view name : names) {
            SCOPED_TRACE(testing::PrintToString(std::string(name)));
            EXPECT_FALSE(store->write(name, "s").ok());
            // From the credentials folder "../outside" leads to a file that exists, so a read that
            // followed the name would return its text.
            EXPECT_FALSE(store->read(name).has_value());
            // Removing an absent secret succeeds, so a failure here means that the name itself was
            // refused.
            EXPECT_FALSE(store->remove(name).ok());
        }
    }
    EXPECT_TRUE(std::filesystem::exists(root / "outside"));
    // Would exist if the store had made parent folders for "a/b".
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
}

TEST(MemoryCredentialStore, KeepsSecretsUntilRemoved) {
    MemoryCredentialStore store;
    EXPECT_FALSE(store.read("ACCESS_TOKEN").has_value());
    ASSERT_TRUE(store.write("ACCESS_TOKEN", "t1").ok());
    ASSERT_TRUE(store.write("ACCESS_TOKEN", "t2").ok());
    EXPECT_EQ(store.read("ACCESS_TOKEN"), "t2");
    ASSERT_TRUE(store.remove("ACCESS_TOKEN").ok());
    EXPECT_FALSE(store.read("ACCESS_TOKEN").has_value());
}

}  // namespace
}  // namespace platform
