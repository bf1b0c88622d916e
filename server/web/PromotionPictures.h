#pragma once
// The pictures of the standard promotions (the welcome pop-up's art): the
// web server serves them under "upload/homebanner/" like any uploaded
// banner, so at start it copies each picture of its `promotionDir` there,
// unless a file of that name is there already (an operator's own picture
// stays). Any thread.

#include <filesystem>

#include "platform/core/Result.h"

namespace server::web {

// Copies the PNG and JPEG files of `from` that `homeBanners` lacks; a
// missing `from` copies nothing. An error names the file that failed.
platform::Status installPromotionPictures(const std::filesystem::path& from,
                                          const std::filesystem::path& homeBanners);

}  // namespace server::web
