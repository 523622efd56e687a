#include "controller_ui/menu_controls.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>
#include <fmt/printf.h>
#include <imgui_internal.h>

#include "controller_ui/menu_scope.h"
#include "renderer/ui_font.h"

namespace orvale::controller_ui {
namespace {

using renderer::ui_text;

std::vector<RecordedControl>*& recording() {
  static std::vector<RecordedControl>* into = nullptr;
  return into;
}

ImFont* font_of_size(float size) {
  const UiFonts& fonts = menu_fonts();
  for (ImFont* font : {fonts.tiny, fonts.small, fonts.body, fonts.launcher, fonts.heading}) {
    if (font != nullptr && font->FontSize == size) return font;
  }
  return nullptr;
}

// A value display's format: the number, then the suffix with '%' escaped.
std::string value_format(std::string_view number, std::string_view suffix) {
  std::string format(number);
  for (char c : suffix) {
    if (c == '%') format.push_back('%');
    format.push_back(c);
  }
  return format;
}

struct ButtonColors {
  explicit ButtonColors(Accent accent) {
    ImGui::PushStyleColor(ImGuiCol_Button, accent_color(accent));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent_hovered(accent));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, accent_active(accent));
  }
  ~ButtonColors() { ImGui::PopStyleColor(3); }
  ButtonColors(const ButtonColors&) = delete;
  ButtonColors& operator=(const ButtonColors&) = delete;
};

// Grows the bound string as ImGui's text edit needs.
int resize_text(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<std::size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

ControlResponse item_response(bool clicked) {
  return {.clicked = clicked, .changed = false};
}

}  // namespace

void label(std::string_view text, const LabelStyle& style) {
  ImFont* font = style.heading ? menu_fonts().heading
                 : style.size  ? font_of_size(*style.size)
                               : nullptr;
  if (font != nullptr) ImGui::PushFont(font);
  const bool colored = style.color || style.strong;
  if (colored) {
    ImGui::PushStyleColor(ImGuiCol_Text, style.color.value_or(ImVec4{1.0f, 1.0f, 1.0f, 1.0f}));
  }
  const std::string shown = ui_text(text);
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  if (colored) ImGui::PopStyleColor();
  if (font != nullptr) ImGui::PopFont();
  detail::record_item(ControlKind::Label, text, std::string(text));
}

void separator() {
  ImGui::Separator();
}

void vertical_separator() {
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
}

void space(float height) {
  ImGui::Dummy({0.0f, std::max(height, 0.0f)});
}

void Row::next(float wrap_width) {
  if (first_) {
    first_ = false;
    return;
  }
  ImGui::SameLine();
  if (wrap_width > 0.0f && ImGui::GetContentRegionAvail().x < wrap_width) ImGui::NewLine();
}

void horizontal_row(const std::function<void(Row&)>& contents) {
  Row row;
  ImGui::BeginGroup();
  contents(row);
  ImGui::EndGroup();
}

void menu_group(const std::function<void()>& contents) {
  constexpr float margin = 6.0f;
  const MenuTheme& theme = menu_theme();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The frame goes under the contents, but its size is known only after them.
  ImDrawListSplitter splitter;
  splitter.Split(draw, 2);
  splitter.SetCurrentChannel(draw, 1);
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImGui::BeginGroup();
  ImGui::SetCursorScreenPos({start.x + margin, start.y + margin});
  ImGui::BeginGroup();
  contents();
  ImGui::EndGroup();
  const ImVec2 inner_max = ImGui::GetItemRectMax();
  ImGui::SetCursorScreenPos({start.x, inner_max.y});
  ImGui::Dummy({inner_max.x - start.x + margin, margin});
  ImGui::EndGroup();
  const ImVec2 max = ImGui::GetItemRectMax();
  splitter.SetCurrentChannel(draw, 0);
  draw->AddRectFilled(start, max, ImGui::GetColorU32(theme.group_fill), theme.rounding);
  draw->AddRect(start, max, ImGui::GetColorU32(theme.group_stroke), theme.rounding, 0,
                theme.stroke);
  splitter.Merge(draw);
}

bool collapsible_section(std::string_view title, const std::function<void()>& contents) {
  const std::string shown = ui_text(title);
  const bool open = ImGui::CollapsingHeader(shown.c_str());
  detail::record_item(ControlKind::Section, title, std::string(title));
  if (open) contents();
  return open;
}

ControlResponse menu_switch(std::string_view text, bool& value) {
  const MenuTheme& theme = menu_theme();
  const float height = ImGui::GetFrameHeight();
  const float width = height * 1.8f;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const std::string shown = ui_text(text);
  const float text_width = ImGui::CalcTextSize(shown.c_str(), nullptr, true).x;
  const float gap = text_width > 0.0f ? ImGui::GetStyle().ItemInnerSpacing.x : 0.0f;
  ControlResponse response;
  if (ImGui::InvisibleButton(shown.c_str(), {width + gap + text_width, height})) {
    value = !value;
    response = {.clicked = true, .changed = true};
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float t = value ? 1.0f : 0.0f;
  const ImVec4 track = value ? accent_color(Accent::Blue) : theme.switch_off;
  draw->AddRectFilled(at, {at.x + width, at.y + height}, ImGui::GetColorU32(track), height / 2);
  const float radius = height / 2 - 2.0f;
  draw->AddCircleFilled({at.x + height / 2 + t * (width - height), at.y + height / 2}, radius,
                        ImGui::GetColorU32(theme.knob));
  if (text_width > 0.0f) {
    draw->AddText({at.x + width + gap, at.y + ImGui::GetStyle().FramePadding.y},
                  ImGui::GetColorU32(ImGuiCol_Text), shown.c_str(),
                  ImGui::FindRenderedTextEnd(shown.c_str()));
  }
  detail::record_item(ControlKind::Switch, text, value ? "on" : "off");
  return response;
}

ControlResponse menu_slider(std::string_view text, float& value, float min, float max, int decimals,
                            std::string_view suffix, Accent accent) {
  const std::string format = value_format(fmt::format("%.{}f", std::clamp(decimals, 0, 9)), suffix);
  const std::string shown = ui_text(text);
  // An empty text still needs an id of its own; "##" keeps it off the screen.
  const std::string id = shown.empty() ? "##slider" : shown;
  float edited = value;
  ImGui::PushStyleColor(ImGuiCol_SliderGrab, accent_color(accent));
  ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, accent_hovered(accent));
  const bool moved = ImGui::SliderFloat(id.c_str(), &edited, min, max, format.c_str(),
                                        ImGuiSliderFlags_AlwaysClamp);
  ImGui::PopStyleColor(2);
  ControlResponse response;
  // A typed "nan" passes ImGui's clamp: a non-finite entry keeps the value.
  if (moved && std::isfinite(edited)) {
    edited = std::clamp(edited, min, max);
    if (edited != value) {
      value = edited;
      response.changed = true;
    }
  }
  detail::record_item(ControlKind::Slider, text, fmt::sprintf(format, value));
  return response;
}

ControlResponse menu_slider(std::string_view text, std::uint32_t& value, std::uint32_t min,
                            std::uint32_t max, std::string_view suffix, Accent accent) {
  const std::string format = value_format("%u", suffix);
  const std::string shown = ui_text(text);
  const std::string id = shown.empty() ? "##slider" : shown;
  std::uint32_t edited = value;
  ImGui::PushStyleColor(ImGuiCol_SliderGrab, accent_color(accent));
  ImGui::PushStyleColor(ImGuiCol_SliderGrabActive, accent_hovered(accent));
  const bool moved = ImGui::SliderScalar(id.c_str(), ImGuiDataType_U32, &edited, &min, &max,
                                         format.c_str(), ImGuiSliderFlags_AlwaysClamp);
  ImGui::PopStyleColor(2);
  ControlResponse response;
  edited = std::clamp(edited, min, max);
  if (moved && edited != value) {
    value = edited;
    response.changed = true;
  }
  detail::record_item(ControlKind::Slider, text, fmt::format("{}{}", value, suffix));
  return response;
}

ControlResponse menu_button(std::string_view text, ButtonSize size, Accent accent, bool enabled) {
  const float height = size == ButtonSize::Small    ? 24.0f
                       : size == ButtonSize::Medium ? 32.0f
                                                    : 40.0f;
  const std::string shown = ui_text(text);
  ImGui::BeginDisabled(!enabled);
  bool clicked;
  {
    ButtonColors colors(accent);
    clicked = ImGui::Button(shown.c_str(), {0.0f, height});
  }
  ImGui::EndDisabled();
  detail::record_item(ControlKind::Button, text, std::string(text));
  return item_response(clicked);
}

ControlResponse plain_button(std::string_view text, ImVec2 min_size) {
  const std::string shown = ui_text(text);
  const ImVec2 natural = ImGui::CalcTextSize(shown.c_str(), nullptr, true);
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const ImVec2 size{std::max(min_size.x, natural.x + 2 * padding.x),
                    std::max(min_size.y, natural.y + 2 * padding.y)};
  const bool clicked = ImGui::Button(shown.c_str(), size);
  detail::record_item(ControlKind::Button, text, std::string(text));
  return item_response(clicked);
}

ControlResponse selectable_label(std::string_view text, bool selected) {
  const std::string shown = ui_text(text);
  const bool clicked = ImGui::Selectable(shown.c_str(), selected);
  detail::record_item(ControlKind::Selectable, text, std::string(text));
  return item_response(clicked);
}

void progress_bar(float fraction, std::string_view text) {
  const std::string shown = ui_text(text);
  ImGui::ProgressBar(std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f,
                     {-1.0f, 0.0f}, shown.c_str());
  detail::record_item(ControlKind::Label, text, std::string(text));
}

ControlResponse text_field(std::string_view id, std::string& text, std::string_view hint) {
  const std::string shown = "##" + ui_text(id);
  const std::string hint_text = ui_text(hint);
  const bool changed =
      ImGui::InputTextWithHint(shown.c_str(), hint_text.c_str(), text.data(), text.capacity() + 1,
                               ImGuiInputTextFlags_CallbackResize, &resize_text, &text);
  detail::record_item(ControlKind::TextField, id, text);
  return {.clicked = false, .changed = changed};
}

ControlResponse text_field_on_enter(std::string_view id, std::string& text) {
  const std::string shown = "##" + ui_text(id);
  const bool entered =
      ImGui::InputText(shown.c_str(), text.data(), text.capacity() + 1,
                       ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_EnterReturnsTrue,
                       &resize_text, &text);
  const bool left = ImGui::IsItemDeactivatedAfterEdit();
  detail::record_item(ControlKind::TextField, id, text);
  return {.clicked = false, .changed = entered || left};
}

void hover_text(std::string_view text) {
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
  const std::string shown = ui_text(text);
  ImGui::TextUnformatted(shown.data(), shown.data() + shown.size());
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

void disabled_region(bool enabled, const std::function<void()>& contents) {
  ImGui::BeginDisabled(!enabled);
  contents();
  ImGui::EndDisabled();
}

ControlRecording::ControlRecording(std::vector<RecordedControl>& into) : previous_(recording()) {
  recording() = &into;
}

ControlRecording::~ControlRecording() {
  recording() = previous_;
}

namespace detail {

void record_item(ControlKind kind, std::string_view label, std::string shown) {
  std::vector<RecordedControl>* into = recording();
  if (into == nullptr) return;
  into->push_back({menu_path_of(label), std::string(label), kind, ImGui::GetItemID(),
                   ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), std::move(shown),
                   (GImGui->LastItemData.InFlags & ImGuiItemFlags_Disabled) != 0});
}

bool drop_down_begin(std::string_view id, std::string_view shown, std::optional<float> height) {
  const std::string label = "##" + ui_text(id);
  const std::string preview = ui_text(shown);
  if (height) ImGui::SetNextWindowSizeConstraints({0.0f, 0.0f}, {FLT_MAX, *height});
  const bool open = ImGui::BeginCombo(label.c_str(), preview.c_str());
  record_item(ControlKind::DropDown, id, std::string(shown));
  return open;
}

bool drop_down_entry(std::string_view text, bool selected) {
  const std::string shown = ui_text(text);
  const bool chosen = ImGui::Selectable(shown.c_str(), selected);
  if (selected) ImGui::SetItemDefaultFocus();
  record_item(ControlKind::DropDownEntry, text, std::string(text));
  return chosen;
}

void drop_down_end() {
  ImGui::EndCombo();
}

}  // namespace detail
}  // namespace orvale::controller_ui
