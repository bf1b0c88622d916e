/*
 * Adds up the memory of a process tree from one pass over /proc. The pass records every readable
 * process under its parent, and a walk from `pid` then follows those links and sums resident
 * pages. Processes may come and go meanwhile, so the result is a snapshot, and unreadable entries
 * add nothing.
 */
#include "platform/device/ProcessMemory.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace platform::device {

namespace {

std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" passes, while "self" and "12x" give nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives an empty string when the file cannot be opened, as when a process has just ended.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parent in /proc/<pid>/stat: the fourth field, counted after the
// command name, which is in parentheses and may hold blanks.
std::optional<int> parentOf(const std::string& stat) {
    // The last ')' is sought because the name may contain one too. In "42 (my app) S 7 42" it is
    // at 10, the search from 13 finds the blank there, and the parent is 7.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) return std::nullopt;
    const auto start = stat.find(' ', close + 3);  // ") S " then the parent
    if (start == std::string::npos) return std::nullopt;
    const auto end = stat.find(' ', start + 1);
    return number(std::string_view(stat).substr(start + 1, end - start - 1));
}

std::uint64_t residentOf(int pid) {
    const std::string statm = readFile("/proc/" + std::to_string(pid) + "/statm");
    // The second field is the resident size in pages: 500 pages of 4096 bytes make 2,048,000
    // bytes.
    const auto space = statm.find(' ');
    if (space == std::string::npos) return 0;
    const auto end = statm.find(' ', space + 1);
    const auto pages = number(std::string_view(statm).substr(space + 1, end - space - 1));
    return pages ? static_cast<std::uint64_t>(*pages) *
                       static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE))
                 : 0;
}

}  // namespace

std::optional<ProcessTreeMemory> processTreeMemory(int pid) {
    std::error_code error;
    if (!std::filesystem::exists("/proc/" + std::to_string(pid), error)) return std::nullopt;
    std::multimap<int, int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto child = number(entry.path().filename().string());
        if (!child) continue;
        if (const auto parent = parentOf(readFile(entry.path() / "stat")))
            children.emplace(*parent, *child);
    }
    ProcessTreeMemory memory;
    std::vector<int> open{pid};
    while (!open.empty()) {
        const int next = open.back();
        open.pop_back();
        memory.residentBytes += residentOf(next);
        // A process that ended after the pass is still counted, with 0 bytes.
        ++memory.processes;
        const auto [first, last] = children.equal_range(next);
        for (auto it = first; it != last; ++it) open.push_back(it->second);
    }
    return memory;
}

}  // namespace platform::device
