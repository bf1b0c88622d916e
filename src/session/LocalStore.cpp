/*
 * Routes each typed key to its store by overload: text, integer and float keys go to the
 * preferences, credential keys to the credential store. Nothing is cached here, so each call
 * reaches the store itself.
 */
#include "session/LocalStore.h"

#include "platform/core/Log.h"

namespace LudoGame {

std::string LocalStore::get(const Constants::TextKey& key) const {
    return preferences_.getString(key.key, key.fallback);
}

std::int32_t LocalStore::get(const Constants::IntKey& key) const {
    return preferences_.getInt(key.key, key.fallback);
}

float LocalStore::get(const Constants::FloatKey& key) const {
    return preferences_.getFloat(key.key, key.fallback);
}

std::string LocalStore::get(const Constants::CredentialKey& key) const {
    // When the store yields no value the caller gets an empty text, not an error.
    return credentials_.read(key.key).value_or("");
}

void LocalStore::set(const Constants::TextKey& key, std::string_view value) {
    preferences_.setString(key.key, value);
}

void LocalStore::set(const Constants::IntKey& key, std::int32_t value) {
    preferences_.setInt(key.key, value);
}

void LocalStore::set(const Constants::FloatKey& key, float value) {
    preferences_.setFloat(key.key, value);
}

void LocalStore::set(const Constants::CredentialKey& key, std::string_view secret) {
    // Both branches give a status, so a failed removal is logged like a failed write. The caller
    // is not told.
    const auto status =
        secret.empty() ? credentials_.remove(key.key) : credentials_.write(key.key, secret);
    if (!status) {
        platform::Log::error(std::string("credential ").append(key.key).append(" not saved: ") +
                             status.error());
    }
}

}  // namespace LudoGame
