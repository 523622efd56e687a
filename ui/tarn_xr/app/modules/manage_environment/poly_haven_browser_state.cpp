/*
 * Searches for HDRIs and shows the results in pages cut from one list held in memory, so turning a
 * page or changing its size asks the service nothing. `attach` supplies the service and runs the
 * first search; each later `performSearch` replaces the list when it succeeds. The current page
 * counts from 1 and goes back there whenever the list or the page size changes. Download dialogs
 * are children of this state, opened by their place on the current page.
 */
#include "poly_haven_browser_state.h"

#include <QVariantMap>

#include <algorithm>

#include "app/services/file_service.h"
#include "app/services/poly_haven_service.h"
#include "download_asset_dialog_state.h"
#include "tarn_common/qml_services.h"
#include "tarn_common/ui.h"

namespace tarn::app {

PolyHavenBrowserState::PolyHavenBrowserState(QObject* parent) : QObject(parent) {}

PolyHavenBrowserState::~PolyHavenBrowserState() = default;

void PolyHavenBrowserState::componentComplete() {
  QQmlEngine* engine = qmlEngine(this);
  auto* service = engine ? common::service_for<PolyHavenService>(engine) : nullptr;
  auto* files = engine ? common::service_for<FileService>(engine) : nullptr;
  auto* ui = engine ? common::service_for<common::Ui>(engine) : nullptr;
  // The `ui` may be missing: it is handed on to the download dialogs, which check it before
  // showing a message.
  if (service && files) attach(*service, files->orvaleAssetsPath().toStdString(), ui);
}

void PolyHavenBrowserState::attach(PolyHavenService& service, std::filesystem::path assets_folder,
                                   common::Ui* ui) {
  service_ = &service;
  assets_folder_ = std::move(assets_folder);
  ui_ = ui;
  performSearch();
}

void PolyHavenBrowserState::setSearchText(const QString& text) {
  if (text == search_text_) return;
  search_text_ = text;
  emit changed();
}

int PolyHavenBrowserState::totalPages() const {
  const auto count = qint64(assets_.size());
  // Rounds up: 25 assets at 24 a page give (25 + 23) / 24 = 2. An empty list gives 0, which the
  // clamp raises to 1, so there is always a page to stand on.
  const qint64 pages = (count + page_size_ - 1) / page_size_;
  return int(std::clamp<qint64>(pages, 1, kLastPage));
}

std::vector<polyhaven::AssetPtr> PolyHavenBrowserState::paginated_assets() const {
  const std::size_t start = std::size_t(current_page_ - 1) * std::size_t(page_size_);
  if (start >= assets_.size()) return {};
  // The last page may be short: with 30 assets at 24 a page, page 2 runs from 24 to 30 and holds
  // six.
  const std::size_t end = std::min(assets_.size(), start + std::size_t(page_size_));
  return {assets_.begin() + qsizetype(start), assets_.begin() + qsizetype(end)};
}

QVariantList PolyHavenBrowserState::pageAssets() const {
  QVariantList list;
  // Counts from 0 within the page, not within the whole search; `openDownload` expects this same
  // number.
  int index = 0;
  for (const auto& asset : paginated_assets()) {
    list.append(QVariantMap{{"index", index++},
                            {"name", QString(asset->name).replace(u'_', u' ')},
                            {"badge", asset->type ? polyhaven::query_word(*asset->type).toUpper()
                                                  : QStringLiteral("ASSET")},
                            {"thumbnail", asset->thumbnail_url.value_or(QString())}});
  }
  return list;
}

int PolyHavenBrowserState::lastShown() const {
  // The full end of the page is cut to the list: page 2 of 30 assets at 24 gives 30 instead of 48.
  return int(std::min<qint64>(qint64(current_page_) * page_size_, qint64(assets_.size())));
}

QUrl PolyHavenBrowserState::websitePage() const {
  return service_ ? service_->hdris_page() : QUrl();
}

void PolyHavenBrowserState::performSearch() {
  if (!service_ || closed_) return;
  loading_ = true;
  error_.reset();
  emit changed();
  QPointer<PolyHavenBrowserState> self(this);
  service_->fetch_assets(search_text_, polyhaven::AssetType::hdris, [self](auto assets) {
    if (!self || self->closed_) return;
    self->loading_ = false;
    if (!assets) {
      // The assets and page of the previous search are kept on a failure; the error is shown
      // beside them.
      self->error_ = assets.error();
    } else {
      self->assets_ = std::move(*assets);
      self->current_page_ = 1;
    }
    emit self->changed();
  });
}

void PolyHavenBrowserState::setPageSize(int size) {
  // This also keeps zero out of `page_size_`, which `totalPages` divides by.
  if (!pageSizes().contains(size)) return;
  page_size_ = size;
  current_page_ = 1;
  emit changed();
}

void PolyHavenBrowserState::previousPage() {
  if (current_page_ < 2) return;
  --current_page_;
  emit changed();
}

void PolyHavenBrowserState::nextPage() {
  if (current_page_ >= totalPages()) return;
  ++current_page_;
  emit changed();
}

DownloadAssetDialogState* PolyHavenBrowserState::openDownload(int index) {
  const auto page = paginated_assets();
  if (!service_ || index < 0 || std::size_t(index) >= page.size()) return nullptr;
  auto* dialog =
      new DownloadAssetDialogState(*service_, page[std::size_t(index)], assets_folder_, ui_, this);
  // The object is returned to QML, whose garbage collector must not delete it; its lifetime ends
  // in `closeDownload` or with this parent.
  QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
  dialog->load_options();
  return dialog;
}

void PolyHavenBrowserState::closeDownload(DownloadAssetDialogState* dialog) {
  // Accepts just the dialogs this state opened, since `openDownload` makes it their parent.
  if (!dialog || dialog->parent() != this) return;
  dialog->close();
  // Deleted once control is back in the event loop, because the QML code making this call may
  // still be using the dialog.
  dialog->deleteLater();
}

void PolyHavenBrowserState::close() {
  closed_ = true;
}

}  // namespace tarn::app
