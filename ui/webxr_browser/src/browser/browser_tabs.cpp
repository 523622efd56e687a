/*
 * Keeps the ordered list of tabs and the id of the active one. The list starts with one tab and
 * never becomes empty, because closing the last tab resets it instead. Pointers and references
 * handed out point into the list and hold only until it changes.
 */
#include "webxr_browser/browser_tabs.h"

#include <QUrl>

#include <algorithm>

#include "tarnxr_locale/localisation.h"

namespace webxr {
namespace {

constexpr qsizetype kShownAddressLength = 28;

QString new_tab_text() {
  return tarn::locale::text("webxrTabNew");
}

}  // namespace

// Falls back from the title to the host, the new-tab text and the address. An address of 40
// characters without a host shows its first 28 and an ellipsis.
QString WebxrTab::displayTitle() const {
  if (!title.isEmpty() && title != new_tab_text()) return title;
  const QUrl address(url);
  if (address.isValid() && !address.host().isEmpty()) return address.host();
  if (url.isEmpty()) return new_tab_text();
  if (url.size() <= kShownAddressLength) return url;
  return url.left(kShownAddressLength) + QStringLiteral("…");
}

WebxrTabs::WebxrTabs(const QString& homeUrl, const QString& homeTitle) {
  tabs_.append(WebxrTab{.id = active_id_, .url = homeUrl, .title = homeTitle});
}

int WebxrTabs::activeIndex() const {
  const auto found = std::ranges::find(tabs_, active_id_, &WebxrTab::id);
  return found == tabs_.end() ? 0 : static_cast<int>(found - tabs_.begin());
}

const WebxrTab* WebxrTabs::activeTab() const {
  const auto found = std::ranges::find(tabs_, active_id_, &WebxrTab::id);
  return found == tabs_.end() ? nullptr : &*found;
}

WebxrTab* WebxrTabs::find(const QString& id) {
  const auto found = std::ranges::find(tabs_, id, &WebxrTab::id);
  return found == tabs_.end() ? nullptr : &*found;
}

const WebxrTab& WebxrTabs::add(const QString& url) {
  const QString id = QString::number(next_id_++);
  tabs_.append(WebxrTab{.id = id, .url = url, .title = new_tab_text()});
  active_id_ = id;
  return tabs_.back();
}

std::optional<WebxrTab> WebxrTabs::select(const QString& id) {
  if (id == active_id_ || !find(id)) return std::nullopt;
  // A copy, so the caller can read the tab's former state after the switch.
  std::optional<WebxrTab> previous;
  if (const auto* active = activeTab()) previous = *active;
  active_id_ = id;
  return previous;
}

WebxrTabClosing WebxrTabs::close(const QString& id, const QString& homeUrl,
                                 const QString& homeTitle) {
  const auto found = std::ranges::find(tabs_, id, &WebxrTab::id);
  if (found == tabs_.end()) return {};
  const int index = static_cast<int>(found - tabs_.begin());
  if (tabs_.size() == 1) {
    // The id and the other flags stay, so an existing view still belongs to this tab.
    found->url = homeUrl;
    found->title = homeTitle;
    found->progress = 0;
    return {.kind = WebxrTabClosing::Kind::Reset, .index = index};
  }
  WebxrTabClosing closing{.kind = WebxrTabClosing::Kind::Removed, .index = index};
  const bool was_active = id == active_id_;
  // Copied before removeAt, which invalidates found.
  if (was_active) closing.closed = *found;
  tabs_.removeAt(index);
  if (was_active) {
    // The right neighbour takes over, or the left one at the end: closing index 2 of three tabs
    // clamps to 1, closing index 0 stays at 0.
    active_id_ = tabs_[std::clamp(index, 0, static_cast<int>(tabs_.size()) - 1)].id;
  }
  return closing;
}

}  // namespace webxr
