/*
 * Checks the pose packet code in three ways: fixed values pin the signs and units, random poses
 * make the round trip, and Python's struct module acts as an independent reader and writer of the
 * bytes. Rotations are compared up to the quaternion's sign. The Python tests need TARN_PYTHON to
 * name an interpreter and run it through a pipe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <fmt/format.h>

#include "ar_driver_utils/euler_yxz.h"
#include "ar_driver_utils/opentrack.h"

namespace {

using namespace ar_driver_utils;

constexpr float kPi = 3.14159265358979f;

glm::quat about_y(float degrees) {
  return glm::angleAxis(degrees * kPi / 180, glm::vec3(0, 1, 0));
}

// Rotations equal up to the sign of the quaternion.
void expect_same_rotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-5f) {
  // For unit quaternions the dot product is the cosine of half the angle between the rotations,
  // and its absolute value treats q and -q alike. It is flat near 1, so a tolerance of 1e-5 allows
  // about half a degree.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tolerance)
      << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
      << ", " << b.z << ", " << b.w << ")";
}

void expect_values_near(const OpenTrackValues& actual, const OpenTrackValues& expected,
                        double tolerance) {
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

TEST(OpenTrack, IdentityAndZeroPacket) {
  const auto packet = pose_to_opentrack_packet(glm::quat(1, 0, 0, 0), std::nullopt);
  // Negating a zero yaw gives -0.0, which still compares equal to 0.0.
  for (double value : opentrack_packet_values(packet))
    EXPECT_EQ(value, 0.0);

  const OpenTrackPacket zeros{};
  const OpenTrackPose pose = opentrack_packet_to_pose(opentrack_packet_values(zeros));
  EXPECT_EQ(pose.position, glm::vec3(0.0f));
  expect_same_rotation(pose.orientation, glm::quat(1, 0, 0, 0), 0);
}

TEST(OpenTrack, SignsAndUnits) {
  const auto turned =
      opentrack_packet_values(pose_to_opentrack_packet(about_y(90), glm::vec3(1, 2, 3)));
  // One metre is 100 units; x, y and yaw change sign while z keeps its own.
  expect_values_near(turned, {-100, -200, 300, -90, 0, 0}, 1e-4);

  const OpenTrackPose pose = opentrack_packet_to_pose({100, -200, 300, 30, 0, 0});
  EXPECT_FLOAT_EQ(pose.position.x, -1);
  EXPECT_FLOAT_EQ(pose.position.y, 2);
  EXPECT_FLOAT_EQ(pose.position.z, 3);
  expect_same_rotation(pose.orientation, about_y(-30));
}

TEST(OpenTrack, WriteThenReadGivesThePose) {
  // The fixed seed repeats the same poses from run to run, so a failure can be reproduced.
  std::mt19937 rng(7);
  // Pitch stops short of a quarter turn (about 1.5708), where yaw and roll turn about the same
  // axis and asin loses precision.
  std::uniform_real_distribution<float> angle(-kPi, kPi), pitch(-1.55f, 1.55f), metres(-5, 5);
  for (int i = 0; i < 1000; ++i) {
    const glm::quat rotation = quat_from_euler_yxz({angle(rng), pitch(rng), angle(rng)});
    const glm::vec3 position(metres(rng), metres(rng), metres(rng));
    const OpenTrackPose back = opentrack_packet_to_pose(
        opentrack_packet_values(pose_to_opentrack_packet(rotation, position)));
    expect_same_rotation(back.orientation, rotation, 1e-4f);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(back.position[k], position[k], 1e-5f);
  }
}

TEST(EulerYxz, DecomposesAndRebuildsTheSameRotation) {
  // Pitch lies within a quarter turn and the others within a half turn, so the very same angles
  // must come back, not just an equal rotation.
  const YawPitchRoll angles{0.7f, -0.4f, 2.1f};
  const glm::quat rotation = quat_from_euler_yxz(angles);
  // Spelling out the product pins the order of the factors; a swap made in both functions would
  // survive a round trip but fail here.
  const glm::quat expected = about_y(0.7f * 180 / kPi) * glm::angleAxis(-0.4f, glm::vec3(1, 0, 0)) *
                             glm::angleAxis(2.1f, glm::vec3(0, 0, 1));
  expect_same_rotation(rotation, expected);
  const YawPitchRoll back = euler_yxz(rotation);
  EXPECT_NEAR(back.yaw, angles.yaw, 1e-5f);
  EXPECT_NEAR(back.pitch, angles.pitch, 1e-5f);
  EXPECT_NEAR(back.roll, angles.roll, 1e-5f);
}

// Python's struct module is the reference for the byte layout, in both directions.
class PythonStruct : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* python = std::getenv("TARN_PYTHON");
    // A missing interpreter fails the test rather than skipping it, and the fatal assertion keeps
    // the test body from running.
    ASSERT_TRUE(python && std::filesystem::exists(python)) << "TARN_PYTHON must name a python3";
    python_ = python;
    // The process id keeps test processes running side by side from overwriting each other's
    // script.
    script_ =
        std::filesystem::path(::testing::TempDir()) / fmt::format("opentrack_{}.py", ::getpid());
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before run starts Python. In the format, "<" means little-endian without padding.
    std::ofstream(script_) << R"(
import struct, sys
if sys.argv[1] == "pack":
    print(struct.pack("<6d", *map(float, sys.argv[2:8])).hex())
else:
    print(" ".join(repr(v) for v in struct.unpack("<6d", bytes.fromhex(sys.argv[2]))))
)";
  }
  void TearDown() override { std::filesystem::remove(script_); }

  // Returns what the script prints, including the final newline. The shell splits the arguments at
  // spaces.
  std::string run(const std::string& arguments) {
    const std::string command = python_ + " " + script_.string() + " " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    // ASSERT_NE would not compile in a function that returns a value, hence the separate return
    // below.
    EXPECT_NE(pipe, nullptr) << command;
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return out;
  }

  std::string python_;
  std::filesystem::path script_;
};

TEST_F(PythonStruct, PackedPacketDecodesToThePose) {
  const std::string hex = run("pack 100 -200 300 30 0 0");
  // Two hex digits per byte plus the newline from print: 48 bytes give 97 characters.
  ASSERT_EQ(hex.size(), 2 * kOpenTrackPacketSize + 1) << hex;
  OpenTrackPacket packet{};
  for (std::size_t i = 0; i < packet.size(); ++i) {
    packet[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  const OpenTrackPose pose = opentrack_packet_to_pose(opentrack_packet_values(packet));
  EXPECT_FLOAT_EQ(pose.position.x, -1);
  EXPECT_FLOAT_EQ(pose.position.y, 2);
  EXPECT_FLOAT_EQ(pose.position.z, 3);
  expect_same_rotation(pose.orientation, about_y(-30));
}

TEST_F(PythonStruct, EncodedPoseUnpacksToTheValues) {
  const OpenTrackPacket packet = pose_to_opentrack_packet(about_y(90), glm::vec3(1, 2, 3));
  std::string hex;
  // The padding matters: 0x05 written as a single digit would shift every later byte.
  for (std::uint8_t byte : packet)
    hex += fmt::format("{:02x}", byte);
  std::istringstream values(run("unpack " + hex));
  OpenTrackValues unpacked{};
  for (double& value : unpacked)
    ASSERT_TRUE(values >> value);
  expect_values_near(unpacked, {-100, -200, 300, -90, 0, 0}, 1e-4);
  // Python's repr prints enough digits to recover the same double, so exact equality can be asked
  // for.
  EXPECT_EQ(unpacked, opentrack_packet_values(packet));
}

}  // namespace
