#include "app/modules/game_mode/file_download_dialog.h"

#include <QVariantMap>

#include <cmath>

namespace tarn::app {

FileDownloadDialogState::FileDownloadDialogState(http::HttpClient& client,
                                                 std::vector<DownloadItem> items,
                                                 std::function<void(DownloadResult)> on_end,
                                                 QObject* parent)
    : QObject(parent), client_(client), items_(std::move(items)), on_end_(std::move(on_end)) {}

FileDownloadDialogState::~FileDownloadDialogState() = default;

QVariantList FileDownloadDialogState::choices() const {
  QVariantList list;
  for (const DownloadItem& item : items_)
    list.append(QVariantMap{{"title", item.title}, {"subtitle", item.subtitle}});
  return list;
}

QString FileDownloadDialogState::percent() const {
  return QString::number(std::lround(progress_ * 100)) + u'%';
}

QString FileDownloadDialogState::fileName() const {
  if (selected_ < 0 || selected_ >= int(items_.size())) return {};
  return items_[std::size_t(selected_)].file_name;
}

std::filesystem::path FileDownloadDialogState::target_of(const DownloadItem& item) {
  return std::filesystem::path(item.target_folder.toStdString()) /
         ("." + item.file_name.toStdString());
}

void FileDownloadDialogState::select(int index) {
  if (downloading() || index < 0 || index >= int(items_.size())) return;
  selected_ = index;
  emit changed();
}

void FileDownloadDialogState::download() {
  if (downloading() || ended_ || selected_ < 0 || selected_ >= int(items_.size())) return;
  const DownloadItem& item = items_[std::size_t(selected_)];
  progress_ = 0;
  http::DownloadRequest request{QUrl(item.url), target_of(item), item.size, item.digest};
  download_ = std::make_unique<http::FileDownload>(
      client_, std::move(request),
      http::DownloadCallbacks{.progress =
                                  [this](qint64 received, qint64 total) {
                                    const double divisor =
                                        total > 0 ? double(total) : double(received);
                                    progress_ = divisor < 1 ? 0 : double(received) / divisor;
                                    emit changed();
                                  },
                              .finished = [this](auto done) { end(std::move(done)); }});
  emit changed();
  if (!QUrl(item.url).isValid() || item.url.isEmpty())
    return end(std::unexpected(QStringLiteral("the release has no download address")));
  download_->start();
}

void FileDownloadDialogState::cancel() {
  if (download_) download_->cancel();
  end(std::nullopt);
}

void FileDownloadDialogState::end(DownloadResult result) {
  if (ended_) return;
  ended_ = true;
  // The download is deleted later: this may run inside its own callback.
  if (download_) download_.release()->deleteLater();
  emit changed();
  if (on_end_) on_end_(std::move(result));
}

}  // namespace tarn::app
