#pragma once

// What the transfer tests share: the HTTPS fixture, a client that trusts its certificate, a
// folder for the downloads and a file of known bytes to serve.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "http_transfer/http_client.h"
#include "http_transfer_testing/http_fixture.h"
#include "ui_testing/application.h"

namespace tarn::http {

inline constexpr int kWaitMs = 60'000;

class TransferTest : public ::testing::Test {
 protected:
  TransferTest() { ui_testing::ensure_application(ui_testing::ApplicationKind::Core); }
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    client = std::make_unique<HttpClient>(HttpClientOptions{.extra_ca_file = server.ca_file()});
    ASSERT_FALSE(client->setup_error());
  }

  // `size` random bytes served from the fixture's folder.
  QString served_file(qsizetype size) {
    const QString path = server.folder() + "/served.bin";
    served = testing::write_random_file(path, size, 7);
    EXPECT_EQ(served.size(), size);
    return path;
  }
  QString sha256_of_served() const {
    return QStringLiteral("sha256:") +
           QString::fromLatin1(
               QCryptographicHash::hash(served, QCryptographicHash::Sha256).toHex());
  }

  testing::HttpFixture server;
  std::unique_ptr<HttpClient> client;
  QTemporaryDir downloads;
  QByteArray served;
};

}  // namespace tarn::http
