// The dice derivation: a fixed table of cases that both the production
// code and a second implementation written here from the scheme's
// description (server/README.md) must reproduce, the uniformity of the
// faces, and that a seed picked after seeing the commitment cannot steer
// them.

#include "fairplay/FairDice.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <fstream>
#include <sstream>

#include "platform/codec/Hash.h"
#include "platform/codec/Hex.h"
#include "platform/codec/Json.h"

namespace fairplay {
namespace {

namespace codec = platform::codec;

// ---- the second implementation, from the description alone ----------------------

std::string hexOf(const unsigned char* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::vector<unsigned char> bytesOfHex(const std::string& hex) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

struct Independent {
    std::vector<unsigned char> key;
    std::string table;

    // "for each place that gave a seed, in order of place, place:seed, joined by ;"
    static std::string tableOf(std::vector<std::pair<int, std::string>> seeds) {
        std::sort(seeds.begin(), seeds.end());
        std::ostringstream out;
        for (std::size_t i = 0; i < seeds.size(); ++i)
            out << (i ? ";" : "") << seeds[i].first << ":" << seeds[i].second;
        return out.str();
    }

    static std::string commitment(const std::vector<unsigned char>& seed) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_Digest(seed.data(), seed.size(), digest, &n, EVP_sha256(), nullptr);
        return hexOf(digest, n);
    }

    int roll(std::uint64_t n) const {
        for (unsigned k = 0;; ++k) {
            const std::string message = table + "|" + std::to_string(n) + "|" + std::to_string(k);
            unsigned char mac[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                 reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac,
                 &length);
            for (unsigned i = 0; i < length; ++i)
                if (mac[i] < 252) return 1 + mac[i] % 6;
        }
    }
};

codec::Json loadCases() {
    std::ifstream in(std::string(LUDO_FIXTURES) + "/fairplay/derivations.json");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = codec::parseJson(text.str());
    return parsed ? (*parsed)["cases"] : codec::Json::array();
}

TEST(FairDice, BothImplementationsReproduceTheFixedDerivationTable) {
    const auto cases = loadCases();
    ASSERT_EQ(cases.size(), 5u);
    for (const auto& c : cases) {
        const std::string seed = c["serverSeed"];
        std::vector<SeatSeed> seeds;
        std::vector<std::pair<int, std::string>> pairs;
        for (const auto& s : c["seeds"]) {
            seeds.push_back({s["pos"].get<int>(), s["seed"].get<std::string>()});
            pairs.emplace_back(s["pos"].get<int>(), s["seed"].get<std::string>());
        }
        SCOPED_TRACE(c["table"].get<std::string>());

        EXPECT_EQ(tableText(seeds), c["table"]);
        EXPECT_EQ(commitmentOf(seed), c["commitment"].get<std::string>());
        const auto key = codec::hexToBytes(seed);
        ASSERT_TRUE(key);
        const DiceDeriver ours(*key, tableText(seeds));

        const Independent theirs{bytesOfHex(seed), Independent::tableOf(pairs)};
        EXPECT_EQ(theirs.table, c["table"]);
        EXPECT_EQ(Independent::commitment(theirs.key), c["commitment"]);

        for (std::size_t n = 0; n < c["rolls"].size(); ++n) {
            const int expected = c["rolls"][n];
            EXPECT_EQ(ours.roll(n), expected) << "roll " << n;
            EXPECT_EQ(ours.derive(n).value, expected) << "roll " << n;
            EXPECT_EQ(theirs.roll(n), expected) << "roll " << n;
        }
        EXPECT_EQ(ours.roll(1000), c["roll1000"].get<int>());
        EXPECT_EQ(theirs.roll(1000), c["roll1000"].get<int>());
    }
}

TEST(FairDice, DerivationNamesTheByteThatGaveTheRoll) {
    const auto key = codec::hexToBytes(std::string(64, 'f'));
    const DiceDeriver dice(*key, "0:a");
    // Roll 12 of this table rejects the first byte of its block (>= 252).
    const auto d = dice.derive(12);
    EXPECT_EQ(d.block, 0u);
    EXPECT_GT(d.byteIndex, 0);
    EXPECT_LT(d.byte, kByteLimit);
    EXPECT_EQ(d.value, 1 + d.byte % 6);
    const auto block = codec::hmacSha256(*key, codec::bytesOf("0:a|12|0"));
    EXPECT_GE(block[0], kByteLimit);
    EXPECT_EQ(block[static_cast<std::size_t>(d.byteIndex)], d.byte);
}

TEST(FairDice, SeedsAndCommitmentsAreCheckedForShape) {
    struct Case {
        std::string seed;
        bool valid;
    };
    for (const auto& c : std::vector<Case>{{"a", true},
                                           {std::string(64, 'Z'), true},
                                           {"Az09-_", true},
                                           {"", false},
                                           {std::string(65, 'a'), false},
                                           {"a b", false},
                                           {"a;1:b", false},
                                           {"\xc3\xa9", false}})
        EXPECT_EQ(validPlayerSeed(c.seed), c.valid) << c.seed;
    EXPECT_TRUE(validPlayerSeed(newPlayerSeed()));
    EXPECT_NE(newPlayerSeed(), newPlayerSeed());
    EXPECT_TRUE(commitmentOf(newServerSeed()));
    EXPECT_FALSE(commitmentOf("abcd"));
    EXPECT_FALSE(commitmentOf(std::string(64, 'g')));
}

// Pearson's chi-square of the six faces' counts.
double chiSquare(const std::array<int, 6>& counts, int total) {
    const double expected = total / 6.0;
    double chi = 0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    return chi;
}

// The 0.99 quantile of chi-square with 5 degrees of freedom.
constexpr double kChiSquare5At001 = 15.086;

TEST(FairDice, FacesAreUniformOverAHundredThousandRolls) {
    const auto key = codec::hexToBytes(*commitmentOf(std::string(64, '1')));
    const DiceDeriver dice(*key, tableText({{0, "alice"}, {2, "bob"}}));
    constexpr int kRolls = 100000;
    std::array<int, 6> counts{};
    for (int n = 0; n < kRolls; ++n) {
        const int v = dice.roll(static_cast<std::uint64_t>(n));
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[static_cast<std::size_t>(v - 1)];
    }
    EXPECT_LT(chiSquare(counts, kRolls), kChiSquare5At001);
}

TEST(FairDice, ASeedChosenAfterSeeingTheCommitmentCannotBiasTheRolls) {
    // The player sees the commitment, tries many seeds and sends the one
    // that gives the most sixes in the first rolls under the best guess of
    // the secret they have: the commitment itself as the key. Over many
    // matches the sixes they really get stay at one in six.
    constexpr int kMatches = 400, kCandidates = 64, kFirstRolls = 10;
    int sixes = 0, hopedFor = 0;
    for (int m = 0; m < kMatches; ++m) {
        const auto serverSeed =
            codec::bytesToHex(codec::sha256(codec::bytesOf("match " + std::to_string(m))));
        const auto commitment = *commitmentOf(serverSeed);
        const auto guess = codec::hexToBytes(commitment);
        std::string best;
        int bestSixes = -1;
        for (int c = 0; c < kCandidates; ++c) {
            const std::string seed = "try" + std::to_string(c);
            const DiceDeriver guessed(*guess, tableText({{0, seed}}));
            int n = 0;
            for (int r = 0; r < kFirstRolls; ++r)
                n += guessed.roll(static_cast<std::uint64_t>(r)) == 6;
            if (n > bestSixes) {
                bestSixes = n;
                best = seed;
            }
        }
        hopedFor += bestSixes;
        const DiceDeriver real(*codec::hexToBytes(serverSeed), tableText({{0, best}}));
        for (int r = 0; r < kFirstRolls; ++r)
            sixes += real.roll(static_cast<std::uint64_t>(r)) == 6;
    }
    const double rolls = kMatches * kFirstRolls;
    const double sd = std::sqrt(rolls * (1.0 / 6) * (5.0 / 6));
    EXPECT_NEAR(sixes, rolls / 6, 4 * sd);
    // The search did find seeds that looked good against the guess.
    EXPECT_GT(hopedFor, rolls / 6 + 20 * sd);
}

}  // namespace
}  // namespace fairplay
