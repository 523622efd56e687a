#include "app/modules/manage_environment/manage_environment_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>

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

// Copies `source` to `target` piece by piece, replacing it only once the copy is whole.
bool copy_whole(const QString& source, const QString& target) {
  QFile in(source);
  QSaveFile out(target);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
  QByteArray piece;
  while (!(piece = in.read(1 << 20)).isEmpty()) {
    if (out.write(piece) != piece.size()) return false;
  }
  return in.error() == QFileDevice::NoError && out.commit();
}

}  // namespace

QString safe_asset_name(const QString& text) {
  static const QRegularExpression kOutside(QStringLiteral("[^a-zA-Z0-9_-]"));
  return QString(text).replace(kOutside, QStringLiteral("_"));
}

std::optional<const char*> asset_name_problem(const QString& name, const QString& assets) {
  static const QRegularExpression kAllowed(QStringLiteral("^[a-zA-Z0-9_-]+$"));
  if (name.isEmpty()) return "environmentNameRequired";
  if (name.contains(QLatin1Char(' '))) return "environmentNameNoSpaces";
  if (!kAllowed.match(name).hasMatch()) return "environmentNameInvalidChars";
  if (QFileInfo(assets + QLatin1Char('/') + name).isDir()) return "environmentNameExists";
  return std::nullopt;
}

// The page's Qt Quick Dialogs: a request is a signal to the page, its answer `dialogAnswered`.
class ManageEnvironmentState::QuickDialogs : public AssetPicker {
 public:
  explicit QuickDialogs(ManageEnvironmentState& state) : state_(state) {}

  void open_file(const QStringList& extensions, Picked then) override {
    QStringList patterns;
    for (const QString& extension : extensions)
      patterns << QStringLiteral("*.") + extension;
    pending_ = std::move(then);
    emit state_.openFileDialogRequested({patterns.join(QLatin1Char(' '))});
  }
  void open_folder(Picked then) override {
    pending_ = std::move(then);
    emit state_.openFolderDialogRequested();
  }
  void save_file(const QString& title, const QString& suggested_name, Picked then) override {
    pending_ = std::move(then);
    emit state_.saveFileDialogRequested(title, suggested_name);
  }
  void answer(const QUrl& chosen) {
    Picked then = std::exchange(pending_, {});
    if (!then) return;
    if (chosen.isEmpty()) return then(std::nullopt);
    then(chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString());
  }

 private:
  ManageEnvironmentState& state_;
  Picked pending_;
};

ManageEnvironmentState::ManageEnvironmentState(QObject* parent)
    : QObject(parent), dialogs_(std::make_unique<QuickDialogs>(*this)) {}

ManageEnvironmentState::~ManageEnvironmentState() {
  QObject::disconnect(enabled_changed_);
  imports_.clear();
}

void ManageEnvironmentState::componentComplete() {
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
  enabled_changed_ = connect(&orvale, &OrvaleService::immersiveAssetsChanged, this,
                             &ManageEnvironmentState::assetsChanged);
  // Imports end with the screen that ran them: what is left was killed half way.
  remove_unfinished_imports(disk_path(assets_folder()));
  reload();
}

AssetPicker& ManageEnvironmentState::picker() {
  return picker_ ? *picker_ : *dialogs_;
}

QString ManageEnvironmentState::assets_folder() const {
  return files_ ? files_->orvaleAssetsPath() : QString();
}

QVariantList ManageEnvironmentState::assets() const {
  QVariantList list;
  for (const ListedAsset& asset : found_) {
    const QString path = QString::fromStdString(asset.path);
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
  orvale_->set_immersive_assets(std::move(chosen));
}

void ManageEnvironmentState::importFolder() {
  QPointer<ManageEnvironmentState> self(this);
  picker().open_folder([self](std::optional<QString> folder) {
    if (!self || !folder) return;
    if (!QFileInfo(*folder).isDir()) {
      return self->ui_->presentError(locale::text("environmentDirMissing"));
    }
    const auto usable = folder_has_gltf(disk_path(*folder));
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
    self->ask_name({*file, file_import_kind(disk_path(*file))},
                   QFileInfo(*file).completeBaseName());
  });
}

void ManageEnvironmentState::openAssetsFolder() {
  if (files_) files_->openFolder(assets_folder());
}

void ManageEnvironmentState::ask_name(PendingImport import, const QString& suggested) {
  naming_ = std::move(import);
  emit nameRequested(safe_asset_name(suggested));
}

QString ManageEnvironmentState::submitName(const QString& name) {
  if (!naming_) return {};
  if (auto problem = asset_name_problem(name, assets_folder()))
    return QString::fromLatin1(*problem);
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
  imports_.try_emplace(
      id, "env-import",
      [this, id, kind, assets = disk_path(assets_folder()), name = name.toStdString(),
       source = disk_path(import.source)](std::stop_token) {
        auto result = import_asset(assets, name, source, kind);
        QMetaObject::invokeMethod(
            this, [this, id, kind, result] { import_ended(id, kind, result); },
            Qt::QueuedConnection);
      },
      concurrency::WorkerOptions{.stop_time = std::chrono::minutes(10)});
}

void ManageEnvironmentState::import_ended(int id, ImportKind kind,
                                          const std::expected<void, std::string>& result) {
  imports_.erase(id);
  if (!result) return ui_->presentError(QString::fromStdString(result.error()));
  reload();
  ui_->presentSuccess(
      locale::text(kind == ImportKind::folder ? "environmentFolderAdded" : "environmentFileAdded"));
}

void ManageEnvironmentState::exportAsset(int index) {
  if (index < 0 || index >= static_cast<int>(found_.size())) return;
  const QString file = QString::fromStdString(found_[index].path);
  if (!QFileInfo(file).isFile()) return;
  QPointer<ManageEnvironmentState> self(this);
  picker().save_file(locale::text("polyHavenExportAsset"), QFileInfo(file).fileName(),
                     [self, file](std::optional<QString> chosen) {
                       if (!self || !chosen) return;
                       if (!copy_whole(file, *chosen)) {
                         return self->ui_->presentError(QStringLiteral("Cannot write ") + *chosen);
                       }
                       self->ui_->presentSuccess(locale::text("polyHavenExportSuccess", {*chosen}));
                     });
}

void ManageEnvironmentState::dialogAnswered(const QUrl& chosen) {
  dialogs_->answer(chosen);
}

}  // namespace tarn::app
