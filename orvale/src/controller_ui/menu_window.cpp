#include "controller_ui/menu_window.h"

#include <algorithm>
#include <array>
#include <cfloat>

#include "controller_ui/menu_controls.h"
#include "controller_ui/menu_theme.h"

namespace orvale::controller_ui {
namespace {

struct TabTexts {
  std::string_view label;
  std::string_view title;
};
constexpr std::array<TabTexts, 7> tab_texts{{
    {"💻 Displays", "Display Layout & Controls"},
    {"👓 Glasses", "Glasses Tracking Settings"},
    {"Scene", "Immersive Scene Settings"},
    {"Passthrough", "Passthrough Camera"},
    {"Hand Tracking", "Hand Tracking Gestures"},
    {"⌨ Key Bindings", "Keyboard & Mouse Hotkeys"},
    {"ℹ Advanced", "Advanced Options"},
}};

constexpr float section_column_width = 150.0f;
constexpr float page_column_min_width = 720.0f;
constexpr float content_min_width = 900.0f;

void draw_section_list(MenuTab& selected, std::span<const MenuSection> sections,
                       MenuWindowOutcome& outcome) {
  ImGui::BeginChild("sections", {section_column_width, 0.0f});
  label("Sections", {.heading = true});
  space(8.0f);
  for (const MenuSection& section : sections) {
    if (selectable_label(section.label, section.tab == selected).clicked) selected = section.tab;
  }
  space(std::max(ImGui::GetContentRegionAvail().y - 40.0f, 8.0f));
  outcome.exit_clicked = menu_button("🚪 Exit", ButtonSize::Small, Accent::Red).clicked;
  ImGui::EndChild();
}

void draw_page_card(MenuTab selected, const std::function<void(MenuTab)>& page_body) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, page_column_min_width);
  ImGui::BeginChild("page", {width, 0.0f});
  label(page_title(selected), {.heading = true, .color = menu_theme().text});
  space(8.0f);
  ImGui::BeginChild("page_body", {0.0f, 0.0f});
  page_body(selected);
  ImGui::EndChild();
  ImGui::EndChild();
}

}  // namespace

std::string_view section_label(MenuTab tab) {
  return tab_texts[static_cast<std::size_t>(tab)].label;
}

std::string_view page_title(MenuTab tab) {
  return tab_texts[static_cast<std::size_t>(tab)].title;
}

MenuSections build_section_list(const SectionConditions& conditions) {
  MenuSections sections;
  sections.add(MenuTab::Displays);
  sections.add(MenuTab::Glasses);
  sections.add(MenuTab::KeyBindings);
  sections.add(MenuTab::Advanced);
  if (conditions.scene_entity_exists) sections.add(MenuTab::Scene);
  if (conditions.passthrough_mode) sections.add(MenuTab::Passthrough);
  if (conditions.hand_tracking) sections.add(MenuTab::HandTracking);
  return sections;
}

void keep_selection_listed(MenuTab& selected, std::span<const MenuSection> sections) {
  const bool listed = std::ranges::any_of(
      sections, [&](const MenuSection& section) { return section.tab == selected; });
  if (!listed && !sections.empty()) selected = sections.front().tab;
}

ImVec2 menu_window_position() {
  const ImGuiViewport& viewport = *ImGui::GetMainViewport();
  return {viewport.WorkPos.x + viewport.WorkSize.x / 2 - menu_window_size.x / 2,
          viewport.WorkPos.y + viewport.WorkSize.y / 2 - menu_window_size.y / 2};
}

MenuWindowOutcome draw_menu_window(bool& menu_open, MenuTab& selected,
                                   std::span<const MenuSection> sections,
                                   const std::function<void(MenuTab)>& page_body) {
  MenuWindowOutcome outcome;
  if (!menu_open) return outcome;
  bool open = menu_open;
  ImGui::SetNextWindowPos(menu_window_position(), ImGuiCond_Always);
  ImGui::SetNextWindowSize(menu_window_size, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(menu_window_min_size, {FLT_MAX, FLT_MAX});
  const std::string title = "Orvale Controls###orvale_center_menu";
  if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove)) {
    ImGui::Dummy({content_min_width, 0.0f});
    draw_section_list(selected, sections, outcome);
    ImGui::SameLine();
    vertical_separator();
    ImGui::SameLine();
    draw_page_card(selected, page_body);
  }
  ImGui::End();
  menu_open = open;
  return outcome;
}

}  // namespace orvale::controller_ui
