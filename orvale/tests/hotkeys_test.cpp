// Global hotkeys through the capture channel: the hook keys' key codes and what the callback
// sends, the matching of combinations and mouse shortcuts each frame, the actions, and the
// labels of the menu's rows.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/ui_state.h"
#include "engine_window/ui.h"
#include "glasses_fixture.h"
#include "plugins/hotkeys/binding_labels.h"
#include "plugins/hotkeys/captured_input.h"
#include "plugins/hotkeys/hotkey_plugin.h"

namespace orvale::plugins::hotkeys {
namespace {

using common_kvo::HotKeyAction;
using input_hooks::NamedKey;
using input_keys::HookMouseButton;
using input_keys::KeyboardKey;
using input_keys::KeyCode;
using State = CapturedInput::State;
using Raw = input_hooks::RawKey::Kind;

// Each case captures stdout on its own, so the returned code and the printed reason are both
// compared. The empty text in the cases that have a code also checks that a successful conversion
// prints nothing.
TEST(KeyCodeFromHookKey, GivesTheEngineKeyCodeOrPrintsWhyNot) {
  struct Case {
    input_hooks::HookKey key;
    std::optional<KeyboardKey> code;
    // The exact text expected on stdout, newline included; empty where a key code is found.
    std::string printed;
  };
  for (const Case& c : {
           // Most rows are keys whose names differ on the two sides, such as Alt to AltLeft or
           // Hanji to Lang2, where a mapping by name alone would miss. The last four have no key
           // code: two named keys, an unknown one and a raw one, each printed in its own form.
           Case{NamedKey::Alt, KeyCode::AltLeft, ""},
           Case{NamedKey::AltGr, KeyCode::AltRight, ""},
           Case{NamedKey::KpReturn, KeyCode::NumpadEnter, ""},
           Case{NamedKey::Return, KeyCode::Enter, ""},
           Case{NamedKey::MetaLeft, KeyCode::SuperLeft, ""},
           Case{NamedKey::Num0, KeyCode::Digit0, ""},
           Case{NamedKey::Kp7, KeyCode::Numpad7, ""},
           Case{NamedKey::KeyE, KeyCode::KeyE, ""},
           Case{NamedKey::F24, KeyCode::F24, ""},
           Case{NamedKey::Lang3, KeyCode::Lang3, ""},
           Case{NamedKey::Select, KeyCode::Select, ""},
           Case{NamedKey::Print, KeyCode::PrintScreen, ""},
           Case{NamedKey::Hanji, KeyCode::Lang2, ""},
           Case{NamedKey::Final, KeyCode::NonConvert, ""},
           Case{NamedKey::Clear, KeyCode::NumpadClear, ""},
           Case{NamedKey::Execute, std::nullopt, "Unknown key: Execute\n"},
           Case{NamedKey::Separator, std::nullopt, "Unknown key: Separator\n"},
           Case{input_hooks::UnknownKey{57}, std::nullopt, "Unknown key: 57\n"},
           Case{input_hooks::RawKey{Raw::LinuxXorgKeycode, 172}, std::nullopt,
                "Raw key: LinuxXorgKeycode(172)\n"},
       }) {
    ::testing::internal::CaptureStdout();
    // The call has to stand between the start and the end of the capture. The key's text goes into
    // the failure message, because the loop gives no other sign of which case failed.
    EXPECT_EQ(key_code_from_hook_key(c.key), c.code) << input_hooks::key_text(c.key);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
  }
}

// Walks the whole enum by casting each index, which relies on the NamedKey values running from 0
// to kNamedKeyCount - 1 without gaps. The capture just keeps the printed reasons out of the test
// output.
TEST(KeyCodeFromHookKey, EveryNamedKeyButTwoHasAKeyCode) {
  ::testing::internal::CaptureStdout();
  std::size_t without = 0;
  for (std::size_t k = 0; k < input_hooks::kNamedKeyCount; ++k) {
    const auto code = key_code_from_hook_key(static_cast<NamedKey>(k));
    if (!code)
      ++without;
    else
      EXPECT_NE(code->code(), KeyCode::Unidentified);
  }
  ::testing::internal::GetCapturedStdout();
  // The table in the test above already has Execute and Separator without a code, so a count of
  // two leaves no room for a third key.
  EXPECT_EQ(without, 2u) << "only Execute and Separator";
}

// Runs the hook callback over the events on a fresh channel and returns what arrived, in order.
// The channel is unbounded, so one thread can send everything before it reads anything. The text
// printed on the way goes to `printed` if the caller gave one.
std::vector<CapturedInput> sent_for(const std::vector<input_hooks::HookEventKind>& kinds,
                                    std::string* printed = nullptr) {
  auto [sender, receiver] = concurrency::make_unbounded_channel<CapturedInput>();
  ::testing::internal::CaptureStdout();
  for (const auto& kind : kinds)
    send_captured_input_event(input_hooks::HookEvent{.kind = kind}, sender);
  const std::string out = ::testing::internal::GetCapturedStdout();
  if (printed != nullptr) *printed = out;
  std::vector<CapturedInput> sent;
  // The sender is still alive here, so a receive that waits would hang after the last item;
  // try_recv ends the loop once the queue is empty.
  while (auto item = receiver.try_recv())
    sent.push_back(*item);
  return sent;
}

// Seven events go in and five come out in the same order: the pointer move and the wheel are
// dropped. A button known just by its number passes through with that number.
TEST(SendCapturedInputEvent, KeysAndButtonsGoOnMovesAndWheelDoNot) {
  EXPECT_EQ(sent_for({input_hooks::KeyDown{NamedKey::Alt}, input_hooks::KeyUp{NamedKey::Alt},
                      input_hooks::KeyDown{NamedKey::AltGr}, input_hooks::PointerMove{1, 2},
                      input_hooks::WheelScroll{0, -1},
                      input_hooks::ButtonDown{HookMouseButton::unknown(1)},
                      input_hooks::ButtonUp{HookMouseButton::Middle}}),
            (std::vector<CapturedInput>{{State::Pressed, KeyboardKey(KeyCode::AltLeft)},
                                        {State::Released, KeyboardKey(KeyCode::AltLeft)},
                                        {State::Pressed, KeyboardKey(KeyCode::AltRight)},
                                        {State::Pressed, HookMouseButton::unknown(1)},
                                        {State::Released, HookMouseButton::Middle}}));
}

// The first line comes from the key code conversion, the second from the callback that got no code
// back. A press and a release each print the pair, hence four lines for the first call.
TEST(SendCapturedInputEvent, AKeyWithoutKeyCodePrintsTwoLinesAndSendsNothing) {
  std::string printed;
  const input_hooks::HookKey play = input_hooks::RawKey{Raw::LinuxXorgKeycode, 172};
  EXPECT_TRUE(sent_for({input_hooks::KeyDown{play}, input_hooks::KeyUp{play}}, &printed).empty());
  EXPECT_EQ(printed,
            "Raw key: LinuxXorgKeycode(172)\nUnknown key: RawKey(LinuxXorgKeycode(172))\n"
            "Raw key: LinuxXorgKeycode(172)\nUnknown key: RawKey(LinuxXorgKeycode(172))\n");
  EXPECT_TRUE(sent_for({input_hooks::KeyDown{input_hooks::UnknownKey{57}}}, &printed).empty());
  EXPECT_EQ(printed, "Unknown key: 57\nUnknown key: Unknown(57)\n");
  // Both lines read the same here because a named key's text is its bare name, while raw and
  // unknown keys are written differently by the two steps.
  EXPECT_TRUE(sent_for({input_hooks::KeyDown{NamedKey::Execute}}, &printed).empty());
  EXPECT_EQ(printed, "Unknown key: Execute\nUnknown key: Execute\n");
}

// Moving the receiver into the inner scope destroys it before the send. There is nothing to
// compare: the test passes if the callback returns normally although nobody can receive.
TEST(SendCapturedInputEvent, AClosedChannelDropsTheInput) {
  auto [sender, receiver] = concurrency::make_unbounded_channel<CapturedInput>();
  { auto gone = std::move(receiver); }
  send_captured_input_event(input_hooks::HookEvent{.kind = input_hooks::KeyDown{NamedKey::KeyA}},
                            sender);
}

// Key labels keep the order and the duplicates of the list they are given, so KeyR listed twice is
// shown twice. An empty list becomes the prompt, and a key without a key code shows its native
// code instead.
TEST(BindingLabels, KeyCombinationsAndMouseButtons) {
  EXPECT_EQ(format_key_combination({}), "Press keys...");
  const std::vector<KeyboardKey> copy = {KeyCode::ControlLeft, KeyCode::KeyC};
  EXPECT_EQ(format_key_combination(copy), "ControlLeft + KeyC");
  const std::vector<KeyboardKey> twice = {KeyCode::ShiftLeft, KeyCode::KeyR, KeyCode::KeyR};
  EXPECT_EQ(format_key_combination(twice), "ShiftLeft + KeyR + KeyR");
  const std::vector<KeyboardKey> unnamed = {
      KeyboardKey::unidentified(input_keys::NativeKeyCode::xkb(172))};
  EXPECT_EQ(format_key_combination(unnamed), "Unidentified(Xkb(172))");
  EXPECT_EQ(mouse_button_label(std::nullopt), "Not set");
  EXPECT_EQ(mouse_button_label(HookMouseButton::Left), "Left Mouse Button");
  EXPECT_EQ(mouse_button_label(HookMouseButton::Right), "Right Mouse Button");
  EXPECT_EQ(mouse_button_label(HookMouseButton::Middle), "Middle Mouse Button");
  EXPECT_EQ(mouse_button_label(HookMouseButton::unknown(1)), "Mouse Button: 1");
}

// Unlike format_key_combination, which turns an empty list into a prompt, key_combination_text
// gives an empty string. bound_key_text goes one step further and gives no value at all.
TEST(BindingLabels, AnEmptyOrMissingBindingHasNoText) {
  using persistent_resources::InputControllerAction;
  EXPECT_EQ(key_combination_text({}), "");
  persistent_resources::KeyBindings bindings = persistent_resources::default_key_bindings();
  EXPECT_EQ(bound_key_text(bindings, InputControllerAction::ToggleMenu), "ControlLeft + KeyM");
  // Covers both ways of being unbound: Recenter keeps an entry with no keys, while Run loses its
  // entry.
  bindings[InputControllerAction::Recenter].clear();
  bindings.erase(InputControllerAction::Run);
  EXPECT_EQ(bound_key_text(bindings, InputControllerAction::Recenter), std::nullopt);
  EXPECT_EQ(bound_key_text(bindings, InputControllerAction::Run), std::nullopt);
}

// Collects the actions over any number of frames until a test takes them with fired().
struct Fired {
  std::vector<HotKeyAction> actions;
};

// Stands in for a consumer of the hotkey events: it copies their actions into Fired in the order
// they were written, which lets a test check order and repeats as well as presence.
void note_fired(engine::MessageReader<data::HotKeyEvent> events, engine::ResMut<Fired> fired) {
  for (const data::HotKeyEvent& event : events.read())
    fired->actions.push_back(event.action);
}

// The plugin over the glasses scene without a display: its listener says so once; the test feeds
// the capture channel itself.
class Hotkeys : public testing::GlassesScene {
 protected:
  using Table = persistent_resources::Persistent<persistent_resources::GlobalHotKeys>;

  // The member no_display is initialised before this body, so DISPLAY is already unset when the
  // plugin is added and started. The order below matters: the real listener has to be finished
  // before its channel is swapped for the test's own.
  Hotkeys() {
    app.add_plugins(HotkeyPlugin{});
    app.init_resource<Fired>().add_systems(engine::PostUpdate, engine::fn<note_fired>);
    // The listener's message may appear during this frame or while its thread is being stopped, so
    // the output of both is joined in first_output.
    first_output = step();
    // The listener's failure is printed by its thread: joined here, it lands in no later frame.
    ::testing::internal::CaptureStdout();
    app.world().resource_mut<InputHookThread>().listener.stop();
    first_output += ::testing::internal::GetCapturedStdout();
    auto [sender, receiver] = concurrency::make_unbounded_channel<CapturedInput>();
    // Replacing the receiver cuts the manager off from the listener's channel; from here on it
    // reads what the test sends through `input`.
    app.world().resource_mut<HotkeysManager>().receiver = std::move(receiver);
    input = std::move(sender);
  }

  // Sends one press, runs a frame and returns what that frame printed. Keys stay held until the
  // test releases them, so a test has to pair its own presses and releases.
  std::string press(KeyCode key) { return send({State::Pressed, KeyboardKey(key)}); }
  std::string release(KeyCode key) { return send({State::Released, KeyboardKey(key)}); }
  std::string click(HookMouseButton button) {
    // No frame runs between press and release, so both are handled in one step. A shortcut
    // therefore has to fire on the press itself, even though the button is up again by the end of
    // the frame.
    send({State::Pressed, button}, false);
    return send({State::Released, button});
  }
  // With `run` false the item just waits in the channel for the next step, and the returned text
  // is empty.
  std::string send(CapturedInput item, bool run = true) {
    EXPECT_TRUE(input->send(item).has_value());
    return run ? step() : std::string();
  }
  // Takes the list and leaves an empty one behind, so each check sees what fired since the
  // previous call.
  std::vector<HotKeyAction> fired() { return std::exchange(seen_fired().actions, {}); }
  Fired& seen_fired() { return app.world().resource_mut<Fired>(); }
  // Replaces the keys of one action and leaves the other actions at their defaults.
  void bind(HotKeyAction action, std::vector<KeyboardKey> keys) {
    app.world().resource_mut<Table>().get_mut().hotkeys[action] = std::move(keys);
  }
  // Sets whether the UI claims the keyboard, the condition under which hotkeys must not fire.
  void block(bool blocked) {
    app.world().insert_resource(engine_window::UiInputCapture{.wants_keyboard_input = blocked});
  }

  platform::testing::ScopedEnv no_display{"DISPLAY", std::nullopt};
  std::string first_output;
  // Empty until the constructor has made the channel, after which send() dereferences it without a
  // check.
  std::optional<concurrency::Sender<CapturedInput>> input;
};

TEST_F(Hotkeys, WithoutADisplayTheListenerSaysSoOnceAndFramesGoOn) {
  // With an exit request pending, the step below covers the exit frame too, so a second message
  // printed on the way out would be found.
  app.world().resource_mut<engine::Messages<engine::AppExit>>().write(engine::AppExit::success());
  const std::string later = step();
  const std::string printed = first_output + later;
  const std::size_t line = printed.find("Error in listening ");
  // Cuts out the one line from the message's start through its newline, which is why 1 is added,
  // since other output may surround it. The search below starts one character later so that it
  // cannot find the same message again.
  EXPECT_EQ(printed.substr(line, printed.find('\n', line) - line + 1),
            "Error in listening KeyHookError(1)\n");
  EXPECT_EQ(printed.find("Error in listening ", line + 1), std::string::npos) << printed;
  press(KeyCode::KeyA);
  EXPECT_TRUE(fired().empty());
}

// Follows one set of held keys through the whole test. The action fires at a press that makes the
// held keys equal to the bound ones, so repeats, extra keys and releases all have to leave it
// silent.
TEST_F(Hotkeys, ACombinationFiresAtThePressThatCompletesItWithNothingElseHeld) {
  bind(HotKeyAction::BackToOrvale, {KeyCode::KeyA, KeyCode::KeyB});
  press(KeyCode::KeyA);
  EXPECT_TRUE(fired().empty());
  // Position 0 means the frame's output starts with this line; more may follow it, as the action
  // prints further text of its own.
  EXPECT_EQ(press(KeyCode::KeyB).find("Hotkey: Back to Orvale\n"), 0u);
  EXPECT_EQ(fired(), std::vector{HotKeyAction::BackToOrvale});
  press(KeyCode::KeyB);
  EXPECT_TRUE(fired().empty()) << "a repeat of a held key";
  release(KeyCode::KeyB);
  press(KeyCode::KeyB);
  EXPECT_EQ(fired(), std::vector{HotKeyAction::BackToOrvale}) << "B again while A is held";
  press(KeyCode::KeyC);
  EXPECT_TRUE(fired().empty()) << "A, B, then C";
  // C stays down, so the next two presses give C, A and B held, one key more than the binding.
  release(KeyCode::KeyA);
  release(KeyCode::KeyB);
  press(KeyCode::KeyA);
  press(KeyCode::KeyB);
  EXPECT_TRUE(fired().empty()) << "C was pressed first and is still held";
  // Releasing C leaves exactly A and B held, but a release must not fire. The final check expects
  // a single action, so it would also catch one fired here.
  release(KeyCode::KeyC);
  release(KeyCode::KeyB);
  press(KeyCode::KeyB);
  EXPECT_EQ(fired(), std::vector{HotKeyAction::BackToOrvale});
}

// The second binding lists the same keys in reverse, which shows that the order within a binding
// does not matter. Both actions fire on the one press, BackToOrvale first.
TEST_F(Hotkeys, TwoActionsOnOneCombinationBothFire) {
  bind(HotKeyAction::BackToOrvale, {KeyCode::ControlLeft, KeyCode::KeyR});
  bind(HotKeyAction::Recenter, {KeyCode::KeyR, KeyCode::ControlLeft});
  press(KeyCode::ControlLeft);
  const std::string printed = press(KeyCode::KeyR);
  EXPECT_EQ(fired(), (std::vector{HotKeyAction::BackToOrvale, HotKeyAction::Recenter}));
  EXPECT_NE(printed.find("Hotkey: Recenter\n"), std::string::npos);
}

// Three clicks must give three actions, so a shortcut is ready again after each release. Nothing
// is bound first: the middle button comes from the default table.
TEST_F(Hotkeys, TheMiddleButtonFiresAtEveryPressByDefault) {
  for (int k = 0; k < 3; ++k)
    click(HookMouseButton::Middle);
  EXPECT_EQ(fired(), std::vector<HotKeyAction>(3, HotKeyAction::BackToOrvale));
  click(HookMouseButton::Left);
  click(HookMouseButton::unknown(1));
  EXPECT_TRUE(fired().empty());
  // Numbered buttons are told apart by their number: with 1 bound, a click of button 2 stays
  // silent.
  app.world().resource_mut<Table>().get_mut().mouse_shortcuts[HotKeyAction::Recenter] =
      HookMouseButton::unknown(1);
  click(HookMouseButton::unknown(2));
  click(HookMouseButton::unknown(1));
  EXPECT_EQ(fired(), std::vector{HotKeyAction::Recenter});
}

TEST_F(Hotkeys, TheDefaultCombinationIsSuperAndE) {
  press(KeyCode::SuperLeft);
  press(KeyCode::KeyE);
  EXPECT_EQ(fired(), std::vector{HotKeyAction::BackToOrvale});
}

// The held keys must be tracked even while firing is blocked. If the release of C were lost, C
// would still count as held; if the press of A were lost, B would not complete the pair. Either
// way the last check would fail.
TEST_F(Hotkeys, AReleaseWhileBlockedStillCountsOnceUnblocked) {
  bind(HotKeyAction::Recenter, {KeyCode::KeyA, KeyCode::KeyB});
  press(KeyCode::KeyC);
  block(true);
  release(KeyCode::KeyC);
  press(KeyCode::KeyA);
  EXPECT_TRUE(fired().empty());
  block(false);
  press(KeyCode::KeyB);
  EXPECT_EQ(fired(), std::vector{HotKeyAction::Recenter});
}

// A capture target other than kNoCaptureTarget means the UI is recording a new binding. The
// default combination and the default mouse shortcut are both tried, and neither may fire.
TEST_F(Hotkeys, DuringAKeyCaptureNothingFiresThenOrLater) {
  app.world().resource_mut<data::UiState>().hotkey_capture_target = 1;
  press(KeyCode::SuperLeft);
  press(KeyCode::KeyE);
  click(HookMouseButton::Middle);
  EXPECT_TRUE(fired().empty());
  // E is released during the capture so that its later press is a fresh one and not a repeat of a
  // held key.
  release(KeyCode::KeyE);
  app.world().resource_mut<data::UiState>().hotkey_capture_target = data::kNoCaptureTarget;
  // A frame without new input: presses that had merely been put off would fire here.
  step();
  EXPECT_TRUE(fired().empty()) << "the captured presses are not acted on later";
  press(KeyCode::KeyE);
  EXPECT_EQ(fired(), std::vector{HotKeyAction::BackToOrvale}) << "SuperLeft is still held";
}

TEST_F(Hotkeys, BackToOrvaleAsksToWarpTheCursorToTheCentreAndToFocus) {
  auto windows = app.world().query<engine::Window&, engine::With<engine::PrimaryWindow>>();
  engine::Window& window = *windows.single();
  // The override differs from the window's own factor, so a centre scaled by the wrong one of the
  // two would not come out as 400, 300.
  window.resolution.scale_factor = 2.0f;
  window.resolution.scale_factor_override = 1.0f;
  const std::string printed = click(HookMouseButton::Middle);
  // The whole output is compared, so the frame may print nothing besides these two lines.
  EXPECT_EQ(printed, "Hotkey: Back to Orvale\nCenter: [400, 300]\n");
  EXPECT_EQ(window.cursor_warp, glm::vec2(400, 300));
  EXPECT_TRUE(window.focus_requested);
}

TEST_F(Hotkeys, BringAppToCurrentDisplayTellsTheUiHost) {
  // The event is written directly, without any key or binding, so this checks the handling of the
  // action apart from the matching.
  app.world().resource_mut<engine::Messages<data::HotKeyEvent>>().write(
      {HotKeyAction::BringAppToCurrentDisplay});
  EXPECT_EQ(step(), "Hotkey: Bring app to current display\n");
  EXPECT_EQ(seen().to_ui, (std::vector<ipc_messages::ClientMessage>{
                              ipc_messages::client_message::BringAppToCurrentDisplay{}}));
}

// Without glasses the action has no state to change and just prints its line. Once they are
// connected, the same event has to change both the state in memory and the file behind it.
TEST_F(Hotkeys, TogglePause3dofPrintsWithoutGlassesAndFlipsTheStateFileWithThem) {
  const auto toggle = [&] {
    app.world().resource_mut<engine::Messages<data::HotKeyEvent>>().write(
        {HotKeyAction::TogglePause3dof});
    return step();
  };
  EXPECT_EQ(toggle(), "Hotkey: Toggle 3DOF tracking\n");
  connect("Remote");
  ASSERT_TRUE(has_glass_state());
  // Checked before the toggle so that true afterwards proves a change.
  EXPECT_FALSE(glass_state().pause_3dof);
  toggle();
  EXPECT_TRUE(glass_state().pause_3dof);
  const auto& state = app.world().resource<GlassState>();
  // The file is read right after the toggle's frame, so the new value must be on disk by then. The
  // search is for literal text, so it depends on the space after the colon.
  std::ifstream file(state.storage().path);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("\"pause_3dof\": true"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace orvale::plugins::hotkeys
