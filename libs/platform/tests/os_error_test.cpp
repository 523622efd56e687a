/*
 * Pins down the wording of system error texts and the kinds that errno values map to. The expected
 * numbers and messages are those of Linux with glibc in an English or C locale.
 */
#include <cerrno>
#include <future>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "platform/os_error.h"

namespace platform {
namespace {

TEST(OsErrorText, NamesTheMessageAndTheCode) {
  EXPECT_EQ(os_error_message(ENOENT), "No such file or directory");
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  // Both the generic and the system category hold errno values here, so both get the number
  // appended.
  EXPECT_EQ(os_error_text(std::error_code(ECONNREFUSED, std::generic_category())),
            "Connection refused (os error 111)");
  EXPECT_EQ(os_error_text(std::error_code(EACCES, std::system_category())),
            "Permission denied (os error 13)");
  // A future_errc value is no errno, so its message stands alone, without an "os error" number.
  const std::error_code foreign = std::make_error_code(std::future_errc::no_state);
  EXPECT_EQ(os_error_text(foreign), foreign.message());
}

TEST(IoErrorTest, SystemCodesGiveTheirKindsAndTheSystemsMessage) {
  EXPECT_EQ(IoError::from_errno(EAGAIN).kind(), IoErrorKind::WouldBlock);
  EXPECT_EQ(IoError::from_errno(EADDRINUSE).kind(), IoErrorKind::AddrInUse);
  // EBADMSG is an example of a code without a kind of its own.
  EXPECT_EQ(IoError::from_errno(EBADMSG).kind(), IoErrorKind::Other);
  EXPECT_EQ(IoError::from_errno(ETIMEDOUT).text(), os_error_message(ETIMEDOUT));
  const IoError from_code =
      IoError::from_error_code(std::make_error_code(std::errc::connection_reset));
  EXPECT_EQ(from_code.kind(), IoErrorKind::ConnectionReset);
  EXPECT_EQ(from_code.text(), "Connection reset by peer");
}

TEST(IoErrorTest, DebugTextTellsSystemErrorsFromOurOwn) {
  EXPECT_EQ(IoError::from_errno(ECONNREFUSED).debug_text(),
            "Os { code: 111, kind: ConnectionRefused, message: \"Connection refused\" }");
  // An error with its own text has no code and prints as Custom; quotes inside the text come out
  // with a backslash before them.
  EXPECT_EQ(IoError(IoErrorKind::UnexpectedEof, "Connection \"closed\"").debug_text(),
            "Custom { kind: UnexpectedEof, error: \"Connection \\\"closed\\\"\" }");
}

}  // namespace
}  // namespace platform
