/*
 * Runs the whole browser UI with a live web engine against a local page server and checks what
 * pages receive and what the browser's state records. Tests drive the state or tap buttons, the
 * pages answer by requesting telling paths, and PageServer collects those requests from the
 * process's output. Loading is asynchronous, so nearly every step waits for a request or a state
 * change before the next one. The fixture holds the server, storage, state, engine and window of
 * one test, while the localisation and the web profiles outlive it.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include "memory_store.h"
#include "tarnxr_locale/localisation.h"
#include "ui_testing/application.h"
#include "ui_testing/web_engine_process.h"
#include "webxr_browser/browser_state.h"
#include "webxr_browser/web_view_environment.h"

namespace webxr {
namespace {

// The test pages' server: a Python process on 127.0.0.1 that prints every request.
class PageServer {
 public:
  PageServer() {
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments({QStringLiteral(PAGE_SERVER)});
    process_.start();
    // The server's first line is its port number. It has to be taken off here, before the request
    // lines that follow are gathered in lines_.
    EXPECT_TRUE(QTest::qWaitFor([&] { return process_.canReadLine(); }, 30000));
    port_ = process_.readLine().trimmed().toInt();
  }
  ~PageServer() {
    process_.kill();
    // Waits for the killed process to end, so that the QProcess is not destroyed while it still
    // runs.
    process_.waitForFinished();
  }
  QUrl origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }
  // Waits until a request whose path starts with `prefix` came; gives its user agent.
  std::optional<QString> waitFor(const QString& prefix) {
    // Lines are kept in lines_, so a request that came before the call counts too, and the latest
    // match wins. Each line holds path, user agent and cookie separated by tabs; a prefix that
    // ends in a tab, such as "/\t", therefore matches that whole path and not "/one".
    std::optional<QString> agent;
    (void)QTest::qWaitFor(
        [&] {
          while (process_.canReadLine())
            lines_.append(QString::fromUtf8(process_.readLine()));
          for (const auto& line : lines_) {
            if (line.startsWith(prefix)) agent = line.section('\t', 1).trimmed();
          }
          return agent.has_value();
        },
        60000);
    return agent;
  }
  // The cookie sent with the latest request whose path starts with `prefix`.
  QString cookieOf(const QString& prefix) {
    (void)requests(prefix);
    // The call above serves only to take in pending output. An empty result means either no cookie
    // or no matching request, so callers first wait until the request has come.
    QString cookie;
    for (const auto& line : lines_) {
      if (line.startsWith(prefix)) cookie = line.section('\t', 2).trimmed();
    }
    return cookie;
  }
  // Does not wait: takes in the output that is there and gives the matching paths alone, in order
  // of arrival, repeats included. Tests poll it and compare counts.
  QStringList requests(const QString& prefix) {
    while (process_.canReadLine())
      lines_.append(QString::fromUtf8(process_.readLine()));
    QStringList found;
    for (const auto& line : lines_) {
      if (line.startsWith(prefix)) found.append(line.section('\t', 0, 0));
    }
    return found;
  }

 private:
  QProcess process_;
  int port_ = 0;
  QStringList lines_;
};

// Global because a Qt message handler is a plain function and can't capture a fixture. It outlasts
// each test, so users clear it before they install keep_drops.
QStringList g_drops;

// Keeps the bridge's messages only; those of other categories are discarded while this handler is
// installed.
void keep_drops(QtMsgType, const QMessageLogContext& context, const QString& text) {
  if (QByteArray(context.category) == "tarnxr.webxr.bridge") g_drops.append(text);
}

class WebxrWebView : public ::testing::Test {
 protected:
  // The order matters: the private data home is set before anything can store data, and Qt
  // WebEngine has to be initialised before the application object exists.
  static void SetUpTestSuite() {
    tarn::ui_testing::use_private_data_home();
    prepareWebEngine();
    tarn::ui_testing::ensure_application();
    localisation =
        std::make_unique<tarn::locale::Localisation>([] { return QStringList{"en-US"}; });
    (void)localisation->preheat("en");
    // Turns on the debug messages of the bridge's category; without them a dropped report might
    // leave no trace for keep_drops.
    QLoggingCategory::setFilterRules(QStringLiteral("tarnxr.webxr.bridge.debug=true"));
  }

  void SetUp() override {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/TarnXR/WebXR/qml/WebxrBrowser.qml")));
    show(component);
  }

  // Shared by both fixtures, which differ in the component they pass. The search origin is set
  // before the browser is created, because the tests expect its first page, "/", to be requested
  // from the local server.
  void show(QQmlComponent& component) {
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    state.setSearchOrigin(server.origin());
    root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{"browser", QVariant::fromValue(&state)},
         {"environment", QVariant::fromValue(&WebViewEnvironmentService::instance())}})));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    window.resize(1280, 720);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    window.show();
  }

  // Searches the visual tree: the side panel's items and the host's entries have no object
  // parent in the browser.
  QQuickItem* item(const QString& name, QQuickItem* under = nullptr) {
    // Without a starting item the search climbs from the window's content item to the topmost
    // ancestor, so that items placed beside the content are found as well.
    if (!under) {
      under = window.contentItem();
      while (under->parentItem())
        under = under->parentItem();
    }
    for (auto* child : under->childItems()) {
      if (child->objectName() == name) return child;
      if (auto* found = item(name, child)) return found;
    }
    return nullptr;
  }
  void tap(const QString& button) {
    ASSERT_TRUE(item(button)) << button.toStdString();
    QMetaObject::invokeMethod(item(button), "tap");
  }
  // Waits for both the address and the end of loading, since the address alone can change while
  // the page is still on its way.
  bool shows(const QString& path) {
    return QTest::qWaitFor(
        [&] { return active().url == server.origin().toString() + path && !active().loading(); },
        60000);
  }
  const WebxrTab& active() { return *state.tabList().activeTab(); }
  void open(const QString& path) { state.navigateToUrl(server.origin().toString() + path); }
  qsizetype visits() { return storage.getHistory().size(); }

  static inline std::unique_ptr<tarn::locale::Localisation> localisation;
  // Members are destroyed in reverse order: the root item goes before the window, engine and state
  // it uses, and the server process goes last. A new member that refers to another belongs below
  // it.
  PageServer server;
  testing::MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage{store};
  bool camera_answer = true;
  // The lambda reads camera_answer at the moment consent is asked, so a test can change the host's
  // answer between page loads.
  WebxrBrowserState state{storage, [this](auto answer) { answer(camera_answer); }};
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(WebxrWebView, PageGetsTheBridgeAndTheSettingsInOrder) {
  const auto agent = server.waitFor("/\t");
  ASSERT_TRUE(agent);
  EXPECT_EQ(*agent, QString::fromLatin1(kBrowserUserAgent));
  ASSERT_TRUE(server.waitFor("/supported?true"));
  ASSERT_TRUE(server.waitFor("/announced"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return active().ready; }, 30000));
  EXPECT_EQ(server.requests("/announced").size(), 1);
  // A page that announces itself is sent the settings and then the bindings.
  ASSERT_TRUE(server.waitFor("/received?" + QUrl::toPercentEncoding(R"({"type":"keybindings")")));
  // The four messages are fov, stereo and passthrough, followed by the key bindings.
  EXPECT_EQ(server.requests("/received?").size(), 4);

  // A change sends the three settings again but not the bindings, so 4 + 3 = 7 messages are
  // awaited and mid(4) leaves just the new ones. The value 150 reaches the page clamped to 120.
  state.onFovChanged(150);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests("/received?").size() >= 7; }, 60000));
  QStringList after_change;
  for (const auto& path : server.requests("/received?").mid(4)) {
    // The page puts each message it got into the query percent-encoded; the path's start is cut
    // off and the rest decoded to get the JSON back.
    after_change.append(QUrl::fromPercentEncoding(path.mid(QString("/received?").size()).toUtf8()));
  }
  EXPECT_EQ(after_change,
            (QStringList{R"({"type":"fov","degrees":120})", R"({"type":"stereo","enabled":false})",
                         R"({"type":"passthrough","enabled":false,"fov":90})"}));
}

TEST_F(WebxrWebView, AddressFieldSearchesEncoded) {
  ASSERT_TRUE(server.waitFor("/\t"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return active().hasView; }, 30000));
  state.submitAddress("two words & more");
  // The closing tab pins the whole path. Spaces become %20 and the ampersand %26; a bare ampersand
  // would end the q parameter after "two words ".
  EXPECT_TRUE(server.waitFor("/search?q=two%20words%20%26%20more\t"));
}

TEST_F(WebxrWebView, ReportsThatAreNotTrustedAreDropped) {
  ASSERT_TRUE(server.waitFor("/\t"));
  g_drops.clear();
  const auto previous = qInstallMessageHandler(keep_drops);
  state.navigateToUrl(server.origin().toString() + "/junk");
  // The fullscreen request is a report that does get through. It serves as the signal to stop
  // waiting, after which the dropped ones are counted.
  const bool arrived = QTest::qWaitFor([&] { return active().fullscreenRequested; }, 60000);
  // The handler is put back before the first ASSERT, because a failing ASSERT leaves the test at
  // once and would keep keep_drops installed for later tests.
  qInstallMessageHandler(previous);
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(active().usesGlasses);
  ASSERT_EQ(g_drops.size(), 3) << g_drops.join('\n').left(500).toStdString();
  EXPECT_TRUE(g_drops[0].contains("not a JSON object"));
  EXPECT_TRUE(g_drops[1].contains("unknown type"));
  EXPECT_TRUE(g_drops[2].contains("bytes dropped"));
}

TEST_F(WebxrWebView, WebGlPageGetsAnImmersiveSessionWithTwoViews) {
  ASSERT_TRUE(server.waitFor("/\t"));
  open("/xr");
  ASSERT_TRUE(server.waitFor("/webgl?2"));
  // On failure the message shows what the page reported under /xr-error.
  ASSERT_TRUE(server.waitFor("/views?2")) << server.requests("/xr-error").join(' ').toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return active().xrSessionActive; }, 30000));
  window.grabWindow().save(QStringLiteral(TEST_OUTPUT_DIR "/webxr_browser.png"));
}

// The camera only with passthrough on and the host's consent; the microphone never.
TEST_F(WebxrWebView, MediaIsGrantedOnlyForPassthrough) {
  ASSERT_TRUE(server.waitFor("/\t"));
  struct Step {
    bool passthrough;
    bool consent;
    const char* kind;
    const char* result;
  };
  const Step steps[] = {
      {false, true, "camera", "/media-result?camera=refused"},
      {true, true, "camera", "/media-result?camera=granted"},
      {true, false, "camera", "/media-result?camera=refused"},
      {true, true, "microphone", "/media-result?microphone=refused"},
  };
  for (const auto& step : steps) {
    state.onPassthroughChanged(step.passthrough);
    camera_answer = step.consent;
    // Earlier results stay in the list, and steps one and three give the same text, so a new
    // answer is recognised by the growing count and not by its content.
    const auto before = server.requests("/media-result").size();
    open(QString("/media?") + step.kind);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.requests("/media-result").size() > before; }, 60000));
    EXPECT_EQ(server.requests("/media-result").back(), QString(step.result)) << step.kind;
  }
}

TEST_F(WebxrWebView, IncognitoPagesForgetCookiesAndRecordNoVisits) {
  ASSERT_TRUE(server.waitFor("/\t"));
  // Waiting for the first page's visit fixes the starting count, so that the cookie page is surely
  // the second.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visits() == 1; }, 30000));
  open("/cookie");
  ASSERT_TRUE(server.waitFor("/cookie-set"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visits() == 2; }, 30000));

  state.setIncognito(true);
  EXPECT_EQ(state.notice(), QString("Incognito mode enabled"));
  EXPECT_EQ(state.historySubtitle(), QString("Not saved in incognito"));
  // Switching the mode loads the current page again: the first request came from open, the second
  // comes from the incognito page and the third after switching back. The tab in the prefix keeps
  // "/cookie-set" out of the count.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests("/cookie\t").size() == 2; }, 60000));
  EXPECT_EQ(server.cookieOf("/cookie\t"), QString());
  EXPECT_TRUE(QTest::qWaitFor([&] { return state.notice().isEmpty(); }, 30000));
  // Checked only after the notice has gone, which leaves time for a visit to be recorded if
  // incognito pages made any.
  EXPECT_EQ(visits(), 2);

  state.setIncognito(false);
  EXPECT_EQ(state.notice(), QString("Incognito mode disabled"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests("/cookie\t").size() == 3; }, 60000));
  // The cookie set before incognito mode is sent again, so the regular profile kept it throughout.
  EXPECT_EQ(server.cookieOf("/cookie\t"), QString("kept=1"));
  open("/other");
  EXPECT_TRUE(QTest::qWaitFor([&] { return visits() == 3; }, 30000));
}

// One report over the size limit, then bursts of reports of an unknown type: each is dropped
// with its own message, in the order sent, and the page's frames go on.
TEST_F(WebxrWebView, FloodOfReportsIsDroppedAndFramesGoOn) {
  constexpr qsizetype kReports = 300;
  ASSERT_TRUE(server.waitFor("/\t"));
  g_drops.clear();
  const auto previous = qInstallMessageHandler(keep_drops);
  open(QString("/flood?%1").arg(kReports));
  // The one oversized report and the 300 unknown ones make 301 messages.
  const bool all_dropped = QTest::qWaitFor([&] { return g_drops.size() >= kReports + 1; }, 60000);
  // The handler stays installed during this wait, so surplus messages that arrive meanwhile would
  // break the exact count below.
  const bool frames = server.waitFor("/frames-after-flood").has_value();
  qInstallMessageHandler(previous);
  EXPECT_TRUE(all_dropped) << g_drops.size();
  EXPECT_TRUE(frames);
  EXPECT_FALSE(active().usesGlasses);
  ASSERT_EQ(g_drops.size(), kReports + 1);
  EXPECT_TRUE(g_drops.front().contains("bytes dropped")) << g_drops.front().toStdString();
  // Index 0 holds the oversized report, so the numbers are shifted by one: g_drops[1] names
  // report0 and g_drops[300] names report299.
  for (qsizetype i = 1; i < g_drops.size(); ++i)
    EXPECT_TRUE(g_drops[i].contains("unknown type \"report" + QString::number(i - 1) + "\""))
        << g_drops[i].toStdString();
}

// The first use makes the shared profiles once: "webview2" in "<AppDataLocation>/webview2" and
// the one of incognito mode, both with the browser's user agent.
TEST_F(WebxrWebView, TheFirstUseMakesTheProfilesOnce) {
  auto& environment = WebViewEnvironmentService::instance();
  EXPECT_EQ(&environment, &WebViewEnvironmentService::instance());
  EXPECT_EQ(environment.profile()->storageName(), QString("webview2"));
  EXPECT_EQ(environment.profile()->persistentStoragePath(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/webview2");
  EXPECT_EQ(environment.profile()->httpUserAgent(), QString::fromLatin1(kBrowserUserAgent));
  // An off-the-record profile keeps its cookies in memory and writes none to disk.
  EXPECT_TRUE(environment.incognitoProfile()->isOffTheRecord());
  EXPECT_EQ(environment.incognitoProfile()->httpUserAgent(),
            QString::fromLatin1(kBrowserUserAgent));
}

TEST_F(WebxrWebView, BackForwardAndReloadActOnTheActivePage) {
  // Each load that succeeds is a visit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visits() == 1; }, 60000));
  open("/one");
  // Each page has to be recorded before the next is opened, so that "/", "/one" and "/two" become
  // separate steps for the back button.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visits() == 2; }, 60000));
  open("/two");
  ASSERT_TRUE(QTest::qWaitFor([&] { return visits() == 3; }, 60000));
  tap("backButton");
  ASSERT_TRUE(shows("/one")) << active().url.toStdString();
  EXPECT_EQ(state.addressText(), server.origin().toString() + "/one");
  tap("forwardButton");
  ASSERT_TRUE(shows("/two"));
  EXPECT_EQ(state.addressText(), server.origin().toString() + "/two");
  // "/two" has been requested already, so only a count above this one proves the reload.
  const auto before = server.requests("/two\t").size();
  tap("reloadButton");
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests("/two\t").size() > before; }, 60000));

  // The buttons act on the active tab's page only.
  state.addTab();
  ASSERT_TRUE(QTest::qWaitFor([&] { return active().hasView && shows("/"); }, 60000));
  state.selectTab("0");
  tap("backButton");
  ASSERT_TRUE(shows("/one"));
  // The second tab still shows "/": going back in tab 0 left it alone.
  EXPECT_EQ(state.tabList().tabs()[1].url, server.origin().toString() + "/");
}

// The browser with entries of the host's own in its side panel, shown open in every language.
class WebxrSidePanelTest : public WebxrWebView {
 protected:
  // Replaces the base SetUp instead of extending it. WebxrBrowser has to be the root of this
  // inline component, because show() sets the browser and environment properties on the root
  // object.
  void SetUp() override {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
      import QtQuick
      import QtQuick.Controls
      import TarnXR.WebXR
      WebxrBrowser {
          leadingDrawerEntries: [leading]
          drawerEntries: [further]
          drawerIcon: "qrc:/TarnXR/app/data/tray_icon.png"
          Component { id: leading; Label { objectName: "leadingEntry"; text: "Lead"; color: "white"; padding: 12 } }
          Component { id: further; Label { objectName: "furtherEntry"; text: "More"; color: "white"; padding: 12 } }
      })",
                      QUrl(QStringLiteral("qrc:/side_panel_test.qml")));
    show(component);
  }
  // Gives the item's upper edge in scene coordinates, which makes entries with different parents
  // comparable; a missing item is reported and gives -1.
  qreal top(const QString& name) {
    QQuickItem* found = item(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found ? found->mapToScene({0, 0}).y() : -1;
  }
};

TEST_F(WebxrSidePanelTest, HoldsTheHostsEntriesInTheirPlacesInEveryLanguage) {
  // Exactly one visit has to be in the history before the panel opens, since the subtitle is
  // compared with the text for "1" below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return state.historyEntries().size() == 1; }, 60000));
  state.onPassthroughChanged(true);
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    ASSERT_TRUE(localisation->preheat(QString::fromLatin1(code)));
    // Loading the texts does not by itself refresh existing QML bindings; retranslate() makes the
    // engine evaluate those that use translated strings again.
    engine.retranslate();
    auto* panel = root->findChild<QObject*>("sidePanel");
    ASSERT_TRUE(panel);
    QMetaObject::invokeMethod(panel, "open");
    // A position of 1.0 means fully open. Measuring earlier would catch the entries while the
    // panel is still sliding in.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel->property("position").toReal() == 1.0; }, 30000));
    EXPECT_TRUE(item("drawerIcon")->isVisible());
    // The names are listed from top to bottom as they should appear; each entry has to start
    // strictly below the one before it.
    const qreal order[] = {
        top("drawerHeader"),      top("leadingEntry"),          top("incognitoSwitch"),
        top("historyEntry"),      top("bindingsEntry"),         top("furtherEntry"),
        top("passthroughSwitch"), top("passthroughFovControl"), top("fovControl")};
    for (std::size_t i = 1; i < std::size(order); ++i)
      EXPECT_LT(order[i - 1], order[i]) << code << " entry " << i;
    // The subtitles made by the browser's state follow the language too.
    EXPECT_EQ(item("entrySubtitle", item("historyEntry"))->property("text").toString(),
              tarn::locale::text("webxrHistoryRecentPages", {"1"}))
        << code;
    // Texts wrap, whatever their length: the switches stay inside the window.
    for (const char* row : {"incognitoSwitch", "passthroughSwitch"}) {
      // Both rows contain an item called "settingSwitch", so the search is confined to the row in
      // question.
      QQuickItem* toggle = item("settingSwitch", item(row));
      ASSERT_TRUE(toggle);
      EXPECT_LE(toggle->mapToScene({toggle->width(), 0}).x(), window.width()) << code << row;
    }
    ASSERT_TRUE(window.grabWindow().save(
        QStringLiteral(TEST_OUTPUT_DIR "/webxr_side_panel_%1.png").arg(code)));
    // The panel closes completely before the next round, so that the next wait for 1.0 can't be
    // met by this opening.
    QMetaObject::invokeMethod(panel, "close");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel->property("position").toReal() == 0.0; }, 30000));
  }
  // The localisation is shared by the suite, so English is restored for the tests that compare
  // English texts.
  ASSERT_TRUE(localisation->preheat(QStringLiteral("en")));
}

}  // namespace
}  // namespace webxr
