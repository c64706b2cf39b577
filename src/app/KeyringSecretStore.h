#pragma once

#include "model/SecretStore.h"

#include <QString>

#include <optional>

namespace terravox {

// Secrets in the desktop keyring. Never falls back to a plain-text file: a
// machine without a keyring has no store, and the caller keeps the secret in
// memory only.
class TKeyringSecretStore final : public ISecretStore {
public:
    explicit TKeyringSecretStore(QString service = QStringLiteral("Terravox"));

    bool Available() const override;
    std::optional<std::string> Load(std::string_view name) const override;
    bool Save(std::string_view name, std::string_view secret) override;

    // How long one keyring request may take before it counts as failed.
    static constexpr int TimeoutMs = 5000;

private:
    QString FService;
    mutable std::optional<bool> FAvailable;
};

} // namespace terravox
