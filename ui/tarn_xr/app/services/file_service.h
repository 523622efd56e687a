#pragma once

// Where the UI host's companions live: the engine program and its assets next to the program,
// the driver installers, and the per-user cache folder that receives the environments.

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class FileService : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString programFolder READ programFolder CONSTANT)
  // The licence page's packages: [{name, asset}].
  Q_PROPERTY(QVariantList licenceList READ licenceList CONSTANT)

 public:
  using FolderOpener = std::function<bool(const QString& folder)>;

  // `program_folder`: the folder of the running program (its resolved executable) when empty.
  // `opener`: the system's file browser when empty.
  FileService(common::Ui& ui, QString program_folder = {}, FolderOpener opener = {},
              QObject* parent = nullptr);

  // Reads the cache and documents folders and computes the engine folder.
  void init();

  QString programFolder() const { return program_folder_; }
  QString cache_folder() const { return cache_folder_; }
  QString documents_folder() const { return documents_folder_; }
  // <program>/binaries
  QString windowsDllFolderPath() const;
  // <program>/binaries/orvale
  QString orvaleBinary() const;
  // <program>/binaries/orvale_assets
  QString bundledOrvaleAssetsPath() const;
  // <cache>/assets
  QString orvaleAssetsPath() const;
  // <program>/virtual_display_driver
  QString virtualDisplayDriverFolder() const;
  // <program>/virtual_gamepad_driver/install_uinput_rule: the virtual game pad's "driver
  // installer" here, which lets the user's seat write /dev/uinput.
  QString virtualGamepadDriverPath() const;

  // Creates the folder when missing and opens it in the file browser; a failure to open shows
  // the error bar "Failed to open folder: <path>".
  Q_INVOKABLE void openFolder(const QString& folder);

  // The open-source licence texts for the licence page: package name and the asset holding it.
  const std::vector<std::pair<QString, QString>>& licences() const { return licences_; }
  QVariantList licenceList() const;
  // The text of the licence at `index`, read from its asset under the program folder; empty
  // when it is not there.
  Q_INVOKABLE QString licenceText(int index) const;

  static constexpr const char* kEngineName = "orvale";

 private:
  common::Ui& ui_;
  QString program_folder_;
  FolderOpener opener_;
  QString cache_folder_;
  QString documents_folder_;
  std::vector<std::pair<QString, QString>> licences_;
};

}  // namespace tarn::app
