// Results and streams as the loop sees them, without a library behind them.

#include <gtest/gtest.h>

#include "native_bridge/async.h"
#include "native_bridge/library.h"

namespace tarn::native {
namespace {

const BridgeError kBroken{BridgeError::Kind::NativeCall, "broken", {}};

TEST(Async, CompletesOnceWhateverComesLater) {
  auto [async, completer] = Async<int>::make();
  std::vector<BridgeResult<int>> seen;
  async.then([&](BridgeResult<int> result) { seen.push_back(result); });
  completer.complete(1);
  completer.complete(std::unexpected(kBroken));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 1);
  int late = 0;
  async.then([&](BridgeResult<int> result) { late = *result; });
  EXPECT_EQ(late, 1);
}

TEST(Stream, AnErrorIsDeliveredOnceThenTheStreamEnds) {
  int closed = 0;
  auto [stream, sink] = Stream<int>::make([&] { ++closed; });
  sink.item(1);
  sink.error(kBroken);
  sink.item(2);
  sink.end();
  std::vector<int> items;
  std::vector<BridgeError> errors;
  int done = 0;
  const Subscription subscription = std::move(stream).listen(
      [&](int item) { items.push_back(item); },
      [&](const BridgeError& error) { errors.push_back(error); }, [&] { ++done; });
  EXPECT_EQ(items, std::vector{1});
  EXPECT_EQ(errors, std::vector{kBroken});
  EXPECT_EQ(done, 1);
  EXPECT_EQ(closed, 1);
}

TEST(Stream, CancellingStopsDeliveryAndLetsGoOfTheSource) {
  int closed = 0;
  auto [stream, sink] = Stream<int>::make([&] { ++closed; });
  std::vector<int> items;
  Subscription subscription;
  subscription = std::move(stream).listen([&](int item) {
    items.push_back(item);
    subscription.cancel();  // from inside the listener
  });
  sink.item(1);
  sink.item(2);
  EXPECT_EQ(items, std::vector{1});
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(sink.ended());
}

TEST(Stream, AStreamNobodyListenedToLetsGoOfItsSource) {
  int closed = 0;
  {
    auto [stream, sink] = Stream<int>::make([&] { ++closed; });
    sink.item(1);
  }
  EXPECT_EQ(closed, 1);
}

TEST(Binding, AMissingSymbolNamesTheLibrary) {
  auto binding = Binding::open(TARN_STALE_LIBRARY);
  ASSERT_TRUE(binding) << binding.error().text();
  const auto missing = (*binding)->function<void (*)()>("tarn_xr_dispatch");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, BridgeError::Kind::Load);
  EXPECT_NE(missing.error().message.find("the symbol tarn_xr_dispatch is missing; the library may "
                                         "not be loaded correctly (the native library " +
                                         std::string(TARN_STALE_LIBRARY) + ")"),
            std::string::npos)
      << missing.error().message;
}

}  // namespace
}  // namespace tarn::native
