#pragma once

// The state of one asset's download dialog: the asset's download options with a sensible one
// selected, the download into the engine's assets folder with its progress, a cancel that keeps
// the part for the next download, the failure's text, and the export of the downloaded file
// through a picker. Results that come after the dialog was closed are dropped; a running
// download goes on to its end.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <vector>

#include "app/modules/manage_environment/asset_picker.h"
#include "app/services/poly_haven_service.h"

namespace tarn::common {
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class DownloadAssetDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("opened by the Poly Haven browser")
  // The asset's name with blanks for "_".
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The options' labels in order.
  Q_PROPERTY(QStringList options READ options NOTIFY changed)
  // The selected option's index; -1 without options.
  Q_PROPERTY(int selected READ selected NOTIFY changed)
  // The selected option's size, "1.5 MB"; empty when it has none.
  Q_PROPERTY(QString formattedSize READ formattedSize NOTIFY changed)
  Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
  // 0 to 1; 0 while the total is not known.
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  // "42%"
  Q_PROPERTY(QString percent READ percent NOTIFY changed)
  Q_PROPERTY(bool downloaded READ downloaded NOTIFY changed)
  // The text form of the failure of the options or the download; empty without one.
  Q_PROPERTY(QString error READ error NOTIFY changed)

 public:
  DownloadAssetDialogState(PolyHavenService& service, polyhaven::AssetPtr asset,
                           std::filesystem::path assets_folder, common::Ui* ui,
                           QObject* parent = nullptr);

  // The first option whose resolution is "2k" or "1k", else the first; none without options.
  static std::optional<std::size_t> best_option(
      const std::vector<PolyHavenDownloadOption>& options);

  QString title() const;
  bool loading() const { return loading_; }
  QStringList options() const;
  int selected() const { return selected_ ? int(*selected_) : -1; }
  QString formattedSize() const;
  bool downloading() const { return download_.has_value(); }
  double progress() const { return progress_; }
  QString percent() const;
  bool downloaded() const { return downloaded_file_.has_value(); }
  QString error() const { return error_.value_or(QString()); }
  const std::optional<std::filesystem::path>& downloaded_file() const { return downloaded_file_; }

  // Tests script the save dialog; without a picker the dialog's Qt Quick Dialog answers.
  void set_picker(AssetPicker* picker) { picker_ = picker; }

  // Asks the asset's options (done when the dialog opens).
  void load_options();
  Q_INVOKABLE void select(int index);
  // Nothing without a selected option or while downloading.
  Q_INVOKABLE void startDownload();
  // Stops the running download; its part stays, so the next download resumes it.
  Q_INVOKABLE void cancelDownload();
  // A copy of the downloaded file where the save dialog says.
  Q_INVOKABLE void exportDownloadedFile();
  // The dialog's save dialog answered (an empty URL: cancelled).
  Q_INVOKABLE void dialogAnswered(const QUrl& chosen);
  // The dialog is gone: later results are dropped, a running download goes on.
  Q_INVOKABLE void close();

 signals:
  void changed();
  // Ask the dialog's Qt Quick save dialog.
  void saveFileDialogRequested(const QString& title, const QString& suggestedName);

 private:
  PolyHavenService& service_;
  polyhaven::AssetPtr asset_;
  std::filesystem::path assets_folder_;
  QPointer<common::Ui> ui_;
  AssetPicker* picker_ = nullptr;
  PageDialogPicker dialogs_;
  bool loading_ = true;
  bool closed_ = false;
  std::optional<QString> error_;
  std::vector<PolyHavenDownloadOption> options_;
  std::optional<std::size_t> selected_;
  std::optional<PolyHavenService::DownloadId> download_;
  double progress_ = 0;
  std::optional<std::filesystem::path> downloaded_file_;
};

}  // namespace tarn::app
