#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terravox {

// Where secrets (the e-mail password) are kept instead of a plain-text file:
// the desktop keyring in the application, a fake in tests.
class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // False when there is no usable store (no keyring session, say).
    virtual bool Available() const = 0;
    // The secret under that name; nothing when none is stored or on failure.
    virtual std::optional<std::string> Load(std::string_view name) const = 0;
    // True when the secret is stored.
    virtual bool Save(std::string_view name, std::string_view secret) = 0;
};

} // namespace terravox
