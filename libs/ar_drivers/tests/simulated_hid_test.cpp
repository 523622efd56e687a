/*
 * Checks the simulated HID backend that other driver tests rely on. A test adds devices to a
 * SimulatedHid, scripts them through the returned SimulatedDevice reference, and reads and writes
 * through handles as a driver would. Handles and the reference share one device state, so what is
 * scripted on one side shows on the other. By default waiting is only counted, while Waiting::Real
 * blocks the thread for the tests that use several threads.
 */
#include <array>
#include <thread>

#include <gtest/gtest.h>

#include "ar_drivers_testing/simulated_hid.h"

namespace ar_drivers::testing {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<HidDevice> open(SimulatedHid& hid, const SimulatedDevice& device) {
  // Goes through the path of the given device, so the handle does not depend on a search by ids.
  auto handle = hid.open_path(device.info().path);
  EXPECT_TRUE(handle);
  return std::move(*handle);
}

TEST(SimulatedHidTest, ReadsGiveQueuedReportsCutToTheBuffer) {
  SimulatedHid hid;
  auto& device = hid.add(hid_info(1, 2));
  device.push_report({1, 2, 3, 4, 5});
  device.push_read_failure(HidError::other("EIO"));
  device.push_silence();
  device.push_report({9});
  auto handle = open(hid, device);

  std::array<std::uint8_t, 3> buffer{};
  EXPECT_EQ(handle->read_timeout(buffer, 0).value(), 3u);
  // The report had five bytes and the buffer three; the next read gives the next queue entry, so
  // bytes 4 and 5 are dropped.
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(handle->read_timeout(buffer, 0).error().text(), "HID error: EIO");
  // A silence takes one place in the queue and uses up the time-out of one read, even though a
  // report is queued behind it.
  EXPECT_EQ(handle->read_timeout(buffer, 100).value(), 0u);  // the silence
  EXPECT_EQ(handle->read_timeout(buffer, 250).value(), 1u);
  EXPECT_EQ(handle->read_timeout(buffer, 250).value(), 0u);  // drained: the time-out elapses
  // Only the two reads that ran out count: 100 for the silence and 250 for the drained queue. The
  // 250 ms read that found a report added nothing.
  EXPECT_EQ(device.waited(), 350ms);
  EXPECT_EQ(device.read_timeouts(), (std::vector<std::int32_t>{0, 0, 100, 250, 250}));
}

TEST(SimulatedHidTest, RespondersAnswerWritesByPrefixAndRunOut) {
  SimulatedHid hid;
  auto& device = hid.add(hid_info(1, 2));
  auto& other = hid.add(hid_info(1, 3));
  device.respond({0x00, 0x66, 0x00}, {{0x99, 0xC8}}, 1);
  // Both prefixes match the written 00 66 00 00. The first responder is good for one answer, so
  // the second write falls to this one, which has no limit and queues two reports.
  device.respond({0x00, 0x66}, {{0x99, 0x01}, {0x99, 0x02}});
  // A responder may queue reports on another device during the write and return none for its own.
  device.respond_with({0xAA}, [&](std::span<const std::uint8_t> written) {
    other.push_report({written.begin(), written.end()});
    return std::vector<Report>{};
  });
  auto handle = open(hid, device);

  std::array<std::uint8_t, 64> buffer{};
  // Cuts the buffer to the length read, so nothing queued gives an empty Report and bytes of
  // earlier answers do not show.
  auto answer = [&] {
    const std::size_t n = handle->read_timeout(buffer, 0).value();
    return Report(buffer.begin(), buffer.begin() + n);
  };
  ASSERT_TRUE(handle->write(std::array<std::uint8_t, 4>{0x00, 0x66, 0x00, 0x00}));
  EXPECT_EQ(answer(), (Report{0x99, 0xC8}));  // a 0 ms read answers at once
  // Only one responder answered the first write, or 99 01 would be waiting here.
  EXPECT_EQ(answer(), Report{});
  ASSERT_TRUE(handle->write(std::array<std::uint8_t, 4>{0x00, 0x66, 0x00, 0x00}));
  EXPECT_EQ(answer(), (Report{0x99, 0x01}));
  EXPECT_EQ(answer(), (Report{0x99, 0x02}));
  ASSERT_TRUE(handle->write(std::array<std::uint8_t, 2>{0xAA, 0x07}));
  EXPECT_EQ(other.pending_reports(), 1u);
  EXPECT_EQ(
      device.writes(),
      (std::vector<Report>{{0x00, 0x66, 0x00, 0x00}, {0x00, 0x66, 0x00, 0x00}, {0xAA, 0x07}}));
}

TEST(SimulatedHidTest, FailuresAndUnplug) {
  SimulatedHid hid;
  auto& device = hid.add(hid_info(1, 2));
  auto handle = open(hid, device);
  device.fail_writes(HidError::other("write refused"));
  EXPECT_EQ(handle->write(std::array<std::uint8_t, 1>{0}).error().text(),
            "HID error: write refused");
  device.fail_blocking_mode(HidError::other("mode refused"));
  EXPECT_FALSE(handle->set_blocking_mode(false));
  // Passing nullopt lifts the scripted failure, so the same handle works again.
  device.fail_blocking_mode(std::nullopt);
  ASSERT_TRUE(handle->set_blocking_mode(false));
  EXPECT_EQ(device.blocking_mode(), false);

  // An empty queue now makes a read fail, where by default it would time out with 0 bytes.
  device.set_when_drained(WhenDrained::Fail);
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_FALSE(handle->read_timeout(buffer, 250));

  device.unplug();
  EXPECT_FALSE(handle->read_timeout(buffer, 0));
  EXPECT_FALSE(hid.open(1, 2));
  // Unplugging makes reads and new opens fail, but the handle still counts as open until its owner
  // drops it.
  EXPECT_EQ(device.open_handles(), 1);
}

TEST(SimulatedHidTest, OpensTheFirstListedMatchAsTheLibraryDoes) {
  SimulatedHid hid;
  auto& first = hid.add(hid_info(1, 2, 0));
  auto& second = hid.add(hid_info(1, 2, 1));
  first.fail_opens();
  EXPECT_FALSE(hid.open(1, 2));
  // The first match refuses to open and the search ends there; the second device with the same ids
  // is not tried.
  EXPECT_TRUE(second.opens().empty());
  EXPECT_FALSE(hid.open(1, 9));
  EXPECT_FALSE(hid.open_path(""));
}

TEST(SimulatedHidTest, RealWaitingWakesForAReportOrAnUnplug) {
  SimulatedHid hid(Waiting::Real);
  auto& device = hid.add(hid_info(1, 2));
  auto handle = open(hid, device);
  std::array<std::uint8_t, 8> buffer{};

  std::thread feeder([&] {
    std::this_thread::sleep_for(20ms);
    device.push_report({7, 7});
  });
  // The limit is far longer than the 20 ms delay, so the report normally arrives while the read is
  // already waiting.
  EXPECT_EQ(handle->read_timeout(buffer, 10'000).value(), 2u);
  feeder.join();

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(handle->read_timeout(buffer, 30).value(), 0u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

  std::thread unplugger([&] {
    std::this_thread::sleep_for(20ms);
    device.unplug();
  });
  // An unplug during the wait has to end the read with a failure, not with the 0 bytes of a
  // time-out.
  EXPECT_FALSE(handle->read_timeout(buffer, 10'000));
  unplugger.join();
}

TEST(SimulatedHidTest, HandlesOutliveTheBackend) {
  std::unique_ptr<HidDevice> handle;
  {
    // The backend and the `device` reference end with this scope. The handle must keep the device
    // state alive, including the report still queued.
    SimulatedHid hid;
    auto& device = hid.add(hid_info(1, 2));
    device.push_report({1});
    handle = open(hid, device);
  }
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(handle->read_timeout(buffer, 0).value(), 1u);
}

TEST(SimulatedHidTest, ConcurrentReadersAndWritersSeeEveryReportOnce) {
  SimulatedHid hid(Waiting::Real);
  auto& device = hid.add(hid_info(1, 2));
  device.respond({0x01}, {{0x02}});
  auto writer_handle = open(hid, device);
  // Both handles belong to one device, so replies caused by writes through the first can be read
  // through the second.
  auto reader_handle = open(hid, device);
  constexpr int count = 500;
  std::thread writer([&] {
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(writer_handle->write(std::array<std::uint8_t, 1>{1}));
  });
  int replies = 0;
  std::array<std::uint8_t, 4> buffer{};
  while (replies < count) {
    auto n = reader_handle->read_timeout(buffer, 2000);
    ASSERT_TRUE(n);
    // A lost reply would show as a time-out with 0 bytes after 2 s and fail here, so the loop
    // cannot hang.
    ASSERT_EQ(*n, 1u);
    ++replies;
  }
  writer.join();
  EXPECT_EQ(device.writes().size(), static_cast<std::size_t>(count));
  // All 500 replies were taken by the loop, so anything left over would be a duplicate.
  EXPECT_EQ(device.pending_reports(), 0u);
}

}  // namespace
}  // namespace ar_drivers::testing
