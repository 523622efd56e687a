/*
 * Lists the assets folder, switches the enabled asset and brings new assets in. An import passes
 * through four stages: a picker gives the source, `ask_name` parks it in `naming_` and asks for a
 * name, `submitName` checks the name and starts a worker, and `import_ended` reports back on this
 * object's thread. `attach` must come first, since it sets the services that the later steps use
 * without asking again. `found_` is the listing that the indexes from the page refer to, and it
 * changes in `reload`.
 */
#include "app/modules/manage_environment/manage_environment_state.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include "app/services/file_service.h"
#include "app/services/orvale_service.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

std::filesystem::path disk_path(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

}  // namespace

QString safe_asset_name(const QString& text) {
  // For example "my sky (2)" becomes "my_sky__2_": each refused character gives one "_", so the
  // length stays the same.
  static const QRegularExpression kOutside(QStringLiteral("[^a-zA-Z0-9_-]"));
  return QString(text).replace(kOutside, QStringLiteral("_"));
}

std::optional<const char*> asset_name_problem(const QString& name, const QString& assets) {
  static const QRegularExpression kAllowed(QStringLiteral("^[a-zA-Z0-9_-]+$"));
  if (name.isEmpty()) return "environmentNameRequired";
  // A blank would fail the pattern below as well; testing it first gives "my sky" the more exact
  // message.
  if (name.contains(QLatin1Char(' '))) return "environmentNameNoSpaces";
  if (!kAllowed.match(name).hasMatch()) return "environmentNameInvalidChars";
  // Needs the earlier checks: with "/" and "." already refused, the name cannot lead out of
  // `assets`.
  if (QFileInfo(assets + QLatin1Char('/') + name).isDir()) return "environmentNameExists";
  return std::nullopt;
}

ManageEnvironmentState::ManageEnvironmentState(QObject* parent)
    : QObject(parent),
      dialogs_({.open_file =
                    [this](const QStringList& filters) { emit openFileDialogRequested(filters); },
                .open_folder = [this] { emit openFolderDialogRequested(); },
                .save_file =
                    [this](const QString& title, const QString& name) {
                      emit saveFileDialogRequested(title, name);
                    }}) {}

ManageEnvironmentState::~ManageEnvironmentState() {
  // The base class would drop the connection only after this class's members are gone, so it is
  // cut here while they still exist.
  QObject::disconnect(enabled_changed_);
  // The workers post their results to `this`, so they have to end before the object does. A result
  // still queued by then is discarded together with the object.
  imports_.clear();
}

void ManageEnvironmentState::componentComplete() {
  // There is no engine for an object that was not created by QML; such an object stays unattached
  // until `attach` is called directly.
  QQmlEngine* engine = qmlEngine(this);
  auto* orvale = engine ? common::service_for<OrvaleService>(engine) : nullptr;
  auto* files = engine ? common::service_for<FileService>(engine) : nullptr;
  auto* ui = engine ? common::service_for<common::Ui>(engine) : nullptr;
  if (orvale && files && ui) attach(*orvale, *files, *ui);
}

void ManageEnvironmentState::attach(OrvaleService& orvale, FileService& files, common::Ui& ui) {
  orvale_ = &orvale;
  files_ = &files;
  ui_ = &ui;
  // The enabled flags are worked out on each read of `assets`, so passing the signal on is enough
  // to refresh them without listing the folder again.
  enabled_changed_ = connect(&orvale, &OrvaleService::immersiveAssetsChanged, this,
                             &ManageEnvironmentState::assetsChanged);
  // Imports end with the screen that ran them: what is left was killed half way.
  remove_unfinished_imports(disk_path(assets_folder()));
  // Comes after the clean-up, so the remains of a killed import are not listed.
  reload();
}

AssetPicker& ManageEnvironmentState::picker() {
  return picker_ ? *picker_ : dialogs_;
}

QString ManageEnvironmentState::assets_folder() const {
  return files_ ? files_->orvaleAssetsPath() : QString();
}

QVariantList ManageEnvironmentState::assets() const {
  QVariantList list;
  for (const ListedAsset& asset : found_) {
    const QString path = QString::fromStdString(asset.path);
    // Lower case first, so "SKY.EXR" counts as an image too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool enabled =
        orvale_ && std::ranges::any_of(orvale_->immersive_assets(), [&](const ImmersiveAsset& on) {
          return on.path == asset.path;
        });
    list << QVariantMap{{"name", QString::fromStdString(asset.name)},
                        {"path", path},
                        {"fileName", QFileInfo(path).fileName()},
                        {"image", suffix == "exr" || suffix == "hdr"},
                        {"enabled", enabled}};
  }
  return list;
}

void ManageEnvironmentState::reload() {
  if (!files_) return;
  found_ = list_immersive_assets(disk_path(assets_folder()));
  emit assetsChanged();
}

void ManageEnvironmentState::setEnabled(int index, bool enabled) {
  if (!orvale_ || index < 0 || index >= static_cast<int>(found_.size())) return;
  std::vector<ImmersiveAsset> chosen;
  if (enabled) chosen.push_back({found_[index].name, found_[index].path});
  // No signal is sent from here; the page hears of the change through the connection made in
  // `attach`.
  orvale_->set_immersive_assets(std::move(chosen));
}

void ManageEnvironmentState::importFolder() {
  // The answer can come long after the request, when the screen may be gone; the guarded pointer
  // is then null and the answer is dropped.
  QPointer<ManageEnvironmentState> self(this);
  picker().open_folder([self](std::optional<QString> folder) {
    if (!self || !folder) return;
    if (!QFileInfo(*folder).isDir()) {
      return self->ui_->presentError(locale::text("environmentDirMissing"));
    }
    const auto usable = folder_has_gltf(disk_path(*folder));
    // Two levels of result: no value means the folder could not be examined, while a value of
    // false means it was examined and holds no glTF file.
    if (!usable) {
      return self->ui_->presentError(
          locale::text("environmentValidateFolderError", {QString::fromStdString(usable.error())}));
    }
    if (!*usable) return self->ui_->presentError(locale::text("environmentNoGltfInFolder"));
    self->ask_name({*folder, ImportKind::folder}, QFileInfo(*folder).fileName());
  });
}

void ManageEnvironmentState::importFile(const QStringList& extensions) {
  QPointer<ManageEnvironmentState> self(this);
  picker().open_file(extensions, [self](std::optional<QString> file) {
    if (!self || !file) return;
    if (!QFileInfo(*file).isFile()) {
      return self->ui_->presentError(locale::text("environmentFileMissing"));
    }
    // The complete base name drops just the last suffix: "sky.v2.hdr" gives "sky.v2", which is
    // then suggested as "sky_v2".
    self->ask_name({*file, file_import_kind(disk_path(*file))},
                   QFileInfo(*file).completeBaseName());
  });
}

void ManageEnvironmentState::openAssetsFolder() {
  if (files_) files_->openFolder(assets_folder());
}

void ManageEnvironmentState::ask_name(PendingImport import, const QString& suggested) {
  // Set before the signal, so a name submitted while the signal is still being handled finds its
  // import. One import at a time waits for a name; a newer one takes its place.
  naming_ = std::move(import);
  emit nameRequested(safe_asset_name(suggested));
}

QString ManageEnvironmentState::submitName(const QString& name) {
  if (!naming_) return {};
  // `naming_` is kept on a failed check, so the user can correct the name and submit again.
  if (auto problem = asset_name_problem(name, assets_folder()))
    return QString::fromLatin1(*problem);
  // Emptied as the import starts, so a second OK finds nothing waiting and does not import twice.
  const PendingImport import = *std::exchange(naming_, std::nullopt);
  run_import(import, name.trimmed());
  return {};
}

void ManageEnvironmentState::cancelName() {
  naming_.reset();
}

void ManageEnvironmentState::run_import(const PendingImport& import, const QString& name) {
  const int id = next_import_++;
  const ImportKind kind = import.kind;
  // The thread gets its own copies of the folder, name and source, made here, so it reads no
  // members of this object while the page goes on using them.
  imports_.try_emplace(
      id, "env-import",
      [this, id, kind, assets = disk_path(assets_folder()), name = name.toStdString(),
       source = disk_path(import.source)](std::stop_token) {
        auto result = import_asset(assets, name, source, kind);
        // Posted to the thread this object lives in, because `import_ended` changes `imports_` and
        // the listing and shows messages. It also keeps the worker from being erased on its own
        // thread, where it would wait for itself.
        QMetaObject::invokeMethod(
            this, [this, id, kind, result] { import_ended(id, kind, result); },
            Qt::QueuedConnection);
      },
      concurrency::WorkerOptions{.stop_time = std::chrono::minutes(10)});
}

void ManageEnvironmentState::import_ended(int id, ImportKind kind,
                                          const std::expected<void, std::string>& result) {
  // Posting the result was the thread's last step, so little is left to wait for. The entry goes
  // on failure as well as on success.
  imports_.erase(id);
  if (!result) return ui_->presentError(QString::fromStdString(result.error()));
  reload();
  ui_->presentSuccess(
      locale::text(kind == ImportKind::folder ? "environmentFolderAdded" : "environmentFileAdded"));
}

void ManageEnvironmentState::exportAsset(int index) {
  // `found_` may have become shorter since the page read its index, so the range is checked on
  // each call.
  if (index < 0 || index >= static_cast<int>(found_.size())) return;
  export_asset_file(picker(), QString::fromStdString(found_[index].path), ui_);
}

void ManageEnvironmentState::dialogAnswered(const QUrl& chosen) {
  dialogs_.answer(chosen);
}

}  // namespace tarn::app
