/*
 * Fills a banner directory from a directory of standard art in one pass, without descending into
 * subdirectories. A name already present at the target is left alone, so a later run adds just
 * what is missing and a changed source picture does not replace an earlier copy. The first failed
 * copy ends the pass; files copied before it stay.
 */
#include "server/web/PromotionPictures.h"

#include <system_error>

#include "server/web/StaticFiles.h"

namespace server::web {

platform::Status installPromotionPictures(const std::filesystem::path& from,
                                          const std::filesystem::path& homeBanners) {
    std::error_code ec;
    if (from.empty() || !std::filesystem::is_directory(from, ec)) return platform::success();
    std::filesystem::create_directories(homeBanners, ec);
    if (ec) return platform::Error{"cannot create " + homeBanners.string()};
    for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
        const std::filesystem::path& file = entry.path();
        const std::string ext = file.extension().string();
        const std::string name = file.filename().string();
        if (!entry.is_regular_file(ec) || (ext != ".png" && ext != ".jpg") ||
            !plainRelativePath(name)) {
            continue;
        }
        const std::filesystem::path to = homeBanners / name;
        if (std::filesystem::exists(to, ec)) continue;
        std::filesystem::copy_file(file, to, ec);
        if (ec) return platform::Error{"cannot copy " + file.string() + ": " + ec.message()};
    }
    // A directory that cannot be opened yields the end iterator at once, so the loop body never
    // runs and the error surfaces here.
    if (ec) return platform::Error{"cannot read " + from.string() + ": " + ec.message()};
    return platform::success();
}

}  // namespace server::web
