/*
 * Signs package bytes with the private test key and builds the appcast XML that announces them, so
 * that a test can serve both to the updater. A test fills a FeedItem with the package's size and
 * the result of sign_package, and appcast writes it out as one item. test_public_key gives the
 * matching half, which the updater has to be told to trust.
 */
#pragma once

// The test half of the update key pair: signs packages as the release machine does, with the
// test key the tests' endpoint table trusts instead of the shipped one.

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace tarn::app::testing {

// A file that cannot be opened gives the same empty array as an empty file; in sign_package that
// ends as a missing key and so as an empty signature.
inline QByteArray test_data(const char* name) {
  QFile file(QStringLiteral(TEST_DATA_DIR "/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray test_public_key() {
  return test_data("update_test_public.pem");
}

// The DER signature of the package's SHA-256 digest; empty when signing failed.
inline QByteArray sign_package(const QByteArray& package) {
  const QByteArray pem = test_data("update_test_private.pem");
  // The memory BIO reads from pem without copying it, so pem has to be declared first and outlive
  // bio.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())), &BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  if (!key || !context ||
      EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
    return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(package.constData());
  std::size_t length = 0;
  // Without a buffer the call gives just the largest possible length. A DER signature can turn out
  // shorter, so the second call sets the real length and the array is cut to it.
  if (EVP_DigestSign(context.get(), nullptr, &length, bytes, package.size()) != 1) return {};
  QByteArray signature(static_cast<qsizetype>(length), '\0');
  if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     bytes, package.size()) != 1)
    return {};
  signature.resize(static_cast<qsizetype>(length));
  return signature;
}

// The values go into the feed unchecked, so a test can announce a wrong length or a foreign
// signature.
struct FeedItem {
  QString version;
  QString display_version;  // empty: none
  QString description;
  QString url;
  qint64 length = 0;
  QByteArray signature;
};

// Only the description is escaped; the versions and the url have to be valid XML text as they
// stand.
inline QByteArray appcast(const std::vector<FeedItem>& items) {
  QByteArray feed =
      "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
      "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
      "<title>TarnXR</title>";
  for (const FeedItem& item : items) {
    feed += "<item><title>TarnXR " + item.version.toUtf8() + "</title>";
    feed += "<sparkle:version>" + item.version.toUtf8() + "</sparkle:version>";
    if (!item.display_version.isEmpty())
      feed += "<sparkle:shortVersionString>" + item.display_version.toUtf8() +
              "</sparkle:shortVersionString>";
    if (!item.description.isEmpty())
      feed += "<description>" + item.description.toHtmlEscaped().toUtf8() + "</description>";
    feed += "<enclosure url=\"" + item.url.toUtf8() + "\" length=\"" +
            QByteArray::number(item.length) +
            "\" type=\"application/octet-stream\" sparkle:dsaSignature=\"" +
            item.signature.toBase64() + "\"/></item>";
  }
  return feed + "</channel></rss>\n";
}

}  // namespace tarn::app::testing
