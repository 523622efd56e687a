#pragma once

// QML's own network reads (the thumbnails of `Image`) verified as the HTTP clients verify theirs:
// the same trust store with its extra CA file.

#include <QQmlEngine>

namespace tarn::http {
class HttpClient;
}  // namespace tarn::http

namespace tarn::app {

// From now on `engine`'s network access uses `client`'s TLS settings; they are copied.
void use_tls_of(QQmlEngine& engine, const http::HttpClient& client);

}  // namespace tarn::app
