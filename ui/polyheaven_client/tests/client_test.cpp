// The client against the HTTPS fixture: what each call asks (path, query, the one header), how it
// reads the answers, and the API's exception for a status outside 200..299.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTest>

#include <optional>

#include "http_transfer/http_client.h"
#include "http_transfer_testing/http_fixture.h"
#include "polyheaven_client/client.h"
#include "ui_testing/application.h"

namespace tarn::polyhaven {
namespace {

// An upper bound only: the wait ends as soon as the callback has run, so a passing test does not
// spend it.
constexpr int kWaitMs = 60'000;

// One scripted answer. A route takes an array of them, and the tests below rely on a single entry
// serving repeated requests to its path.
QJsonObject answer(int status, const QString& body) {
  return {{"status", status}, {"body", body}};
}

class ClientTest : public ::testing::Test {
 protected:
  ClientTest() { ui_testing::ensure_application(ui_testing::ApplicationKind::Core); }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test dereferences a client
    // that was not created.
    ASSERT_TRUE(server.running()) << server.start_error().toStdString();
    // The fixture's own certificate authority is handed over so that the client accepts its HTTPS
    // certificate.
    http = std::make_unique<http::HttpClient>(
        http::HttpClientOptions{.extra_ca_file = server.ca_file()});
    ASSERT_FALSE(http->setup_error());
    client.emplace(server.url("").toString(), *http);
  }

  // Turns a callback call into a returned value by running the event loop until the callback has
  // stored its result. T appears only in the return type and the body, so callers must name it,
  // while Call is deduced. A timeout is recorded as a test failure and yields the error "no
  // answer", so the caller's next check still has something to look at.
  template <class T, class Call>
  std::expected<T, PolyHavenError> wait(Call call) {
    std::optional<std::expected<T, PolyHavenError>> result;
    call([&](std::expected<T, PolyHavenError> done) { result = std::move(done); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs));
    return result.value_or(std::unexpected(PolyHavenError{QStringLiteral("no answer")}));
  }
  // With no request recorded this is an empty object, so a comparison on its members fails instead
  // of reading the back of an empty list.
  QJsonObject last_request() const {
    const auto requests = server.requests();
    return requests.empty() ? QJsonObject() : requests.back();
  }

  // Declaration order matters: members are destroyed in reverse, so the client goes before the
  // HTTP client it was given, and that one before the server.
  http::testing::HttpFixture server;
  std::unique_ptr<http::HttpClient> http;
  std::optional<PolyHavenClient> client;
};

TEST_F(ClientTest, TheListingKeepsTheAnswersOrderAndNamesByIdentifierOrKey) {
  server.set_routes(
      {{"/assets", QJsonArray{answer(200, R"({"zeta": {"id": "zeta", "name": "", "type": 0},
                        "alpha": {"name": "Alpha", "type": 0, "max_resolution": [4096, "x", 2048.7]},
                        "mid": {"id": "mid", "name": "Mid", "type": 1}})")}}});
  // No type and the type "all" must ask for the same thing, so both run through the same checks.
  for (const std::optional<AssetType> type :
       {std::optional<AssetType>(), std::optional(AssetType::all)}) {
    auto listing = wait<AssetListing>([&](auto done) { client->get_assets(type, done); });
    ASSERT_TRUE(listing) << listing.error().text().toStdString();
    ASSERT_EQ(listing->size(), 3u);
    EXPECT_EQ((*listing)[0].first, "zeta");
    // The empty name gives way to the identifier; the next entry has no "id" and takes its key
    // "alpha" instead.
    EXPECT_EQ((*listing)[0].second->name, "zeta");
    EXPECT_EQ((*listing)[1].second->id, "alpha");
    EXPECT_EQ((*listing)[1].second->name, "Alpha");
    // "x" is dropped and 2048.7 is truncated to 2048.
    EXPECT_EQ((*listing)[1].second->max_resolution, (std::vector<qint64>{4096, 2048}));
    EXPECT_EQ((*listing)[2].second->type, AssetType::textures);
    EXPECT_EQ(last_request()["path"], "/assets");
    EXPECT_EQ(last_request()["query"], "") << "no query for all";
  }
  ASSERT_TRUE(wait<AssetListing>([&](auto done) { client->get_assets(AssetType::hdris, done); }));
  EXPECT_EQ(last_request()["query"], "t=hdris");
  const QJsonObject headers = last_request()["headers"].toObject();
  EXPECT_EQ(headers["accept"], "application/json");
}

TEST_F(ClientTest, TheSearchSendsItsTextEncodedAndNoTypeForAll) {
  server.set_routes({{"/search", QJsonArray{answer(200, R"({"results": [{"slug": "a"}]})")}}});
  auto results = wait<SearchResults>(
      [&](auto done) { client->search(QStringLiteral("sky & sea+1"), AssetType::all, done); });
  ASSERT_TRUE(results);
  ASSERT_EQ(results->results.size(), 1u);
  // Unencoded, the "&" would end the value of q and the "+" could be read as a space; they become
  // %26 and %2B.
  EXPECT_EQ(last_request()["query"], "q=sky%20%26%20sea%2B1&limit=100");
  ASSERT_TRUE(wait<SearchResults>(
      [&](auto done) { client->search(QStringLiteral("sky"), AssetType::hdris, done); }));
  EXPECT_EQ(last_request()["query"], "q=sky&t=hdris&limit=100");
}

// The exception's message is the answer's body, or "HTTP" and the status when the body is empty:
// 503 gives "try later", 404 gives "HTTP 404".
TEST_F(ClientTest, AStatusOutsideTwoHundredsIsTheApisException) {
  server.set_routes({{"/info/gone", QJsonArray{answer(404, "")}},
                     {"/info/busy", QJsonArray{answer(503, "try later")}}});
  auto gone =
      wait<AssetPtr>([&](auto done) { client->get_asset_info(QStringLiteral("gone"), done); });
  ASSERT_FALSE(gone);
  const auto* api = std::get_if<PolyHavenApiException>(&gone.error().cause);
  ASSERT_TRUE(api);
  EXPECT_EQ(api->status_code, 404);
  EXPECT_EQ(api->message, "HTTP 404");
  EXPECT_EQ(gone.error().text(), "PolyHavenApiException(404): HTTP 404 (URI: " +
                                     server.url("/info/gone").toString() + ")");
  auto busy =
      wait<AssetPtr>([&](auto done) { client->get_asset_info(QStringLiteral("busy"), done); });
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error().text(), "PolyHavenApiException(503): try later (URI: " +
                                     server.url("/info/busy").toString() + ")");
}

// An empty body or a list where an object is expected counts as nothing found for listing, files
// and search. Asset info has no empty value to give, so it fails with status 500 although the
// server answered 200.
TEST_F(ClientTest, EmptyOrMisshapenAnswersGiveEmptyValuesButInfoFails) {
  server.set_routes({{"/assets", QJsonArray{answer(200, "")}},
                     {"/files/x", QJsonArray{answer(200, "[1]")}},
                     {"/search", QJsonArray{answer(204, "")}},
                     {"/info/x", QJsonArray{answer(200, "")}}});
  auto listing = wait<AssetListing>([&](auto done) { client->get_assets(std::nullopt, done); });
  ASSERT_TRUE(listing);
  EXPECT_TRUE(listing->empty());
  auto files = wait<nlohmann::ordered_json>(
      [&](auto done) { client->get_asset_files(QStringLiteral("x"), done); });
  ASSERT_TRUE(files);
  EXPECT_EQ(files->dump(), "{}");
  auto results = wait<SearchResults>(
      [&](auto done) { client->search(QStringLiteral("a"), std::nullopt, done); });
  ASSERT_TRUE(results);
  EXPECT_TRUE(results->results.empty());
  EXPECT_EQ(results->total, std::nullopt);
  auto info = wait<AssetPtr>([&](auto done) { client->get_asset_info(QStringLiteral("x"), done); });
  ASSERT_FALSE(info);
  EXPECT_EQ(info.error().text(),
            "PolyHavenApiException(500): Unexpected payload format for asset info: x");
}

TEST_F(ClientTest, ABodyThatIsNoJsonOrAListingEntryThatIsNoObjectFails) {
  // The entry "a" is valid even when empty, but "b" fails the whole listing; a search result that
  // is no object would merely be skipped.
  server.set_routes({{"/assets", QJsonArray{answer(200, R"({"a": {}, "b": 3})")}},
                     {"/files/x", QJsonArray{answer(200, "{nope")}}});
  auto listing = wait<AssetListing>([&](auto done) { client->get_assets(std::nullopt, done); });
  ASSERT_FALSE(listing);
  EXPECT_EQ(listing.error().text(), "The listed asset b is no object");
  auto files = wait<nlohmann::ordered_json>(
      [&](auto done) { client->get_asset_files(QStringLiteral("x"), done); });
  ASSERT_FALSE(files);
  // Only the beginning is compared, since what follows the colon is the detail of the parse
  // failure.
  EXPECT_TRUE(files.error().text().startsWith("The answer of " + server.url("/files/x").toString() +
                                              " is no JSON: "))
      << files.error().text().toStdString();
}

TEST_F(ClientTest, TheIdentifierIsOnePathSegment) {
  for (const auto& [id, path] :
       std::vector<std::pair<QString, QString>>{{"../files/x?y#z", "/info/..%2Ffiles%2Fx%3Fy%23z"},
                                                {"sample sky", "/info/sample%20sky"}}) {
    // The result is ignored because no route is set; only the path that was asked matters. The
    // slashes, "?" and "#" must arrive encoded, or the identifier would reach another path or
    // start a query or fragment.
    wait<AssetPtr>([&](auto done) { client->get_asset_info(id, done); });
    EXPECT_EQ(last_request()["path"].toString().toStdString(), path.toStdString());
    EXPECT_EQ(last_request()["query"], "");
  }
  wait<nlohmann::ordered_json>(
      [&](auto done) { client->get_asset_files(QStringLiteral("a/b"), done); });
  EXPECT_EQ(last_request()["path"], "/files/a%2Fb");
  // Counted before the refused identifiers, so the final comparison shows that none of them caused
  // a request. Percent-encoding cannot help with "." and "..", which have no character that needs
  // it yet act as relative path segments.
  const std::size_t asked = server.requests().size();
  for (const QString id : {"", ".", ".."}) {
    auto info = wait<AssetPtr>([&](auto done) { client->get_asset_info(id, done); });
    ASSERT_FALSE(info);
    EXPECT_EQ(info.error().text(), "No asset identifier: \"" + id + "\"");
  }
  EXPECT_EQ(server.requests().size(), asked);
}

}  // namespace
}  // namespace tarn::polyhaven
