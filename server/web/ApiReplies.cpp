/*
 * Builds the common reply object (status, message, code, data) and holds small helpers for reading
 * ids, recognising pictures and writing files.
 */
#include "server/web/ApiReplies.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace server::web {

Json refusal(int code, std::string_view message) {
    Json j = Json::object();
    j["status"] = false;
    j["message"] = message;
    j["code"] = code;
    j["data"] = nullptr;
    return j;
}

Json success(Json data, std::string_view message) {
    Json j = Json::object();
    j["status"] = true;
    j["message"] = message;
    j["code"] = 200;
    j["data"] = std::move(data);
    return j;
}

// Call it only with a failed result, as it reads the error. Storage trouble becomes 500, so that
// it is not mistaken for a bad token.
Json tokenRefusal(const platform::Result<Account>& account) {
    return refusal(account.error() == kStorageUnavailable ? 500 : kTokenRefused, account.error());
}

std::optional<std::int64_t> parseId(std::string_view text) {
    // Any 18 digits fit into 64 bits, so the number cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters such as "12a"; "0" and "-5" parse but are not
    // positive.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// Judges by the leading bytes alone; nullptr means neither JPEG nor PNG.
const char* pictureExtension(std::string_view bytes) {
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return "jpg";
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return "png";
    return nullptr;
}

bool writeNewFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    {
        // An existing file is overwritten. The inner scope closes the stream before a partly
        // written file is removed.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out.good()) return true;
    }
    std::filesystem::remove(path, ec);
    return false;
}

}  // namespace server::web
