/*
 * Checks how the data folder is chosen from an explicit path and the environment, and that it and
 * its subfolders are created in the right place. The tests set XDG_DATA_HOME and HOME through
 * ScopedEnv before calling DataFolder::open, and the old values return at the end of the scope.
 * These variables belong to the whole process, so the tests must not overlap with other code that
 * reads them.
 */
#include "platform/store/DataFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/store/TempFolder.h"

namespace platform {
namespace {

// Sets an environment variable for the scope, then restores it.
class ScopedEnv {
  public:
    // A null `value` unsets the variable. The old value is copied, because the pointer from getenv
    // may not survive the change.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // The optional tells a variable that was unset from one that was empty, so each is put back as
    // it was.
    ~ScopedEnv() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps after a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

// Keeps the permission and special bits without the file type; 0 after a failed stat, which also
// fails the test.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(DataFolder, ChoosesTheOverrideThenXdgDataHomeThenHome) {
    TempFolder temp;
    const auto xdg = temp / "xdg";
    const auto home = temp / "home";
    // An absent `xdgValue` or `homeValue` unsets that variable. An empty override counts as none,
    // and a relative XDG path is passed over for HOME. The trailing slash must go, since "slash/"
    // and "slash" compare as different paths.
    const struct {
        const char* name;
        std::optional<std::filesystem::path> override;
        std::optional<std::string> xdgValue;
        std::optional<std::string> homeValue;
        std::filesystem::path expected;
    } cases[] = {
        {"override", temp / "mine/data", xdg.string(), home.string(), temp / "mine/data"},
        {"override with a slash", (temp / "slash/").string(), xdg.string(), home.string(),
         temp / "slash"},
        {"xdg", std::nullopt, xdg.string(), home.string(), xdg / "ludo-tavolin"},
        {"relative xdg is ignored", std::nullopt, "rel/xdg", home.string(),
         home / ".local/share/ludo-tavolin"},
        {"home", std::nullopt, std::nullopt, home.string(), home / ".local/share/ludo-tavolin"},
        {"empty override", std::filesystem::path(), std::nullopt, home.string(),
         home / ".local/share/ludo-tavolin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set before the folder is opened and restored at the end of every
        // round, so no row affects the next.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue ? c.xdgValue->c_str() : nullptr);
        ScopedEnv homeEnv("HOME", c.homeValue ? c.homeValue->c_str() : nullptr);
        const auto folder = DataFolder::open(c.override);
        ASSERT_TRUE(folder.ok()) << folder.error();
        EXPECT_EQ(folder->root(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
        EXPECT_EQ(modeOf(c.expected), 0700u);
        EXPECT_EQ(folder->preferencesFile(), c.expected / "preferences.sqlite");
        EXPECT_EQ(folder->credentialsFolder(), c.expected / "credentials");
    }
}

TEST(DataFolder, FailsWithoutAnyHome) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", nullptr);
    ScopedEnv homeEnv("HOME", nullptr);
    EXPECT_FALSE(DataFolder::open().ok());
}

TEST(DataFolder, RefusesAFileInThePlaceOfTheFolder) {
    TempFolder temp;
    { std::ofstream(temp / "taken") << "x"; }
    EXPECT_FALSE(DataFolder::open(temp / "taken").ok());
}

TEST(DataFolder, CreatesSubFoldersOnlyBelowTheRoot) {
    TempFolder temp;
    const auto folder = DataFolder::open(temp / "data").value();
    const auto image = folder.folder("image");
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(*image, temp / "data" / "image");
    EXPECT_TRUE(std::filesystem::is_directory(*image));
    // A nested name is allowed; neither `content` nor `themes` exists before this.
    EXPECT_TRUE(folder.folder("content/themes").ok());
    EXPECT_TRUE(folder.folder("image").ok());  // again: already there
    // With the root at `data`, both "../x" and "a/../../x" lead to an `x` beside it, which the
    // last check looks for. The second shows that looking at the first part of a name is not
    // enough.
    for (const char* name : {"", "..", "../x", "a/../../x", "/tmp/x"}) {
        EXPECT_FALSE(folder.folder(name).ok()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "x"));
}

}  // namespace
}  // namespace platform
