/*
 * Loads the whole record into memory, parses it, checks its dice and turns the verdict into
 * printed lines and an exit code.
 */
#include "cli/VerifyCommand.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "fairplay/MatchRecord.h"

namespace LudoCli {

int runVerify(const VerifyOptions& options) {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << options.file.string() << "\n";
        return 65;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto record = fairplay::readRecord(text.str());
    if (!record) {
        std::cerr << options.file.string() << ": " << record.error() << "\n";
        return 65;
    }
    const auto verdict = fairplay::checkRecord(*record, options.seed);
    const auto lines = fairplay::verdictLines(verdict);
    std::cout << record->room << ": " << lines.front() << "\n";
    for (std::size_t i = 1; i < lines.size() && !options.quiet; ++i) std::cout << lines[i] << "\n";
    if (options.quiet && !verdict.verified) std::cout << verdict.problem << "\n";
    return verdict.verified ? 0 : 1;
}

}  // namespace LudoCli
