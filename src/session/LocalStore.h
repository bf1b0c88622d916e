#pragma once
// Typed access to the keys of ConstantsPKeys.h: texts, integers and floats
// in the preferences store, credentials (the access token) in the
// credential store. A getter returns the key's default when the key was
// never written. Writing an empty credential removes it. Nothing here logs
// a value. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/CredentialStore.h"
#include "platform/store/Preferences.h"
#include "session/ConstantsPKeys.h"

namespace LudoGame {

class LocalStore {
  public:
    LocalStore(platform::Preferences& preferences, platform::CredentialStore& credentials)
        : preferences_(preferences), credentials_(credentials) {}

    std::string get(const Constants::TextKey& key) const;
    std::int32_t get(const Constants::IntKey& key) const;
    float get(const Constants::FloatKey& key) const;
    std::string get(const Constants::CredentialKey& key) const;

    void set(const Constants::TextKey& key, std::string_view value);
    void set(const Constants::IntKey& key, std::int32_t value);
    void set(const Constants::FloatKey& key, float value);
    // An empty secret removes the credential.
    void set(const Constants::CredentialKey& key, std::string_view secret);

    platform::Preferences& preferences() { return preferences_; }

  private:
    platform::Preferences& preferences_;
    platform::CredentialStore& credentials_;
};

}  // namespace LudoGame
