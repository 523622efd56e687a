#pragma once

// The state of the environments screen: the assets folder's listing, the one enabled asset
// (OrvaleService's immersive assets, handed to the engine at its next start), the imports with
// their name dialog, each on a thread of its own, and the export of an asset's file. The file
// dialogs go through a picker.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <map>
#include <optional>
#include <vector>

#include "app/modules/manage_environment/asset_folder.h"
#include "app/modules/manage_environment/asset_picker.h"
#include "concurrency/worker.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class FileService;
class OrvaleService;

// Every character outside A-Z, a-z, 0-9, "_" and "-" replaced by "_".
QString safe_asset_name(const QString& text);

// The text key of the first check the name fails (required, no blanks, the characters, not
// taken in `assets`); none for a usable name.
std::optional<const char*> asset_name_problem(const QString& name, const QString& assets);

class ManageEnvironmentState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // [{name, path, fileName, image, enabled}] in listing order.
  Q_PROPERTY(QVariantList assets READ assets NOTIFY assetsChanged)

 public:
  explicit ManageEnvironmentState(QObject* parent = nullptr);
  // Imports still running are waited for.
  ~ManageEnvironmentState() override;

  void attach(OrvaleService& orvale, FileService& files, common::Ui& ui);
  // Tests script the dialogs; without a picker the page's dialogs answer.
  void set_picker(AssetPicker* picker) { picker_ = picker; }

  void classBegin() override {}
  void componentComplete() override;

  QVariantList assets() const;

  Q_INVOKABLE void reload();
  // The switch of the asset at `index`: on enables it alone, off enables none.
  Q_INVOKABLE void setEnabled(int index, bool enabled);
  // The asset-type dialog's rows.
  Q_INVOKABLE void importFolder();
  Q_INVOKABLE void importFile(const QStringList& extensions);
  Q_INVOKABLE void openAssetsFolder();
  // The name dialog's OK: the text key of the check that keeps it open, or an empty text once
  // the import went on with the name.
  Q_INVOKABLE QString submitName(const QString& name);
  Q_INVOKABLE void cancelName();
  Q_INVOKABLE void exportAsset(int index);
  // The page's dialog answered (an empty URL: cancelled).
  Q_INVOKABLE void dialogAnswered(const QUrl& chosen);

 signals:
  void assetsChanged();
  // The name dialog opens with the name in its field.
  void nameRequested(const QString& suggested);
  // Ask the page's dialogs.
  void openFileDialogRequested(const QStringList& nameFilters);
  void openFolderDialogRequested();
  void saveFileDialogRequested(const QString& title, const QString& suggestedName);

 private:
  struct PendingImport {
    QString source;
    ImportKind kind;
  };

  AssetPicker& picker();
  QString assets_folder() const;
  void ask_name(PendingImport import, const QString& suggested);
  void run_import(const PendingImport& import, const QString& name);
  void import_ended(int id, ImportKind kind, const std::expected<void, std::string>& result);

  OrvaleService* orvale_ = nullptr;
  FileService* files_ = nullptr;
  common::Ui* ui_ = nullptr;
  AssetPicker* picker_ = nullptr;
  PageDialogPicker dialogs_;
  std::vector<ListedAsset> found_;
  std::optional<PendingImport> naming_;
  // The running imports by number.
  std::map<int, concurrency::Worker> imports_;
  int next_import_ = 0;
  QMetaObject::Connection enabled_changed_;
};

}  // namespace tarn::app
