/*
 * Carries one asset from its list of options through a download to an optional export.
 * `load_options` fills the options and selects one, `startDownload` works on that selection, and a
 * finished download sets the file that `exportDownloadedFile` copies. `download_` holds an id
 * exactly while a download counts as running, which blocks a second start and a change of
 * selection. The service's callbacks hold a guarded pointer and check `closed_`, so they may
 * arrive after the dialog was closed or deleted.
 */
#include "download_asset_dialog_state.h"

#include <cmath>

#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

DownloadAssetDialogState::DownloadAssetDialogState(PolyHavenService& service,
                                                   polyhaven::AssetPtr asset,
                                                   std::filesystem::path assets_folder,
                                                   common::Ui* ui, QObject* parent)
    : QObject(parent),
      service_(service),
      asset_(std::move(asset)),
      assets_folder_(std::move(assets_folder)),
      ui_(ui),
      dialogs_({.save_file = [this](const QString& title, const QString& name) {
        // The two open dialogs are left unset, so `dialogs_` answers none to them at once.
        emit saveFileDialogRequested(title, name);
      }}) {}

std::optional<std::size_t> DownloadAssetDialogState::best_option(
    const std::vector<PolyHavenDownloadOption>& options) {
  if (options.empty()) return std::nullopt;
  // The list's order decides, not the resolution: for 4k, 1k, 2k this gives index 1, and for 8k,
  // 4k the fallback gives 0.
  for (std::size_t i = 0; i < options.size(); ++i)
    if (options[i].resolution == u"2k" || options[i].resolution == u"1k") return i;
  return 0;
}

QString DownloadAssetDialogState::title() const {
  return QString(asset_->name).replace(u'_', u' ');
}

QStringList DownloadAssetDialogState::options() const {
  QStringList labels;
  for (const auto& option : options_)
    labels.append(option.label());
  return labels;
}

QString DownloadAssetDialogState::formattedSize() const {
  return selected_ ? options_[*selected_].formatted_size() : QString();
}

QString DownloadAssetDialogState::percent() const {
  // Rounded to the nearest whole number: a progress of 0.426 gives "43%".
  return QString::number(std::lround(progress_ * 100)) + u'%';
}

void DownloadAssetDialogState::load_options() {
  loading_ = true;
  emit changed();
  QPointer<DownloadAssetDialogState> self(this);
  service_.get_download_options(asset_->id, [self](auto options) {
    if (!self || self->closed_) return;
    self->loading_ = false;
    if (!options) {
      self->error_ = options.error();
    } else {
      self->options_ = std::move(*options);
      self->selected_ = best_option(self->options_);
    }
    emit self->changed();
  });
}

void DownloadAssetDialogState::select(int index) {
  // The selection stays fixed during a download, so the size shown belongs to the file being
  // fetched.
  if (downloading() || index < 0 || std::size_t(index) >= options_.size()) return;
  selected_ = std::size_t(index);
  emit changed();
}

void DownloadAssetDialogState::startDownload() {
  if (!selected_ || downloading() || closed_) return;
  const PolyHavenDownloadOption option = options_[*selected_];
  progress_ = 0;
  error_.reset();
  // Without a usable target nothing is started; `download_` stays empty and the error is shown at
  // once.
  auto target = PolyHavenService::download_target(assets_folder_, asset_->id, option);
  if (!target) {
    error_ = target.error();
    emit changed();
    return;
  }
  QPointer<DownloadAssetDialogState> self(this);
  download_ = service_.download_file(
      option, *target,
      [self](qint64 received, qint64 total) {
        // A total of zero or less means the size is not known; skipping it avoids the division and
        // leaves the progress where it was.
        if (!self || self->closed_ || total <= 0) return;
        self->progress_ = double(received) / double(total);
        emit self->changed();
      },
      [self](auto written) {
        if (!self || self->closed_) return;
        // Cleared before `changed`, so whoever reads the properties on that signal already sees
        // the download as ended, whether it failed or not.
        self->download_.reset();
        if (!written) {
          self->error_ = written.error();
        } else {
          self->downloaded_file_ = *written;
          if (self->ui_) self->ui_->presentSuccess(locale::text("polyHavenDownloadSuccess"));
        }
        emit self->changed();
      });
  emit changed();
}

void DownloadAssetDialogState::cancelDownload() {
  // A cancel that comes after the download ended finds no id and changes nothing.
  if (!download_) return;
  service_.cancel_download(*download_);
  download_.reset();
  progress_ = 0;
  emit changed();
}

void DownloadAssetDialogState::exportDownloadedFile() {
  if (!downloaded_file_) return;
  // Both pickers take the same path; with `dialogs_` the save request leaves as a signal and the
  // answer returns through `dialogAnswered`.
  export_asset_file(picker_ ? *picker_ : dialogs_,
                    QString::fromStdString(downloaded_file_->string()), ui_);
}

void DownloadAssetDialogState::dialogAnswered(const QUrl& chosen) {
  dialogs_.answer(chosen);
}

void DownloadAssetDialogState::close() {
  closed_ = true;
}

}  // namespace tarn::app
