// Play mode's lock and unlock sequences, its retry on injected timers, the controller's events,
// the user-activation rule and Escape, with the page's messages read from the deliveries.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "memory_store.h"
#include "test_texts.h"
#include "webxr_browser/browser_state.h"
#include "webxr_browser_testing/manual_timers.h"

namespace webxr {
namespace {

using std::chrono::milliseconds;

struct CountedSession : WebxrPointerLockSession {
  explicit CountedSession(int& live) : live_(live) { ++live_; }
  ~CountedSession() override { --live_; }
  int& live_;
};

class PlayMode : public ::testing::Test {
 protected:
  PlayMode() {
    state.setTimerSource(timers);
    state.viewCreated(state.activeTabId());
    state.setPointerLock([this](QPoint, std::function<void(double, double)> moved) {
      this->moved = std::move(moved);
      return std::make_unique<CountedSession>(sessions);
    });
    state.setControllerCallbacks(
        {.enabled = true,
         .subscribe = [this](std::function<void(const WebxrControllerInputEvent&)> events) {
           ++subscribed;
           controller = std::move(events);
           return std::function<void()>([this] { --subscribed; });
         }});
    QObject::connect(&state, &WebxrBrowserState::deliveryRequested,
                     [this](const QString&, const QString& script, int ticket) {
                       QString json = script;
                       json.remove(0, json.indexOf("receive(") + 8).chop(1);
                       sent.push_back(QJsonDocument::fromJson(json.toUtf8()).object());
                       state.delivered(ticket);
                     });
  }
  // Each message's "type", with "lock" or "active" when it has one.
  QStringList types() const {
    QStringList out;
    for (const auto& message : sent) {
      QString text = message["type"].toString();
      for (const char* flag : {"lock", "active"}) {
        if (message.contains(flag)) text += message[flag].toBool() ? " true" : " false";
      }
      out.append(text);
    }
    return out;
  }

  testing::EnglishTexts texts;
  testing::ManualTimers timers;
  testing::MemoryStore store;
  SharedPreferencesWebxrBrowserStorage storage{store};
  WebxrBrowserState state{storage, {}};
  std::vector<QJsonObject> sent;
  std::function<void(double, double)> moved;
  std::function<void(const WebxrControllerInputEvent&)> controller;
  int sessions = 0;
  int subscribed = 0;
};

const QStringList kLock{"inputreset",    "keybindings",   "pointerlock true",
                        "playmode true", "playmode true", "playmodequery"};

TEST_F(PlayMode, LockingSendsItsStepsInOrderAndHoldsTheMouse) {
  state.setPlayModeLocked(true);
  EXPECT_EQ(types(), kLock);
  EXPECT_TRUE(state.playModeLocked());
  EXPECT_EQ(sessions, 1);
  EXPECT_EQ(subscribed, 1);
  EXPECT_TRUE(state.contextMenuDisabled("0"));

  // The page says it is locked: no retry.
  state.pageReported("0", R"({"type":"playModeLocked","value":true})");
  timers.advance(milliseconds(1000));
  EXPECT_EQ(types().size(), kLock.size());

  sent.clear();
  state.setPlayModeLocked(false);
  EXPECT_EQ(types(), (QStringList{"inputreset", "playmode false", "pointerlock false"}));
  EXPECT_FALSE(state.playModeLocked());
  EXPECT_EQ(sessions, 0);
  EXPECT_EQ(subscribed, 0);
  EXPECT_FALSE(state.contextMenuDisabled("0"));
}

TEST_F(PlayMode, APageThatStaysUnlockedIsAskedOnceMore) {
  state.setPlayModeLocked(true);
  timers.advance(milliseconds(249));
  EXPECT_EQ(types().size(), kLock.size());
  timers.advance(milliseconds(1));
  EXPECT_EQ(types(), kLock + kLock);
  timers.advance(milliseconds(1000));
  EXPECT_EQ(types().size(), 2 * kLock.size());
  // Locking twice keeps the one session.
  EXPECT_EQ(sessions, 1);
  EXPECT_EQ(subscribed, 1);
}

TEST_F(PlayMode, TheControllerAndThePointerReachThePage) {
  state.setPlayModeLocked(true);
  sent.clear();
  controller(WebxrControllerButtonEvent{2, true});
  controller(WebxrControllerWheelEvent{-100});
  moved(20, 0);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], QJsonObject({{"type", "controllerbutton"}, {"button", 2}, {"pressed", true}}));
  EXPECT_EQ(sent[1], QJsonObject({{"type", "controllerwheel"}, {"deltaY", -100}}));
  EXPECT_EQ(sent[2], QJsonObject({{"type", "pointermove"}, {"dx", 20}, {"dy", 0}}));
}

TEST_F(PlayMode, APageRequestWithoutAPressOrKeyIsRefused) {
  state.pageReported("0", R"({"type":"playModeRequest","value":true})");
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(state.playModeLocked());
  state.pageReported("0", R"({"type":"xrSessionActive","value":true})");
  EXPECT_FALSE(state.immersiveActive());
}

TEST_F(PlayMode, EscapeUnlocksAndOnlyWhenSomethingHoldsIt) {
  QQuickWindow window;
  QQuickItem view;
  view.setParentItem(window.contentItem());
  state.registerView("0", &view);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &escape);
  EXPECT_TRUE(sent.empty());

  state.setPlayModeLocked(true);
  sent.clear();
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &again);
  EXPECT_EQ(types(),
            (QStringList{"inputreset", "playmode false", "pointerlock false", "exitimmersive"}));
  EXPECT_FALSE(state.playModeLocked());
  EXPECT_EQ(sessions, 0);
}

// Another tab shown: the running session and the mouse capture stop, without the page's unlock
// messages, and the shown tab's own play-mode state is taken over.
TEST_F(PlayMode, ChangingTheTabEndsThePointerLockSession) {
  state.setPlayModeLocked(true);
  ASSERT_TRUE(state.pointerLockRunning());
  // A new tab takes its own page state over but runs no side effects.
  state.addTab();
  state.viewCreated("1");
  EXPECT_FALSE(state.playModeLocked());
  EXPECT_TRUE(state.pointerLockRunning());
  state.selectTab("0");
  state.setPlayModeLocked(true);
  sent.clear();
  state.selectTab("1");
  EXPECT_FALSE(state.pointerLockRunning());
  EXPECT_EQ(sessions, 0);
  EXPECT_EQ(subscribed, 0);
  EXPECT_FALSE(state.playModeLocked());
  EXPECT_TRUE(sent.empty()) << types().join(' ').toStdString();

  // Back on the tab whose page says it is locked: the flag, but no new session.
  state.pageReported("0", R"({"type":"playModeLocked","value":true})");
  state.selectTab("0");
  EXPECT_TRUE(state.playModeLocked());
  EXPECT_FALSE(state.pointerLockRunning());
  EXPECT_EQ(sessions, 0);
  EXPECT_FALSE(state.contextMenuDisabled("0"));
}

// Counts the Escape presses that reach the window past the application's filters.
struct EscapeCounter : QObject {
  int seen = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      ++seen;
    return false;
  }
};

// The key handler is there from the browser's start (an immersive page's Escape is taken) and
// gone at its end (the same Escape reaches the window).
TEST_F(PlayMode, TheKeyHandlerTakesEscapeFromTheStartUntilTheEnd) {
  QQuickWindow window;
  window.setGeometry(0, 0, 200, 200);
  QQuickItem view;
  view.setSize({200, 200});
  view.setParentItem(window.contentItem());
  state.registerView("0", &view);
  EscapeCounter escapes;
  window.installEventFilter(&escapes);
  window.show();
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto present = [&] {
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(100, 100));
    state.pageReported("0", R"({"type":"xrSessionActive","value":true})");
  };

  present();
  ASSERT_TRUE(state.immersiveActive());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(escapes.seen, 0);
  EXPECT_FALSE(state.immersiveActive());

  present();
  ASSERT_TRUE(state.immersiveActive());
  state.end();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(escapes.seen, 1);
  EXPECT_TRUE(state.immersiveActive());
  WebxrImmersivePresentationHost::instance().exitPresentation(&window);
}

TEST_F(PlayMode, TheEndLetsTheMouseGo) {
  state.setPlayModeLocked(true);
  state.end();
  EXPECT_EQ(sessions, 0);
  EXPECT_EQ(subscribed, 0);
  EXPECT_FALSE(state.playModeLocked());
}

}  // namespace
}  // namespace webxr
