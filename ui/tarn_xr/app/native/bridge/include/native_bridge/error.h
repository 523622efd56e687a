#pragma once

// The error of a bridge call or of loading the native library.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tarn::native {

struct BridgeError {
  enum class Kind {
    State,               // used before initialisation, initialised twice, hashes differ
    Load,                // the library or one of its symbols is missing
    NativeCall,          // the library answered with an error text (message)
    Generic,             // an error reply for a function without error reader (raw)
    NativeFailure,       // the library failed (message)
    UnsupportedMessage,  // a reply with an unknown action byte
    Decode,              // the reply's bytes are not a value of the result type
    Disposed,            // a handle used after its release
    Argument,            // the arguments cannot be written, or a malformed sync result
  };
  Kind kind = Kind::State;
  std::string message;
  std::vector<std::uint8_t> raw;  // the payload of a Generic error

  // The message with its kind's prefix, as logs and dialogs show it.
  std::string text() const;
  friend bool operator==(const BridgeError&, const BridgeError&) = default;
};

template <class T>
using BridgeResult = std::expected<T, BridgeError>;

}  // namespace tarn::native
