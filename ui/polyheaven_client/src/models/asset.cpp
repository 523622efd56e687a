/*
 * Reads assets from the API's JSON and writes them back. Asset::from_json picks the record by
 * `type`, read_kind creates it, parse_base fills the shared fields and a small function per kind
 * fills the rest. All of them read through one MemberReader, which holds the error until read_kind
 * checks it at the end. Each to_json mirrors the reading, so a written asset reads back to the
 * same JSON; a new field has to be added on both sides.
 */
#include "polyheaven_client/asset.h"

#include "json_members.h"

namespace tarn::polyhaven {

namespace {

// The fields every kind shares; `type` is the kind being read.
void parse_base(MemberReader& read, Asset& asset, std::optional<AssetType> type,
                const QString& fallback_id) {
  const Json* id = read.member("id");
  // The reading goes on after a wrong kind; the fallback set below is then discarded with the
  // record. A missing or null `id` takes the fallback without an error.
  if (id && !id->is_string()) read.type_error("id", "a text");
  asset.id = id && id->is_string() ? qtext(id->get<std::string>()) : fallback_id;
  const auto name = read.text("name");
  // `id` must be set before this, as it stands in for a missing or empty name.
  asset.name = name && !name->isEmpty() ? *name : asset.id;
  asset.description = read.text("description");
  // Passed in already decoded: a `type` that matches no kind is none here and is not an error.
  asset.type = type;
  asset.date_published = read.integer("date_published");
  asset.download_count = read.integer("download_count");
  asset.files_hash = read.text("files_hash");
  asset.img_version = read.text("img_version");
  // Lists, maps and objects of another shape read as none, unlike the scalars, which fail the
  // asset.
  asset.authors = read.text_map("authors");
  asset.donated = read.boolean("donated");
  asset.categories = read.texts("categories");
  asset.category = read.text("category");
  asset.category_id = read.text("category_id");
  asset.tags = read.texts("tags");
  asset.attributes = read.object("attributes");
  asset.max_resolution = read.integers("max_resolution");
  asset.thumbnail_url = read.text("thumbnail_url");
}

// A field that is none leaves no key behind, while false, 0 and an empty list are written.
template <class T>
void put(Json& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

// Chosen over the template for texts, which go into the JSON as UTF-8.
void put(Json& object, const char* key, const std::optional<QString>& value) {
  if (value) object[key] = value->toStdString();
}

void put(Json& object, const char* key, const std::optional<QStringList>& value) {
  if (!value) return;
  // Starting from an array keeps an empty list as [], distinct from a missing one.
  Json list = Json::array();
  for (const QString& text : *value)
    list.push_back(text.toStdString());
  object[key] = std::move(list);
}

// `own` reads the fields of one kind and may be null for an asset without any.
template <class Kind>
std::expected<AssetPtr, QString> read_kind(const Json& object, std::optional<AssetType> type,
                                           const QString& fallback_id,
                                           void (*own)(MemberReader&, Kind&)) {
  auto asset = std::make_shared<Kind>();
  // Names the asset in errors by the fallback, since its own `id` has not been read yet.
  MemberReader read(object, QStringLiteral("the asset ") + fallback_id);
  parse_base(read, *asset, type, fallback_id);
  if (own) own(read, *asset);
  // Checked once after all fields, so no partly read record gets out.
  if (read.error()) return std::unexpected(*read.error());
  return asset;
}

}  // namespace

Json Asset::to_json() const {
  Json object = Json::object();
  object["id"] = id.toStdString();
  object["name"] = name.toStdString();
  put(object, "description", description);
  // Written as the number whichever form was read: "HDRIs" comes back as 0, and "all" as -1, which
  // reads as `all` again.
  if (type) object["type"] = type_code(*type);
  put(object, "date_published", date_published);
  put(object, "download_count", download_count);
  put(object, "files_hash", files_hash);
  put(object, "img_version", img_version);
  if (authors) {
    Json map = Json::object();
    for (const auto& [key, value] : *authors)
      map[key.toStdString()] = value.toStdString();
    object["authors"] = std::move(map);
  }
  put(object, "donated", donated);
  put(object, "categories", categories);
  put(object, "category", category);
  put(object, "category_id", category_id);
  put(object, "tags", tags);
  put(object, "attributes", attributes);
  put(object, "max_resolution", max_resolution);
  put(object, "thumbnail_url", thumbnail_url);
  return object;
}

Json HdriAsset::to_json() const {
  // The shared fields come first; the JSON keeps insertion order, so moving this call would change
  // the output.
  Json object = Asset::to_json();
  put(object, "whitebalance", whitebalance);
  put(object, "backplates", backplates);
  put(object, "evs_cap", evs_cap);
  put(object, "coords", coords);
  put(object, "date_taken", date_taken);
  return object;
}

Json TextureAsset::to_json() const {
  Json object = Asset::to_json();
  put(object, "dimensions", dimensions);
  return object;
}

Json ModelAsset::to_json() const {
  Json object = Asset::to_json();
  put(object, "lods", lods);
  put(object, "geonodes", geonodes);
  return object;
}

std::expected<AssetPtr, QString> Asset::from_json(const Json& object, const QString& fallback_id) {
  // The key must be known to exist before [] is used on a const object, which cannot insert it.
  const Json* type_member =
      object.is_object() && object.contains("type") ? &object["type"] : nullptr;
  const auto type = type_member ? asset_type_from_value(*type_member) : std::nullopt;
  // No type and `all` both lead to the plain Asset, but `type` is passed on as it was, so only
  // `all` is written back.
  switch (type.value_or(AssetType::all)) {
    case AssetType::hdris:
      return read_kind<HdriAsset>(object, type, fallback_id,
                                  [](MemberReader& read, HdriAsset& hdri) {
                                    hdri.whitebalance = read.integer("whitebalance");
                                    hdri.backplates = read.boolean("backplates");
                                    hdri.evs_cap = read.integer("evs_cap");
                                    hdri.coords = read.reals("coords");
                                    hdri.date_taken = read.integer("date_taken");
                                  });
    case AssetType::textures:
      return read_kind<TextureAsset>(object, type, fallback_id,
                                     [](MemberReader& read, TextureAsset& texture) {
                                       texture.dimensions = read.integers("dimensions");
                                     });
    case AssetType::models:
      return read_kind<ModelAsset>(object, type, fallback_id,
                                   [](MemberReader& read, ModelAsset& model) {
                                     model.lods = read.boolean("lods");
                                     model.geonodes = read.boolean("geonodes");
                                   });
    case AssetType::all:
      break;
  }
  return read_kind<Asset>(object, type, fallback_id, nullptr);
}

}  // namespace tarn::polyhaven
