#pragma once

// A system input/output error (sockets, files): its kind, the system's error code when there is
// one, and its text.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

enum class IoErrorKind {
  NotFound,
  PermissionDenied,
  ConnectionRefused,
  ConnectionReset,
  ConnectionAborted,
  NotConnected,
  AddrInUse,
  AddrNotAvailable,
  NetworkUnreachable,
  HostUnreachable,
  BrokenPipe,
  AlreadyExists,
  WouldBlock,
  InvalidInput,
  InvalidData,
  TimedOut,
  WriteZero,
  Interrupted,
  Unsupported,
  UnexpectedEof,
  OutOfMemory,
  Other,
};

std::string_view io_error_kind_name(IoErrorKind kind);

class IoError {
 public:
  // An error of our own with a fixed kind and text.
  IoError(IoErrorKind kind, std::string message);

  // A system error: the kind follows the errno value, the text is the system's.
  static IoError from_errno(int code);
  // A std::error_code: errno-based codes as from_errno, others keep their category's text.
  static IoError from_error_code(std::error_code code);

  IoErrorKind kind() const { return kind_; }
  std::optional<int> os_code() const { return os_code_; }
  const std::string& text() const { return message_; }
  // "Os { code: 111, kind: ConnectionRefused, message: \"Connection refused\" }" or
  // "Custom { kind: UnexpectedEof, error: \"Connection closed\" }".
  std::string debug_text() const;

  bool operator==(const IoError&) const = default;

 private:
  IoErrorKind kind_;
  std::optional<int> os_code_;
  std::string message_;
};

}  // namespace platform
