#pragma once

// Clicks of xdotool on the built engine's window, read back as the engine's "Screen Hit" lines:
// where on the monitor the panel under the click showed.

#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform_testing/child_process.h"

namespace orvale::testing {

// xdotool run against the X server; its standard output.
inline std::string xdotool(const std::string& display, const std::vector<std::string>& arguments) {
  platform::testing::ChildProcess tool{"xdotool", arguments, {{"DISPLAY", display}}};
  EXPECT_EQ(tool.wait_for_exit(std::chrono::seconds(30)), 0) << tool.standard_error();
  return tool.standard_output();
}

// Until the engine has a live capture and its window covers the X server's screen of that size
// (it does once its pipelines are ready); a failure says what it saw.
inline ::testing::AssertionResult shows_its_panel(platform::testing::ChildProcess& engine,
                                                  const std::string& display, int width,
                                                  int height) {
  const auto output = [&] { return engine.standard_output() + engine.standard_error(); };
  const auto ready = [&] {
    return output().find("GPU capture stream active") != std::string::npos &&
           output().find("Setting borderless") != std::string::npos;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
  while (!ready() && std::chrono::steady_clock::now() < deadline) {
    if (engine.wait_for_exit(std::chrono::milliseconds(50))) {
      return ::testing::AssertionFailure() << "the engine ended:\n" << output();
    }
  }
  if (!ready()) return ::testing::AssertionFailure() << "no capture on the panel:\n" << output();
  const std::string covering =
      "-geometry " + std::to_string(width) + "x" + std::to_string(height) + "+0+0";
  std::string geometry;
  while (geometry.find(covering) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    platform::testing::ChildProcess info{
        "xwininfo", {"-name", "TarnXR Orvale"}, {{"DISPLAY", display}}};
    if (info.wait_for_exit(std::chrono::seconds(30)) != 0) {
      return ::testing::AssertionFailure() << "xwininfo: " << info.standard_error();
    }
    geometry = info.standard_output();
  }
  if (geometry.find(covering) == std::string::npos) {
    return ::testing::AssertionFailure() << "the window does not cover the screen: " << geometry;
  }
  return ::testing::AssertionSuccess();
}

// SIGTERM ends the engine with status 0 and no error logged.
inline ::testing::AssertionResult ends_cleanly_on_sigterm(platform::testing::ChildProcess& engine) {
  if (!engine.catches(SIGTERM)) return ::testing::AssertionFailure() << "SIGTERM is not caught";
  engine.send_signal(SIGTERM);
  const auto status = engine.wait_for_exit(std::chrono::seconds(30));
  const std::string output = engine.standard_output() + engine.standard_error();
  if (status != 0) return ::testing::AssertionFailure() << "the engine ended badly:\n" << output;
  if (output.find("[error]") != std::string::npos) {
    return ::testing::AssertionFailure() << "an error was logged:\n" << output;
  }
  return ::testing::AssertionSuccess();
}

class PanelClicks {
 public:
  PanelClicks(platform::testing::ChildProcess& engine, std::string display)
      : engine_(engine), display_(std::move(display)) {}

  // Clicks at the window's point until the engine reports a hit after the ones seen before;
  // that hit, in the monitor's pixels.
  std::optional<glm::dvec2> click(int x, int y) {
    static const std::regex hit_line("Screen Hit: x: ([0-9.]+), y: ([0-9.]+)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      // Through another spot first: a pointer that does not move tells the window nothing.
      xdotool(display_, {"mousemove", "1", "1", "mousemove", std::to_string(x), std::to_string(y),
                         "click", "1"});
      ++clicks_;
      engine_.collect_output(std::chrono::milliseconds(500));
      const std::string out = engine_.standard_output() + engine_.standard_error();
      std::smatch hit;
      if (std::regex_search(out.cbegin() + static_cast<std::ptrdiff_t>(seen_), out.cend(), hit,
                            hit_line)) {
        seen_ = static_cast<std::size_t>(hit[0].second - out.cbegin());
        return glm::dvec2(std::stod(hit[1].str()), std::stod(hit[2].str()));
      }
    }
    return std::nullopt;
  }

  // Clicks at the point until two hits in a row agree: right after the window went full screen
  // the engine may still map the pointer by the window's earlier size.
  std::optional<glm::dvec2> settled_click(int x, int y) {
    std::optional<glm::dvec2> previous = click(x, y);
    while (previous) {
      const std::optional<glm::dvec2> next = click(x, y);
      if (next && glm::distance(*next, *previous) < 1.0) return next;
      previous = next;
    }
    return previous;
  }

  // xdotool's clicks so far.
  int clicks() const { return clicks_; }

 private:
  platform::testing::ChildProcess& engine_;
  std::string display_;
  std::size_t seen_ = 0;  // how far the output's hits were read
  int clicks_ = 0;
};

}  // namespace orvale::testing
