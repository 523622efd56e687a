// HttpClient against the HTTPS fixture: answers of every status with their headers, the request's
// headers, redirects, the certificate check and the body's bound.

#include <optional>

#include "transfer_test_support.h"

namespace tarn::http {
namespace {

// Lets the tests below call the client as if it were blocking, and compare whole answers.
class HttpClientTest : public TransferTest {
 protected:
  std::expected<HttpResponse, QString> get(HttpClient& with, const QString& path,
                                           const Headers& headers = {}) {
    // None until the callback has run, which tells a failed request (a held error) from no answer
    // yet.
    std::optional<std::expected<HttpResponse, QString>> answer;
    with.get(server.url(path), headers, [&](auto result) { answer = std::move(result); });
    // The wait runs the event loop, without which the callback would not be called, and ends as
    // soon as an answer is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
    // When the wait runs out the check above has already failed the test; the stand-by error keeps
    // the caller from reading an empty optional.
    return answer.value_or(std::unexpected(QStringLiteral("no answer")));
  }
};

TEST_F(HttpClientTest, AnswersOfEveryStatusCarryTheirHeadersAndBody) {
  server.set_routes(QJsonObject{
      {"/ok", QJsonArray{QJsonObject{{"status", 200},
                                     {"headers", QJsonObject{{"ETag", "\"e1\""}}},
                                     {"body", "[1]"},
                                     {"chunked", true}}}},
      {"/limit", QJsonArray{QJsonObject{{"status", 403}, {"body", "slow down"}}}},
      {"/broken", QJsonArray{QJsonObject{{"status", 500}}}},
  });
  // The route is found by "/ok" alone, and the fixture reports the query apart from the path.
  auto ok = get(*client, "/ok?per_page=5", {{"If-None-Match", "\"e0\""}});
  ASSERT_TRUE(ok) << ok.error().toStdString();
  EXPECT_EQ(ok->status, 200);
  // Served as "ETag" and asked for as "etag": the lookup must not depend on letter case.
  EXPECT_EQ(ok->header("etag"), QByteArray("\"e1\""));
  EXPECT_EQ(ok->body, "[1]");
  const QJsonObject seen = server.requests().back();
  EXPECT_EQ(seen["query"].toString(), "per_page=5");
  EXPECT_EQ(seen["headers"].toObject()["if-none-match"].toString(), "\"e0\"");

  auto limited = get(*client, "/limit");
  // A 403 is still a value. The error side is for requests that got no usable answer, and
  // PolyHavenClient::get relies on this to read the status itself.
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 403);
  EXPECT_EQ(limited->body, "slow down");
  auto broken = get(*client, "/broken");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->status, 500);
}

TEST_F(HttpClientTest, ARedirectIsFollowed) {
  server.set_routes(QJsonObject{
      {"/old", QJsonArray{QJsonObject{{"redirect", "/new"}, {"status", 302}}}},
      {"/new", QJsonArray{QJsonObject{{"status", 200}, {"body", "moved"}}}},
  });
  auto answer = get(*client, "/old");
  ASSERT_TRUE(answer) << answer.error().toStdString();
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "moved");
  // The last request seen is the target's, so the body came from a second request.
  EXPECT_EQ(server.requests().back()["path"].toString(), "/new");
}

TEST_F(HttpClientTest, AServerOutsideTheTrustStoreIsRefused) {
  server.set_routes(QJsonObject{{"/ok", QJsonArray{QJsonObject{{"body", "secret"}}}}});
  // Made without the fixture's CA file, the one difference from `client`.
  HttpClient untrusting;
  auto answer = get(untrusting, "/ok");
  ASSERT_FALSE(answer);
  EXPECT_FALSE(answer.error().isEmpty());
  // The TLS handshake fails before any HTTP request is sent, so the fixture has none to record.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, ABodyBeyondTheBoundFails) {
  server.set_routes(QJsonObject{{"/big", QJsonArray{QJsonObject{{"body", QString(5000, u'x')}}}}});
  // The CA file is needed here too, or the certificate would fail the request before the bound of
  // 1000 could meet the 5000 bytes.
  HttpClient bounded(HttpClientOptions{.extra_ca_file = server.ca_file(), .largest_body = 1000});
  auto answer = get(bounded, "/big");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "the answer is larger than 1000 bytes");
}

TEST(HttpClientSetup, AnUnreadableCaFileIsReported) {
  // A plain TEST has no TransferTest constructor to set up the application.
  ui_testing::ensure_application(ui_testing::ApplicationKind::Core);
  HttpClient client(HttpClientOptions{.extra_ca_file = "/nonexistent/ca.pem"});
  ASSERT_TRUE(client.setup_error());
  EXPECT_TRUE(client.setup_error()->contains("/nonexistent/ca.pem"));
}

}  // namespace
}  // namespace tarn::http
