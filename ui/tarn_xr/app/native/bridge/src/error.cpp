#include "native_bridge/error.h"

#include <fmt/format.h>

namespace tarn::native {

std::string BridgeError::text() const {
  switch (kind) {
    case Kind::State:
      return "Bad state: " + message;
    case Kind::Load:
    case Kind::NativeCall:
      return message;
    case Kind::Generic:
      return fmt::format("{} (reply bytes: {:02x})", message, fmt::join(raw, " "));
    case Kind::NativeFailure:
      return "Native failure: " + message;
    case Kind::UnsupportedMessage:
      return "Unsupported message: " + message;
    case Kind::Decode:
      return "Cannot read the reply: " + message;
    case Kind::Disposed:
      return "Disposed object: " + message;
    case Kind::Argument:
      return "Invalid argument: " + message;
  }
  return message;
}

}  // namespace tarn::native
