/*
 * Converts a search answer between JSON and its record. Reading uses one MemberReader for the
 * outer object and a fresh one for each result object, and a type error kept by either fails the
 * whole read. Writing emits an optional field only when it is set, while the results list is
 * written even when it is empty.
 */
#include "polyheaven_client/search_results.h"

#include "json_members.h"

namespace tarn::polyhaven {

Json SearchResultItem::to_json() const {
  return Json{{"slug", slug.toStdString()}, {"score", score}};
}

Json SearchResults::to_json() const {
  Json object = Json::object();
  if (query) object["query"] = query->toStdString();
  if (type) object["type"] = type->toStdString();
  if (model) object["model"] = model->toStdString();
  if (min_score) object["minScore"] = *min_score;
  if (hybrid) object["hybrid"] = *hybrid;
  if (keyword_matches) object["keywordMatches"] = *keyword_matches;
  if (total) object["total"] = *total;
  if (considered) object["considered"] = *considered;
  Json items = Json::array();
  for (const SearchResultItem& item : results)
    items.push_back(item.to_json());
  object["results"] = std::move(items);
  return object;
}

std::expected<SearchResults, QString> SearchResults::from_json(const Json& object) {
  MemberReader read(object, QStringLiteral("the search results"));
  SearchResults found;
  found.query = read.text("query");
  found.type = read.text("type");
  found.model = read.text("model");
  found.min_score = read.real("minScore");
  found.hybrid = read.boolean("hybrid");
  found.keyword_matches = read.integer("keywordMatches");
  found.total = read.integer("total");
  found.considered = read.integer("considered");
  // Missing, null or non-array results leave the list empty, and an element that is no object is
  // skipped without an error.
  if (const Json* results = read.member("results"); results && results->is_array()) {
    for (const Json& element : *results) {
      if (!element.is_object()) continue;
      MemberReader item(element, QStringLiteral("a search result"));
      found.results.push_back(
          {item.text("slug").value_or(QString()), item.real("score").value_or(0)});
      if (item.error()) return std::unexpected(*item.error());
    }
  }
  // Looked at after the loop, so a mistyped score inside a result is reported ahead of a mistyped
  // total.
  if (read.error()) return std::unexpected(*read.error());
  return found;
}

}  // namespace tarn::polyhaven
