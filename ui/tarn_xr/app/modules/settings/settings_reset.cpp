/*
 * Lists the folder first, then filters and deletes entry by entry, so one failure does not stop
 * the rest.
 */
#include "app/modules/settings/settings_reset.h"

#include <QDebug>
#include <QString>

#include <system_error>

#include "tarn_common/log.h"

namespace tarn::app {

namespace {

QString shown(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// Matches anywhere in the name and by case: "a.json.bak" goes, "calibration.json" and "A.JSON"
// stay.
bool is_engine_setting(const std::filesystem::path& name) {
  const std::string text = name.string();
  return text.find("json") != std::string::npos && text.find("calibration") == std::string::npos;
}

}  // namespace

std::vector<std::filesystem::path> reset_engine_settings(const std::filesystem::path& folder) {
  qDebug().noquote() << QStringLiteral("Storage Directory: ") + shown(folder);
  std::error_code error;
  std::vector<std::filesystem::directory_entry> entries;
  // The error code overloads report instead of throwing. Entries are collected before any
  // deletion, because whether a running iterator sees removed files is unspecified.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    entries.push_back(*it);
  }
  // Entries read before the error are still handled below.
  if (error) log::error(QStringLiteral("Reset: cannot list ") + shown(folder));
  qDebug().noquote() << QStringLiteral("Files: ") + QString::number(entries.size());

  std::vector<std::filesystem::path> deleted;
  for (const auto& entry : entries) {
    std::error_code kind_error;
    // `is_regular_file` follows links, so a link to a file passes it and needs the second test.
    if (!entry.is_regular_file(kind_error) || entry.is_symlink(kind_error)) continue;
    if (!is_engine_setting(entry.path().filename())) continue;
    qDebug().noquote() << QStringLiteral("File: ") + shown(entry.path());
    std::error_code remove_error;
    if (std::filesystem::remove(entry.path(), remove_error)) {
      deleted.push_back(entry.path());
    } else {
      log::error(QStringLiteral("Reset: cannot delete ") + shown(entry.path()));
    }
  }
  qDebug().noquote() << QStringLiteral("Files deleted");
  return deleted;
}

}  // namespace tarn::app
