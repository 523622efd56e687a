#pragma once

// One Poly Haven asset as the API describes it, read from its JSON object: the common fields of
// every kind, and the HDRI's, texture's and model's own. Records are immutable once read.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <expected>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "polyheaven_client/asset_type.h"

namespace tarn::polyhaven {

struct Asset;
using AssetPtr = std::shared_ptr<const Asset>;

struct Asset {
  QString id;
  QString name;
  std::optional<QString> description;
  std::optional<AssetType> type;
  std::optional<qint64> date_published;
  std::optional<qint64> download_count;
  std::optional<QString> files_hash;
  std::optional<QString> img_version;
  std::optional<std::vector<std::pair<QString, QString>>> authors;
  std::optional<bool> donated;
  std::optional<QStringList> categories;
  std::optional<QString> category;
  std::optional<QString> category_id;
  std::optional<QStringList> tags;
  std::optional<nlohmann::ordered_json> attributes;
  std::optional<std::vector<qint64>> max_resolution;
  std::optional<QString> thumbnail_url;

  virtual ~Asset() = default;

  // `id` and `name` always, then every present field in field order.
  virtual nlohmann::ordered_json to_json() const;

  // An `HdriAsset`, `TextureAsset` or `ModelAsset` by the object's `type`, else a plain `Asset`.
  // `fallback_id` names it when `id` is missing. A scalar member of the wrong JSON kind fails the
  // read with its text.
  static std::expected<AssetPtr, QString> from_json(const nlohmann::ordered_json& object,
                                                    const QString& fallback_id);
};

struct HdriAsset : Asset {
  std::optional<qint64> whitebalance;
  std::optional<bool> backplates;
  std::optional<qint64> evs_cap;
  std::optional<std::vector<double>> coords;
  std::optional<qint64> date_taken;

  nlohmann::ordered_json to_json() const override;
};

struct TextureAsset : Asset {
  std::optional<std::vector<qint64>> dimensions;

  nlohmann::ordered_json to_json() const override;
};

struct ModelAsset : Asset {
  std::optional<bool> lods;
  std::optional<bool> geonodes;

  nlohmann::ordered_json to_json() const override;
};

}  // namespace tarn::polyhaven
