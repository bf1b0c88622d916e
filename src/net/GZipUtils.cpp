/*
 * Packs text with gzip and then Base64, which makes the binary result fit for a text message;
 * UnZip() takes the layers off in reverse and returns the error of the first one that fails.
 */
#include "net/GZipUtils.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Gzip.h"

namespace VNT {

namespace codec = platform::codec;

platform::Result<std::string> GZipUtils::zip(std::string_view text) {
    auto packed = codec::gzipCompress(codec::bytesOf(text));
    if (!packed.ok()) return platform::Error{packed.error()};
    return codec::base64Encode(packed.value());
}

platform::Result<std::string> GZipUtils::UnZip(std::string_view text) {
    auto packed = codec::base64Decode(text);
    if (!packed.ok()) return platform::Error{packed.error()};
    auto plain = codec::gzipDecompress(packed.value());
    if (!plain.ok()) return platform::Error{plain.error()};
    return codec::textOf(plain.value());
}

}  // namespace VNT
