#include "plugins/rendering_window_manager/display_layout_rows.h"

#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "controller_ui/menu_controls.h"
#include "data/triggers.h"
#include "data/ui_state.h"
#include "logging/print_line.h"

namespace orvale::controller_ui {
namespace {

constexpr std::array<DisplaySize, 8> kFixedSizes{{{1920, 1080},
                                                  {1600, 900},
                                                  {1440, 900},
                                                  {1366, 768},
                                                  {1280, 800},
                                                  {1280, 720},
                                                  {1024, 768},
                                                  {800, 600}}};
constexpr DisplaySize kCustomSize{1920, 1080};

std::vector<DropDownEntry<std::uint8_t>> display_size_entries() {
  std::vector<DropDownEntry<std::uint8_t>> entries;
  entries.push_back({display_size_label(data::kCustomDisplaySize), data::kCustomDisplaySize});
  for (std::uint8_t choice = 0; choice < kFixedSizes.size(); ++choice)
    entries.push_back({display_size_label(choice), choice});
  return entries;
}

}  // namespace

DisplaySize display_size_of(std::uint8_t choice) {
  return choice < kFixedSizes.size() ? kFixedSizes[choice] : kCustomSize;
}

std::string display_size_label(std::uint8_t choice) {
  if (choice >= kFixedSizes.size()) return "Custom";
  return fmt::format("{}x{}", kFixedSizes[choice].width, kFixedSizes[choice].height);
}

std::optional<float> parse_display_size(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  if (!std::isfinite(value) || value <= 0.0f) return std::nullopt;
  return value;
}

std::vector<common_kvo::ArDisplaySetupState> display_setup_states(
    std::span<const DisplayPanelRow> panels, const engine::Assets<GpuPanelMaterial>& materials) {
  std::vector<common_kvo::ArDisplaySetupState> states;
  states.reserve(panels.size());
  for (const DisplayPanelRow& panel : panels) {
    const GpuPanelMaterial* material =
        panel.material != nullptr ? materials.get(panel.material->material) : nullptr;
    states.push_back({.transform = {.translation = panel.transform.translation,
                                    .rotation = panel.transform.rotation,
                                    .scale = panel.transform.scale},
                      .rendering_window = panel.info.rendering_window,
                      .curvature = panel.info.curvature,
                      .corner_radius = material != nullptr ? material->params.corner_radius
                                                           : common_kvo::kDefaultCornerRadius});
  }
  return states;
}

void display_size_row(std::string& width_text, std::string& height_text, std::uint8_t& choice) {
  horizontal_row([&](Row& row) {
    const std::uint8_t before = choice;
    if (choice == data::kCustomDisplaySize) {
      row.next();
      ImGui::SetNextItemWidth(72.0f);
      text_field("add_display_width", width_text, "Width");
      row.next();
      label("x");
      row.next();
      ImGui::SetNextItemWidth(72.0f);
      text_field("add_display_height", height_text, "Height");
    }
    row.next();
    static const std::vector<DropDownEntry<std::uint8_t>> entries = display_size_entries();
    ImGui::SetNextItemWidth(140.0f);
    drop_down<std::uint8_t>("display_size", display_size_label(choice), entries, choice);
    if (choice != before) {
      const DisplaySize size = display_size_of(choice);
      width_text = std::to_string(size.width);
      height_text = std::to_string(size.height);
    }
  });
}

void add_remove_display_row(std::string_view width_text, std::string_view height_text,
                            engine::MessageWriter<ipc_messages::ClientMessage>& client_messages,
                            engine::Commands& commands) {
  horizontal_row([&](Row& row) {
    row.next();
    if (plain_button("➕ Add Display").clicked) {
      const std::optional<float> width = parse_display_size(width_text);
      const std::optional<float> height = width ? parse_display_size(height_text) : std::nullopt;
      if (!width) {
        commands.trigger(data::ShowPopupTrigger{"Invalid width"});
      } else if (!height) {
        commands.trigger(data::ShowPopupTrigger{"Invalid height"});
      } else {
        logging::print_line(fmt::format("Adding display: {}x{}", *width, *height));
        client_messages.write(ipc_messages::ClientMessage{
            ipc_messages::client_message::AddDisplay{.width = *width, .height = *height}});
      }
    }
    row.next();
    if (plain_button("🗑 Remove All").clicked)
      client_messages.write(
          ipc_messages::ClientMessage{ipc_messages::client_message::RemoveAllDisplays{}});
  });
}

void layout_save_row(std::string& name, Persisted<common_kvo::OrvaleDisplaySetup>& display_setups,
                     std::span<const DisplayPanelRow> panels,
                     const engine::Assets<GpuPanelMaterial>& materials) {
  horizontal_row([&](Row& row) {
    row.next();
    ImGui::SetNextItemWidth(280.0f);
    text_field("save_display_profile", name, "Enter Layout Setup Name");
    row.next();
    if (!menu_button("Save", ButtonSize::Medium, Accent::Blue).clicked) return;
    // Every outcome is logged by the resource. A file that cannot be read or parsed leaves the
    // layouts in memory as they are (the resource never reverts on a parse error), so writing
    // them back keeps every layout saved before.
    (void)display_setups.reload();
    display_setups.get_mut().setups.insert_or_assign(name, display_setup_states(panels, materials));
    (void)display_setups.persist();
  });
}

}  // namespace orvale::controller_ui
