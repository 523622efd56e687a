#include "test_runtime.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace openxr_binding::testing {

TestRuntime TestRuntime::load() {
  const char* library = std::getenv("OPENXR_TEST_RUNTIME_LIBRARY");
  void* handle = library != nullptr ? dlopen(library, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (handle == nullptr) throw std::runtime_error("cannot load the test runtime");
  const auto get = [&](const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) throw std::runtime_error(std::string("no ") + name);
    return symbol;
  };
  TestRuntime r{};
  r.set_scenario = reinterpret_cast<decltype(r.set_scenario)>(get("oxtr_set_scenario"));
  r.call_log = reinterpret_cast<decltype(r.call_log)>(get("oxtr_call_log"));
  r.destroyed = reinterpret_cast<decltype(r.destroyed)>(get("oxtr_destroyed"));
  r.view_count = reinterpret_cast<decltype(r.view_count)>(get("oxtr_view_count"));
  r.view_image = reinterpret_cast<decltype(r.view_image)>(get("oxtr_view_image"));
  r.frames_rendered = reinterpret_cast<decltype(r.frames_rendered)>(get("oxtr_frames_rendered"));
  r.call_count = reinterpret_cast<decltype(r.call_count)>(get("oxtr_call_count"));
  r.apply_step = reinterpret_cast<decltype(r.apply_step)>(get("oxtr_apply_step"));
  r.overlay_structs = reinterpret_cast<decltype(r.overlay_structs)>(get("oxtr_overlay_structs"));
  r.set_head_pose = reinterpret_cast<decltype(r.set_head_pose)>(get("oxtr_set_head_pose"));
  r.set_hand_joints = reinterpret_cast<decltype(r.set_hand_joints)>(get("oxtr_set_hand_joints"));
  return r;
}

std::string TestRuntime::log() const {
  std::string text(call_log(nullptr, 0), '\0');
  call_log(text.data(), text.size());
  return text;
}

std::vector<std::string> TestRuntime::calls_among(const std::vector<std::string>& names) const {
  const std::string text = log();
  std::vector<std::string> found;
  for (std::size_t start = 0; start < text.size();) {
    const auto end = std::min(text.find('\n', start), text.size());
    const auto line = text.substr(start, end - start);
    const auto name = line.substr(0, line.find('('));
    if (std::ranges::find(names, name) != names.end()) found.push_back(name);
    start = end + 1;
  }
  return found;
}

}  // namespace openxr_binding::testing
