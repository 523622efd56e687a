#pragma once

// The browser's tabs and their rules: identifiers from a counter that never goes back, one tab
// active, and the only tab reset to the home page instead of closed.

#include <QList>
#include <QString>

#include <optional>

namespace webxr {

struct WebxrTab {
  QString id;
  QString url;
  QString title;
  double progress = 0;  // strictly between 0 and 1 while the page loads
  bool hasView = false;
  bool contextMenuDisabled = false;  // play mode takes the right button from the page's menu
  // Reported by the page.
  bool ready = false;
  bool xrSessionActive = false;
  bool usesGlasses = false;
  bool playModeLocked = false;
  bool fullscreenRequested = false;

  bool loading() const { return progress > 0 && progress < 1; }
  // The title the tab strip shows: the title unless empty or the new-tab text, else the host,
  // else the address (28 characters and "…" at most), else the new-tab text.
  QString displayTitle() const;
};

// What closing a tab did.
struct WebxrTabClosing {
  enum class Kind { Nothing, Removed, Reset };
  Kind kind = Kind::Nothing;
  int index = -1;                  // where the removed or reset tab stood
  std::optional<WebxrTab> closed;  // the removed tab when it was the active one
};

class WebxrTabs {
 public:
  // Starts with the first tab, "0", at the home address titled `homeTitle`.
  WebxrTabs(const QString& homeUrl, const QString& homeTitle);

  const QList<WebxrTab>& tabs() const { return tabs_; }
  const QString& activeTabId() const { return active_id_; }
  int activeIndex() const;
  const WebxrTab* activeTab() const;
  WebxrTab* find(const QString& id);

  // Appends a tab titled with the new-tab text and makes it active.
  const WebxrTab& add(const QString& url);
  // The previously active tab when the active one changed.
  std::optional<WebxrTab> select(const QString& id);
  WebxrTabClosing close(const QString& id, const QString& homeUrl, const QString& homeTitle);

 private:
  QList<WebxrTab> tabs_;
  QString active_id_ = QStringLiteral("0");
  int next_id_ = 1;
};

}  // namespace webxr
