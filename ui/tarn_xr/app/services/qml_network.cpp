#include "app/services/qml_network.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlNetworkAccessManagerFactory>
#include <QSslConfiguration>

#include "http_transfer/http_client.h"

namespace tarn::app {

namespace {

class TlsNetworkAccess : public QNetworkAccessManager {
 public:
  TlsNetworkAccess(QSslConfiguration tls, QObject* parent)
      : QNetworkAccessManager(parent), tls_(std::move(tls)) {}

 protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                               QIODevice* data) override {
    QNetworkRequest verified(request);
    verified.setSslConfiguration(tls_);
    return QNetworkAccessManager::createRequest(operation, verified, data);
  }

 private:
  QSslConfiguration tls_;
};

// Called from QML's loader threads too: it only copies its configuration.
class TlsNetworkFactory : public QQmlNetworkAccessManagerFactory {
 public:
  explicit TlsNetworkFactory(QSslConfiguration tls) : tls_(std::move(tls)) {}
  QNetworkAccessManager* create(QObject* parent) override {
    return new TlsNetworkAccess(tls_, parent);
  }

 private:
  const QSslConfiguration tls_;
};

}  // namespace

void use_tls_of(QQmlEngine& engine, const http::HttpClient& client) {
  auto* factory = new TlsNetworkFactory(client.tls());
  engine.setNetworkAccessManagerFactory(factory);
  // The engine no longer reads it once it is destroyed.
  QObject::connect(&engine, &QObject::destroyed, [factory] { delete factory; });
}

}  // namespace tarn::app
