#pragma once

// The controls every menu page is built from. Texts are UTF-8 as the pages give them; they are
// drawn through `renderer::ui_text`, so pictographs reach the symbol font. Each control's id is
// its text under the open `MenuScope`s.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "controller_ui/menu_theme.h"

namespace orvale::controller_ui {

struct ControlResponse {
  bool clicked = false;  // primary click, or keyboard activation
  bool changed = false;  // the bound value was altered in this frame
};

struct LabelStyle {
  bool strong = false;
  bool heading = false;
  std::optional<float> size;  // one of the menu font sizes
  std::optional<ImVec4> color;
};

void label(std::string_view text, const LabelStyle& style = {});
// A horizontal line; between two columns of a `horizontal_row`, a vertical one.
void separator();
void vertical_separator();
void space(float height);

// Contents drawn left to right; `next` goes on the same line, or to a new line when fewer than
// `wrap_width` points are left (0: never).
class Row {
 public:
  void next(float wrap_width = 0.0f);

 private:
  bool first_ = true;
};
void horizontal_row(const std::function<void(Row&)>& contents);

// Contents inside a frame with 6 points of margin on every side.
void menu_group(const std::function<void()>& contents);
// Closed at first; ImGui keeps it open or closed. The contents run while it is open.
bool collapsible_section(std::string_view title, const std::function<void()>& contents);

ControlResponse menu_switch(std::string_view text, bool& value);
ControlResponse menu_slider(std::string_view text, float& value, float min, float max,
                            int decimals = 2, std::string_view suffix = {},
                            Accent accent = Accent::Blue);
ControlResponse menu_slider(std::string_view text, std::uint32_t& value, std::uint32_t min,
                            std::uint32_t max, std::string_view suffix = {},
                            Accent accent = Accent::Blue);

enum class ButtonSize : std::uint8_t { Small, Medium, Large };
ControlResponse menu_button(std::string_view text, ButtonSize size, Accent accent,
                            bool enabled = true);
ControlResponse plain_button(std::string_view text, ImVec2 min_size = {0.0f, 0.0f});
ControlResponse selectable_label(std::string_view text, bool selected);
// A bar filled to `fraction` (0 to 1) with `text` on it; recorded as a label.
void progress_bar(float fraction, std::string_view text);

template <class T>
struct DropDownEntry {
  std::string text;
  T value;
};
// Reports `changed` only when an entry of another value than the bound one is chosen.
template <class T>
ControlResponse drop_down(std::string_view id, std::string_view shown,
                          std::span<const DropDownEntry<T>> entries, T& value,
                          std::optional<float> height = std::nullopt);

// The hint is shown greyed while the text is empty.
ControlResponse text_field(std::string_view id, std::string& text, std::string_view hint = {});
// A text field whose edit counts when it is finished: `changed` on Enter, or when the field loses
// the keyboard after an edit; not on every keystroke.
ControlResponse text_field_on_enter(std::string_view id, std::string& text);
// A tooltip on the control drawn last, while the pointer rests on it.
void hover_text(std::string_view text);
// Contents greyed and ignoring input when not enabled.
void disabled_region(bool enabled, const std::function<void()>& contents);

// What a drawn control looked like; filled while a `ControlRecording` is alive (tests).
enum class ControlKind : std::uint8_t {
  Label,
  Switch,
  Slider,
  Button,
  Selectable,
  DropDown,
  DropDownEntry,
  TextField,
  Section,
  Link,  // a link of a pairing control, recorded at its midpoint
};
struct RecordedControl {
  std::string path;  // scopes and label
  std::string label;
  ControlKind kind;
  ImGuiID id;
  ImVec2 min, max;  // screen rectangle
  std::string shown;
  bool disabled = false;  // drawn greyed, ignoring input
  ImVec2 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};
class ControlRecording {
 public:
  explicit ControlRecording(std::vector<RecordedControl>& into);
  ~ControlRecording();
  ControlRecording(const ControlRecording&) = delete;
  ControlRecording& operator=(const ControlRecording&) = delete;

 private:
  std::vector<RecordedControl>* previous_;
};

namespace detail {
// Records the last drawn item under `label`.
void record_item(ControlKind kind, std::string_view label, std::string shown = {});
bool drop_down_begin(std::string_view id, std::string_view shown, std::optional<float> height);
bool drop_down_entry(std::string_view text, bool selected);
void drop_down_end();
}  // namespace detail

template <class T>
ControlResponse drop_down(std::string_view id, std::string_view shown,
                          std::span<const DropDownEntry<T>> entries, T& value,
                          std::optional<float> height) {
  ControlResponse response;
  if (!detail::drop_down_begin(id, shown, height)) return response;
  for (const DropDownEntry<T>& entry : entries) {
    if (detail::drop_down_entry(entry.text, entry.value == value) && !(entry.value == value)) {
      value = entry.value;
      response.changed = true;
    }
  }
  detail::drop_down_end();
  return response;
}

}  // namespace orvale::controller_ui
