// The setting gate on a manual clock: scripts of requests, reads and calls with what each call
// releases.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ar_bridge/ar_bridge.h"
#include "data/glass_setting_apply_gate.h"
#include "logging_testing/log_capture.h"

namespace orvale::data {
namespace {

namespace gs = common_kvo::glass_setting;
using common_kvo::GlassSetting;
using common_kvo::GlassSettingKind;

// A script is a list of these steps. Queue and Read hand the gate a value, Connect and Disconnect
// report the glasses coming and going, and Take asks for a release at a time the script chooses.
// Times are plain seconds, so nothing sleeps.
struct Queue {
  GlassSetting setting;
  double at;
};
struct Read {
  GlassSetting setting;
};
// An empty released value means the call must hand out nothing. Such a call can still change the
// gate: it may consume a request that has become pointless, which moves the next release to a
// later call.
struct Take {
  double at;
  std::optional<GlassSetting> released;
};
struct Connect {};
struct Disconnect {};
using Step = std::variant<Queue, Read, Take, Connect, Disconnect>;

struct Script {
  std::string name;
  std::vector<Step> steps;
};

const GlassSetting kBright5 = gs::Brightness{5};
const GlassSetting kBright6 = gs::Brightness{6};
const GlassSetting kVolume3 = gs::Volume{3};

TEST(GlassSettingApplyGate, Scripts) {
  const std::vector<Script> scripts = {
      {"a burst releases only its newest value, 0.12 s after the last request",
       {Queue{kBright5, 0.00}, Queue{kBright6, 0.05}, Take{0.05, {}}, Take{0.12, {}},
        Take{0.169, {}}, Take{0.17, kBright6}, Take{0.5, {}}}},
      {"two kinds at once leave at least 0.1 s apart",
       {Queue{kBright5, 0.0}, Queue{kVolume3, 0.0}, Take{0.119, {}}, Take{0.12, kBright5},
        Take{0.2, {}}, Take{0.219, {}}, Take{0.22, kVolume3}, Take{1.0, {}}}},
      {"a request equal to the known value is ignored",
       {Read{kBright5}, Queue{kBright5, 0.0}, Take{0.2, {}}}},
      {"a request equal to a value sent before is ignored",
       {Queue{kBright5, 0.0}, Take{0.12, kBright5}, Queue{kBright5, 1.0}, Take{1.2, {}}}},
      {"an equal read cancels the request", {Queue{kBright6, 0.0}, Read{kBright6}, Take{0.2, {}}}},
      {"a different read leaves it pending",
       {Queue{kBright6, 0.0}, Read{kBright5}, Take{0.2, kBright6}}},
      {"a value changed back before its hold ends is consumed unsent, and that call sends "
       "nothing else",
       {Read{kBright5}, Queue{kBright6, 0.0}, Queue{kVolume3, 0.0}, Queue{kBright5, 0.05},
        Take{0.17, {}}, Take{0.171, kVolume3}}},
      {"the first release waits only for its hold", {Queue{kVolume3, 0.0}, Take{0.12, kVolume3}}},
      {"after a reconnect the old known value is sent again",
       {Queue{kBright5, 0.0}, Take{0.12, kBright5}, Connect{}, Queue{kBright5, 1.0},
        Take{1.12, kBright5}}},
      {"a disconnect drops the pending requests and what was known",
       {Read{kBright5}, Queue{kVolume3, 0.0}, Disconnect{}, Take{0.2, {}}, Queue{kBright5, 1.0},
        Take{1.12, kBright5}}},
  };
  for (const Script& script : scripts) {
    // A new gate per script keeps the known values and the last release time of one script out of
    // the next.
    GlassSettingApplyGate gate;
    int step_number = 0;
    for (const Step& step : script.steps) {
      ++step_number;
      // get_if gives null for the other alternatives, so one of these checks matches per step.
      if (const auto* queue = std::get_if<Queue>(&step))
        gate.queue_apply(queue->setting, queue->at);
      if (const auto* read = std::get_if<Read>(&step)) gate.note_read(read->setting);
      if (std::holds_alternative<Connect>(step)) gate.glasses_connected();
      if (std::holds_alternative<Disconnect>(step)) gate.glasses_disconnected();
      if (const auto* take = std::get_if<Take>(&step)) {
        EXPECT_EQ(gate.take_due_apply(take->at), take->released)
            << script.name << ", step " << step_number << " at " << take->at;
      }
    }
  }
}

// The idle bridge refuses every command: the released value is not known afterwards, so the same
// request is released again.
TEST(GlassSettingApplyGate, AFailedHandOffForgetsTheKnownValue) {
  logging::testing::LogCapture logs;
  const ar_bridge::ArBridge bridge = ar_bridge::idle_ar_bridge();
  GlassSettingApplyGate gate;
  gate.queue_apply(kBright5, 0.0);
  const auto released = gate.take_due_apply(0.12);
  // This has to be an ASSERT, because the optional is dereferenced below.
  ASSERT_EQ(released, kBright5);
  ::testing::internal::CaptureStdout();
  send_released_setting(gate, bridge, *released);
  // The command is printed although the hand-off fails; the failure shows in the captured log.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Sending fusion command: ApplyGlassSetting(Brightness(5))\n");
  EXPECT_EQ(logs.texts("ar_bridge::native"),
            std::vector<std::string>{"Error sending command: SendError(..)"});
  // In the scripts an equal request after a release is ignored. Here the failed hand-off cleared
  // the known value, so the request is held again and comes out at 1.0 + 0.12 = 1.12.
  gate.queue_apply(kBright5, 1.0);
  EXPECT_EQ(gate.take_due_apply(1.12), kBright5);
}

}  // namespace
}  // namespace orvale::data
