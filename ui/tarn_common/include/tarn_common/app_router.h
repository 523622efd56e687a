#pragma once

// The one navigator of the UI host. Screens are named; the router keeps the stack of pages and
// the navigator view (a StackView bound to it, views/Navigator.qml) shows it. `go` replaces the
// whole stack, `push` adds a page and later hands the value the page is closed with to the
// pusher, and named navigation opens a route of the route table with its ancestors beneath it.

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tarn::common {

// One route of the declarative table: "/", "/home", "/home/dashboard", ...
struct Route {
  QString path;
  QString name;    // empty for "/"
  QString parent;  // the parent route's name; empty at the top
  QString screen;
  bool takes_device = false;      // the navigation's extra value is the device
  bool takes_parameters = false;  // the location's query parameters go to the screen
};

class AppRouter : public QObject {
  Q_OBJECT
  Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
  Q_PROPERTY(bool canPop READ canPop NOTIFY stackChanged)
  Q_PROPERTY(QString currentScreen READ currentScreen NOTIFY stackChanged)
  Q_PROPERTY(QString location READ location NOTIFY stackChanged)

 public:
  using ResultHandler = std::function<void(const QVariant&)>;

  explicit AppRouter(QObject* parent = nullptr);

  // The declarative routes; the route with the path "/" is the initial location.
  void set_routes(std::vector<Route> routes) { routes_ = std::move(routes); }
  // A route's full location: the non-empty segments of its ancestors' paths and its own, led
  // by "/"; empty for an unknown name.
  QString full_location(const QString& route_name) const;

  // Where the page of a screen comes from; a screen without its own page shows `fallback`.
  void register_screen(const QString& screen, const QUrl& page);
  void set_fallback_page(const QUrl& page) { fallback_page_ = page; }
  QUrl page_of(const QString& screen) const;

  // The navigator is on screen: the UI functions have a context. The first mount shows the
  // initial location "/".
  Q_INVOKABLE void mount();
  Q_INVOKABLE void unmount();
  bool has_context() const { return mounted_; }

  Q_INVOKABLE void go(const QString& screen, const QVariantMap& properties = {},
                      bool withAnimation = true);
  void push(const QString& screen, const QVariantMap& properties, ResultHandler on_result);
  Q_INVOKABLE void push(const QString& screen, const QVariantMap& properties = {},
                        const QJSValue& onResult = QJSValue());
  // Closes the top page; its pusher receives `result` (undefined when closed without a value).
  Q_INVOKABLE void pop(const QVariant& result = QVariant());
  // Goes to a named route with its ancestors beneath it: the device as extra value and the
  // query parameters, each URI-encoded into the location. False when the route is unknown or
  // needs a device and none is given.
  Q_INVOKABLE bool goNamed(const QString& name, const QVariant& extra = QVariant(),
                           const QVariantMap& query = {});

  int depth() const { return static_cast<int>(stack_.size()); }
  bool canPop() const { return stack_.size() > 1; }
  QString currentScreen() const { return stack_.empty() ? QString() : stack_.back().screen; }
  QString location() const { return location_; }
  QStringList screens() const;

 signals:
  // The navigator view follows these: replace every page, add one, remove the top one.
  void stackReset(const QVariantList& pages, bool animated);
  void pagePushed(const QUrl& page, const QVariantMap& properties);
  void pagePopped();
  void stackChanged();

 private:
  struct Page {
    QString screen;
    QVariantMap properties;
    ResultHandler on_result;
  };

  void reset_stack(std::vector<Page> pages, bool animated, QString location);
  static QVariantMap page_properties(const Page& page);
  QVariantMap page_item(const Page& page) const;

  const Route* find_route(const QString& name) const;

  std::vector<Route> routes_;
  std::map<QString, QUrl> pages_;
  QUrl fallback_page_;
  std::vector<Page> stack_;
  QString location_;
  bool mounted_ = false;
  bool started_ = false;
};

}  // namespace tarn::common
