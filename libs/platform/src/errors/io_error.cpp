#include "platform/io_error.h"

#include <array>
#include <cerrno>

#include "json/debug_text.h"
#include "platform/os_error.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 22> kind_names = {"NotFound",           "PermissionDenied",
                                                         "ConnectionRefused",  "ConnectionReset",
                                                         "ConnectionAborted",  "NotConnected",
                                                         "AddrInUse",          "AddrNotAvailable",
                                                         "NetworkUnreachable", "HostUnreachable",
                                                         "BrokenPipe",         "AlreadyExists",
                                                         "WouldBlock",         "InvalidInput",
                                                         "InvalidData",        "TimedOut",
                                                         "WriteZero",          "Interrupted",
                                                         "Unsupported",        "UnexpectedEof",
                                                         "OutOfMemory",        "Other"};

IoErrorKind kind_of_errno(int code) {
  switch (code) {
    case ENOENT:
      return IoErrorKind::NotFound;
    case EPERM:
    case EACCES:
      return IoErrorKind::PermissionDenied;
    case ECONNREFUSED:
      return IoErrorKind::ConnectionRefused;
    case ECONNRESET:
      return IoErrorKind::ConnectionReset;
    case ECONNABORTED:
      return IoErrorKind::ConnectionAborted;
    case ENOTCONN:
      return IoErrorKind::NotConnected;
    case EADDRINUSE:
      return IoErrorKind::AddrInUse;
    case EADDRNOTAVAIL:
      return IoErrorKind::AddrNotAvailable;
    case ENETUNREACH:
      return IoErrorKind::NetworkUnreachable;
    case EHOSTUNREACH:
      return IoErrorKind::HostUnreachable;
    case EPIPE:
      return IoErrorKind::BrokenPipe;
    case EEXIST:
      return IoErrorKind::AlreadyExists;
    case EAGAIN:
      return IoErrorKind::WouldBlock;
    case EINVAL:
      return IoErrorKind::InvalidInput;
    case ETIMEDOUT:
      return IoErrorKind::TimedOut;
    case EINTR:
      return IoErrorKind::Interrupted;
    case ENOSYS:
    case EOPNOTSUPP:
      return IoErrorKind::Unsupported;
    case ENOMEM:
      return IoErrorKind::OutOfMemory;
    default:
      return IoErrorKind::Other;
  }
}

}  // namespace

std::string_view io_error_kind_name(IoErrorKind kind) {
  return kind_names[static_cast<std::size_t>(kind)];
}

IoError::IoError(IoErrorKind kind, std::string message)
    : kind_(kind), message_(std::move(message)) {}

IoError IoError::from_errno(int code) {
  IoError error(kind_of_errno(code), os_error_message(code));
  error.os_code_ = code;
  return error;
}

IoError IoError::from_error_code(std::error_code code) {
  if (code.category() == std::generic_category() || code.category() == std::system_category()) {
    return from_errno(code.value());
  }
  return IoError(IoErrorKind::Other, code.message());
}

std::string IoError::debug_text() const {
  std::string out;
  if (os_code_) {
    out += "Os { code: ";
    out += std::to_string(*os_code_);
    out += ", kind: ";
    out += io_error_kind_name(kind_);
    out += ", message: ";
    json::append_debug_string(out, message_);
  } else {
    out += "Custom { kind: ";
    out += io_error_kind_name(kind_);
    out += ", error: ";
    json::append_debug_string(out, message_);
  }
  out += " }";
  return out;
}

}  // namespace platform
