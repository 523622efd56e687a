#pragma once

// Identity scopes of the menu: every entity, row and block draws under a named scope, so
// repeated labels ("X", "Invert", "🖊 Edit") never share an ImGui id, and every control has a
// readable path such as "scene/Beach/Scale/X".

#include <string>
#include <string_view>

namespace orvale::controller_ui {

class MenuScope {
 public:
  explicit MenuScope(std::string_view name);
  ~MenuScope();
  MenuScope(const MenuScope&) = delete;
  MenuScope& operator=(const MenuScope&) = delete;

 private:
  std::size_t previous_length_;
};

// `MenuScope scope = menu_scope("Beach");`
[[nodiscard]] inline MenuScope menu_scope(std::string_view name) {
  return MenuScope(name);
}

// The names of the open scopes joined by '/', empty at the top.
const std::string& menu_path();
// The path of a control drawn here under `label`.
std::string menu_path_of(std::string_view label);

}  // namespace orvale::controller_ui
