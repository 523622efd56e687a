#include "platform/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <gtest/gtest.h>

namespace platform {
namespace {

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
  owner.reset(fd);
  EXPECT_TRUE(owner.close());
  EXPECT_FALSE(is_open(fd));
  EXPECT_FALSE(owner.close());
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(UniqueFd());
}

}  // namespace
}  // namespace platform
