#pragma once

// The file dialogs of the environments screen and the Poly Haven download dialog, and the export
// of an asset's file through them.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarn::common {
class Ui;
}  // namespace tarn::common

namespace tarn::app {

// The open-file, open-folder and save-file dialogs; each answers the chosen path, or none.
class AssetPicker {
 public:
  using Picked = std::function<void(std::optional<QString> path)>;
  virtual ~AssetPicker() = default;
  virtual void open_file(const QStringList& extensions, Picked then) = 0;
  virtual void open_folder(Picked then) = 0;
  virtual void save_file(const QString& title, const QString& suggested_name, Picked then) = 0;
};

// A page's own dialogs: a request goes to the page through `requests` (a dialog the page
// does not have answers none), the page's answer comes back through `answer`.
class PageDialogPicker : public AssetPicker {
 public:
  struct Requests {
    // {"EXR / HDR (*.exr *.hdr)"}
    std::function<void(const QStringList& name_filters)> open_file;
    std::function<void()> open_folder;
    std::function<void(const QString& title, const QString& suggested_name)> save_file;
  };

  explicit PageDialogPicker(Requests requests) : requests_(std::move(requests)) {}

  void open_file(const QStringList& extensions, Picked then) override;
  void open_folder(Picked then) override;
  void save_file(const QString& title, const QString& suggested_name, Picked then) override;
  // An empty URL: cancelled.
  void answer(const QUrl& chosen);

 private:
  Requests requests_;
  Picked pending_;
};

// Saves a copy of `file` where the picker's save dialog says (titled "polyHavenExportAsset",
// the file's own name suggested): copied piece by piece, a file there replaced only once the
// copy is whole. The success or the failure is shown through `ui`; a missing file or a
// cancelled dialog ends without a message.
void export_asset_file(AssetPicker& picker, const QString& file, QPointer<common::Ui> ui);

}  // namespace tarn::app
