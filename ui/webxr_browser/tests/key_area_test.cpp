#include <gtest/gtest.h>

#include <QKeyEvent>

#include "test_texts.h"
#include "webxr_browser/key_area.h"
#include "webxr_browser/qml_kit.h"

namespace webxr {
namespace {

QKeyEvent press(int key, bool repeat = false, quint32 keysym = 0) {
  return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, 0, keysym, 0, QString(), repeat);
}

// Each step: the event, whether it is taken, the list and the error line after it.
TEST(WebxrKeyArea, KeysAreAddedOrRefusedWithTheirReason) {
  testing::use_language("en");
  WebxrKeyArea area;
  area.begin({"KeyF"}, 3);
  EXPECT_TRUE(area.onKey(press(Qt::Key_F1)));
  area.begin({"KeyW"}, 3);
  EXPECT_EQ(area.errorText(), QString());
  struct Step {
    QKeyEvent event;
    bool taken;
    QStringList keys;
    const char* error;
  };
  const Step steps[] = {
      {press(Qt::Key_W), true, {"KeyW"}, "Already assigned"},
      {press(Qt::Key_F1), true, {"KeyW"}, "Unsupported key"},
      {press(Qt::Key_Enter), true, {"KeyW"}, "Unsupported key"},
      {press(Qt::Key_A), true, {"KeyW", "KeyA"}, ""},
      {press(Qt::Key_S, true), false, {"KeyW", "KeyA"}, ""},
      {QKeyEvent(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier), false, {"KeyW", "KeyA"}, ""},
      {press(Qt::Key_Escape), true, {"KeyW", "KeyA"}, ""},
      {press(Qt::Key_Shift, false, 0xffe2), true, {"KeyW", "KeyA", "ShiftRight"}, ""},
      {press(Qt::Key_Return), true, {"KeyW", "KeyA", "ShiftRight"}, "Max 3 keys"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(area.onKey(step.event), step.taken) << step.event.key();
    EXPECT_EQ(area.keys(), step.keys) << step.event.key();
    EXPECT_EQ(area.errorText(), QString(step.error)) << step.event.key();
  }
  EXPECT_FALSE(area.canAdd());
  area.removeKey(0);
  EXPECT_TRUE(area.canAdd());
  EXPECT_EQ(area.errorText(), QString("Max 3 keys"));
  EXPECT_EQ(area.keys(), (QStringList{"KeyA", "ShiftRight"}));
}

TEST(WebxrBindingsDraft, ListsAreReplacedOneAtATimeAndResetToTheDefaults) {
  testing::use_language("en");
  WebxrBindingsDraft draft;
  draft.setKeys("forwardKeys", {"KeyE"});
  draft.setButtons("squeezeMouseButtons", {0, 1});
  draft.setKeys("noSuchList", {"KeyR"});
  const auto edited = draft.bindings().value<WebxrPlayModeBindings>();
  EXPECT_EQ(edited, WebxrPlayModeBindings{}
                        .copyWith(&WebxrPlayModeBindings::forwardKeys, {"KeyE"})
                        .copyWith(&WebxrPlayModeBindings::squeezeMouseButtons, {0, 1}));
  WebxrKit kit;
  EXPECT_EQ(kit.keyLabels(draft.bindings(), "thumbstickModifierKeys"), QString("Shift, Shift"));
  EXPECT_EQ(kit.keyLabels(draft.bindings(), "forwardKeys"), QString("E"));
  EXPECT_EQ(kit.buttonLabels(draft.bindings(), "aButtonMouseButtons"), QString("—"));
  EXPECT_EQ(kit.buttonLabels(draft.bindings(), "squeezeMouseButtons"),
            QString("Left click, Middle click"));
  draft.setKeys("forwardKeys", {"KeyW", "Digit1"});
  EXPECT_EQ(kit.keyLabels(draft.bindings(), "forwardKeys"), QString("W, Digit1"));
  draft.resetDefaults();
  EXPECT_EQ(draft.bindings().value<WebxrPlayModeBindings>(), WebxrPlayModeBindings{});
}

}  // namespace
}  // namespace webxr
