/*
 * Checks the decoding of hand-made argv arrays.
 */
#include <gtest/gtest.h>

#include "runner/arguments.h"

namespace tarn::runner {
namespace {

TEST(CommandLineArgs, TakesUtf8AndEmptiesWhatIsNot) {
  char program[] = "tarnxr";
  char link[] = "tarnxr://steamvr";
  // The literal is split because the 'e' would otherwise be read as part of the hex escape \x9f.
  char german[] =
      "Gr\xc3\xbc\xc3\x9f"
      "e";
  char broken[] = "bad\xff";
  char empty[] = "";
  char* argv[] = {program, link, german, broken, empty, nullptr};
  // Bad and empty arguments keep their places as empty texts.
  EXPECT_EQ(command_line_args(5, argv),
            (QStringList{"tarnxr://steamvr", QString::fromUtf8("Grüße"), QString(), QString()}));
  EXPECT_TRUE(command_line_args(1, argv).isEmpty());
}

}  // namespace
}  // namespace tarn::runner
