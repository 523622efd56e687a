/*
 * Keeps one shared path string in step with ImGui's id stack, so scopes must close in the reverse
 * order of opening.
 */
#include "controller_ui/menu_scope.h"

#include <imgui.h>

namespace orvale::controller_ui {
namespace {

// The menu is drawn on the main thread only.
std::string& open_path() {
  static std::string path;
  return path;
}

}  // namespace

// The length is taken before the slash is added: "scene" (5) grows to "scene/Beach" and is cut
// back to 5.
MenuScope::MenuScope(std::string_view name) : previous_length_(open_path().size()) {
  ImGui::PushID(name.data(), name.data() + name.size());
  std::string& path = open_path();
  if (!path.empty()) path.push_back('/');
  path.append(name);
}

MenuScope::~MenuScope() {
  open_path().resize(previous_length_);
  ImGui::PopID();
}

const std::string& menu_path() {
  return open_path();
}

std::string menu_path_of(std::string_view label) {
  std::string path = open_path();
  if (!path.empty()) path.push_back('/');
  path.append(label);
  return path;
}

}  // namespace orvale::controller_ui
