#pragma once
// A reply of the web server that is not the API's JSON: a page, a document
// or a redirect. Any thread.

#include <string>

namespace server::web {

struct PageReply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::string location;  // set: a redirect to this address (status 302 or 303)
};

}  // namespace server::web
