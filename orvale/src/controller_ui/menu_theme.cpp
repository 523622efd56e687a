/*
 * Holds the menu's colours and fonts and writes them into ImGui's style. Installing copies the
 * font pointers into a shared static, which `menu_fonts` hands back to drawing code; before the
 * first install those pointers are null.
 */
#include "controller_ui/menu_theme.h"

#include <algorithm>
#include <array>

namespace orvale::controller_ui {
namespace {

ImVec4 from_hex(std::uint32_t rgb) {
  // Each channel is shifted to the low byte, masked and divided by 255: 0x2563eb gives 37, 99,
  // 235, or about 0.15, 0.39, 0.92.
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          1.0f};
}

// Indexed by the value of `Accent`, so the order here must match the enum, and a new accent needs
// an entry at the same place.
const std::array<ImVec4, 6> accents{from_hex(0x2563eb), from_hex(0x16a34a), from_hex(0xdc2626),
                                    from_hex(0x7c3aed), from_hex(0xd97706), from_hex(0x38bdf8)};

ImVec4 scaled(ImVec4 color, float factor) {
  // Capped at 1 when lightening, with alpha untouched: blue's 0.92 * 1.2 would be about 1.11 and
  // becomes 1.
  return {std::min(color.x * factor, 1.0f), std::min(color.y * factor, 1.0f),
          std::min(color.z * factor, 1.0f), color.w};
}

// The menu is drawn on the main thread only.
UiFonts& installed_fonts() {
  static UiFonts fonts;
  return fonts;
}

}  // namespace

ImVec4 accent_color(Accent accent) {
  return accents[static_cast<std::size_t>(accent)];
}
ImVec4 accent_hovered(Accent accent) {
  return scaled(accent_color(accent), 1.2f);
}
ImVec4 accent_active(Accent accent) {
  return scaled(accent_color(accent), 0.8f);
}

const MenuTheme& menu_theme() {
  static const MenuTheme theme;
  return theme;
}

const UiFonts& menu_fonts() {
  return installed_fonts();
}

void install_menu_theme(const UiFonts& fonts) {
  installed_fonts() = fonts;
  const MenuTheme& theme = menu_theme();
  // Built from a fresh style, so values left by earlier changes do not carry over.
  ImGuiStyle style;
  ImGui::StyleColorsDark(&style);
  style.WindowRounding = theme.rounding;
  style.ChildRounding = theme.rounding;
  style.FrameRounding = theme.rounding;
  style.PopupRounding = theme.rounding;
  style.GrabRounding = theme.rounding;
  style.TabRounding = theme.rounding;
  style.FramePadding = {8.0f, 4.0f};
  style.ItemSpacing = {8.0f, 6.0f};
  style.WindowBorderSize = 1.0f;
  ImVec4* colors = style.Colors;
  colors[ImGuiCol_Text] = theme.text;
  colors[ImGuiCol_TextDisabled] = theme.weak_text;
  colors[ImGuiCol_WindowBg] = {0.07f, 0.08f, 0.10f, 0.97f};
  // Fully transparent, so child areas show the window behind them.
  colors[ImGuiCol_ChildBg] = {0.0f, 0.0f, 0.0f, 0.0f};
  colors[ImGuiCol_PopupBg] = {0.09f, 0.10f, 0.12f, 0.98f};
  colors[ImGuiCol_Border] = theme.group_stroke;
  colors[ImGuiCol_FrameBg] = {0.16f, 0.17f, 0.21f, 1.0f};
  colors[ImGuiCol_FrameBgHovered] = {0.20f, 0.22f, 0.27f, 1.0f};
  colors[ImGuiCol_FrameBgActive] = {0.24f, 0.26f, 0.32f, 1.0f};
  colors[ImGuiCol_TitleBg] = {0.09f, 0.10f, 0.12f, 1.0f};
  colors[ImGuiCol_TitleBgActive] = accent_active(Accent::Blue);
  colors[ImGuiCol_Button] = {0.18f, 0.20f, 0.24f, 1.0f};
  colors[ImGuiCol_ButtonHovered] = {0.24f, 0.26f, 0.31f, 1.0f};
  colors[ImGuiCol_ButtonActive] = {0.14f, 0.15f, 0.18f, 1.0f};
  // Headers run from the darker shade at rest, through the plain accent, to the lighter one when
  // held.
  colors[ImGuiCol_Header] = accent_active(Accent::Blue);
  colors[ImGuiCol_HeaderHovered] = accent_color(Accent::Blue);
  colors[ImGuiCol_HeaderActive] = accent_hovered(Accent::Blue);
  colors[ImGuiCol_SliderGrab] = accent_color(Accent::Blue);
  colors[ImGuiCol_SliderGrabActive] = accent_hovered(Accent::Blue);
  colors[ImGuiCol_CheckMark] = accent_color(Accent::Blue);
  colors[ImGuiCol_Separator] = theme.group_stroke;
  // Replaces the whole style at once. Call this outside any style push, because the later pop
  // would put an old value back over the theme.
  ImGui::GetStyle() = style;
}

}  // namespace orvale::controller_ui
