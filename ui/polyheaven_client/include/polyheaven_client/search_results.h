#pragma once

// The answer of a Poly Haven search: what was asked, how it was scored, and the matching
// assets' identifiers with their scores in the answer's order.

#include <QString>

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <vector>

namespace tarn::polyhaven {

struct SearchResultItem {
  QString slug;  // empty when missing
  double score = 0;

  nlohmann::ordered_json to_json() const;
};

struct SearchResults {
  std::optional<QString> query;
  std::optional<QString> type;  // the API's own word
  std::optional<QString> model;
  std::optional<double> min_score;
  std::optional<bool> hybrid;
  std::optional<qint64> keyword_matches;
  std::optional<qint64> total;
  std::optional<qint64> considered;
  // The object elements of `results`; other elements are skipped.
  std::vector<SearchResultItem> results;

  nlohmann::ordered_json to_json() const;

  // A scalar member of the wrong JSON kind fails the read with its text.
  static std::expected<SearchResults, QString> from_json(const nlohmann::ordered_json& object);
};

}  // namespace tarn::polyhaven
