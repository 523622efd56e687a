#pragma once

// The signature of an update package: DSA over the package's SHA-256 digest (DER-encoded, as
// the feed carries it in base64), checked with the public key shipped in the program.

#include <QByteArray>
#include <QString>

#include <expected>
#include <filesystem>

namespace tarn::app {

// Reads the file in pieces; fails with why when the key is unusable, the file unreadable or the
// signature does not match.
std::expected<void, QString> verify_package_signature(const QByteArray& public_key_pem,
                                                      const std::filesystem::path& package,
                                                      const QByteArray& signature);

}  // namespace tarn::app
