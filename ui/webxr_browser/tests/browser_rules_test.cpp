/*
 * Checks the browser's rules from the outside: tabs, typed addresses, messages to and from the
 * page, permission answers, and the state object that joins them. The pure rules run as tables of
 * input and expected result, with the input printed on failure. The state tests build a memory
 * store, the storage over it and then the state, in that order, so that they are destroyed in
 * reverse. The language is set first wherever expected texts are English.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "memory_store.h"
#include "test_texts.h"
#include "webxr_browser/browser_addresses.h"
#include "webxr_browser/browser_state.h"
#include "webxr_browser/page_messages.h"
#include "webxr_browser/page_permissions.h"

namespace webxr {
namespace {

const QUrl kOrigin("https://search.example");

QStringList ids(const WebxrTabs& tabs) {
  QStringList out;
  for (const auto& tab : tabs.tabs())
    out.append(tab.id);
  return out;
}

// Each step acts on the tabs; after it: the identifiers, the active one, and whether the
// previously active tab was handed back (the side effects run).
TEST(WebxrTabs, OpenSelectAndCloseFollowTheRules) {
  testing::use_language("en");
  const QString home = homeAddress(kOrigin).toString();
  WebxrTabs tabs(home, "Home");
  enum class Op { Add, Select, Close };
  struct Step {
    Op op;
    const char* id;
    QStringList ids;
    const char* active;
    bool sideEffects;
  };
  // The steps build on each other, so their order matters. Identifiers are not reused: after "1"
  // is closed the next tab is "3". Selecting the active tab, or an unknown one, hands nothing
  // back, and neither does closing a tab in the background. Closing the active "3" moves to its
  // left neighbour "2"; closing "0", which has none, moves to the right.
  const Step steps[] = {
      {Op::Add, "", {"0", "1"}, "1", false},
      {Op::Add, "", {"0", "1", "2"}, "2", false},
      {Op::Close, "1", {"0", "2"}, "2", false},
      {Op::Add, "", {"0", "2", "3"}, "3", false},
      {Op::Select, "3", {"0", "2", "3"}, "3", false},
      {Op::Select, "9", {"0", "2", "3"}, "3", false},
      {Op::Close, "3", {"0", "2"}, "2", true},
      {Op::Select, "0", {"0", "2"}, "0", true},
      {Op::Close, "0", {"2"}, "2", true},
      {Op::Close, "7", {"2"}, "2", false},
  };
  for (const auto& step : steps) {
    bool side_effects = false;
    switch (step.op) {
      case Op::Add:
        tabs.add(home);
        break;
      case Op::Select:
        side_effects = tabs.select(step.id).has_value();
        break;
      case Op::Close:
        side_effects = tabs.close(step.id, home, "Home").closed.has_value();
        break;
    }
    EXPECT_EQ(ids(tabs), step.ids) << step.id;
    EXPECT_EQ(tabs.activeTabId(), QString(step.active)) << step.id;
    EXPECT_EQ(side_effects, step.sideEffects) << step.id;
  }
  // The last tab can't go away: closing it resets address, title and progress but keeps its
  // identifier. The pointer is read again after the close, so the reset has to happen in place.
  auto* only = tabs.find("2");
  only->url = "https://other.example/page";
  only->title = "Other";
  only->progress = 0.5;
  EXPECT_EQ(tabs.close("2", home, "Home").kind, WebxrTabClosing::Kind::Reset);
  EXPECT_EQ(ids(tabs), QStringList{"2"});
  EXPECT_EQ(only->url, home);
  EXPECT_EQ(only->title, QString("Home"));
  EXPECT_EQ(only->progress, 0);
}

TEST(WebxrTab, DisplayTitleFallsBackToHostThenAddress) {
  testing::use_language("en");
  struct Case {
    const char* url;
    const char* title;
    QString shown;
  };
  const QString long_address(300, QChar('a'));
  // The default title "New tab" counts as no title, so the host is shown instead; about:blank has
  // no host and shows the address itself.
  const Case cases[] = {
      {"https://a.example/x", "Page", "Page"},
      {"https://a.example/x", "New tab", "a.example"},
      {"https://a.example/x", "", "a.example"},
      {"about:blank", "", "about:blank"},
      {"", "", "New tab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((WebxrTab{.url = c.url, .title = c.title}.displayTitle()), c.shown) << c.url;
  }
  // An address without a host is cut to 28 characters plus an ellipsis, here from 300.
  EXPECT_EQ((WebxrTab{.url = long_address}.displayTitle()),
            long_address.left(28) + QStringLiteral("…"));
}

TEST(WebxrAddresses, TextWithoutSchemeIsSearchedEncoded) {
  struct Case {
    const char* typed;
    const char* loaded;
  };
  // Only text with a scheme is loaded as it stands, so even "example.com" becomes a search. The
  // characters &, + and # must be encoded, or they would split the query, read as a space or start
  // a fragment.
  const Case cases[] = {
      {"two words & more", "https://search.example/search?q=two%20words%20%26%20more"},
      {"a+b #c", "https://search.example/search?q=a%2Bb%20%23c"},
      {"example", "https://search.example/search?q=example"},
      {"example.com", "https://search.example/search?q=example.com"},
      {"https://www.example.org/a?b=c", "https://www.example.org/a?b=c"},
      {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080/x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addressForInput(kOrigin, c.typed).toString(QUrl::FullyEncoded), QString(c.loaded))
        << c.typed;
  }
  EXPECT_EQ(homeAddress(kOrigin).toString(), QString("https://search.example/"));
}

TEST(WebxrPageMessages, SettingsAreSentClamped) {
  // Both angles lie outside their ranges on purpose: 150 is sent as 120 and 20 as 45, while the
  // settings object itself keeps the raw values.
  const auto settings = WebxrSessionSettings{}
                            .copyWith(&WebxrSessionSettings::fov, 150.0)
                            .copyWith(&WebxrSessionSettings::passthroughFov, 20.0);
  EXPECT_EQ(page_message::fov(settings), R"({"type":"fov","degrees":120.0})");
  EXPECT_EQ(page_message::stereo(settings), R"({"type":"stereo","enabled":false})");
  EXPECT_EQ(page_message::passthrough(settings),
            R"({"type":"passthrough","enabled":false,"fov":45.0})");
  // The && guard makes the script do nothing in a page where the bridge isn't defined.
  EXPECT_EQ(page_message::bridgeCall(R"({"type":"x"})"),
            QString(R"(window.__tarnBridge&&__tarnBridge.receive({"type":"x"}))"));
}

TEST(WebxrPageReports, OnlyKnownReportsUnderTheSizeLimitAreTaken) {
  struct Case {
    QString text;
    std::optional<PageReport> report;
  };
  const QString padding(kMaxPageReportBytes, QChar(' '));
  // A report needs "type" first, a known name and, where it carries a value, a boolean;
  // {"value":true,"type":"usesGlasses"} is refused for its order alone. The 40000 characters of
  // U+00E9 take two bytes each in UTF-8, so that text is twice as long in bytes as in characters.
  // The last case pads the 16 bytes of {"type":"ready"} to exactly the limit, which is still
  // accepted.
  const Case cases[] = {
      {R"({"type":"ready"})", PageReport{PageReportType::Ready}},
      {R"({"type":"xrSessionActive","value":true})",
       PageReport{PageReportType::XrSessionActive, true}},
      {R"({"type":"playModeLocked","value":false})",
       PageReport{PageReportType::PlayModeLocked, false}},
      {R"({"type":"usesGlasses","value":"yes"})", std::nullopt},
      {R"({"value":true,"type":"usesGlasses"})", std::nullopt},
      {R"({"type":"launchMissiles"})", std::nullopt},
      {R"({"type":7})", std::nullopt},
      {"not json", std::nullopt},
      {R"(["ready"])", std::nullopt},
      {R"({"type":"ready"} trailing)", std::nullopt},
      {R"({"type":"ready"})" + padding, std::nullopt},
      {R"({"type":"ready","pad":")" + QString(40000, QChar(0xE9)) + R"("})", std::nullopt},
      {padding.left(kMaxPageReportBytes - 16) + R"({"type":"ready"})",
       PageReport{PageReportType::Ready}},
  };
  for (const auto& c : cases) {
    const auto read = readPageReport(c.text);
    // Stops the test on a mismatch, because the lines below read c.report and it must hold a value
    // by then.
    ASSERT_EQ(read.has_value(), c.report.has_value()) << c.text.left(60).toStdString();
    if (read) {
      EXPECT_EQ(read->type, c.report->type);
      EXPECT_EQ(read->value, c.report->value);
    }
  }
}

TEST(WebxrPagePermissions, OnlyTheCameraWithPassthroughIsAsked) {
  using enum PagePermission;
  // Passthrough is what makes the camera worth asking for; a request that adds the microphone is
  // refused even then.
  EXPECT_EQ(answerFor(Camera, true), PermissionAnswer::AskCamera);
  for (auto asked : {Camera, Microphone, CameraAndMicrophone, Other}) {
    EXPECT_EQ(answerFor(asked, false), PermissionAnswer::Refuse);
  }
  for (auto asked : {Microphone, CameraAndMicrophone, Other}) {
    EXPECT_EQ(answerFor(asked, true), PermissionAnswer::Refuse);
  }
}

// Without a page in the active tab every message is dropped and its sender goes on at once.
TEST(WebxrBrowserState, MessagesWithoutAPageAreDropped) {
  testing::use_language("en");
  testing::MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage(store);
  WebxrBrowserState state(storage, {});
  int delivered = 0;
  QObject::connect(&state, &WebxrBrowserState::deliveryRequested, [&] { ++delivered; });
  bool done = false;
  // The callback has to run inside the call, since done is checked without waiting.
  state.sendToBridge(page_message::orientation(true), [&] { done = true; });
  EXPECT_TRUE(done);
  state.onFovChanged(150);
  EXPECT_EQ(delivered, 0);
  // The new angle is kept although no page got it, and unclamped: 150 rather than 120.
  EXPECT_EQ(state.session_settings().fov, 150);
}

TEST(WebxrBrowserState, NewBindingsAreStoredAndIncognitoSwitchesShowANotice) {
  testing::use_language("en");
  testing::MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage(store);
  WebxrBrowserState state(storage, {});
  const auto bindings =
      WebxrPlayModeBindings{}.copyWith(&WebxrPlayModeBindings::forwardKeys, {"KeyI"});
  state.setBindings(QVariant::fromValue(bindings));
  // The new bindings can be read back at once, with no wait for the write to finish.
  EXPECT_EQ(storage.getPlayModeBindings(), bindings);
  EXPECT_EQ(state.historySubtitle(), QString("No pages yet"));
  state.setIncognito(true);
  EXPECT_TRUE(store.incognito);
  EXPECT_EQ(state.notice(), QString("Incognito mode enabled"));
  EXPECT_EQ(state.historySubtitle(), QString("Not saved in incognito"));
  // The notice goes away by itself, so the test runs the event loop until it is empty.
  EXPECT_TRUE(QTest::qWaitFor([&] { return state.notice().isEmpty(); }));
}

// A tab that becomes active gets its page's context menu back; adding a tab changes nothing,
// and a tab without a view takes no setting.
TEST(WebxrBrowserState, TheActiveTabsContextMenuComesBackWhenTheTabChanges) {
  testing::use_language("en");
  testing::MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage(store);
  WebxrBrowserState state(storage, {});
  // A new state already has the tab "0", but settings reach it only once its view exists.
  state.viewCreated("0");
  state.applyWebViewPointerSettings(true);
  EXPECT_TRUE(state.contextMenuDisabled("0"));
  state.addTab();
  // Tab "1" is active now but has no view yet, so this call must leave it unchanged.
  state.applyWebViewPointerSettings(true);
  EXPECT_FALSE(state.contextMenuDisabled("1"));
  state.viewCreated("1");
  state.applyWebViewPointerSettings(true);
  EXPECT_TRUE(state.contextMenuDisabled("0"));
  EXPECT_TRUE(state.contextMenuDisabled("1"));
  // Only the tab that becomes active is restored: "0" gets its menu back while "1", now in the
  // background, stays disabled. Closing "0" then activates "1" and restores that one too.
  state.selectTab("0");
  EXPECT_FALSE(state.contextMenuDisabled("0"));
  EXPECT_TRUE(state.contextMenuDisabled("1"));
  state.closeTab("0");
  EXPECT_EQ(state.activeTabId(), QString("1"));
  EXPECT_FALSE(state.contextMenuDisabled("1"));
}

}  // namespace
}  // namespace webxr
