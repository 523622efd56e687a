/*
 * Runs the creation, checking and removal of virtual displays against a fake native bridge that
 * lists, withholds or refuses displays as a test sets it. A test fills the fake's window list,
 * then calls one of the services or pushes an engine message into the fake, and waits on the event
 * loop for a callback or a visible effect. Results are read from the requests and messages the
 * fake recorded, the bars and dialogs the UI raised, and the log. The services share the one fake
 * and router, and the fixture starts them in the order they depend on each other. The preset
 * resolutions are checked at the end without the fixture.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/models/virtual_display_resolution.h"
#include "app/services/native_bridge_service.h"
#include "app/services/virtual_display_service.h"
#include "engine_services_home.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 20000;
// Shortens the display service's waits to a hundredth, so a wait of 2000 ms takes 20 ms here.
constexpr double kWaitScale = 0.01;
namespace msg = native::client_message;
namespace sent = native::server_message;

// The id also gives the connector name, so 2 becomes "DP-2". Tests tell monitors apart by id or
// friendly name, and the default size is the one most of them ask for.
native::RenderingWindow monitor(std::uint32_t id, const std::string& friendly,
                                std::uint32_t width = 1920, std::uint32_t height = 1080) {
  native::RenderingWindow w;
  w.id = id;
  w.name = "DP-" + std::to_string(id);
  w.friendly_name = friendly;
  w.width = width;
  w.height = height;
  w.window_type = native::rendering_window_type::Display{0, 60, false};
  return w;
}

native::ArDevice glasses() {
  native::ArDevice d;
  d.id = "glasses";
  d.name = "XREAL Air";
  d.product_id = 0x0424;
  d.device_type = native::ar_device_type::Xreal{};
  return d;
}

// Bases are built before members, so the storage, router, fake and UI the services refer to exist
// before the services and outlive them.
class VirtualDisplaysTest : public ::testing::Test, public EngineServicesHome {
 protected:
  VirtualDisplaysTest() {
    native.known_monitor_names = {"XREAL"};
    orvale.init();
    bool ready = false;
    // The callback has to come before init() returns: nothing runs the event loop before `ready`
    // is checked, and the lambda refers to a local.
    devices.init(orvale, [&] { ready = true; });
    EXPECT_TRUE(ready);
    displays.init(devices);
  }

  // The listing the fake answers, read into the device service.
  void list(std::vector<native::RenderingWindow> windows) {
    // Replaces the whole listing instead of adding to it, so displays added to the fake earlier
    // vanish unless they are passed in again.
    native.rendering_windows = std::move(windows);
    bool done = false;
    devices.refreshAvailableMonitors([&](auto) { done = true; });
    ASSERT_TRUE(done);
  }
  // Glasses selected with their display among the monitors.
  void select_glasses() {
    // Call list() with the glasses' display first, because the second step looks it up among the
    // known monitors and fails without it.
    devices.set_selected_device(glasses());
    ASSERT_TRUE(devices.loadSelectedDisplayForGlasses(glasses()));
  }
  // Picks one message type out of the recorded variants, in the order sent. The copies stay valid
  // while the fake goes on recording.
  template <class Message>
  std::vector<Message> sent_of() const {
    std::vector<Message> found;
    for (const auto& message : native.sent) {
      if (const auto* m = std::get_if<Message>(&message)) found.push_back(*m);
    }
    return found;
  }
  // Refused requests are included too, since the fake records a request whether or not it grants
  // it.
  std::vector<std::string> requested_names() const {
    std::vector<std::string> names;
    for (const auto& request : native.display_requests)
      names.push_back(request.name);
    return names;
  }
  // The flag is taken by reference so that each poll reads the caller's variable. A copy would
  // keep its first value and the wait would always time out.
  bool wait_for(const bool& done) const {
    return QTest::qWaitFor([&] { return done; }, kPatienceMs);
  }
  // Closes every bar on screen, as their time running out would.
  void close_bars() {
    // Field 0 of a recorded bar is the id that barClosed() expects; the tests read the kind from
    // field 1 and the text from field 2.
    for (const auto& bar : bars)
      ui.barClosed(bar[0].toInt());
  }

  // `displays` takes `orvale` by its constructor, so it is declared after it and destroyed before
  // it.
  OrvaleService orvale{storage, files, ui, native, options};
  NativeBridgeService devices{storage, router, native};
  VirtualDisplayService displays{orvale, ui, router, native, kWaitScale};
};

TEST_F(VirtualDisplaysTest, AListedDisplayIsActivatedInTheEngine) {
  bool done = false;
  std::optional<native::RenderingWindow> found;
  displays.addVirtualDisplay(native::build_virtual_display_config(1920, 1080, "Virtual Desktop 1"),
                             true, true, [&](auto added) {
                               ASSERT_TRUE(added);
                               found = *added;
                               done = true;
                             });
  ASSERT_TRUE(wait_for(done));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->friendly_name, "Virtual Desktop 1");
  EXPECT_TRUE(std::any_of(devices.monitors().begin(), devices.monitors().end(),
                          [&](const auto& listed) { return listed.id == found->id; }))
      << "the monitors' list holds the new display without a refresh by hand";
  ASSERT_EQ(sent_of<sent::Activate>().size(), 1u);
  EXPECT_EQ(sent_of<sent::Activate>()[0].window, *found);
  // The fake lists the display at once, so the first check finds it and no further one is made.
  EXPECT_EQ(home.log_text().count("Checking if display available"), 1);
}

TEST_F(VirtualDisplaysTest, AnIdNeverListedIsCheckedFiveTimesThenReportedInBoth) {
  native.list_added = false;
  bool done = false;
  displays.addVirtualDisplay(native::build_virtual_display_config(1920, 1080, "Virtual Desktop 1"),
                             true, true, [&](auto added) {
                               ASSERT_TRUE(added);
                               // A success holding no window: the driver took the display, but its
                               // id never appeared. A refusal would be an error instead.
                               EXPECT_FALSE(*added);
                               done = true;
                             });
  const QString text = "Failed to verify new display id, please toggle new added display";
  // Waiting for `done` would time out here, because the callback is held back until the bar is
  // closed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return bars.count() == 1; }, kPatienceMs));
  EXPECT_EQ(bars[0][1].toString(), "warning");
  EXPECT_EQ(bars[0][2].toString(), text);
  EXPECT_EQ(home.log_text().count("Checking if display available"), 5);
  ASSERT_EQ(sent_of<sent::ShowPopup>().size(), 1u);
  EXPECT_EQ(sent_of<sent::ShowPopup>()[0].text, text.toStdString());
  EXPECT_TRUE(sent_of<sent::Activate>().empty());
  // The answer waits for the warning.
  EXPECT_FALSE(done);
  close_bars();
  EXPECT_TRUE(done);
}

TEST_F(VirtualDisplaysTest, ARefusingDriverGivesFourAttemptsEvenWhenNoWindowIsNeeded) {
  native.refuse_displays = true;
  for (bool must_return : {false, true}) {
    // The requests are cleared so that each run is counted alone. The log is not, so the count
    // after the loop is two runs of four attempts, 8.
    native.display_requests.clear();
    bool done = false;
    orvale.add_display_with_retry(native::build_virtual_display_config(1920, 1080, "V 1"),
                                  must_return, [&](auto added) {
                                    ASSERT_FALSE(added);
                                    EXPECT_EQ(added.error(), "Failed to add display: ");
                                    done = true;
                                  });
    ASSERT_TRUE(wait_for(done));
    EXPECT_EQ(native.display_requests.size(), 4u) << must_return;
  }
  EXPECT_EQ(home.log_text().count("Create Display: null"), 8);
}

TEST_F(VirtualDisplaysTest, AnUnlistedDisplayEndsTheSeriesOnlyWhenNoWindowIsNeeded) {
  native.list_added = false;
  // Without a needed window, the driver's acceptance is enough and one attempt succeeds. With one,
  // an unlisted display makes the attempt fail, so all four are used and the result is an error.
  for (auto [must_return, attempts] : {std::pair{false, 1u}, std::pair{true, 4u}}) {
    native.display_requests.clear();
    bool done = false;
    orvale.add_display_with_retry(native::build_virtual_display_config(1920, 1080, "V 1"),
                                  must_return, [&](auto added) {
                                    EXPECT_EQ(added.has_value(), !must_return);
                                    done = true;
                                  });
    ASSERT_TRUE(wait_for(done));
    EXPECT_EQ(native.display_requests.size(), attempts) << must_return;
  }
  // Attempts of a series tell neither the engine nor the user.
  EXPECT_TRUE(native.sent.empty());
  EXPECT_EQ(bars.count(), 0);
}

TEST_F(VirtualDisplaysTest, ABasicSetupNamesItsNewDisplaysInTurnAndEnablesExactlyThem) {
  // Only DELL serves the setup: the glasses' own display and the 1280x720 one are passed over.
  // Four wanted less one available leaves three to create.
  list({monitor(1, "XREAL Air", 3840, 1080), monitor(2, "DELL"), monitor(3, "Small", 1280, 720)});
  select_glasses();
  bool done = false;
  std::optional<std::vector<native::RenderingWindow>> made;
  orvale.create_required_displays(1920, 1080, 4, [&](auto result) {
    ASSERT_TRUE(result);
    made = *result;
    done = true;
  });
  ASSERT_TRUE(wait_for(done));
  EXPECT_EQ(requested_names(), (std::vector<std::string>{"Virtual Desktop 1", "Virtual Desktop 2",
                                                         "Virtual Desktop 3"}));
  ASSERT_TRUE(made);
  ASSERT_EQ(made->size(), 4u);
  // The existing monitor comes first in the result, ahead of the new displays.
  EXPECT_EQ((*made)[0].id, 2u);
  std::vector<std::string> enabled;
  for (const auto& m : devices.monitors()) {
    // Besides the new displays this shows that the glasses' display and "Small" stay disabled, as
    // the comparison below is exact.
    if (m.properties.enabled) enabled.push_back(m.friendly_name);
  }
  EXPECT_EQ(enabled, (std::vector<std::string>{"DELL", "Virtual Desktop 1", "Virtual Desktop 2",
                                               "Virtual Desktop 3"}));
  EXPECT_EQ(dialogs.count(), 1);  // the progress indicator
  EXPECT_TRUE(home.log_text().contains("Available displays: 1 Required displays: 3"));

  // A second run finds them all and shows nothing.
  done = false;
  orvale.create_required_displays(1920, 1080, 4, [&](auto result) {
    EXPECT_TRUE(result && *result);
    done = true;
  });
  ASSERT_TRUE(wait_for(done));
  // The requests were not cleared, so 3 is still the first run's total and the second run added
  // none.
  EXPECT_EQ(native.display_requests.size(), 3u);
  EXPECT_EQ(dialogs.count(), 1);
}

TEST_F(VirtualDisplaysTest, ABasicSetupWhoseDisplaysNeverShowUpFailsWithTheCount) {
  // One of three is present, so two are requested. Neither gets listed, which is why the error
  // counts 1 found.
  list({monitor(2, "DELL")});
  native.list_added = false;
  bool done = false;
  orvale.create_required_displays(1920, 1080, 3, [&](auto result) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Failed to add required displays 3, found 1");
    done = true;
  });
  ASSERT_TRUE(wait_for(done));
  // A name handed out counts as taken though its display was never listed.
  EXPECT_EQ(requested_names(),
            (std::vector<std::string>{"Virtual Desktop 1", "Virtual Desktop 2"}));
}

TEST_F(VirtualDisplaysTest, ARefusedDisplayEndsTheSetupWithItsError) {
  list({monitor(2, "DELL")});
  native.refuse_displays = true;
  bool done = false;
  orvale.create_required_displays(1920, 1080, 2, [&](auto result) {
    ASSERT_TRUE(result);
    // The failure is already shown in a bar, so the caller gets an empty success and not an error.
    // The callback comes without the bar being closed.
    EXPECT_FALSE(*result);
    done = true;
  });
  ASSERT_TRUE(wait_for(done));
  ASSERT_EQ(bars.count(), 1);
  EXPECT_EQ(bars[0][1].toString(), "error");
  // The words appear twice because the bar's own prefix stands before an error text that starts
  // the same way.
  EXPECT_EQ(bars[0][2].toString(), "Failed to add display: Failed to add display: ");
}

TEST_F(VirtualDisplaysTest, ALayoutWantingOneSizeTwiceWithOneFreeCreatesOne) {
  list({monitor(1, "XREAL Air", 3840, 1080), monitor(2, "LG", 2560, 1440), monitor(3, "DELL")});
  select_glasses();
  bool done = false;
  std::vector<native::RenderingWindow> made;
  // Wanted windows are matched by size, not by id 7 or 8. Monitor 2 can fill only one place, so
  // the second 2560x1440 needs a new display, and the result keeps the order of the wanted list.
  orvale.create_required_displays_from_rendering_windows(
      {monitor(7, "a", 2560, 1440), monitor(8, "b", 2560, 1440)}, [&](auto result) {
        ASSERT_TRUE(result && *result);
        made = **result;
        done = true;
      });
  ASSERT_TRUE(wait_for(done));
  EXPECT_EQ(requested_names(), (std::vector<std::string>{"Virtual Desktop 1"}));
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].id, 2u);
  EXPECT_EQ(made[1].friendly_name, "Virtual Desktop 1");
  EXPECT_TRUE(home.log_text().contains("Adding display for 2560x1440"));
}

TEST_F(VirtualDisplaysTest, RemoveAllWithNoneWaitsAndRefreshesButDeactivatesNothing) {
  list({monitor(2, "DELL")});
  // Counted after list(), which refreshes the monitors itself.
  const auto refreshes = home.log_text().count("Refreshed Available Monitors");
  QElapsedTimer clock;
  clock.start();
  bool done = false;
  displays.removeAll([&] { done = true; });
  ASSERT_TRUE(wait_for(done));
  // The wait of 2000 ms applies even with nothing to remove; scaled by 0.01 it is at least 20 ms.
  EXPECT_GE(clock.elapsed(), 2000 * kWaitScale);
  EXPECT_EQ(native.remove_all_calls, 1);
  EXPECT_EQ(home.log_text().count("Refreshed Available Monitors"), refreshes + 1);
  EXPECT_TRUE(sent_of<sent::Deactivate>().empty());
}

TEST_F(VirtualDisplaysTest, RemoveAllDeactivatesTheDisplaysThatWent) {
  list({monitor(2, "DELL")});
  // Added straight to the fake, so the device service learns of them only through the list() that
  // follows.
  for (const char* name : {"Virtual Desktop 1", "Virtual Desktop 2"})
    native.addVirtualDisplay({}, native::build_virtual_display_config(1920, 1080, name));
  list(native.rendering_windows);
  bool done = false;
  displays.removeAll([&] { done = true; });
  ASSERT_TRUE(wait_for(done));
  std::vector<std::string> deactivated;
  for (const auto& m : sent_of<sent::Deactivate>())
    deactivated.push_back(m.window.friendly_name);
  EXPECT_EQ(deactivated, (std::vector<std::string>{"Virtual Desktop 1", "Virtual Desktop 2"}));
  EXPECT_EQ(devices.monitors().size(), 1u);
}

TEST_F(VirtualDisplaysTest, RemovingAMonitorsWindowDeactivatesItAroundTheRemoval) {
  native.addVirtualDisplay({}, native::build_virtual_display_config(1920, 1080, "V 1"));
  list(native.rendering_windows);
  // A copy, because the removal changes the list that monitors() gives access to.
  const native::RenderingWindow window = devices.monitors()[0];
  bool done = false;
  devices.removeRenderingWindow(window, [&] { done = true; });
  ASSERT_TRUE(wait_for(done));
  EXPECT_EQ(native.removed_displays, std::vector<std::uint32_t>{window.id});
  // One removal sends the message twice for the same window.
  EXPECT_EQ(sent_of<sent::Deactivate>().size(), 2u);
  EXPECT_TRUE(home.log_text().contains(QString("Monitor %1 Removed").arg(window.id)));
}

TEST_F(VirtualDisplaysTest, TheEnginesAddDisplayCutsItsSidesAndIsActivated) {
  // The sides are cut, not rounded: 1920.7 gives 1920, where rounding would give 1921. An engine
  // message has no callback, so the test waits for the activation it leads to.
  native.client_messages->item(msg::AddDisplay{1920.7, 1080.2});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sent_of<sent::Activate>().empty(); }, kPatienceMs));
  ASSERT_EQ(native.display_requests.size(), 1u);
  EXPECT_EQ(native.display_requests[0],
            native::build_virtual_display_config(1920, 1080, "Virtual Desktop 1"));
  EXPECT_EQ(native.display_requests[0].refresh_rate, 60u);
}

TEST_F(VirtualDisplaysTest, TheEnginesAddDisplayOfAnImpossibleSizeIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The limits apply to the sides before they are cut: 16384.5 would become an allowed 16384, and
  // is refused all the same. NaN and infinity have to be caught before the conversion too, since
  // converting them to an integer is undefined.
  for (auto [width, height] :
       {std::pair{0.5, 1080.0}, std::pair{1920.0, 16384.5}, std::pair{-1.0, 1080.0},
        std::pair{nan, 1080.0}, std::pair{1920.0, inf}, std::pair{1e12, 1e12}}) {
    native.client_messages->item(msg::AddDisplay{width, height});
  }
  EXPECT_TRUE(native.display_requests.empty());
  EXPECT_EQ(home.log_text().count("Refusing a display of "), 6);
  // Both ends of the range are allowed: 16384 is the largest side and 1 the smallest.
  native.client_messages->item(msg::AddDisplay{16384.0, 1.0});
  EXPECT_EQ(native.display_requests.size(), 1u);
}

TEST_F(VirtualDisplaysTest, TheEnginesCopyDisplayTakesTheNextFreeName) {
  // "Office 1" is taken, so the copy of "Office" becomes "Office 2". Its size comes from the
  // copied window.
  list({monitor(1, "Office", 2560, 1440), monitor(2, "Office 1")});
  native.client_messages->item(msg::CopyDisplay{devices.monitors()[0]});
  ASSERT_EQ(native.display_requests.size(), 1u);
  EXPECT_EQ(native.display_requests[0],
            native::build_virtual_display_config(2560, 1440, "Office 2"));
}

TEST_F(VirtualDisplaysTest, TheEnginesRemoveAllDisplaysRemovesThem) {
  native.addVirtualDisplay({}, native::build_virtual_display_config(1920, 1080, "V 1"));
  list(native.rendering_windows);
  native.client_messages->item(msg::RemoveAllDisplays{});
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return sent_of<sent::Deactivate>().size() == 1; }, kPatienceMs));
  EXPECT_TRUE(native.virtual_ids.empty());
}

TEST_F(VirtualDisplaysTest, AStopWithRemovalRemovesAllDisplays) {
  bool done = false;
  // The last argument asks for the removal. The second stop below leaves it out, so the count
  // stays at 1.
  orvale.stopOrvaleProcessIfRunning(
      true, [&] { done = true; }, true);
  ASSERT_TRUE(wait_for(done));
  EXPECT_EQ(native.remove_all_calls, 1);
  done = false;
  orvale.stopOrvaleProcessIfRunning(true, [&] { done = true; });
  ASSERT_TRUE(wait_for(done));
  EXPECT_EQ(native.remove_all_calls, 1);
}

TEST_F(VirtualDisplaysTest, TheAddFlowOpensItsPage) {
  displays.startAddVirtualDisplayFlow();
  EXPECT_EQ(router.currentScreen(), "AddVirtualDisplays");
}

TEST(VirtualDisplayResolutions, TheTwentyTwoPresetsWithTheirKeys) {
  auto options = virtual_display_resolutions();
  // Later checks use fixed positions, so the order of the presets is part of what is tested; a
  // wrong size stops here, before any index is used.
  ASSERT_EQ(options.size(), 22u);
  EXPECT_EQ(options[12].composite_key(), "2560x1080-UltraWide-21:9");
  EXPECT_EQ(options[0].composite_key(), "4096x2160-DCI 4K-1.90:1");
  EXPECT_EQ(options[21].composite_key(), "1280x720-HD-16:9");
  // Braces make this a list holding the one rate 60, not sixty zeros.
  EXPECT_EQ(options[5].refresh_rates, std::vector<std::uint32_t>{60});
  EXPECT_EQ(options[13].refresh_rates, (std::vector<std::uint32_t>{60, 144, 240}));
}

}  // namespace
}  // namespace tarn::app
