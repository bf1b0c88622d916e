// Our codecs against the gzip and openssl command-line tools: their files
// decode with our code, and what our code writes decodes with them.

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/codec/Aes128Cbc.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Gzip.h"
#include "platform/codec/Hash.h"
#include "platform/codec/Hex.h"

namespace platform::codec {
namespace {

// LUDO_FIXTURES has to be defined by the build as the path of the fixture folder.
const std::filesystem::path kFixtures = std::filesystem::path(LUDO_FIXTURES) / "codec";
// Key and IV must stay the ones message.txt.aes was made with. The tests compare that file byte
// for byte, so a change here means making it again.
constexpr std::string_view kKeyHex = "000102030405060708090a0b0c0d0e0f";
constexpr std::string_view kIvHex = "3b9f17d2a05c6e813b9f17d2a05c6e81";

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has a
    // result. A missing file is reported and then read as empty text.
    EXPECT_TRUE(in.good()) << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, std::string_view data) {
    // The temporary stream closes at the end of the statement, so the data is written out before a
    // tool opens the file.
    std::ofstream(file, std::ios::binary) << data;
}

Bytes fixture(std::string_view name) {
    const std::string text = readFile(kFixtures / name);
    return Bytes(text.begin(), text.end());
}

Bytes hex(std::string_view text) {
    return hexToBytes(text).value();
}

// Standard output of a shell command, or nothing when it fails.
std::optional<std::string> run(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose() waits for the command and gives its wait status. Output collected from a command
    // that was killed by a signal or exited with an error is dropped.
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// Gives each test its own temporary folder and the plain message, and skips the test where a tool
// is not installed.
class CodecInterop : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"gzip", "openssl"}) {
            if (!run(std::string("command -v ") + tool + " >/dev/null")) {
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
            }
        }
        // mkdtemp() replaces the six X in place, so it needs a writable string, which afterwards
        // holds the name of the new folder.
        std::string pattern = testing::TempDir() + "ludo-codec-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // TearDown also runs after a skip, when no folder was made, hence the check. The
        // error_code overload keeps a failed removal from throwing.
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    // Writes `data` to a temporary file and returns its quoted path.
    std::string temp(std::string_view name, std::string_view data) {
        const auto file = folder_ / name;
        writeFile(file, data);
        // The quotes let the shell take a path with spaces as one word. A path that itself
        // contains a single quote would break the command.
        std::string quoted = "'";
        quoted.append(file.string()).append("'");
        return quoted;
    }

    std::filesystem::path folder_;
    const std::string message_ = readFile(kFixtures / "message.txt");
};

TEST_F(CodecInterop, ReadsWhatTheToolsWrote) {
    for (const char* name : {"message.txt.gz", "message.txt.1.gz"}) {
        const auto unpacked = gzipDecompress(fixture(name));
        ASSERT_TRUE(unpacked.ok()) << name << ": " << unpacked.error();
        EXPECT_EQ(textOf(*unpacked), message_) << name;
    }
    // A gzip file may hold several members one after the other; they decode to one joined text.
    const auto members = gzipDecompress(fixture("two-members.gz"));
    ASSERT_TRUE(members.ok()) << members.error();
    EXPECT_EQ(textOf(*members), "first member\nsecond member\n");

    // base64Decode() refuses line breaks, so the .b64 fixtures must be a single line without a
    // newline at the end.
    const auto gzipped = base64Decode(readFile(kFixtures / "message.txt.gz.b64"));
    ASSERT_TRUE(gzipped.ok()) << gzipped.error();
    EXPECT_EQ(*gzipped, fixture("message.txt.gz"));

    const auto cipher = base64Decode(readFile(kFixtures / "message.txt.aes.b64"));
    ASSERT_TRUE(cipher.ok()) << cipher.error();
    EXPECT_EQ(*cipher, fixture("message.txt.aes"));
    const auto plain = aes128CbcDecrypt(*cipher, hex(kKeyHex), hex(kIvHex));
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(textOf(*plain), message_);

    EXPECT_EQ(sha256Hex(message_) + "\n", readFile(kFixtures / "message.txt.sha256"));
    // 16 bytes give 32 hex digits. Unlike the .sha256 file, this fixture must not end in a
    // newline.
    EXPECT_EQ(
        bytesToHex(pbkdf2HmacSha1("5d1c0w2b43ab6150", bytesOf("lantern456pocketdef"), 1000, 16)),
        readFile(kFixtures / "pbkdf2.hex"));
}

TEST_F(CodecInterop, WritesWhatTheToolsRead) {
    // The levels stand for zlib's default, stored without compression, fastest and smallest.
    for (int level : {-1, 0, 1, 9}) {
        const std::string packed = textOf(gzipCompress(bytesOf(message_), level).value());
        // run() gives an empty optional when the tool fails. That equals no text, so a tool error
        // fails the comparison too.
        EXPECT_EQ(run("gzip -dc " + temp("ours.gz", packed)), message_) << "level " << level;
    }

    const std::string cipher =
        textOf(aes128CbcEncrypt(bytesOf(message_), hex(kKeyHex), hex(kIvHex)).value());
    // The same key and IV give the same bytes as the tool's file.
    EXPECT_EQ(cipher, readFile(kFixtures / "message.txt.aes"));
    // openssl takes key and IV as hex digits, so the constants are passed on as they stand.
    EXPECT_EQ(run("openssl enc -d -aes-128-cbc -K " + std::string(kKeyHex) + " -iv " +
                  std::string(kIvHex) + " -in " + temp("ours.aes", cipher)),
              message_);

    // Base64 on one line, for lengths that need 0, 1 and 2 padding characters.
    for (std::size_t cut : {message_.size(), message_.size() - 1, message_.size() - 2}) {
        const std::string_view data = std::string_view(message_).substr(0, cut);
        const std::string text = base64Encode(bytesOf(data));
        EXPECT_EQ(text.find('\n'), std::string::npos);
        // -A makes openssl treat the Base64 as one unbroken line, when reading here and when
        // writing in the next check.
        EXPECT_EQ(run("openssl base64 -d -A -in " + temp("ours.b64", text)), data) << cut;
        EXPECT_EQ(run("openssl base64 -A -in " + temp("data", data)), text) << cut;
    }
}

}  // namespace
}  // namespace platform::codec
