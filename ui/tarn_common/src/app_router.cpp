/*
 * Keeps the stack of open pages, reports each change to the view through signals, and hands
 * results back to the code that opened a page. Screens map to page URLs, while named routes form a
 * tree through their parent names. The first mount, go and goNamed replace the stack through
 * reset_stack; push and pop change its top and clear the location. Stack and location are updated
 * before the signals go out, so slots read the new state.
 */
#include "tarn_common/app_router.h"

#include <QJSEngine>
#include <QStringList>

#include <algorithm>

#include "tarn_common/log.h"

namespace tarn::common {

AppRouter::AppRouter(QObject* parent) : QObject(parent) {}

void AppRouter::register_screen(const QString& screen, const QUrl& page) {
  pages_[screen] = page;
}

QUrl AppRouter::page_of(const QString& screen) const {
  auto found = pages_.find(screen);
  return found == pages_.end() ? fallback_page_ : found->second;
}

QStringList AppRouter::screens() const {
  QStringList names;
  for (const auto& page : stack_)
    names.append(page.screen);
  return names;
}

const Route* AppRouter::find_route(const QString& name) const {
  auto found = std::find_if(routes_.begin(), routes_.end(),
                            [&](const Route& route) { return route.name == name; });
  return found == routes_.end() ? nullptr : &*found;
}

// Walks from the route up to its root and puts each ancestor's segments in front: "/home",
// "/dashboard" and "/game-mode" nested give "/home/dashboard/game-mode". An unknown name gives an
// empty string, a root "/" gives "/".
QString AppRouter::full_location(const QString& route_name) const {
  QStringList segments;
  for (const Route* route = find_route(route_name); route; route = find_route(route->parent)) {
    QStringList own = route->path.split(u'/', Qt::SkipEmptyParts);
    segments = own + segments;
    // Needed because a "/" route may have an empty name and an empty parent: looking up the empty
    // parent would find that route again and the loop would not end.
    if (route->parent.isEmpty()) break;
  }
  if (!find_route(route_name)) return {};
  return u'/' + segments.join(u'/');
}

// The first mount shows the "/" route without animation; later mounts only restore the flag, so
// the stack outlives an unmount.
void AppRouter::mount() {
  mounted_ = true;
  if (started_) return;
  started_ = true;
  auto initial = std::find_if(routes_.begin(), routes_.end(),
                              [](const Route& route) { return route.path == u"/"; });
  if (initial != routes_.end()) reset_stack({Page{initial->screen, {}, {}}}, false, initial->path);
}

void AppRouter::unmount() {
  mounted_ = false;
}

QVariantMap AppRouter::page_properties(const Page& page) {
  QVariantMap properties = page.properties;
  properties.insert(QStringLiteral("screenName"), page.screen);
  return properties;
}

QVariantMap AppRouter::page_item(const Page& page) const {
  return {{QStringLiteral("page"), page_of(page.screen)},
          {QStringLiteral("properties"), page_properties(page)}};
}

void AppRouter::reset_stack(std::vector<Page> pages, bool animated, QString location) {
  // The pages below are gone without a value: their pushers hear nothing more.
  stack_ = std::move(pages);
  location_ = std::move(location);
  QVariantList items;
  for (const auto& page : stack_)
    items.append(page_item(page));
  emit stackReset(items, animated);
  emit stackChanged();
}

void AppRouter::go(const QString& screen, const QVariantMap& properties, bool withAnimation) {
  reset_stack({Page{screen, properties, {}}}, withAnimation, {});
}

void AppRouter::push(const QString& screen, const QVariantMap& properties,
                     ResultHandler on_result) {
  stack_.push_back(Page{screen, properties, std::move(on_result)});
  location_.clear();
  emit pagePushed(page_of(screen), page_properties(stack_.back()));
  emit stackChanged();
}

void AppRouter::push(const QString& screen, const QVariantMap& properties,
                     const QJSValue& onResult) {
  ResultHandler handler;
  // A value that is not callable leaves the handler empty. An invalid result calls back with no
  // arguments, which the script sees as undefined.
  if (onResult.isCallable()) {
    QJSEngine* engine = qjsEngine(this);
    handler = [callback = onResult, engine](const QVariant& result) mutable {
      QJSValueList args;
      if (engine && result.isValid()) args.append(engine->toScriptValue(result));
      callback.call(args);
    };
  }
  push(screen, properties, std::move(handler));
}

void AppRouter::pop(const QVariant& result) {
  if (stack_.size() <= 1) {
    log::info(QStringLiteral("Nothing to go back to from %1").arg(currentScreen()));
    return;
  }
  // Taken off the stack before the handler runs, which happens last, so the handler can navigate
  // on a settled stack.
  Page closed = std::move(stack_.back());
  stack_.pop_back();
  location_.clear();
  emit pagePopped();
  emit stackChanged();
  if (closed.on_result) closed.on_result(result);
}

bool AppRouter::goNamed(const QString& name, const QVariant& extra, const QVariantMap& query) {
  const Route* target = find_route(name);
  if (!target) {
    log::error(QStringLiteral("No route named %1").arg(name));
    return false;
  }
  std::vector<const Route*> chain;
  for (const Route* route = target; route; route = find_route(route->parent)) {
    chain.insert(chain.begin(), route);
    if (route->parent.isEmpty()) break;
  }
  // Checked over the whole chain, since the ancestors' pages are built too and one of them may
  // take the device. Refusing here leaves the stack untouched.
  bool needs_device = std::any_of(chain.begin(), chain.end(),
                                  [](const Route* route) { return route->takes_device; });
  if (needs_device && (!extra.isValid() || extra.isNull())) {
    log::error(QStringLiteral("The route %1 needs a device").arg(name));
    return false;
  }
  QVariantMap parameters;
  QStringList encoded;
  // Pages get the plain text, the location the encoded form: "a b&c" becomes "a%20b%26c". The map
  // iterates in key order, so insertion order does not matter.
  for (auto it = query.begin(); it != query.end(); ++it) {
    parameters.insert(it.key(), it.value().toString());
    encoded.append(QString::fromUtf8(QUrl::toPercentEncoding(it.key())) + u'=' +
                   QString::fromUtf8(QUrl::toPercentEncoding(it.value().toString())));
  }
  std::vector<Page> pages;
  for (const Route* route : chain) {
    QVariantMap properties;
    if (route->takes_device) properties.insert(QStringLiteral("device"), extra);
    if (route->takes_parameters) properties.insert(QStringLiteral("parameters"), parameters);
    pages.push_back(Page{route->screen, properties, {}});
  }
  QString location = full_location(name);
  if (!encoded.isEmpty()) location += u'?' + encoded.join(u'&');
  reset_stack(std::move(pages), true, location);
  return true;
}

}  // namespace tarn::common
