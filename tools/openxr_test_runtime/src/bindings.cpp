/*
 * Decides whether a suggested binding path belongs to an interaction profile, using one fixed
 * table of component paths. A binding is split into a top-level hand path, which user_path_of
 * finds, and the component after it. The component is looked up first among those both hands
 * share, then among those of its own hand. A parent path counts as a match for the components
 * below it. The table is constant after it is built, so the lookups share no changing state.
 */
#include "bindings.h"

#include <array>
#include <initializer_list>

namespace oxtr {
namespace {

// The lists only point at their elements. Their backing arrays live as long as the table because
// each Profile is brace-initialised in place as an aggregate; a constructor taking the lists would
// leave them dangling.
struct Profile {
  std::string_view path;
  std::initializer_list<std::string_view> both;   // components of either hand
  std::initializer_list<std::string_view> left;   // only on the left hand
  std::initializer_list<std::string_view> right;  // only on the right hand
};

constexpr std::string_view left_hand = "/user/hand/left";
constexpr std::string_view right_hand = "/user/hand/right";

const std::array<Profile, 5>& profiles() {
  static const std::array<Profile, 5> table{{
      {"/interaction_profiles/khr/simple_controller",
       {"input/select/click", "input/menu/click", "input/grip/pose", "input/aim/pose",
        "output/haptic"},
       {},
       {}},
      {"/interaction_profiles/oculus/touch_controller",
       {"input/squeeze/value", "input/trigger/value", "input/trigger/touch", "input/thumbstick/x",
        "input/thumbstick/y", "input/thumbstick/click", "input/thumbstick/touch",
        "input/thumbrest/touch", "input/grip/pose", "input/aim/pose", "output/haptic"},
       {"input/x/click", "input/x/touch", "input/y/click", "input/y/touch", "input/menu/click"},
       {"input/a/click", "input/a/touch", "input/b/click", "input/b/touch", "input/system/click"}},
      {"/interaction_profiles/valve/index_controller",
       {"input/system/click",   "input/system/touch",     "input/a/click",
        "input/a/touch",        "input/b/click",          "input/b/touch",
        "input/squeeze/value",  "input/squeeze/force",    "input/trigger/click",
        "input/trigger/value",  "input/trigger/touch",    "input/thumbstick/x",
        "input/thumbstick/y",   "input/thumbstick/click", "input/thumbstick/touch",
        "input/trackpad/x",     "input/trackpad/y",       "input/trackpad/force",
        "input/trackpad/touch", "input/grip/pose",        "input/aim/pose",
        "output/haptic"},
       {},
       {}},
      {"/interaction_profiles/htc/vive_controller",
       {"input/system/click", "input/squeeze/click", "input/menu/click", "input/trigger/click",
        "input/trigger/value", "input/trackpad/x", "input/trackpad/y", "input/trackpad/click",
        "input/trackpad/touch", "input/grip/pose", "input/aim/pose", "output/haptic"},
       {},
       {}},
      {"/interaction_profiles/microsoft/motion_controller",
       {"input/menu/click", "input/squeeze/click", "input/trigger/value", "input/thumbstick/x",
        "input/thumbstick/y", "input/thumbstick/click", "input/trackpad/x", "input/trackpad/y",
        "input/trackpad/click", "input/trackpad/touch", "input/grip/pose", "input/aim/pose",
        "output/haptic"},
       {},
       {}},
  }};
  return table;
}

const Profile* find_profile(std::string_view path) {
  for (const Profile& p : profiles()) {
    if (p.path == path) return &p;
  }
  return nullptr;
}

// The component itself, or a parent of it ("input/trigger" of "input/trigger/value").
bool names(std::string_view component, std::string_view asked) {
  // For "input/trigger/value", asking "input/trigger" matches since character 13 is '/', while
  // "input/trig" fails since character 10 is 'g'. The size test comes first so that the index
  // stays in range.
  return component == asked || (component.size() > asked.size() && component.starts_with(asked) &&
                                component[asked.size()] == '/');
}

bool any_names(std::initializer_list<std::string_view> components, std::string_view asked) {
  for (std::string_view c : components) {
    if (names(c, asked)) return true;
  }
  return false;
}

}  // namespace

bool is_known_profile(std::string_view profile) {
  return find_profile(profile) != nullptr;
}

// The slash after the hand is required: "/user/hand/left" alone and "/user/hand/leftover/x" both
// give an empty view. The result views the constant, not the argument, so it outlives the caller's
// string.
std::string_view user_path_of(std::string_view binding) {
  for (std::string_view hand : {left_hand, right_hand}) {
    if (binding.starts_with(hand) && binding.size() > hand.size() && binding[hand.size()] == '/')
      return hand;
  }
  return {};
}

bool is_profile_binding(std::string_view profile, std::string_view binding) {
  const Profile* p = find_profile(profile);
  const std::string_view hand = user_path_of(binding);
  if (p == nullptr || hand.empty()) return false;
  // "/user/hand/left/input/x/click" loses 15 characters and the slash, leaving "input/x/click".
  // user_path_of has found that slash, so the start is never past the end.
  const std::string_view component = binding.substr(hand.size() + 1);
  if (any_names(p->both, component)) return true;
  // On the touch controller "input/x/click" is therefore accepted for the left hand and refused
  // for the right.
  return any_names(hand == left_hand ? p->left : p->right, component);
}

}  // namespace oxtr
