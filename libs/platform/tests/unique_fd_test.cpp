/*
 * Checks when UniqueFd closes its descriptor and when it leaves it open, by asking the kernel
 * about the raw number afterwards, and tests the pipes that make_pipe builds on it.
 */
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

namespace platform {
namespace {

// fcntl fails for a closed number, but the kernel reuses numbers, so nothing may be opened between
// the close and this check.
bool is_open(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

int new_descriptor() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesWhatItOwnsOnceWhenItGoesOrTakesAnother) {
  const int first = new_descriptor();
  const int second = new_descriptor();
  {
    UniqueFd owner(first);
    EXPECT_TRUE(owner);
    UniqueFd moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.get(), first);
    // Taking second closes first at once; second then lives until the scope ends.
    moved = UniqueFd(second);
    EXPECT_FALSE(is_open(first));
    EXPECT_TRUE(is_open(second));
    moved.reset(moved.get());  // the same descriptor again stays open
    EXPECT_TRUE(is_open(second));
  }
  EXPECT_FALSE(is_open(second));
}

TEST(UniqueFd, ReleaseKeepsTheDescriptorOpenAndCloseReportsFailure) {
  UniqueFd owner(new_descriptor());
  const int fd = owner.release();
  EXPECT_FALSE(owner);
  EXPECT_TRUE(is_open(fd));
  // The released descriptor is handed back so that close has something to succeed on.
  owner.reset(fd);
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(is_open(fd));
  EXPECT_FALSE(owner.close());
  // The second close finds an empty owner; errno must be read before another call changes it.
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(UniqueFd());
}

TEST(UniqueFd, APipesEndsAreCloseOnExecAndCarryTheFlagsAsked) {
  auto pipe = make_pipe(O_NONBLOCK);
  ASSERT_TRUE(pipe);
  for (const UniqueFd* end : {&pipe->read_end, &pipe->write_end}) {
    // Close-on-exec belongs to the descriptor and non-blocking to the open file, hence two
    // different queries.
    EXPECT_EQ(::fcntl(end->get(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    EXPECT_EQ(::fcntl(end->get(), F_GETFL) & O_NONBLOCK, O_NONBLOCK);
  }
  char byte = 'x';
  ASSERT_EQ(::write(pipe->write_end.get(), &byte, 1), 1);
  byte = 0;
  ASSERT_EQ(::read(pipe->read_end.get(), &byte, 1), 1);
  EXPECT_EQ(byte, 'x');
  // The write end is still open, so this is an empty pipe and not its end, which would return 0.
  EXPECT_EQ(::read(pipe->read_end.get(), &byte, 1), -1) << "an empty pipe does not block";
}

}  // namespace
}  // namespace platform
