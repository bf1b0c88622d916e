/*
 * Checks how loadSettings lays its sources over the built-in defaults: first the file, then the
 * environment, then the overrides, with the later source winning. A value that can't be used
 * leaves the setting as it was and adds a line to problems, so loading still returns usable
 * settings. The environment is a map handed in as a function, and the files are fixtures, which
 * keeps the results the same on each machine. The last tests cover the variable names and the
 * printed description.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/Settings.h"

using app::FileNeed;
using app::loadSettings;
using app::SettingsSources;

namespace {

std::string fixture(const char* name) {
    return std::string(LUDO_FIXTURES) + "/app/" + name;
}

// An environment of its own, so the tests never see the machine's.
struct Environment {
    std::map<std::string, std::string> values;
    // The returned function holds a pointer to this object, so the Environment must stay alive and
    // in place for as long as the function may be called. Like getenv, it gives null for a name
    // that isn't set.
    std::function<const char*(const char*)> reader() const {
        return [this](const char* name) -> const char* {
            auto it = values.find(name);
            // The pointer refers to the string inside the map, so it holds only until that entry
            // is changed or removed.
            return it == values.end() ? nullptr : it->second.c_str();
        };
    }
};

// Looks for a part of a problem's text, so the tests fix the key words of a message but not its
// full wording or its place in the list.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems) {
        if (p.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(Settings, DefaultsPointAtTheLocalBackend) {
    const auto load = loadSettings({});
    EXPECT_TRUE(load.problems.empty());
    const app::Settings& s = load.settings;
    EXPECT_EQ(s.tcpPort, 7933);
    EXPECT_EQ(s.wsPort, 7080);
    EXPECT_EQ(s.wssPort, 7080);
    EXPECT_EQ(s.connectTimeout, 10);
    EXPECT_FALSE(s.isLocal);
    EXPECT_FALSE(s.isGZip);
    EXPECT_FALSE(s.isEncrypt);
    EXPECT_FALSE(s.cashGame);
    EXPECT_FALSE(s.logViewer);
    EXPECT_EQ(s.encryptKey, "");
    EXPECT_EQ(s.secretKey.size(), 10u);
    EXPECT_EQ(s.apiBaseUrl.back(), '/');
    EXPECT_EQ(s.host, "localhost");
    // The cache cipher keeps the values every installation has used.
    EXPECT_EQ(s.cacheCipher.iterations, LudoGame::CacheCipherSettings{}.iterations);
    EXPECT_EQ(s.cacheCipher.salt, LudoGame::CacheCipherSettings{}.salt);
}

TEST(Settings, FileThenEnvironmentThenOptions) {
    Environment env;
    env.values["LUDO_TCP_PORT"] = "8000";
    env.values["LUDO_HOST"] = "env.example.test";
    env.values["LUDO_IS_ENCRYPT"] = "yes";
    SettingsSources sources;
    sources.file = fixture("settings.json");
    sources.need = FileNeed::Required;
    sources.environment = env.reader();
    // The host is given here and in the environment, and this one wins. The words "on" here and
    // "yes" above both have to be read as true.
    sources.overrides = {"host=option.example.test", "cashGame=on", "encryptKey=a=b"};
    const auto load = loadSettings(sources);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(load.problems.empty()) << load.problems.front();
    const app::Settings& s = load.settings;
    EXPECT_EQ(s.apiBaseUrl, "https://web.example.test/");  // file only
    EXPECT_TRUE(s.isGZip);                                 // file only
    EXPECT_EQ(s.secretKey, "9876543210");
    EXPECT_EQ(s.tcpPort, 8000);                // environment over file
    EXPECT_TRUE(s.isEncrypt);                  // environment only
    EXPECT_EQ(s.host, "option.example.test");  // option over environment over file
    EXPECT_TRUE(s.cashGame);
    EXPECT_EQ(s.encryptKey, "a=b");  // only the first '=' splits
    EXPECT_EQ(s.wsPort, 7080);       // untouched default
}

TEST(Settings, MalformedFileGivesAClearProblemAndTheDefaults) {
    SettingsSources sources;
    sources.file = fixture("malformed.json");
    const auto load = loadSettings(sources);
    // A file that exists but can't be parsed is reported even though need was left at its default,
    // unlike a missing file.
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_TRUE(mentions(load.problems, "malformed.json"));
    EXPECT_TRUE(mentions(load.problems, "using the defaults"));
    EXPECT_EQ(load.settings.host, "localhost");
    EXPECT_EQ(load.settings.tcpPort, 7933);
}

TEST(Settings, BadValuesKeepTheirDefaultsAndAreReported) {
    SettingsSources sources;
    sources.file = fixture("wrong-types.json");
    Environment env;
    // Zero is a number but not an accepted port, and "maybe" is not an accepted yes or no, so both
    // settings keep their defaults.
    env.values["LUDO_WSS_PORT"] = "0";
    env.values["LUDO_IS_LOCAL"] = "maybe";
    sources.environment = env.reader();
    // Three ways to fail: no '=' at all, a name that is no setting, and a number with a tail.
    // Reading "12x" up to its first letter would give port 12, but the check below wants 7933.
    sources.overrides = {"noEquals", "nothing=1", "tcpPort=12x"};
    const auto load = loadSettings(sources);
    const app::Settings& s = load.settings;
    EXPECT_EQ(s.host, "ok.example.test");  // the good key of the file is taken
    EXPECT_EQ(s.tcpPort, 7933);
    EXPECT_EQ(s.wsPort, 7080);
    EXPECT_EQ(s.wssPort, 7080);
    EXPECT_FALSE(s.isLocal);
    // The tcpPort is refused twice, once from the file and once from the override, and each source
    // must report it in its own words.
    for (const char* text : {"\"tcpPort\" must be", "\"wsPort\" must be", "\"isLocal\" must be",
                             "unknown setting \"colour\"", "LUDO_WSS_PORT", "LUDO_IS_LOCAL",
                             "noEquals", "unknown setting \"nothing\"", "--set tcpPort"}) {
        EXPECT_TRUE(mentions(load.problems, text)) << text;
    }
}

TEST(Settings, MissingFileIsAProblemOnlyWhenAskedFor) {
    SettingsSources sources;
    sources.file = fixture("no-such-settings.json");
    EXPECT_TRUE(loadSettings(sources).problems.empty());
    // Only need changes between the two loads, so the same missing path goes from no problem to a
    // reported one.
    sources.need = FileNeed::Required;
    EXPECT_TRUE(mentions(loadSettings(sources).problems, "no-such-settings.json"));
}

// An underscore goes in where a capital follows a small letter, and the whole is put in upper case
// after LUDO_. So isGZip becomes IS_GZIP and not IS_G_ZIP, because its Z follows another capital.
TEST(Settings, EnvironmentNames) {
    const std::pair<const char*, const char*> names[] = {
        {"tcpPort", "LUDO_TCP_PORT"},        {"isGZip", "LUDO_IS_GZIP"},
        {"apiBaseUrl", "LUDO_API_BASE_URL"}, {"host", "LUDO_HOST"},
        {"caFile", "LUDO_CA_FILE"},          {"webClientId", "LUDO_WEB_CLIENT_ID"},
    };
    for (const auto& [name, variable] : names) EXPECT_EQ(app::environmentName(name), variable);
}

TEST(Settings, DescriptionHidesSecrets) {
    SettingsSources sources;
    // Both values are unlike any other text in the description, so finding one there can only mean
    // that it leaked.
    sources.overrides = {"encryptKey=transport-key-text", "secretKey=5550001111"};
    const std::string text = app::describe(loadSettings(sources).settings);
    EXPECT_NE(text.find("tcpPort = 7933"), std::string::npos);
    EXPECT_NE(text.find("secretKey = ***"), std::string::npos);
    EXPECT_EQ(text.find("transport-key-text"), std::string::npos);
    EXPECT_EQ(text.find("5550001111"), std::string::npos);
    // The built-in cache key must stay out of the text as well, though no source has set it here.
    EXPECT_EQ(text.find(LudoGame::CacheCipherSettings{}.Encryptionkey), std::string::npos);
}
