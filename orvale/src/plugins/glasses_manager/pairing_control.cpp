/*
 * Draws two columns of options with the links between them and turns clicks into edits of the
 * caller's list. A frame runs in a fixed order: the geometry is measured, the options are drawn
 * and their clicks noted, the links are laid out, hit-tested and drawn, and only then is the list
 * edited. The laid-out links refer to the list by index, so an earlier edit could make them point
 * at the wrong entries.
 */
#include "plugins/glasses_manager/pairing_control.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include <fmt/core.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_scope.h"
#include "controller_ui/menu_theme.h"
#include "renderer/ui_font.h"

namespace orvale::controller_ui {
namespace {

using renderer::ui_text;

constexpr float kGap = 120.0f;  // between the columns, where the links run
constexpr float kMinColumnWidth = 80.0f;
constexpr float kLinkTolerance = 6.0f;  // a click this near a link hits it
constexpr int kNonePicked = -1;

// Text is measured after ui_text, as it is drawn, with padding on both sides: a widest text of 100
// and a padding of 4 give 108, while one of 50 gives the minimum of 80.
float column_width(std::string_view title, std::span<const PairingOption> options) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float width = ImGui::CalcTextSize(ui_text(title).c_str()).x;
  for (const PairingOption& option : options)
    width = std::max(width, ImGui::CalcTextSize(ui_text(option.label).c_str()).x);
  return std::max(kMinColumnWidth, width + 2.0f * style.FramePadding.x);
}

std::optional<std::size_t> index_of(std::span<const PairingOption> options, std::string_view id) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (options[i].id == id) return i;
  }
  return std::nullopt;
}

// One drawn link: its place in the list and its curve's end points.
struct DrawnLink {
  std::size_t index;
  ImVec2 from, to;
  // The ends are kGap apart, so both control points lie halfway across, each level with its own
  // end; the curve thus leaves and enters the columns horizontally.
  ImVec2 control_from() const { return {from.x + kGap / 2.0f, from.y}; }
  ImVec2 control_to() const { return {to.x - kGap / 2.0f, to.y}; }
  float distance_to(ImVec2 point) const {
    const ImVec2 nearest = ImBezierCubicClosestPointCasteljau(
        from, control_from(), control_to(), to, point, ImGui::GetStyle().CurveTessellationTol);
    const float dx = nearest.x - point.x, dy = nearest.y - point.y;
    return std::sqrt(dx * dx + dy * dy);
  }
};

// The link nearest to the pointer within the tolerance, if any.
std::optional<std::size_t> link_under(const std::vector<DrawnLink>& drawn, ImVec2 pointer) {
  std::optional<std::size_t> found;
  // Starting at the tolerance leaves out farther links. Equal distances go to the later link,
  // which is drawn on top: 5, 3 and 3 give index 2, counted in the drawn list and not in the
  // caller's.
  float best = kLinkTolerance;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const float distance = drawn[i].distance_to(pointer);
    if (distance <= best) {
      best = distance;
      found = i;
    }
  }
  return found;
}

bool option_selectable(const PairingOption& option, bool picked, ImVec2 at, ImVec2 size) {
  ImGui::SetCursorScreenPos(at);
  const std::string shown = ui_text(option.label);
  const bool clicked = ImGui::Selectable(shown.c_str(), picked, 0, size);
  detail::record_item(ControlKind::Selectable, option.label, std::string(option.label));
  return clicked;
}

}  // namespace

// Matches by left id alone, so several left options may share a right one. With (a,x), (b,y),
// (a,z), the new link (a,w) gives (a,w), (b,y): the first match is overwritten and the search for
// duplicates starts after it.
void replace_link(std::vector<PairingLink>& links, const PairingLink& link) {
  const auto first = std::ranges::find(links, link.first, &PairingLink::first);
  if (first == links.end()) {
    links.push_back(link);
    return;
  }
  *first = link;
  const auto after = std::next(first);
  links.erase(std::remove_if(after, links.end(),
                             [&](const PairingLink& other) { return other.first == link.first; }),
              links.end());
}

bool pairing_control(std::string_view id, const PairingColumns& columns,
                     std::vector<PairingLink>& links) {
  MenuScope scope = menu_scope(id);
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID picked_key = ImGui::GetID("picked");
  int picked = storage.GetInt(picked_key, kNonePicked);
  // The pick is an index from an earlier frame, and the left column may have shrunk since.
  if (picked >= static_cast<int>(columns.left.size())) picked = kNonePicked;

  const float left_width = column_width(columns.left_title, columns.left);
  const float right_width = column_width(columns.right_title, columns.right);
  const float total = left_width + kGap + right_width;
  ImVec2 origin = ImGui::GetCursorScreenPos();
  origin.x += std::max(0.0f, (ImGui::GetContentRegionAvail().x - total) / 2.0f);
  const float right_x = origin.x + left_width + kGap;
  const float row_height = ImGui::GetFrameHeight();
  const float row_step = ImGui::GetFrameHeightWithSpacing();

  ImGui::SetCursorScreenPos(origin);
  label(columns.left_title, {.strong = true});
  ImGui::SetCursorScreenPos({right_x, origin.y});
  label(columns.right_title, {.strong = true});
  const float top = origin.y + ImGui::GetTextLineHeightWithSpacing();
  const auto row_centre = [&](std::size_t row) {
    return top + static_cast<float>(row) * row_step + row_height / 2.0f;
  };

  std::optional<std::size_t> right_clicked;
  {
    // An option's label also forms its ImGui id. Both columns may hold the same labels, so each
    // has its own scope.
    MenuScope left = menu_scope(columns.left_title);
    for (std::size_t i = 0; i < columns.left.size(); ++i) {
      // Tested before a click changes it, so a second click on the picked option lets it go.
      const bool is_picked = static_cast<int>(i) == picked;
      if (option_selectable(columns.left[i], is_picked,
                            {origin.x, top + static_cast<float>(i) * row_step},
                            {left_width, row_height}))
        picked = is_picked ? kNonePicked : static_cast<int>(i);
    }
  }
  {
    MenuScope right = menu_scope(columns.right_title);
    for (std::size_t i = 0; i < columns.right.size(); ++i) {
      if (option_selectable(columns.right[i], false,
                            {right_x, top + static_cast<float>(i) * row_step},
                            {right_width, row_height}))
        right_clicked = i;
    }
  }

  std::vector<DrawnLink> drawn;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const std::optional<std::size_t> from = index_of(columns.left, links[i].first);
    const std::optional<std::size_t> to = index_of(columns.right, links[i].second);
    if (!from || !to) continue;
    drawn.push_back({i, {origin.x + left_width, row_centre(*from)}, {right_x, row_centre(*to)}});
  }

  const std::size_t rows = std::max(columns.left.size(), columns.right.size());
  ImGui::SetCursorScreenPos({origin.x + left_width, top});
  // ImGui asserts on an invisible button with a side of 0, hence the height of at least 1 when
  // there are no rows.
  const bool area_clicked =
      ImGui::InvisibleButton("links", {kGap, std::max(1.0f, static_cast<float>(rows) * row_step)});
  // The link under the pointer, or kNoLink.
  constexpr std::size_t kNoLink = std::numeric_limits<std::size_t>::max();
  // Asks about the last item, so it has to follow the button directly.
  const std::size_t hovered = ImGui::IsItemHovered()
                                  ? link_under(drawn, ImGui::GetIO().MousePos).value_or(kNoLink)
                                  : kNoLink;

  ImDrawList& draw = *ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const DrawnLink& link = drawn[i];
    const bool lit = hovered == i;
    const ImU32 color =
        ImGui::GetColorU32(lit ? accent_hovered(Accent::Red) : accent_color(Accent::Blue));
    draw.AddBezierCubic(link.from, link.control_from(), link.control_to(), link.to, color,
                        lit ? 3.0f : 2.0f);
    draw.AddCircleFilled(link.from, 3.0f, color);
    draw.AddCircleFilled(link.to, 3.0f, color);
    const PairingLink& stored = links[link.index];
    const ImVec2 middle{(link.from.x + link.to.x) / 2.0f, (link.from.y + link.to.y) / 2.0f};
    // The curve passes through this middle point. The small item there has id 0 and takes no
    // input; it is ImGui's last item when the link is recorded.
    ImGui::ItemAdd({{middle.x - 2.0f, middle.y - 2.0f}, {middle.x + 2.0f, middle.y + 2.0f}}, 0);
    detail::record_item(ControlKind::Link, fmt::format("{} → {}", stored.first, stored.second), {});
  }

  bool changed = false;
  if (area_clicked && hovered != kNoLink) {
    // The hovered number counts drawn links, and those with unknown options were left out, so the
    // stored index leads back to the caller's entry.
    links.erase(links.begin() + static_cast<std::ptrdiff_t>(drawn[hovered].index));
    changed = true;
  }
  // A right click without a pick does nothing. Choosing the partner an option already has as its
  // only link reports no change, though the pick is still cleared.
  if (right_clicked && picked != kNonePicked) {
    const std::vector<PairingLink> before = links;
    replace_link(links, {std::string(columns.left[static_cast<std::size_t>(picked)].id),
                         std::string(columns.right[*right_clicked].id)});
    changed |= links != before;
    picked = kNonePicked;
  }
  storage.SetInt(picked_key, picked);
  return changed;
}

}  // namespace orvale::controller_ui
