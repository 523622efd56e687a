#pragma once

// The outside addresses and keys of the UI host: the update feed and its public key, the maker's
// pages, the analytics endpoint, the WebXR browser's search engine, VRto3D's release feed and the
// Poly Haven API.
// Defaults are built in; "endpoints.json" beside the preferences overrides any of them per user (a
// JSON object of texts under the names below), but for the update key, which only test builds
// read from it.

#include <QString>
#include <QUrl>

#include <filesystem>
#include <string_view>
#include <vector>

namespace tarn::app {

struct Endpoints {
  QString feed_host;           // "feed_host": the update feed is its "/api/appcast"
  QString update_public_key;   // "update_public_key": PEM, verifies the update packages
  QString web_site;            // "web_site": the maker's home page
  QString donation_page;       // "donation_page"
  QString docs_site;           // "docs_site": the documentation's root
  QString driver_source_page;  // "driver_source_page"
  QString analytics_endpoint;  // "analytics_endpoint": none, no analytics
  QString analytics_key;       // "analytics_key"
  // "webxr_search_origin": the WebXR browser's home page ("/") and searches ("/search")
  QString webxr_search_origin;
  // "vrto3d_releases_feed": the VRto3D driver project's release list (JSON)
  QString vrto3d_releases_feed;
  // "poly_haven_api": the Poly Haven public API's scheme and host
  QString poly_haven_api;
  // "poly_haven_site": the Poly Haven website, whose HDRIs are its "/hdris"
  QString poly_haven_site;
  // "extra_ca_file": PEM certificates the HTTP clients trust beside the system's; none when empty
  QString extra_ca_file;

  QUrl feed_url() const;
  QUrl getting_started_url() const;
  // The documentation's page at `path` ("/docs/features/webxr").
  QUrl docs_page(const QString& path) const;
  QUrl features_url() const;
  // The Poly Haven API's address without a trailing slash: request paths are appended to it.
  QString poly_haven_base() const;
  QUrl poly_haven_hdris_page() const;

  // The entries of an override file's text over this table, the update key's only when
  // `update_key_from_file`; each problem met, to log after "The endpoints file <name> ".
  std::vector<QString> override_with(std::string_view text, bool update_key_from_file);

  static Endpoints built_in();
  // The built-in table with the per-user file's entries over it. A file that cannot be read or is
  // no object of texts is logged and ignored; an entry of an unknown name is logged and skipped.
  static Endpoints load(const std::filesystem::path& override_file = default_override_file());
  static std::filesystem::path default_override_file();
};

}  // namespace tarn::app
