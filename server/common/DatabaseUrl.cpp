#include "server/common/DatabaseUrl.h"

namespace server {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isPostgres(std::string_view url) {
    return startsWith(url, "postgresql://") || startsWith(url, "postgres://");
}

}  // namespace

DatabaseUrl parseDatabaseUrl(std::string_view url) {
    if (isPostgres(url)) return {DatabaseEngine::Postgres, std::string(url)};
    if (startsWith(url, "sqlite:")) url.remove_prefix(7);
    return {DatabaseEngine::Sqlite, std::string(url)};
}

std::string redactDatabaseUrl(std::string_view url) {
    if (!isPostgres(url)) return std::string(url);
    std::string out(url);
    // postgresql://user:secret@host → postgresql://user:***@host
    const std::size_t authority = out.find("://") + 3;
    const std::size_t end = out.find_first_of("/?", authority);
    const std::size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = out.find(':', authority);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    // ...?password=secret&sslmode=... → ...?password=***&sslmode=...
    for (std::size_t key = out.find("password="); key != std::string::npos;
         key = out.find("password=", key + 1)) {
        if (key == 0 || (out[key - 1] != '?' && out[key - 1] != '&')) continue;
        const std::size_t value = key + 9;
        const std::size_t stop = out.find('&', value);
        out.replace(value, (stop == std::string::npos ? out.size() : stop) - value, "***");
    }
    return out;
}

}  // namespace server
