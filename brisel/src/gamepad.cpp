#include "brisel/gamepad.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "brisel/runtime.h"
#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace brisel {
namespace {

// The pad's button bits and the event codes they become.
struct ButtonCode {
  std::uint16_t bit;
  std::uint16_t code;
};
constexpr std::array<ButtonCode, 11> kButtons = {{
    {0x0010, BTN_START},
    {0x0020, BTN_SELECT},
    {0x0040, BTN_THUMBL},
    {0x0080, BTN_THUMBR},
    {0x0100, BTN_TL},
    {0x0200, BTN_TR},
    {0x0400, BTN_MODE},
    {0x1000, BTN_SOUTH},
    {0x2000, BTN_EAST},
    {0x4000, BTN_WEST},
    {0x8000, BTN_NORTH},
}};
constexpr std::uint16_t kDpadUp = 0x0001;
constexpr std::uint16_t kDpadDown = 0x0002;
constexpr std::uint16_t kDpadLeft = 0x0004;
constexpr std::uint16_t kDpadRight = 0x0008;

std::string os_error(const char* what) {
  return fmt::format("{}: {}", what, platform::os_error_text(errno));
}

class UinputGamepad final : public GamepadOutput {
 public:
  explicit UinputGamepad(int fd) : fd_(fd) {}
  ~UinputGamepad() override {
    ioctl(fd_, UI_DEV_DESTROY);
    close(fd_);
  }
  UinputGamepad(const UinputGamepad&) = delete;
  UinputGamepad& operator=(const UinputGamepad&) = delete;

  Outcome<void> send(const VigemXboxGamepadState& state) override {
    std::vector<input_event> events;
    const auto emit = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
      input_event event{};
      event.type = type;
      event.code = code;
      event.value = value;
      events.push_back(event);
    };
    for (const auto& button : kButtons)
      emit(EV_KEY, button.code, (state.buttons & button.bit) != 0);
    const auto hat = [&](std::uint16_t negative, std::uint16_t positive) {
      return ((state.buttons & positive) != 0) - ((state.buttons & negative) != 0);
    };
    emit(EV_ABS, ABS_HAT0X, hat(kDpadLeft, kDpadRight));
    emit(EV_ABS, ABS_HAT0Y, hat(kDpadUp, kDpadDown));
    emit(EV_ABS, ABS_X, state.thumb_lx);
    emit(EV_ABS, ABS_Y, -std::int32_t(state.thumb_ly) - 1);  // the pad's y points up
    emit(EV_ABS, ABS_RX, state.thumb_rx);
    emit(EV_ABS, ABS_RY, -std::int32_t(state.thumb_ry) - 1);
    emit(EV_ABS, ABS_Z, state.left_trigger);
    emit(EV_ABS, ABS_RZ, state.right_trigger);
    emit(EV_SYN, SYN_REPORT, 0);
    const auto size = events.size() * sizeof(input_event);
    if (write(fd_, events.data(), size) != static_cast<ssize_t>(size)) {
      return std::unexpected(os_error("cannot update the virtual game pad"));
    }
    return {};
  }

 private:
  int fd_;
};

Outcome<void> set_up_axis(int fd, std::uint16_t code, std::int32_t minimum, std::int32_t maximum) {
  uinput_abs_setup axis{};
  axis.code = code;
  axis.absinfo.minimum = minimum;
  axis.absinfo.maximum = maximum;
  if (ioctl(fd, UI_ABS_SETUP, &axis) < 0) return std::unexpected(os_error("UI_ABS_SETUP"));
  return {};
}

}  // namespace

GamepadRecorder::GamepadRecorder(std::string record_file) : record_file_(std::move(record_file)) {
  append_line(R"({"plugged":true})");
}

GamepadRecorder::~GamepadRecorder() {
  append_line(R"({"plugged":false})");
}

void GamepadRecorder::append_line(const std::string& line) {
  if (record_file_.empty()) return;
  const platform::UniqueFd fd(
      open(record_file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  const std::string text = line + "\n";
  if (!fd || write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    log().warn("cannot append to the game pad record {}: {}", record_file_,
               platform::os_error_text(errno));
}

Outcome<void> GamepadRecorder::send(const VigemXboxGamepadState& state) {
  std::lock_guard lock(mutex_);
  append_line(
      fmt::format(R"({{"buttons":{},"leftTrigger":{},"rightTrigger":{},"thumbLX":{},"thumbLY":{},)"
                  R"("thumbRX":{},"thumbRY":{}}})",
                  state.buttons, state.left_trigger, state.right_trigger, state.thumb_lx,
                  state.thumb_ly, state.thumb_rx, state.thumb_ry));
  states_.push_back(state);
  if (states_.size() > kKeptStates) states_.pop_front();
  return {};
}

std::deque<VigemXboxGamepadState> GamepadRecorder::states() const {
  std::lock_guard lock(mutex_);
  return states_;
}

Outcome<std::unique_ptr<GamepadOutput>> open_uinput_gamepad(const std::string& device_path) {
  const int fd = open(device_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error(("cannot open " + device_path).c_str()));
  auto pad = std::make_unique<UinputGamepad>(fd);  // closes the device on every failure below
  bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) >= 0 && ioctl(fd, UI_SET_EVBIT, EV_ABS) >= 0;
  for (const auto& button : kButtons)
    ok = ok && ioctl(fd, UI_SET_KEYBIT, button.code) >= 0;
  if (!ok) return std::unexpected(os_error("cannot describe the virtual game pad"));
  for (std::uint16_t stick : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) {
    if (auto axis = set_up_axis(fd, stick, -32768, 32767); !axis)
      return std::unexpected(axis.error());
  }
  for (std::uint16_t trigger : {ABS_Z, ABS_RZ}) {
    if (auto axis = set_up_axis(fd, trigger, 0, 255); !axis) return std::unexpected(axis.error());
  }
  for (std::uint16_t hat : {ABS_HAT0X, ABS_HAT0Y}) {
    if (auto axis = set_up_axis(fd, hat, -1, 1); !axis) return std::unexpected(axis.error());
  }
  uinput_setup setup{};
  setup.id.bustype = BUS_USB;
  setup.id.vendor = 0x045e;  // the Xbox 360 pad's own ids, which games look for
  setup.id.product = 0x028e;
  std::snprintf(setup.name, sizeof(setup.name), "TarnXR virtual Xbox 360 pad");
  if (ioctl(fd, UI_DEV_SETUP, &setup) < 0 || ioctl(fd, UI_DEV_CREATE) < 0) {
    return std::unexpected(os_error("cannot create the virtual game pad"));
  }
  return pad;
}

Outcome<void> VigemService::connect_xbox360() {
  std::lock_guard lock(mutex_);
  if (output_) return {};
  if (access(uinput_path_.c_str(), W_OK) == 0) {
    auto pad = open_uinput_gamepad(uinput_path_);
    if (!pad) return std::unexpected(pad.error());
    output_ = std::move(*pad);
  } else {
    log().info("no writable {}: the virtual game pad records what it is sent", uinput_path_);
    const char* record = std::getenv("BRISEL_GAMEPAD_RECORD");
    output_ = std::make_unique<GamepadRecorder>(record ? record : "");
  }
  return {};
}

Outcome<void> VigemService::disconnect() {
  std::lock_guard lock(mutex_);
  output_.reset();
  return {};
}

bool VigemService::is_connected() const {
  std::lock_guard lock(mutex_);
  return output_ != nullptr;
}

Outcome<void> VigemService::update(const VigemXboxGamepadState& state) {
  std::lock_guard lock(mutex_);
  if (!output_) return std::unexpected("the virtual game pad is not connected");
  return output_->send(state);
}

const GamepadRecorder* VigemService::recorder() const {
  std::lock_guard lock(mutex_);
  return dynamic_cast<const GamepadRecorder*>(output_.get());
}

}  // namespace brisel
