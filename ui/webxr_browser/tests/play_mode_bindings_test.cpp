#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QProcess>

#include "test_texts.h"
#include "webxr_browser/play_mode_bindings.h"

namespace webxr {
namespace {

using B = WebxrPlayModeBindings;

class PlayModeBindings : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_language("en"); }

  static B read(const char* stored) {
    auto bindings = B::fromJsonString(stored);
    EXPECT_TRUE(bindings) << stored << ": " << bindings.error();
    return bindings.value_or(B{});
  }
};

TEST_F(PlayModeBindings, ListsAreReadOneByOne) {
  struct Case {
    const char* stored;
    B expected;
  };
  const Case cases[] = {
      {"{}", B{}},
      {R"({"triggerMouseButtons":[]})", B{}.copyWith(&B::triggerMouseButtons, {})},
      {R"({"squeezeMouseButtons":["1",1.0,7,0]})", B{}.copyWith(&B::squeezeMouseButtons, {1, 0})},
      {R"({"forwardKeys":["KeyW",5,"Digit1"]})", B{}.copyWith(&B::forwardKeys, {"KeyW", "Digit1"})},
      {R"({"forwardKeys":"KeyW","leftKeys":null,"rightKeys":{"a":1},"thumbrestKeys":[]})",
       B{}.copyWith(&B::thumbrestKeys, {})},
      {R"({"aButtonMouseButtons":[true,null,"x","2 ","-1",-1,"+1",2,1e0,[0],{"b":1}],"other":[1]})",
       B{}.copyWith(&B::aButtonMouseButtons, {1, 2})},
      {R"({"bButtonMouseButtons":[18446744073709551616,4294967296,"2"]})",
       B{}.copyWith(&B::bButtonMouseButtons, {2})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read(c.stored), c.expected) << c.stored;
}

TEST_F(PlayModeBindings, TextsThatHoldNoObjectAreErrors) {
  for (const char* stored : {"not json", "[]", "null", R"({"forwardKeys":[)"})
    EXPECT_FALSE(B::fromJsonString(stored)) << stored;
}

TEST_F(PlayModeBindings, StoredFormHasEveryListInOrderAndReadsBack) {
  const std::string defaults = B{}.toJsonString();
  EXPECT_EQ(
      defaults,
      R"({"forwardKeys":["KeyW","ArrowUp"],"backwardKeys":["KeyS","ArrowDown"],)"
      R"("leftKeys":["KeyA","ArrowLeft"],"rightKeys":["KeyD","ArrowRight"],)"
      R"("thumbstickModifierKeys":["ShiftLeft","ShiftRight"],)"
      R"("cameraModifierKeys":["ControlLeft","ControlRight"],)"
      R"("controllerRotationModifierKeys":["AltLeft","AltRight"],)"
      R"("controllerUpKeys":["KeyQ"],"controllerDownKeys":["KeyC"],"triggerKeys":["Space"],)"
      R"("aButtonKeys":["KeyX"],"bButtonKeys":["KeyZ"],"thumbstickPressKeys":["KeyT","Enter"],)"
      R"("thumbrestKeys":["KeyG","Tab"],"triggerMouseButtons":[0],"squeezeMouseButtons":[2],)"
      R"("aButtonMouseButtons":[],"bButtonMouseButtons":[],"thumbstickPressMouseButtons":[],)"
      R"("thumbrestMouseButtons":[]})");
  const B changed =
      B{}.copyWith(&B::leftKeys, {"KeyJ", "Unknown"}).copyWith(&B::thumbrestMouseButtons, {2, 0});
  EXPECT_EQ(read(changed.toJsonString().c_str()), changed);
}

QString golden_bridge_text() {
  QFile file(qEnvironmentVariable("GOLDEN_DIR") + "/default_bridge.json");
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return QString::fromUtf8(file.readAll()).trimmed();
}

TEST_F(PlayModeBindings, BridgePayloadOfTheDefaultsIsTheGoldenText) {
  EXPECT_EQ(QString::fromStdString(B{}.toBridgeJson()), golden_bridge_text());
}

// Python's json sees the members in the payload's order, the squeeze action without keys.
TEST_F(PlayModeBindings, PythonReadsTheBridgePayloadInOrder) {
  QProcess python;
  python.start("/usr/bin/python3", {qEnvironmentVariable("GOLDEN_DIR") + "/../bridge_members.py"});
  ASSERT_TRUE(python.waitForStarted());
  python.write(QByteArray::fromStdString(B{}.toBridgeJson()));
  python.closeWriteChannel();
  ASSERT_TRUE(python.waitForFinished(-1));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QString expected =
      "/playerRigMovement\n/playerRigMovement/forward\n/playerRigMovement/backward\n"
      "/playerRigMovement/left\n/playerRigMovement/right\n"
      "/thumbstickMovement\n/thumbstickMovement/up\n/thumbstickMovement/down\n"
      "/thumbstickMovement/left\n/thumbstickMovement/right\n/thumbstickMovement/modifier\n"
      "/controllerTransform\n/controllerTransform/position\n/controllerTransform/position/x\n"
      "/controllerTransform/position/y\n/controllerTransform/position/z\n"
      "/controllerRotation\n/controllerRotation/rotation\n/controllerRotation/rotation/x\n"
      "/controllerRotation/rotation/y\n/controllerRotation/modifier\n"
      "/controllerVerticalMovement\n/controllerVerticalMovement/up\n"
      "/controllerVerticalMovement/down\n"
      "/cameraMovement\n/cameraMovement/rotation\n/cameraMovement/rotation/x\n"
      "/cameraMovement/rotation/y\n/cameraMovement/modifier\n"
      "/buttons\n/buttons/trigger\n/buttons/trigger/keyboard\n/buttons/trigger/mouse\n"
      "/buttons/squeeze\n/buttons/squeeze/keyboard\n/buttons/squeeze/mouse\n"
      "/buttons/a-button\n/buttons/a-button/keyboard\n/buttons/a-button/mouse\n"
      "/buttons/b-button\n/buttons/b-button/keyboard\n/buttons/b-button/mouse\n"
      "/buttons/thumbstick\n/buttons/thumbstick/keyboard\n/buttons/thumbstick/mouse\n"
      "/buttons/thumbrest\n/buttons/thumbrest/keyboard\n/buttons/thumbrest/mouse\n"
      "squeeze [] [2]\ntrigger [0]\n";
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), expected);
}

TEST_F(PlayModeBindings, KeysAndButtonsHaveTheirDisplayTexts) {
  const std::pair<const char*, const char*> keys[] = {
      {"KeyQ", "Q"},        {"KeyW", "W"},           {"KeyAB", "KeyAB"},      {"Key", "Key"},
      {"Digit1", "Digit1"}, {"ShiftRight", "Shift"}, {"ControlLeft", "Ctrl"}, {"AltRight", "Alt"},
      {"Space", "Space"},   {"Tab", "Tab"},          {"Enter", "Enter"},      {"ArrowUp", "↑"},
      {"ArrowDown", "↓"},   {"ArrowLeft", "←"},      {"ArrowRight", "→"},     {"", ""},
  };
  for (const auto& [code, label] : keys)
    EXPECT_EQ(WebxrDomKey::label(code), QString::fromUtf8(label)) << code;
  const std::pair<int, const char*> buttons[] = {{0, "Left click"},
                                                 {1, "Middle click"},
                                                 {2, "Right click"},
                                                 {3, "Button 3"},
                                                 {-1, "Button -1"}};
  for (const auto& [button, label] : buttons) {
    EXPECT_EQ(WebxrMouseButton::label(button), QString(label)) << button;
    EXPECT_EQ(WebxrMouseButton::isSupported(button), button >= 0 && button <= 2) << button;
  }
  testing::use_language("de");
  EXPECT_EQ(WebxrDomKey::label("ControlRight"), QString("Strg"));
  EXPECT_EQ(WebxrMouseButton::label(7), QString("Taste 7"));
}

TEST_F(PlayModeBindings, MouseAxisHelpHasSevenTextsInOrder) {
  const QStringList texts = B::mouseAxisInstructions();
  ASSERT_EQ(texts.size(), 7);
  EXPECT_EQ(texts.front(),
            QString::fromUtf8("Move — Slide controller left/right and forward/back (X/Z)"));
  EXPECT_EQ(texts.toVector().size(), QSet<QString>(texts.begin(), texts.end()).size());
}

constexpr quint32 kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4,
                  kAltL = 0xffe9, kAltR = 0xffea, kLevel3 = 0xfe03;

TEST_F(PlayModeBindings, LogicalKeysGiveTheirDomCodes) {
  struct Case {
    int key;
    quint32 keysym;
    Qt::KeyboardModifiers modifiers;
    std::optional<QString> code;
  };
  const Case cases[] = {
      {Qt::Key_W, 'w', Qt::NoModifier, "KeyW"},
      {Qt::Key_W, 'W', Qt::ShiftModifier, "KeyW"},
      {Qt::Key_Z, 'z', Qt::NoModifier, "KeyZ"},
      {Qt::Key_C, 'c', Qt::NoModifier, "KeyC"},
      {Qt::Key_B, 'b', Qt::NoModifier, std::nullopt},
      {Qt::Key_1, '1', Qt::NoModifier, std::nullopt},
      {Qt::Key_F1, 0xffbe, Qt::NoModifier, std::nullopt},
      {Qt::Key_Escape, 0xff1b, Qt::NoModifier, std::nullopt},
      {Qt::Key_Shift, kShiftL, Qt::NoModifier, "ShiftLeft"},
      {Qt::Key_Shift, kShiftR, Qt::NoModifier, "ShiftRight"},
      {Qt::Key_Control, kControlL, Qt::NoModifier, "ControlLeft"},
      {Qt::Key_Control, kControlR, Qt::NoModifier, "ControlRight"},
      {Qt::Key_Alt, kAltL, Qt::NoModifier, "AltLeft"},
      {Qt::Key_Alt, kAltR, Qt::NoModifier, "AltRight"},
      {Qt::Key_AltGr, kLevel3, Qt::NoModifier, "AltRight"},
      {Qt::Key_Space, ' ', Qt::NoModifier, "Space"},
      {Qt::Key_Tab, 0xff09, Qt::NoModifier, "Tab"},
      {Qt::Key_Return, 0xff0d, Qt::NoModifier, "Enter"},
      {Qt::Key_Enter, 0xff8d, Qt::KeypadModifier, std::nullopt},
      {Qt::Key_Up, 0xff52, Qt::NoModifier, "ArrowUp"},
      {Qt::Key_Down, 0xff54, Qt::NoModifier, "ArrowDown"},
      {Qt::Key_Left, 0xff51, Qt::NoModifier, "ArrowLeft"},
      {Qt::Key_Right, 0xff53, Qt::NoModifier, "ArrowRight"},
  };
  for (const auto& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, 0, c.keysym, 0);
    EXPECT_EQ(WebxrDomKey::fromLogicalKey(event), c.code) << std::hex << c.key;
  }
}

}  // namespace
}  // namespace webxr
