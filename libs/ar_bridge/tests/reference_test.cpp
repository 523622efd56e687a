// Madgwick and Mahony against an independent implementation: the npm package `ahrs`, run by node
// over the same recorded trace, its quaternions mapped to the engine's axes. Madgwick runs without
// magnetometer here: the package follows the original C code, whose reference field is half the
// published one (b = (|h_xy|, 0, h_z) / 2), so with a magnetometer the two differ by design; the
// heading test of filter_test.cpp covers that case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ar_bridge/ahrs/fusion.h"
#include "ar_bridge/imu_filter.h"
#include "fusion_reference.h"

namespace ar_bridge {
namespace {

namespace fs = std::filesystem;

struct Sample {
  glm::vec3 gyroscope, accelerometer, magnetometer;
};

// A small deterministic noise source, the same on every machine.
class Noise {
 public:
  float next(float amplitude) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(state_ >> 11) / 9007199254740992.0;  // [0, 1)
    return static_cast<float>((unit * 2 - 1) * amplitude);
  }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// 30 s at 100 Hz of a head looking around: rates that sum a few slow waves per axis, a small
// gyroscope bias, and accelerometer and magnetometer readings of the true orientation with noise.
std::vector<Sample> recorded_head_motion() {
  Noise noise;
  std::vector<Sample> trace;
  glm::dquat truth(1, 0, 0, 0);
  const glm::dvec3 gravity(0, 0, 1);
  const glm::dvec3 field(0.38, 0.0, -0.32);
  for (int i = 0; i < 3000; ++i) {
    const double t = i * 0.01;
    const glm::dvec3 rate(0.6 * std::sin(0.7 * t) + 0.2 * std::sin(2.3 * t),
                          0.4 * std::sin(0.5 * t + 1.0) + 0.1 * std::cos(3.1 * t),
                          0.9 * std::sin(0.3 * t + 0.4) + 0.3 * std::sin(1.7 * t));
    truth = glm::normalize(truth + truth * glm::dquat(0, rate.x, rate.y, rate.z) * (0.5 * 0.01));
    const glm::dvec3 a = glm::conjugate(truth) * gravity;
    const glm::dvec3 m = glm::conjugate(truth) * field;
    trace.push_back(
        {{static_cast<float>(rate.x) + 0.01f + noise.next(0.02f),
          static_cast<float>(rate.y) - 0.005f + noise.next(0.02f),
          static_cast<float>(rate.z) + noise.next(0.02f)},
         {static_cast<float>(a.x) + noise.next(0.03f), static_cast<float>(a.y) + noise.next(0.03f),
          static_cast<float>(a.z) + noise.next(0.03f)},
         {static_cast<float>(m.x) + noise.next(0.02f), static_cast<float>(m.y) + noise.next(0.02f),
          static_cast<float>(m.z) + noise.next(0.02f)}});
  }
  return trace;
}

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string run_command(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    out.append(buffer, n);
  return out;
}

struct ReferenceCase {
  std::string name;
  std::string arguments;  // after the trace path: algorithm, period, gains, flags
  std::function<std::unique_ptr<ImuFilter>()> make;
  bool magnetometer;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr float kPeriod = 0.01f;

class ReferenceTest : public testing::TestWithParam<ReferenceCase> {
 protected:
  static void SetUpTestSuite() {
    trace_ = new std::vector<Sample>(recorded_head_motion());
    // One file per test process: ctest runs the cases of this suite in parallel processes.
    trace_path_ =
        new fs::path(fs::path(testing::TempDir()) /
                     ("ar_bridge_head_motion_trace_" + std::to_string(::getpid()) + ".txt"));
    std::ofstream out(*trace_path_);
    out.precision(9);
    for (const Sample& s : *trace_) {
      for (const glm::vec3& v : {s.gyroscope, s.accelerometer, s.magnetometer}) {
        out << v.x << ' ' << v.y << ' ' << v.z << ' ';
      }
      out << '\n';
    }
  }
  static void TearDownTestSuite() {
    fs::remove(*trace_path_);
    delete trace_path_;
    delete trace_;
  }

  static std::vector<Sample>* trace_;
  static fs::path* trace_path_;
};

std::vector<Sample>* ReferenceTest::trace_ = nullptr;
fs::path* ReferenceTest::trace_path_ = nullptr;

TEST_P(ReferenceTest, AgreesWithTheNpmPackageWithin1e4) {
  const fs::path modules = fs::path(AHRS_REFERENCE_DIR) / "node_modules";
  if (!fs::exists(modules / "ahrs" / "package.json")) {
    FAIL() << "the npm package ahrs is not installed in " << modules
           << ": scripts/setup --test installs it";
  }
  const ReferenceCase& c = GetParam();
  std::ostringstream period;
  period.precision(17);
  period << static_cast<double>(kPeriod);
  const std::string output = run_command(
      "NODE_PATH=" + quoted(modules.string()) + " node " + quoted(AHRS_REFERENCE_SCRIPT) + " " +
      quoted(trace_path_->string()) + " " + c.arguments.substr(0, c.arguments.find(' ')) + " " +
      period.str() + c.arguments.substr(c.arguments.find(' ')));
  std::istringstream lines(output);

  auto filter = c.make();
  double worst = 0;
  std::size_t compared = 0;
  for (const Sample& s : *trace_) {
    double w, x, y, z;
    ASSERT_TRUE(lines >> w >> x >> y >> z) << "node gave " << compared << " quaternions";
    const auto ours = filter->update(
        s.gyroscope, s.accelerometer,
        c.magnetometer ? std::optional<glm::vec3>(s.magnetometer) : std::nullopt, kPeriod);
    ASSERT_TRUE(ours);
    // The reference's (w, x, y, z) in the engine's axes: (-x, z, y, w).
    const double expected[] = {-x, z, y, w};
    const double got[] = {ours->x, ours->y, ours->z, ours->w};
    for (int k = 0; k < 4; ++k)
      worst = std::max(worst, std::fabs(got[k] - expected[k]));
    ++compared;
  }
  EXPECT_EQ(compared, trace_->size());
  EXPECT_LT(worst, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, ReferenceTest,
    testing::Values(ReferenceCase{"Madgwick", "Madgwick 0.1 0 --no-mag",
                                  [] { return std::make_unique<MadgwickFilter>(0.1); }, false},
                    ReferenceCase{"MadgwickHighGain", "Madgwick 0.8 0 --no-mag",
                                  [] { return std::make_unique<MadgwickFilter>(0.8); }, false},
                    ReferenceCase{"Mahony", "Mahony 0.5 0.1 --no-mag",
                                  [] { return std::make_unique<MahonyFilter>(0.5, 0.1); }, false},
                    ReferenceCase{"MahonyMagnetometer", "Mahony 1.5 0.05",
                                  [] { return std::make_unique<MahonyFilter>(1.5, 0.05); }, true}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

// Fusion against the published formulation written out in fusion_reference.h (normal square
// roots) over the same trace: the engine's settings, and tight ones under which the gyroscope
// leaves its range and both sensors are rejected and recovered.
TEST(FusionReference, AgreesWithThePublishedFormulationWithin1e6) {
  const struct {
    fusion_reference::Settings settings;
    bool magnetometer;
  } cases[] = {
      {{0.5f, 2000.0f, 10.0f, 20.0f, 1000}, false}, {{0.5f, 2000.0f, 10.0f, 20.0f, 1000}, true},
      {{0.5f, 500.0f, 1.0f, 1.0f, 20}, false},      {{2.0f, 500.0f, 1.0f, 1.0f, 20}, true},
      {{0.5f, 60.0f, 2.0f, 2.0f, 50}, true},
  };
  const std::vector<Sample> trace = recorded_head_motion();
  for (const auto& c : cases) {
    const fusion_reference::Settings& s = c.settings;
    ahrs::Fusion ours(
        {.convention = ahrs::EarthConvention::Ned,
         .gain = s.gain,
         .gyroscope_range = s.gyroscope_range,
         .acceleration_rejection = s.acceleration_rejection,
         .magnetic_rejection = s.magnetic_rejection,
         .recovery_trigger_period = static_cast<std::uint32_t>(s.recovery_trigger_period)});
    fusion_reference::Ahrs reference(s);
    double worst = 0;
    for (const Sample& sample : trace) {
      const glm::vec3 g = sample.gyroscope * 57.29578f;
      const glm::vec3& a = sample.accelerometer;
      const glm::vec3& m = sample.magnetometer;
      if (c.magnetometer) {
        ours.update(g, a, m, kPeriod);
        reference.update({g.x, g.y, g.z}, {a.x, a.y, a.z}, {m.x, m.y, m.z}, kPeriod);
      } else {
        ours.update_no_magnetometer(g, a, kPeriod);
        reference.update_no_magnetometer({g.x, g.y, g.z}, {a.x, a.y, a.z}, kPeriod);
      }
      const glm::quat& q = ours.quaternion();
      const fusion_reference::Quaternion& r = reference.quaternion();
      for (const auto& [got, expected] : {std::pair{q.w, r.w}, {q.x, r.x}, {q.y, r.y}, {q.z, r.z}})
        worst = std::max(worst, static_cast<double>(std::fabs(got - expected)));
    }
    EXPECT_LT(worst, 1e-6) << "gain " << s.gain << ", range " << s.gyroscope_range
                           << (c.magnetometer ? ", with" : ", without") << " magnetometer";
  }
}

}  // namespace
}  // namespace ar_bridge
