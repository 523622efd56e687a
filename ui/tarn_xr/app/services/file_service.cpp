/*
 * Derives the paths of the engine, its assets and the driver installers from the program folder,
 * and serves the licence list and texts. The constructor settles the program folder and the folder
 * opener, while init() fills in the cache and documents folders and the licences. Call init()
 * before using those: until then orvaleAssetsPath() would give "/assets" and the licence list is
 * empty.
 */
#include "app/services/file_service.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QVariantMap>

#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

QString join(const QString& folder, const QString& name) {
  return folder + u'/' + name;
}

QString running_program_folder() {
  // The canonical path resolves symbolic links, so a program started through a link still finds
  // the files beside its real executable.
  return QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
}

bool open_in_file_browser(const QString& folder) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

FileService::FileService(common::Ui& ui, QString program_folder, FolderOpener opener,
                         QObject* parent)
    : QObject(parent),
      ui_(ui),
      program_folder_(program_folder.isEmpty() ? running_program_folder()
                                               : std::move(program_folder)),
      opener_(opener ? std::move(opener) : open_in_file_browser) {}

void FileService::init() {
  cache_folder_ = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // The list is cleared first, so a second init() does not double it. If the resource cannot be
  // opened, the list stays empty.
  documents_folder_ = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  // Built in: "name<TAB>key" a line; the texts are "<program folder>/licenses/<key>".
  licences_.clear();
  QFile list(QStringLiteral(":/licences.tsv"));
  if (!list.open(QIODevice::ReadOnly)) return;
  for (const QString& line : QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(u'\t');
    // A line without exactly one tab is skipped, so an index counts the accepted entries and not
    // the lines.
    if (fields.size() == 2)
      licences_.emplace_back(fields[0], QStringLiteral("licenses/") + fields[1]);
  }
}

QString FileService::windowsDllFolderPath() const {
  return join(program_folder_, "binaries");
}

QString FileService::orvaleBinary() const {
  return join(windowsDllFolderPath(), QString::fromLatin1(kEngineName));
}

QString FileService::bundledOrvaleAssetsPath() const {
  // Taken from the engine's own folder, so the assets follow if orvaleBinary() moves.
  return join(QFileInfo(orvaleBinary()).path(), "orvale_assets");
}

QString FileService::orvaleAssetsPath() const {
  return join(cache_folder_, "assets");
}

QString FileService::virtualDisplayDriverFolder() const {
  return join(program_folder_, "virtual_display_driver");
}

QString FileService::virtualGamepadDriverPath() const {
  return join(join(program_folder_, "virtual_gamepad_driver"), "install_uinput_rule");
}

QVariantList FileService::licenceList() const {
  QVariantList list;
  // The order is that of licences_, because licenceText() takes a position in this list as its
  // index.
  for (const auto& [name, asset] : licences_)
    list.append(QVariantMap{{"name", name}, {"asset", asset}});
  return list;
}

QString FileService::licenceText(int index) const {
  // The index can come from QML, so it is checked before the cast to an unsigned type; this also
  // covers an empty list.
  if (index < 0 || index >= static_cast<int>(licences_.size())) return {};
  QFile file(program_folder_ + u'/' + licences_[static_cast<std::size_t>(index)].second);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void FileService::openFolder(const QString& folder) {
  // The folder is created first, since the file browser cannot open one that does not exist; an
  // existing folder is left as it is.
  QDir().mkpath(folder);
  if (!opener_(folder)) ui_.presentError(locale::text("commonOpenFolderFailed", {folder}));
}

}  // namespace tarn::app
