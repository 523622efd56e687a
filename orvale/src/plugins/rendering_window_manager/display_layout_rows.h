#pragma once

// Three rows of the display page: the size of a new virtual display, the buttons that ask the UI
// host to add one or to remove them all, and the row that saves the panels' arrangement as a
// named layout.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common_kvo/orvale_display_setup.h"
#include "controller_ui/main_controls_page.h"
#include "engine/engine.h"
#include "ipc_messages/client_message.h"

namespace orvale::controller_ui {

struct DisplaySize {
  std::uint32_t width;
  std::uint32_t height;
};

// The size list's choices, "Custom" (8) first, then 0 to 7.
inline constexpr std::uint8_t kDisplaySizeCount = 9;
DisplaySize display_size_of(std::uint8_t choice);
std::string display_size_label(std::uint8_t choice);

// A size typed for a new display: a decimal number (a leading "+" allowed) that fills the whole
// text and is finite and above zero.
std::optional<float> parse_display_size(std::string_view text);

// The panels' arrangement as a saved layout holds it, in the order given.
std::vector<common_kvo::ArDisplaySetupState> display_setup_states(
    std::span<const DisplayPanelRow> panels, const engine::Assets<GpuPanelMaterial>& materials);

// The "Width" and "Height" fields (shown while the choice is "Custom") and the size list; a new
// choice writes its size into both texts.
void display_size_row(std::string& width_text, std::string& height_text, std::uint8_t& choice);

// "➕ Add Display" sends `AddDisplay` of the typed size, or shows "Invalid width" / "Invalid
// height"; "🗑 Remove All" sends `RemoveAllDisplays`.
void add_remove_display_row(std::string_view width_text, std::string_view height_text,
                            engine::MessageWriter<ipc_messages::ClientMessage>& client_messages,
                            engine::Commands& commands);

// The layout name field and "Save": the file's layouts are read again (a failed read keeps the
// ones in memory), the panels stored under the name as typed, and the whole written back.
void layout_save_row(std::string& name, Persisted<common_kvo::OrvaleDisplaySetup>& display_setups,
                     std::span<const DisplayPanelRow> panels,
                     const engine::Assets<GpuPanelMaterial>& materials);

}  // namespace orvale::controller_ui
