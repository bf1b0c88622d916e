#pragma once
// The app's embedded default backend: the reference game and web servers
// run inside the app on loopback, on their own threads, with their own data
// folder, and the app's settings are pointed at them (the `isLocal`
// addresses, the game port, the web server's certificate as the CA file).
// The signing secret, the transport layers and the currency (`cashGame`)
// are the app's own, so both sides agree. Not used when the settings name an external deployment.
// Main thread only (start and stop); the servers run on their threads.

#include <filesystem>
#include <memory>
#include <string>

#include "app/Settings.h"
#include "platform/core/Result.h"
#include "server/backend/EmbeddedBackend.h"

namespace app {

// Starts the backend with its data in `folder` (created when missing) and
// points `settings` at it. The usual ports (7933, 8443) when free, others
// when taken. The promotions' pictures are served from `promotionArt`
// (the built-in content's Texture/Promotion) when given.
platform::Result<std::unique_ptr<server::backend::EmbeddedBackend>> startLocalBackend(
    const std::filesystem::path& folder, Settings& settings,
    const std::filesystem::path& promotionArt = {});

// Points `settings` at a running backend.
void pointSettingsAt(const server::backend::EmbeddedBackend& backend, Settings& settings);

// Where this run keeps its data and which servers it talks to, for the
// terminal: the data folder, and the embedded backend's ports and folder
// when `backend` is one (else the web server the settings name).
std::string startUpReport(const std::filesystem::path& dataFolder,
                          const server::backend::EmbeddedBackend* backend,
                          const Settings& settings);

}  // namespace app
