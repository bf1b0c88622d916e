/*
 * Checks the reading of multipart/form-data in its two steps: multipartBoundary takes the
 * delimiter text from a Content-Type header, and parseMultipart uses it to split a body into parts
 * with a name, an optional file name and the content. The tests call both directly on literal text
 * and share no state, so no server runs. Refused input gives an empty result, which is distinct
 * from a well-formed body that has no parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/web/MultipartForm.h"

namespace server::web {
namespace {

TEST(MultipartForm, BoundaryComesFromTheContentType) {
    EXPECT_EQ(multipartBoundary("multipart/form-data; boundary=abc"), "abc");
    // The type and the parameter name are matched without regard to case, and inside quotes a
    // space or a semicolon belongs to the boundary.
    EXPECT_EQ(multipartBoundary("Multipart/Form-Data;boundary=\"a b;c\""), "a b;c");
    EXPECT_EQ(multipartBoundary("multipart/form-data; charset=x; BOUNDARY=z"), "z");
    // The last row has 71 characters, one more than the standard permits for a boundary.
    for (const char* type :
         {"multipart/form-data", "multipart/form-data; boundary=", "multipart/mixed; boundary=a",
          "application/x-www-form-urlencoded", "multipart/form-data; boundary=\"open",
          "multipart/form-data; boundary=" /* 71 */
          "12345678901234567890123456789012345678901234567890123456789012345678901"}) {
        EXPECT_FALSE(multipartBoundary(type)) << type;
    }
}

TEST(MultipartForm, TextPartsAndAFileAsTheClientSendsThem) {
    // The file content holds a line starting with "--Xy", which follows the delimiter "--XyZ" for
    // four characters and then differs, so it must stay content. The part's own multipart type
    // must not cause any nested parsing.
    const std::string body =
        "--XyZ\r\n"
        "Content-Disposition: form-data; name=\"token\"\r\n"
        "\r\n"
        "abc\r\n"
        "--XyZ\r\n"
        "content-disposition: form-data; name=\"file\"; filename=\"1.jpg\"\r\n"
        "Content-Type: multipart/form-data\r\n"
        "\r\n"
        "\xFF\xD8\r\n--Xy not the end\r\n"
        "--XyZ\r\n"
        "Content-Disposition: form-data; name=\"empty\"\r\n"
        "\r\n"
        "\r\n"
        "--XyZ--\r\n";
    const auto parts = parseMultipart(body, "XyZ");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].name, "token");
    // The absence of a file name is what tells a text field from a file.
    EXPECT_FALSE((*parts)[0].filename);
    EXPECT_EQ((*parts)[0].content, "abc");
    EXPECT_EQ((*parts)[1].name, "file");
    EXPECT_EQ((*parts)[1].filename, "1.jpg");
    // The line break before a delimiter belongs to the delimiter, so it is not part of the
    // content.
    EXPECT_EQ((*parts)[1].content, "\xFF\xD8\r\n--Xy not the end");
    EXPECT_EQ((*parts)[2].content, "");

    // Text before the first delimiter is skipped, a name may stand without quotes, and the closing
    // delimiter needs no line break after it.
    const auto withPreamble = parseMultipart(
        "ignored\r\n--b\r\nContent-Disposition: form-data; "
        "name=a\r\n\r\n1\r\n--b--",
        "b");
    ASSERT_TRUE(withPreamble);
    ASSERT_EQ(withPreamble->size(), 1u);
    EXPECT_EQ((*withPreamble)[0].content, "1");
    // Only a closing delimiter is a valid form with zero parts, not a refusal.
    EXPECT_TRUE(parseMultipart("--b--\r\n", "b")->empty());
}

TEST(MultipartForm, MalformedBodiesAreRefusedWhole) {
    // A valid part, so the rows built from it can fail only because of their delimiters.
    const std::string part = "Content-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n";
    const std::vector<std::string> bodies = {
        "--x\r\nbroken",                                      // headers never end
        "no delimiter at all",                                //
        "--b\r\n" + part,                                     // no closing delimiter
        "--b\r\nContent-Type: text/plain\r\n\r\n1\r\n--b--",  // no disposition
        "--b\r\nContent-Disposition: attachment; name=a\r\n\r\n1\r\n--b--",
        "--b\r\nContent-Disposition: form-data\r\n\r\n1\r\n--b--",  // no name
        "--b\r\nContent-Disposition: form-data; name=\"\"\r\n\r\n1\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\r\n\r\n1\r\n--b--",
        "--b\r\nno colon here\r\n\r\n1\r\n--b--",  //
        "--bX\r\n" + part + "--b--",               // other delimiter
    };
    for (const auto& body : bodies) {
        EXPECT_FALSE(parseMultipart(body, "b")) << body;
    }
}

}  // namespace
}  // namespace server::web
