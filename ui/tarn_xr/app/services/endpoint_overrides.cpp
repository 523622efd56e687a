/*
 * Applies a JSON object of texts to an endpoint table, entry by entry, through a map from entry
 * name to member pointer. Parsing comes first, so a text of the wrong shape changes nothing and
 * yields a single problem. After that a bad entry costs only itself: it is reported and the others
 * still take effect.
 */
#include <map>
#include <string>

#include "app/services/endpoints.h"
#include "json/json.h"

namespace tarn::app {

std::vector<QString> Endpoints::override_with(std::string_view text, bool update_key_from_file) {
  auto entries = json::from_json<std::map<std::string, std::string>>(text);
  if (!entries)
    return {QStringLiteral("is not an object of texts: ") +
            QString::fromStdString(entries.error().text())};
  // A new text field of Endpoints needs a row here, or its entry is reported as unknown.
  const std::map<std::string, QString Endpoints::*> fields = {
      {"feed_host", &Endpoints::feed_host},
      {"update_public_key", &Endpoints::update_public_key},
      {"web_site", &Endpoints::web_site},
      {"donation_page", &Endpoints::donation_page},
      {"docs_site", &Endpoints::docs_site},
      {"driver_source_page", &Endpoints::driver_source_page},
      {"analytics_endpoint", &Endpoints::analytics_endpoint},
      {"analytics_key", &Endpoints::analytics_key},
      {"webxr_search_origin", &Endpoints::webxr_search_origin},
      {"vrto3d_releases_feed", &Endpoints::vrto3d_releases_feed},
      {"poly_haven_api", &Endpoints::poly_haven_api},
      {"poly_haven_site", &Endpoints::poly_haven_site},
      {"extra_ca_file", &Endpoints::extra_ca_file},
  };
  std::vector<QString> problems;
  for (const auto& [name, value] : *entries) {
    // Once packages install, whoever chooses the key chooses what runs: only test builds, which
    // sign with a key pair of their own, read it from the file.
    if (name == "update_public_key" && !update_key_from_file) {
      problems.push_back(QStringLiteral(
          "names the update key, which only the program itself gives; the entry is ignored"));
      continue;
    }
    auto field = fields.find(name);
    if (field == fields.end()) {
      problems.push_back(QStringLiteral("names an unknown entry: ") + QString::fromStdString(name));
      continue;
    }
    // The text is stored unchecked, and an empty one replaces the default too. For entries
    // "docs_site" and "colour", docs_site is set and one problem, naming "colour", is returned.
    this->*(field->second) = QString::fromStdString(value);
  }
  return problems;
}

}  // namespace tarn::app
