// The asset and search records read from the API's JSON: strict scalars, tolerant lists, the
// kinds by `type`, and the written objects in field order.

#include <gtest/gtest.h>

#include <string>

#include "polyheaven_client/asset.h"
#include "polyheaven_client/asset_type.h"
#include "polyheaven_client/search_results.h"

namespace tarn::polyhaven {
namespace {

using Json = nlohmann::ordered_json;

// Parses a text that is expected to be a valid asset. A failed read is recorded and gives a null
// pointer, so callers assert the pointer before using it. The fallback stands in for an identifier
// missing from the JSON.
AssetPtr read(const char* text, const QString& fallback = QStringLiteral("listed")) {
  auto asset = Asset::from_json(Json::parse(text), fallback);
  EXPECT_TRUE(asset.has_value()) << (asset ? "" : asset.error().toStdString());
  return asset.value_or(nullptr);
}

TEST(AssetTypeTest, ValuesMapByCodeOrWordInAnyCase) {
  struct Case {
    const char* json;
    std::optional<AssetType> type;
  };
  // Numbers must be JSON integers, so 1.0 gives no type although it equals the code 1. Words must
  // match in full apart from case: "HDRIS" is known, the singular "hdri" is not.
  for (const Case& c : std::vector<Case>{{"0", AssetType::hdris},
                                         {"1", AssetType::textures},
                                         {"2", AssetType::models},
                                         {"-1", AssetType::all},
                                         {"7", std::nullopt},
                                         {"1.0", std::nullopt},
                                         {"\"HDRIS\"", AssetType::hdris},
                                         {"\"Models\"", AssetType::models},
                                         {"\"all\"", AssetType::all},
                                         {"\"hdri\"", std::nullopt},
                                         {"true", std::nullopt},
                                         {"null", std::nullopt}})
    EXPECT_EQ(asset_type_from_value(Json::parse(c.json)), c.type) << c.json;
  EXPECT_EQ(text_form(AssetType::textures), "AssetType.textures");
  EXPECT_EQ(filter_word(AssetType::models), "models");
  // "all" yields no word, just like an absent type, which fits the listing and search requests
  // that send no type filter for it.
  EXPECT_EQ(filter_word(AssetType::all), std::nullopt);
  EXPECT_EQ(filter_word(std::nullopt), std::nullopt);
}

TEST(AssetTest, AnEmptyNameIsTheIdentifierAndAMissingIdentifierTheFallBack) {
  auto named = read(R"({"id": "sample_sky", "name": ""})");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->id, "sample_sky");
  EXPECT_EQ(named->name, "sample_sky");
  // A null name counts as missing, so the fallback first becomes the identifier and the identifier
  // then becomes the name.
  auto unnamed = read(R"({"name": null})", "listing_key");
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->id, "listing_key");
  EXPECT_EQ(unnamed->name, "listing_key");
}

TEST(AssetTest, TheTypeChoosesTheKind) {
  // The dynamic type of the record is checked as well as its field, because kind-specific members
  // such as coords exist only on the derived class.
  auto hdri = read(R"({"type": 0, "max_resolution": [4096, "x", 2048.7], "coords": [1, 2.5]})");
  const auto* as_hdri = dynamic_cast<const HdriAsset*>(hdri.get());
  ASSERT_TRUE(as_hdri);
  EXPECT_EQ(hdri->type, AssetType::hdris);
  EXPECT_EQ(hdri->max_resolution, (std::vector<qint64>{4096, 2048}));
  EXPECT_EQ(as_hdri->coords, (std::vector<double>{1.0, 2.5}));

  auto texture = read(R"({"type": "textures", "dimensions": [100, -3.9, {}]})");
  const auto* as_texture = dynamic_cast<const TextureAsset*>(texture.get());
  ASSERT_TRUE(as_texture);
  // Truncation goes toward zero, so -3.9 becomes -3 and not -4; the object element is dropped.
  EXPECT_EQ(as_texture->dimensions, (std::vector<qint64>{100, -3}));

  auto model = read(R"({"type": 2, "lods": true})");
  const auto* as_model = dynamic_cast<const ModelAsset*>(model.get());
  ASSERT_TRUE(as_model);
  EXPECT_EQ(as_model->lods, true);
  EXPECT_EQ(as_model->geonodes, std::nullopt);

  // The type is exempt from the strictness of the other scalars: an unknown code or even a boolean
  // leaves it unset and gives a plain asset instead of an error.
  for (const char* plain : {R"({"type": 9})", R"({"type": false})", R"({})"}) {
    auto asset = read(plain);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->type, std::nullopt) << plain;
    EXPECT_FALSE(dynamic_cast<const HdriAsset*>(asset.get()));
    EXPECT_FALSE(dynamic_cast<const ModelAsset*>(asset.get()));
  }
  auto all = read(R"({"type": "ALL"})");
  EXPECT_EQ(all->type, AssetType::all);
}

TEST(AssetTest, AScalarOfTheWrongKindEndsTheReadAndAListOfTheWrongKindIsAbsent) {
  // No conversion is attempted between kinds: 1.5 is no integer date, the text "3" is no number
  // and 1 is no boolean. The last two cases carry a type because evs_cap and lods are read for
  // their own kind.
  for (const char* wrong : {R"({"id": 5})", R"({"name": ["x"]})", R"({"description": 1})",
                            R"({"date_published": "2020"})", R"({"date_published": 1.5})",
                            R"({"donated": "yes"})", R"({"thumbnail_url": {}})",
                            R"({"type": 0, "evs_cap": "3"})", R"({"type": 2, "lods": 1})"}) {
    auto asset = Asset::from_json(Json::parse(wrong), QStringLiteral("x"));
    EXPECT_FALSE(asset.has_value()) << wrong;
  }
  // The error names the member, the asset by its fallback identifier, the kind found and the kind
  // expected.
  auto wrong_name = Asset::from_json(Json::parse(R"({"name": 5})"), QStringLiteral("x"));
  ASSERT_FALSE(wrong_name);
  EXPECT_EQ(wrong_name.error(), "The member \"name\" of the asset x is an integer, not a text");

  auto tolerant = read(
      R"({"tags": "sky", "categories": [1, true, "a", null], "authors": {"Greg": 1, "Sergej": "All"},
          "attributes": [1], "max_resolution": {"w": 1}})");
  ASSERT_TRUE(tolerant);
  EXPECT_EQ(tolerant->tags, std::nullopt);
  // Elements of a text list are converted rather than dropped, so even null stays, as the text
  // "null"; lists of numbers drop what does not fit.
  EXPECT_EQ(tolerant->categories, (QStringList{"1", "true", "a", "null"}));
  using Authors = std::vector<std::pair<QString, QString>>;
  // Compared as a sequence of pairs, so the order of the authors counts too, and the number 1
  // arrives as the text "1".
  EXPECT_EQ(tolerant->authors, (Authors{{"Greg", "1"}, {"Sergej", "All"}}));
  EXPECT_EQ(tolerant->attributes, std::nullopt);
  EXPECT_EQ(tolerant->max_resolution, std::nullopt);
}

TEST(AssetTest, WrittenInFieldOrderWithOnlyThePresentFields) {
  // The members are deliberately out of field order, so the expected output can only come from the
  // writer's own order. Inside authors and attributes the input order must survive: "Zed" stays
  // before "Amy" and "z" before "a".
  auto hdri = read(R"({"date_taken": 5, "coords": [1, 2.5], "thumbnail_url": "https://t/x.png",
      "attributes": {"z": 1, "a": [2]}, "tags": ["b", "a"], "type": 0, "name": "Sample Sky",
      "id": "sample_sky", "authors": {"Zed": "All", "Amy": "Photo"}, "download_count": 12})");
  ASSERT_TRUE(hdri);
  EXPECT_EQ(
      hdri->to_json().dump(),
      R"({"id":"sample_sky","name":"Sample Sky","type":0,"download_count":12,)"
      R"("authors":{"Zed":"All","Amy":"Photo"},"tags":["b","a"],"attributes":{"z":1,"a":[2]},)"
      R"("thumbnail_url":"https://t/x.png","coords":[1.0,2.5],"date_taken":5})");
  // Code 9 was read as no type, so nothing is written for it and the unknown number does not
  // survive a round trip.
  auto plain = read(R"({"type": 9})", "k");
  EXPECT_EQ(plain->to_json().dump(), R"({"id":"k","name":"k"})");
}

TEST(SearchResultsTest, ObjectItemsAreKeptAndAMissingScoreIsZero) {
  // Of the three elements "x" is skipped, and the one with a null slug is kept with an empty slug
  // and score 0. The total of 45 is taken as sent, unrelated to the two items kept.
  auto results = SearchResults::from_json(Json::parse(
      R"({"results": ["x", {"slug": "a", "score": 3}, {"slug": null}], "total": 45,
          "minScore": 1, "query": "sky", "hybrid": false})"));
  ASSERT_TRUE(results);
  ASSERT_EQ(results->results.size(), 2u);
  EXPECT_EQ(results->results[0].slug, "a");
  EXPECT_EQ(results->results[0].score, 3.0);
  EXPECT_EQ(results->results[1].slug, "");
  EXPECT_EQ(results->results[1].score, 0.0);
  EXPECT_EQ(results->min_score, 1.0);
  // Scores and minScore are held as reals, so the integers 3 and 1 are written back as 3.0 and
  // 1.0.
  EXPECT_EQ(results->to_json().dump(),
            R"({"query":"sky","minScore":1.0,"hybrid":false,"total":45,)"
            R"("results":[{"slug":"a","score":3.0},{"slug":"","score":0.0}]})");
  // A results member of the wrong kind reads as an empty list, whereas a mistyped scalar fails the
  // read, whether it is at the top or inside one result.
  EXPECT_EQ(SearchResults::from_json(Json::parse(R"({"results": {}})"))->results.size(), 0u);
  EXPECT_FALSE(SearchResults::from_json(Json::parse(R"({"total": "many"})")));
  EXPECT_FALSE(SearchResults::from_json(Json::parse(R"({"results": [{"score": "high"}]})")));
}

}  // namespace
}  // namespace tarn::polyhaven
