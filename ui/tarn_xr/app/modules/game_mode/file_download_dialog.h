#pragma once

// The state of the download dialog: its choices (`DownloadItem`), the selection, and one download
// at a time with its progress. The file is fetched under a hidden name, "." and the choice's file
// name, into the choice's folder, so a file the user put there under that name is never taken.
// The dialog ends once: with the downloaded file, with the download's failure, or with nothing
// (cancelled; a cancelled download keeps its part for a resume).

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "http_transfer/file_download.h"

namespace tarn::app {

struct DownloadItem {
  QString url;
  QString file_name;
  QString target_folder;
  QString title;
  QString subtitle;
  std::optional<qint64> size;
  std::optional<http::FileDigest> digest;
};

// The downloaded file, or why there is none; none when the dialog was cancelled.
using DownloadResult = std::optional<std::expected<std::filesystem::path, QString>>;

class FileDownloadDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen that offers the download")
  // [{title, subtitle}] of the choices, in order.
  Q_PROPERTY(QVariantList choices READ choices CONSTANT)
  Q_PROPERTY(int selected READ selected NOTIFY changed)
  Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
  // 0 to 1.
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  // "42%"
  Q_PROPERTY(QString percent READ percent NOTIFY changed)
  Q_PROPERTY(QString fileName READ fileName NOTIFY changed)

 public:
  FileDownloadDialogState(http::HttpClient& client, std::vector<DownloadItem> items,
                          std::function<void(DownloadResult)> on_end, QObject* parent = nullptr);
  ~FileDownloadDialogState() override;

  QVariantList choices() const;
  int selected() const { return selected_; }
  bool downloading() const { return download_ != nullptr; }
  double progress() const { return progress_; }
  QString percent() const;
  QString fileName() const;

  Q_INVOKABLE void select(int index);
  Q_INVOKABLE void download();
  // Ends the dialog without a result; a running download stops and keeps its part.
  Q_INVOKABLE void cancel();

  static std::filesystem::path target_of(const DownloadItem& item);

 signals:
  void changed();

 private:
  void end(DownloadResult result);

  http::HttpClient& client_;
  std::vector<DownloadItem> items_;
  std::function<void(DownloadResult)> on_end_;
  std::unique_ptr<http::FileDownload> download_;
  int selected_ = 0;
  double progress_ = 0;
  bool ended_ = false;
};

}  // namespace tarn::app
