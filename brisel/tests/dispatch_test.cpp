// The numbered functions through the dispatcher, as the UI's bytes reach them: handles counted
// across calls, answers and their action bytes, refused ids and arguments, injected faults.

#include <gtest/gtest.h>

#include <cstdlib>

#include "brisel/dispatch.h"
#include "brisel/object.h"
#include "native_wire/codec.h"
#include "native_wire/functions.h"
#include "platform_testing/scoped_env.h"
#include "platform_testing/temp_dir.h"
#include "posted.h"

namespace brisel {
namespace {

namespace native = tarn::native;
namespace fn = native::fn;
using testing::Arguments;
using testing::error_text;
using testing::handle_of;
using testing::item;
using testing::Posted;
using testing::release;

// Each test must call start() before call(). The destructor stops the shared Posted instance, so
// the next test can start it afresh.
struct Dispatch : ::testing::Test {
  ~Dispatch() override { Posted::instance().stop(); }
  void start(const char* faults = nullptr) {
    if (faults) {
      setenv("BRISEL_FAULTS", faults, 1);
    } else {
      // Without this, the faults of an earlier test in the same process would remain set.
      unsetenv("BRISEL_FAULTS");
    }
    Posted::instance().start();
  }
  Bytes call(std::int32_t id, const Bytes& arguments = {}) {
    return Posted::instance().call(id, arguments);
  }
};

TEST_F(Dispatch, HandlesCrossWithOneReferenceEach) {
  // No X display: the virtual displays refuse to be made, and nothing reaches a real desktop.
  platform::testing::TempDir config{"brisel-dispatch"};
  platform::testing::ScopedEnv config_home("XDG_CONFIG_HOME", config.path().string());
  platform::testing::ScopedEnv no_display("DISPLAY", std::nullopt);
  start();
  // Counted before the first object is made, so the last check finds a leaked object of any type.
  const std::size_t live_before = live_object_count();
  const std::uint64_t driver = handle_of(call(fn::NewVirtualDisplay::id));
  const auto type = native::opaque::VirtualDisplay::name;
  EXPECT_NE(find_live_object(driver, type), nullptr);

  const auto config_of = native::build_virtual_display_config(1920, 1080, "Virtual Desktop 1");
  // Each call passes the handle anew along with its type.
  const auto added =
      call(fn::AddVirtualDisplay::id,
           Arguments().handle(driver, type).with<native::VirtualDisplayConfig>(config_of).take());
  // The driver object itself could be made without a display; only adding to it reaches for X and
  // fails.
  EXPECT_NE(error_text(added).find("cannot reach the X display"), std::string::npos)
      << error_text(added);
  const auto ids = call(fn::GetVirtualDisplayIds::id, Arguments().handle(driver, type).take());
  EXPECT_EQ(item<std::vector<std::uint32_t>>(ids), std::vector<std::uint32_t>{});
  // The first byte of an answer tells its kind: 0 for a value, 1 for an error the function
  // returned, 3 for a call that was refused.
  EXPECT_EQ(call(fn::RemoveAllVirtualDisplays::id, Arguments().handle(driver, type).take())[0], 0);

  // The call gave back the reference it was handed: only the test's own is left.
  EXPECT_NE(find_live_object(driver, type), nullptr);
  release(driver, type);
  // Releasing the last reference must destroy the object, so its address no longer names a live
  // one.
  EXPECT_EQ(find_live_object(driver, type), nullptr);
  EXPECT_EQ(live_object_count(), live_before);
}

TEST_F(Dispatch, RefusesUnknownIdsArgumentsAndHandles) {
  start();
  // Both a gap within the numbering and a number far past it must be answered, not crash.
  EXPECT_EQ(call(12)[0], 3);
  EXPECT_EQ(error_text(call(12)), "no function has the id 12");
  EXPECT_EQ(error_text(call(9999)), "no function has the id 9999");
  // Truncated, and with bytes left over.
  EXPECT_EQ(error_text(call(fn::HasNativeUltrawideAnd3Dof::id, {1, 0})),
            "cannot read the arguments of GlassesService.hasNativeUltrawideAnd3Dof (6): the reply "
            "ends early: 2 bytes wanted, 0 left");
  // This function takes no arguments, so a single byte is one too many.
  EXPECT_EQ(call(fn::GetLogPath::id, {0})[0], 3);
  // A pointer that names no live object of the type is never touched.
  native::wire::VectorBuffer bogus;
  // The address is well formed as an argument, so it passes decoding and is refused only when
  // looked up among the live objects.
  native::wire::Writer(bogus).u64(0xdeadbeef);
  EXPECT_NE(error_text(call(fn::GetConnectedDevices::id, bogus.take()))
                .find("no live GlassesService at 0xdeadbeef"),
            std::string::npos);
}

TEST_F(Dispatch, AnswersWithValuesAndErrorTexts) {
  start();
  // The product id comes first: an XREAL One, then an XREAL Air.
  const auto native_modes = [&](std::uint16_t product_id) {
    return item<bool>(
        call(fn::HasNativeUltrawideAnd3Dof::id,
             Arguments().with<std::uint16_t>(product_id).with<std::uint16_t>(0x3318).take()));
  };
  // The two calls differ in the product id alone, so the answer must depend on it.
  EXPECT_TRUE(native_modes(0x0437));
  EXPECT_FALSE(native_modes(0x0424));
  // The answer is JSON text, so the quotes belong to the string.
  EXPECT_EQ(item<std::string>(call(fn::ArDeviceTypeToJsonString::id,
                                   Arguments()
                                       .with<native::ArDeviceType>(
                                           native::ArDeviceType(native::ar_device_type::OpenXr{}))
                                       .take())),
            "\"OpenXR\"");
  EXPECT_EQ(
      item<native::ImuFilterType>(call(
          fn::ImuFilterTypeFromJsonString::id,
          Arguments().with<std::string>(std::string(R"({"Mahony":{"kp":1.0,"ki":0.5}})")).take())),
      native::ImuFilterType(native::imu_filter_type::Mahony{1, 0.5}));
  const auto bad_filter = call(fn::ImuFilterTypeFromJsonString::id,
                               Arguments().with<std::string>(std::string("\"Kalman\"")).take());
  EXPECT_EQ(bad_filter[0], 1);
  // Column 8 is the closing quote: "Kalman" has eight characters with its quotes. The UI gets the
  // parser's text unchanged.
  EXPECT_EQ(error_text(bad_filter),
            "unknown variant `Kalman`, expected one of `Plain`, `Madgwick`, `Mahony`, `FusionAhrs` "
            "at line 1 column 8");
  const auto install = call(fn::RunAsAdmin::id, Arguments()
                                                    .with<std::string>(std::string("installer.bat"))
                                                    .with<std::uint8_t>(std::uint8_t{0})
                                                    .with<std::string>(std::string("/opt/driver"))
                                                    .take());
  // run_as_admin() fails on this system whatever it is given. That is an ordinary error, hence 1
  // and not 3.
  EXPECT_EQ(install[0], 1);
}

TEST_F(Dispatch, SynchronousConversionsAnswerAtOnce) {
  start();
  // dispatch_sync returns the answer directly, with no posted message to wait for.
  const Bytes json = dispatch_sync(
      fn::ImmersiveAssetToJson::id,
      Arguments().with<native::ImmersiveAsset>(native::ImmersiveAsset{"Beach", "/a \"b\""}).take());
  // The quotes inside the path must come out escaped, or the text would not be valid JSON.
  EXPECT_EQ(item<std::string>(json), R"({"name":"Beach","path":"/a \"b\""})");
  const Bytes asset = dispatch_sync(
      fn::ImmersiveAssetFromJson::id,
      Arguments().with<std::string>(std::string(R"({"name":"Beach","path":"/b"})")).take());
  EXPECT_EQ(item<native::ImmersiveAsset>(asset), (native::ImmersiveAsset{"Beach", "/b"}));
  const Bytes broken =
      dispatch_sync(fn::ImmersiveAssetFromJson::id,
                    Arguments().with<std::string>(std::string("{\"name\":1")).take());
  // Broken JSON is an error of the conversion and so gives 1.
  EXPECT_EQ(broken[0], 1);
  // A function that is not synchronous is refused by this entry, even with correct arguments.
  EXPECT_EQ(dispatch_sync(fn::GetLogPath::id, {})[0], 3);
}

TEST_F(Dispatch, InjectedFaultsReplaceTheAnswers) {
  // Entries are separated by semicolons and read as function id, kind of fault and value. error
  // gives an answer with 1, native one with 3, each with the value as its text.
  start("52:error=no names;53:native=log folder broke;40:delay=30;17:stream-error=link lost");
  EXPECT_EQ(call(fn::GetKnownMonitorNames::id)[0], 1);
  EXPECT_EQ(error_text(call(fn::GetKnownMonitorNames::id)), "no names");
  EXPECT_EQ(call(fn::GetLogPath::id)[0], 3);
  EXPECT_EQ(error_text(call(fn::GetLogPath::id)), "log folder broke");
  // A delay leaves the answer itself as it was; the time taken is not measured.
  EXPECT_EQ(call(fn::BaseStorageDirectory::id)[0], 0);

  const std::uint64_t socket = handle_of(call(fn::NewSocketService::id));
  const auto type = native::opaque::SocketService::name;
  const std::int64_t sink = 77;
  // A stream fault does not touch the answer to this call, which is still 0. It arrives as an item
  // on the sink's port.
  EXPECT_EQ(call(fn::ClientMessages::id,
                 Arguments()
                     .handle(socket, type)
                     .with<native::wire::StreamSink>(native::wire::StreamSink{sink})
                     .take())[0],
            0);
  // Waits for the first item, since it may arrive after the call has been answered.
  EXPECT_EQ(error_text(Posted::instance().wait_for(sink, 1).at(0)), "link lost");
  release(socket, type);
}

}  // namespace
}  // namespace brisel
