/*
 * Runs one signed request from start to finish on the calling thread. The arguments and the upload
 * file are checked before the settings are read, and nothing is sent until all of that has passed.
 * The request is then queued on a frame loop of its own, which this code must tick itself until
 * the callback stores a reply or the deadline passes. The outcome becomes text on `out` or `err`
 * and an exit code.
 */
#include "cli/ApiCommand.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/Settings.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/HttpClient.h"
#include "platform/store/DataFolder.h"
#include "session/EpochClock.h"
#include "session/RestClient.h"

namespace LudoCli {

namespace {

using LudoGame::FormData;
using LudoGame::RestClient;

// Splits at the first "=", so "a=b=c" gives the key "a" and the value "b=c", and "a=" gives an
// empty value. An empty key or a missing "=" rejects the whole list.
std::optional<FormData> parsePairs(const std::vector<std::string>& pairs, std::ostream& err) {
    FormData data;
    for (const std::string& pair : pairs) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            err << "expected key=value, got \"" << pair << "\"\n";
            return std::nullopt;
        }
        data.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    }
    return data;
}

// A settings file named in the options is required, while the default one in the data folder is
// not marked so. Problems found in the settings are printed but do not stop the command; only a
// data folder that cannot be opened does, reported through `folderOk` since the returned settings
// cannot carry a failure.
app::Settings readSettings(const ApiOptions& options, std::ostream& err, bool& folderOk) {
    app::SettingsSources sources;
    folderOk = true;
    if (options.settingsFile) {
        sources.file = *options.settingsFile;
        sources.need = app::FileNeed::Required;
    } else {
        auto folder = platform::DataFolder::open(options.dataDir);
        if (!folder) {
            err << "data folder: " << folder.error() << '\n';
            folderOk = false;
            return {};
        }
        sources.file = (folder->root() / "settings.json").string();
    }
    sources.environment = [](const char* name) -> const char* { return std::getenv(name); };
    app::SettingsLoad load = app::loadSettings(sources);
    for (const std::string& problem : load.problems) err << "settings: " << problem << '\n';
    return load.settings;
}

}  // namespace

ApiExit runApi(const ApiOptions& options, std::ostream& out, std::ostream& err) {
    if (options.method != "GET" && options.method != "POST") {
        err << "the method must be GET or POST\n";
        return ApiExit::Usage;
    }
    const auto data = parsePairs(options.pairs, err);
    if (!data) return ApiExit::Usage;
    if (options.file && options.method != "POST") {
        err << "--file needs POST\n";
        return ApiExit::Usage;
    }
    std::string fileBytes;
    if (options.file) {
        std::ifstream in(*options.file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // Tests the input stream, which a failed open leaves in a failed state. An empty file
        // passes and is sent as empty bytes.
        if (!in) {
            err << "cannot read " << options.file->string() << '\n';
            return ApiExit::NoFile;
        }
        fileBytes = bytes.str();
    }

    bool folderOk = true;
    const app::Settings settings = readSettings(options, err, folderOk);
    if (!folderOk) return ApiExit::DataFolder;
    // An explicit base address wins over both addresses of the settings.
    const std::string base =
        options.baseUrl.value_or(settings.isLocal ? settings.apiBaseUrlLocal : settings.apiBaseUrl);
    std::string url = options.path;
    // A whole URL is used as it stands. Otherwise exactly one slash joins the parts: a base ending
    // in "/api" with the path "/user" or "user" gives "/api/user".
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        url = (base.ends_with("/") ? base : base + "/") +
              (url.starts_with("/") ? url.substr(1) : url);
    }

    if (options.verbose) {
        platform::Log::setEnabled(true);
        // The sink refers to the caller's `err`, so it has to be removed again before this
        // function returns.
        platform::Log::setSink(
            [&err](platform::Log::Level, std::string_view text) { err << text << '\n'; });
    }
    platform::SystemClock clock;
    platform::FrameLoop loop(clock);
    platform::io::HttpClient http(loop, {options.caFile.value_or(settings.caFile)});
    const platform::device::FixedDeviceInfo device(
        platform::device::desktopDeviceFacts(options.appVersion));
    const LudoGame::SystemEpochClock epoch;
    RestClient rest({loop, http, device, epoch},
                    {base, options.secret.value_or(settings.secretKey), settings.storePage});

    RestClient::Transport transport = RestClient::Transport::Form;
    if (options.method == "GET") {
        transport = RestClient::Transport::Get;
        // GET pairs travel in the query, as raw texts like the app's own.
        for (const auto& [key, value] : *data) {
            // The first pair starts the query unless the path already has one: "list?page=1" with
            // a=2 becomes "list?page=1&a=2". Nothing is escaped, so reserved characters must
            // arrive already encoded.
            url += url.find('?') == std::string::npos ? '?' : '&';
            url.append(key).append("=").append(value);
        }
    } else if (options.file) {
        transport = RestClient::Transport::Multipart;
    }
    std::optional<platform::io::HttpResponse> reply;
    rest.signedRequest(transport, url, *data, std::move(fileBytes),
                       options.file ? options.file->filename().string() : std::string(),
                       [&reply](const platform::io::HttpResponse& response) { reply = response; });

    // A steady clock keeps the limit right when the system time is changed, and the cast allows
    // fractions such as 0.5 s.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(options.waitSeconds));
    // The reply arrives through this loop, so it must keep ticking; the short wait keeps it from
    // spinning. A limit of 0 ends here without a single tick.
    while (!reply && std::chrono::steady_clock::now() < deadline) {
        loop.tick();
        http.waitForActivity(std::chrono::milliseconds(20));
    }
    if (options.verbose) {
        platform::Log::setSink({});
        platform::Log::setEnabled(false);
    }
    if (!reply) {
        err << "Error: no reply within " << options.waitSeconds << " s\n";
        return ApiExit::Unavailable;
    }
    // No HTTP status exists in this case, so it must be handled before the status is read.
    if (reply->transportError) {
        err << "Error: " << *reply->transportError << '\n';
        return ApiExit::Unavailable;
    }
    // An error status still prints its line and body on `out`; only the exit code tells it apart.
    out << "HTTP " << reply->statusText << '\n' << reply->body;
    if (!reply->body.empty() && !reply->body.ends_with("\n")) out << '\n';
    return reply->status >= 400 ? ApiExit::HttpError : ApiExit::Ok;
}

}  // namespace LudoCli
