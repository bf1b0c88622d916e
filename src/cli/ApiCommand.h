#pragma once
// `ludo-cli api`: one signed request to the web server, for operators and
// scripts.
//
// It sends METHOD PATH through the app's REST client, with the app
// parameters and the "Authorization"/"Token-Hash" signature: GET with the
// given pairs added to the query, POST as a form, or as a multipart form
// with the file when one is given. It prints the HTTP status line and the
// body on `out`. A transport failure prints the "Error: " text on `err`.
// The base address, CA file and signing secret come from the options, else
// from the app's settings file. The secret is never printed. Not a screen and
// not a test peer.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace LudoCli {

struct ApiOptions {
    std::string method;              // GET or POST
    std::string path;                // below the base address, or a whole http(s) URL
    std::vector<std::string> pairs;  // "key=value"
    std::optional<std::filesystem::path> file;
    std::optional<std::string> baseUrl;
    std::optional<std::string> caFile;
    std::optional<std::string> secret;
    std::optional<std::string> settingsFile;       // default: settings.json in the data folder
    std::optional<std::filesystem::path> dataDir;  // the app's data folder
    double waitSeconds = 60.0;                     // limit for the whole exchange
    std::string appVersion;                        // sent as the app's version
    bool verbose = false;                          // the REST client's log on `err`
};

enum class ApiExit : int {
    Ok = 0,
    HttpError = 1,  // the server answered with a status of 400 or more
    Usage = 64,
    NoFile = 66,
    Unavailable = 69,  // no reply: the transport failed or the wait ran out
    DataFolder = 73,
};

ApiExit runApi(const ApiOptions& options, std::ostream& out, std::ostream& err);

}  // namespace LudoCli
