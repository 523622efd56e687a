#include "brisel/reply.h"

#include <fmt/format.h>

namespace brisel {

using tarn::native::abi::Action;

tarn::native::wire::DecodeError BriselSide::unknown_handle(std::string_view type,
                                                           std::uint64_t address) {
  return {tarn::native::wire::DecodeError::Kind::OutOfRange,
          fmt::format("no live {} at 0x{:x}", type, address)};
}

bool Message::post(std::int64_t port) {
  const Bytes bytes = buffer_->take();
  if (!Runtime::instance().post(port, bytes)) return false;
  side_.hand_over();
  return true;
}

bool post_error(std::int64_t port, std::string_view text) {
  return Message(Action::Error).with<std::string>(std::string(text)).post(port);
}

bool post_native_failure(std::int64_t port, std::string_view text) {
  return Message(Action::NativeFailure).with<std::string>(std::string(text)).post(port);
}

bool post_end(std::int64_t port) {
  return Message(Action::EndOfStream).post(port);
}

}  // namespace brisel
