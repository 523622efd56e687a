// The saved set-ups' page state on a native library whose answers the test holds back: a refresh
// publishes only once every set-up's windows have answered, and a failed call leaves the list.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/modules/display_advanced_setup/saved_setups_state.h"
#include "fake_native_lib.h"
#include "ui_testing/application.h"

namespace tarn::app {
namespace {

// Drives the saved set-ups state against a native double that answers loading, listing and removal
// at once but parks each window lookup until the test completes it. That lets the test choose the
// order and outcome of the answers and check after each step what the state publishes. Lookups are
// completed by their index in one growing list, so adding or removing a refresh shifts every later
// index.
class HeldSetups : public FakeNativeLib {
 public:
  using Windows = native::Async<std::vector<native::RenderingWindow>>;
  std::vector<std::string> names;
  std::vector<std::pair<std::string, Windows::Completer>> held;
  // While this is set, each listing fails with its text and no set-up is returned.
  std::optional<std::string> listing_error;
  std::vector<std::string> removed;

  native::Async<native::OrvaleDisplaySetupManagerImpl> loadOrvaleDisplaySetupManager() override {
    return native::Async<native::OrvaleDisplaySetupManagerImpl>::ready({});
  }
  native::Async<native::SetupMap> getAllSetups(
      const native::OrvaleDisplaySetupManagerImpl&) override {
    if (listing_error)
      return native::Async<native::SetupMap>::failed(
          {native::BridgeError::Kind::NativeCall, *listing_error, {}});
    native::SetupMap map;
    for (const std::string& name : names)
      map.emplace_back(name, std::vector<native::ArDisplaySetupStateImpl>{});
    return native::Async<native::SetupMap>::ready(std::move(map));
  }
  Windows getRenderingWindows(const native::OrvaleDisplaySetupManagerImpl&,
                              const std::string& setup) override {
    auto [async, completer] = Windows::make();
    // The completer stays here while the caller gets the matching async, so the call remains
    // pending until the test completes it.
    held.emplace_back(setup, completer);
    // A structured binding is not moved implicitly on return, so the move is spelled out.
    return std::move(async);
  }
  using FakeNativeLib::getRenderingWindows;
  native::Async<native::Unit> removeSetup(const native::OrvaleDisplaySetupManagerImpl&,
                                          const std::string& setup) override {
    removed.push_back(setup);
    // The next listing must lack the removed name, or the refresh after a delete would ask for its
    // windows again.
    std::erase(names, setup);
    return native::Async<native::Unit>::ready(native::Unit{});
  }
};

std::vector<native::RenderingWindow> windows(std::size_t count) {
  std::vector<native::RenderingWindow> list(count);
  for (std::size_t i = 0; i < count; ++i)
    list[i].id = static_cast<std::uint32_t>(i + 1);
  return list;
}

TEST(SavedSetupsState, ARefreshPublishesOnlyWhenEverySetUpHasAnswered) {
  ui_testing::ensure_application();
  HeldSetups native;
  native.names = {"Desk", "Sofa"};
  SavedSetupsState state;
  QSignalSpy changed(&state, &SavedSetupsState::changed);
  state.attach(native);
  EXPECT_TRUE(state.loaded());
  ASSERT_EQ(native.held.size(), 2U) << "both asked at once";
  // Attaching may already have signalled a change, so later counts are compared with this baseline
  // and not with zero.
  const auto published = changed.size();

  // Answers in any order; the first alone publishes nothing.
  native.held[1].second.complete(windows(1));
  EXPECT_EQ(changed.size(), published);
  EXPECT_TRUE(state.setups().isEmpty());
  native.held[0].second.complete(windows(2));
  // The order follows the listing, not the answers: Sofa answered first but stays second.
  ASSERT_EQ(state.setups().size(), 2);
  EXPECT_EQ(state.setups()[0].toMap()["name"], "Desk");
  EXPECT_EQ(state.setups()[0].toMap()["count"], 2);
  EXPECT_EQ(state.setups()[1].toMap()["lines"], "- 1 - 0x0");
  const std::optional<SavedSetup> picked = saved_setup_of(state.pick(0));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->name, "Desk");
  EXPECT_EQ(picked->windows.size(), 2U);
  EXPECT_TRUE(state.pick(2).isEmpty());

  // A delete refreshes; an older refresh answering late cannot overwrite a newer one.
  state.remove("Sofa");
  EXPECT_EQ(native.removed, std::vector<std::string>{"Sofa"});
  state.refresh();
  // Index 2 belongs to the refresh made by the delete and index 3 to the explicit one; each asks
  // for Desk alone.
  ASSERT_EQ(native.held.size(), 4U);
  native.held[3].second.complete(windows(3));
  // The older refresh answers last with one window, and the count must stay at the newer three.
  native.held[2].second.complete(windows(1));
  ASSERT_EQ(state.setups().size(), 1);
  EXPECT_EQ(state.setups()[0].toMap()["count"], 3);

  // A failed lookup of one set-up leaves the list as it was.
  native.names = {"Desk", "Garage"};
  state.refresh();
  ASSERT_EQ(native.held.size(), 6U);
  // Desk succeeds with two windows, so a partly applied refresh would show as a count of 2 in
  // place of 3.
  native.held[4].second.complete(windows(2));
  native.held[5].second.complete(
      std::unexpected(native::BridgeError{native::BridgeError::Kind::NativeCall, "gone", {}}));
  ASSERT_EQ(state.setups().size(), 1);
  EXPECT_EQ(state.setups()[0].toMap()["count"], 3);

  // So does a failed listing.
  native.listing_error = "no file";
  state.refresh();
  EXPECT_EQ(state.setups().size(), 1);
}

}  // namespace
}  // namespace tarn::app
