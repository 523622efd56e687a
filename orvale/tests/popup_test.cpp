// The popup queue on a manual clock: one popup at a time, two seconds each, the next in place.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/engine.h"
#include "engine_window/screen_text.h"
#include "plugins/popup/popup_plugin.h"

namespace orvale::plugins::popup {
namespace {

using namespace std::chrono_literals;

// Runs the popup plugin on a clock that moves 500 ms per update, so popup times can be counted in
// frames. A test triggers popups, runs frames and compares two things: what each frame printed,
// and the text of the entity that carries the popup marker. The clock is set before the plugin is
// added and before the first update, so the first frame already ends at 0.5 s.
class Popups : public ::testing::Test {
 protected:
  Popups() {
    app.world().resource_mut<engine::TimeUpdate>() = {.manual_step = 500ms, .max_delta = 1s};
    app.add_plugins(PopupPlugin{});
  }
  // One frame's standard output.
  std::string frame() {
    ::testing::internal::CaptureStdout();
    app.update();
    return ::testing::internal::GetCapturedStdout();
  }
  // An empty result means the query found no single popup. A popup with an empty text gives ""
  // instead, so the two cases stay apart.
  std::optional<std::string> shown() {
    auto popup =
        app.world().query<const engine_window::ScreenText&, engine::With<Popup>>().single();
    if (!popup) return std::nullopt;
    const engine_window::ScreenText& text = *popup;
    return text.text;
  }
  engine::App app;
};

TEST_F(Popups, ThreeInOneFrameShowOneAfterTheOtherForTwoSecondsEach) {
  app.add_systems(engine::PreUpdate,
                  engine::named("ask", [](engine::Commands commands, engine::Local<bool> asked) {
                    // The local flag outlives the frame: exchange returns false in the first run
                    // and true in later ones, so the three popups are asked for once.
                    if (std::exchange(*asked, true)) return;
                    for (const char* text : {"a", "b", "c"})
                      commands.trigger(data::ShowPopupTrigger{text});
                  }));
  EXPECT_EQ(frame(), "Queueing popup: a\nQueueing popup: b\nQueueing popup: c\nShowing popup: a\n");
  EXPECT_EQ(shown(), "a");
  // Frames of 0.5 s: the first popup was shown in frame 1, at 0.5 s.
  std::string out;
  // Frames 2 to 4 end at 1.0, 1.5 and 2.0 s, when a is at most 1.5 s old; frame 5 ends at 2.5 s
  // and brings b.
  for (int frame_number = 2; frame_number <= 4; ++frame_number)
    out += frame();
  EXPECT_EQ(out, "");
  EXPECT_EQ(shown(), "a");
  EXPECT_EQ(frame(), "Showing next popup: b\n") << "2 s after a";
  EXPECT_EQ(shown(), "b");
  for (int frame_number = 6; frame_number <= 8; ++frame_number)
    out += frame();
  EXPECT_EQ(out, "");
  EXPECT_EQ(frame(), "Showing next popup: c\n") << "4 s after a";
  // Frame 12 ends at 6.0 s, 1.5 s after c appeared in frame 9; frame 13 completes its two seconds.
  for (int frame_number = 10; frame_number <= 12; ++frame_number)
    frame();
  EXPECT_EQ(shown(), "c");
  EXPECT_EQ(frame(), "");
  EXPECT_EQ(shown(), std::nullopt) << "gone 6 s after a";
}

TEST_F(Popups, AnEmptyTextIsShownAndALaterOneWaits) {
  ::testing::internal::CaptureStdout();
  app.world().trigger(data::ShowPopupTrigger{""});
  app.update();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Queueing popup: \nShowing popup: \n");
  ::testing::internal::CaptureStdout();
  app.world().trigger(data::ShowPopupTrigger{"later"});
  app.update();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Queueing popup: later\n");
  EXPECT_EQ(shown(), "") << "the shown one is not shortened";
  // The empty popup appeared in frame 1 and "later" was queued in frame 2; after frames 3 and 4,
  // frame 5 is the first that is 2 s on.
  frame();
  frame();
  EXPECT_EQ(frame(), "Showing next popup: later\n");
}

TEST(PopupsWithoutTheQueue, AreDropped) {
  engine::App app;
  ::testing::internal::CaptureStdout();
  // Only the observer is registered, not the plugin, so the trigger finds no queue and even the
  // "Queueing popup" line must stay away.
  app.add_observer(engine::fn<observe_show_popup_trigger>);
  app.world().trigger(data::ShowPopupTrigger{"x"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace orvale::plugins::popup
