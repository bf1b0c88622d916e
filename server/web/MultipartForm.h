#pragma once
// The parts of a multipart/form-data body (RFC 7578): each part's field
// name, its file name when it has one, and its bytes. Strict: a missing or
// unterminated delimiter, a part without a form-data name or headers that
// never end make the whole body malformed. Any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::web {

struct FormPart {
    std::string name;
    std::optional<std::string> filename;  // set for a file part
    std::string content;
};

// The boundary parameter of a "multipart/form-data" content type; nothing
// when the type is another one or has no usable boundary.
std::optional<std::string> multipartBoundary(std::string_view contentType);

// Nothing when the body is malformed.
std::optional<std::vector<FormPart>> parseMultipart(std::string_view body,
                                                    std::string_view boundary);

}  // namespace server::web
