/*
 * Streams the package through an OpenSSL digest-verify context and turns each failing step into an
 * error text. The key is parsed and its type checked before the file is opened, so a bad key is
 * reported ahead of an unreadable package. Small deleters tie the OpenSSL objects to unique_ptr,
 * which frees them on every return path.
 */
#include "app/services/package_signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>

#include <memory>

namespace tarn::app {

namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// A failed check leaves nothing in the thread's error queue for the network's TLS to find.
struct ClearErrors {
  ~ClearErrors() { ERR_clear_error(); }
};

// Read size that keeps memory use independent of the package's size: 200,000 bytes take three full
// reads and one of 3,392.
constexpr qint64 kPiece = 64 * 1024;

}  // namespace

std::expected<void, QString> verify_package_signature(const QByteArray& public_key_pem,
                                                      const std::filesystem::path& package,
                                                      const QByteArray& signature) {
  // Declared first so that it is destroyed last, after the OpenSSL objects below are freed, and so
  // covers every early return.
  ClearErrors clear_errors;
  // The BIO reads the caller's bytes in place without copying them, so public_key_pem has to
  // outlive it.
  std::unique_ptr<BIO, BioFree> bio(
      BIO_new_mem_buf(public_key_pem.constData(), static_cast<int>(public_key_pem.size())));
  if (!bio) return std::unexpected(QStringLiteral("out of memory"));
  std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_DSA)
    return std::unexpected(QStringLiteral("the update public key is no DSA public key"));

  QFile file(QString::fromStdString(package.string()));
  if (!file.open(QIODevice::ReadOnly))
    return std::unexpected(QStringLiteral("the package cannot be read: ") + file.errorString());

  std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!context ||
      EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
    return std::unexpected(QStringLiteral("the signature check cannot start"));
  while (!file.atEnd()) {
    QByteArray piece = file.read(kPiece);
    // An empty read alone is no proof of failure; the file's error state decides.
    if (piece.isEmpty() && file.error() != QFileDevice::NoError)
      return std::unexpected(QStringLiteral("the package cannot be read: ") + file.errorString());
    if (EVP_DigestVerifyUpdate(context.get(), piece.constData(), piece.size()) != 1)
      return std::unexpected(QStringLiteral("the signature check failed"));
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(signature.constData());
  // Only 1 means a match: 0 is a mismatch and a negative value an error, so a plain truth test
  // would accept errors.
  if (EVP_DigestVerifyFinal(context.get(), bytes, signature.size()) != 1)
    return std::unexpected(QStringLiteral("the package's signature does not match"));
  return {};
}

}  // namespace tarn::app
