#pragma once

// A two-column pairing control: options on the left and on the right, joined by curved links.
// A click on a left option picks it, a click on a right option then links the two; a click on a
// link removes it. A left option has at most one link: a new one replaces the old in its place.
// The picked option is kept by ImGui under the control's id, so the caller keeps no state.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvale::controller_ui {

struct PairingOption {
  std::string_view id;     // stored in the links
  std::string_view label;  // shown
};

// (left option id, right option id)
using PairingLink = std::pair<std::string, std::string>;

struct PairingColumns {
  std::string_view left_title;
  std::string_view right_title;
  std::span<const PairingOption> left;
  std::span<const PairingOption> right;
};

// Draws the control centred in the available width; true when `links` changed this frame.
// Links naming an unknown option are kept but not drawn.
bool pairing_control(std::string_view id, const PairingColumns& columns,
                     std::vector<PairingLink>& links);

// The link of `left` replaces every other link of it, in the place of the first; appended when
// it had none.
void replace_link(std::vector<PairingLink>& links, const PairingLink& link);

}  // namespace orvale::controller_ui
