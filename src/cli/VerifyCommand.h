#pragma once
// `ludo-cli verify FILE`: checks the dice of an exported match record
// (`ludo-backend match export ROOM`, or a record from the recent-matches
// endpoint) and prints the verdict with every roll's derivation. With
// `--seed`, the player's own seed must be among the table's seeds.

#include <filesystem>
#include <string>

namespace LudoCli {

struct VerifyOptions {
    std::filesystem::path file;
    std::string seed;
    bool quiet = false;  // only the verdict line
};

// Exit codes: 0 verified, 1 not verified, 65 unreadable file or record.
int runVerify(const VerifyOptions& options);

}  // namespace LudoCli
