#pragma once

// The state of the Poly Haven browser page: the HDRIs of the last search, a page of them at a
// time (12, 24, 48 or 96 a page), the failure of the last search, and the download dialogs it
// opens. A search runs when the page opens, on Enter, from the search button and from the retry
// button; typing alone never searches. Results that come after the page was closed are dropped.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <filesystem>
#include <optional>
#include <vector>

#include "polyheaven_client/asset.h"

namespace tarn::common {
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class DownloadAssetDialogState;
class FileService;
class PolyHavenService;

class PolyHavenBrowserState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The text form of the last search's failure; empty when it succeeded.
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(int assetCount READ assetCount NOTIFY changed)
  Q_PROPERTY(int currentPage READ currentPage NOTIFY changed)
  Q_PROPERTY(int pageSize READ pageSize NOTIFY changed)
  Q_PROPERTY(int totalPages READ totalPages NOTIFY changed)
  Q_PROPERTY(QList<int> pageSizes READ pageSizes CONSTANT)
  // The page size's place among the choices.
  Q_PROPERTY(int pageSizeIndex READ pageSizeIndex NOTIFY changed)
  // [{index, name, badge, thumbnail}] of the current page: the name with blanks for "_", the
  // type's word in capitals or "ASSET".
  Q_PROPERTY(QVariantList pageAssets READ pageAssets NOTIFY changed)
  // The first and last assets of the current page, counted from 1.
  Q_PROPERTY(int firstShown READ firstShown NOTIFY changed)
  Q_PROPERTY(int lastShown READ lastShown NOTIFY changed)
  // The website's page of HDRIs.
  Q_PROPERTY(QUrl websitePage READ websitePage NOTIFY changed)

 public:
  static constexpr int kLastPage = 9999;

  explicit PolyHavenBrowserState(QObject* parent = nullptr);
  ~PolyHavenBrowserState() override;

  void classBegin() override {}
  void componentComplete() override;
  // Searches once attached.
  void attach(PolyHavenService& service, std::filesystem::path assets_folder, common::Ui* ui);

  QString searchText() const { return search_text_; }
  void setSearchText(const QString& text);
  bool loading() const { return loading_; }
  QString error() const { return error_.value_or(QString()); }
  int assetCount() const { return int(assets_.size()); }
  int currentPage() const { return current_page_; }
  int pageSize() const { return page_size_; }
  int totalPages() const;
  QList<int> pageSizes() const { return {12, 24, 48, 96}; }
  int pageSizeIndex() const { return int(pageSizes().indexOf(page_size_)); }
  QVariantList pageAssets() const;
  int firstShown() const { return (current_page_ - 1) * page_size_ + 1; }
  int lastShown() const;
  QUrl websitePage() const;
  // The assets of the current page.
  std::vector<polyhaven::AssetPtr> paginated_assets() const;

  // The HDRIs listed for an empty text, else searched.
  Q_INVOKABLE void performSearch();
  // Sets the size and goes back to page 1; sizes outside the choices are refused.
  Q_INVOKABLE void setPageSize(int size);
  Q_INVOKABLE void previousPage();
  Q_INVOKABLE void nextPage();
  // The download dialog's state for the asset at `index` of the current page, its options asked;
  // owned by this state until the dialog is closed with `closeDownload`.
  Q_INVOKABLE tarn::app::DownloadAssetDialogState* openDownload(int index);
  Q_INVOKABLE void closeDownload(tarn::app::DownloadAssetDialogState* dialog);
  // The page is gone: later results are dropped.
  Q_INVOKABLE void close();

 signals:
  void changed();

 private:
  PolyHavenService* service_ = nullptr;
  std::filesystem::path assets_folder_;
  QPointer<common::Ui> ui_;
  QString search_text_;
  bool loading_ = false;
  bool closed_ = false;
  std::optional<QString> error_;
  std::vector<polyhaven::AssetPtr> assets_;
  int current_page_ = 1;
  int page_size_ = 24;
};

}  // namespace tarn::app
