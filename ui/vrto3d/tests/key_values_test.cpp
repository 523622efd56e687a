// Steam's KeyValues text: what a library file holds, and every damage as an error with its line.

#include <gtest/gtest.h>

#include <string>

#include "vrto3d/key_values.h"

namespace vrto3d {
namespace {

TEST(KeyValues, ReadsBlocksQuotedAndBareTokensEscapesAndComments) {
  const auto document = parse_key_values(
      "// Steam's libraries\n"
      "\"libraryfolders\"\n"
      "{\n"
      "\t\"0\"\n"
      "\t{\n"
      "\t\t\"path\"\t\t\"/srv/Steam \\\"games\\\"\\\\x\"  // trailing comment\n"
      "\t\tlabel  bare\n"
      "\t\t\"apps\" { \"250820\" \"123\" }\n"
      "\t}\n"
      "}\n");
  ASSERT_TRUE(document) << to_string(document.error());
  // The leading comment adds no pair, so the outer block is the only entry, and front() below
  // needs this check to have passed.
  ASSERT_EQ(document->size(), 1u);
  const KeyValue& library = document->front().children.at(0);
  EXPECT_EQ(library.key, "0");
  // The file spells the key "path"; finding it as "PATH" shows that lookup ignores case.
  ASSERT_NE(library.find("PATH"), nullptr);
  // Inside quotes, a backslash before a quote gives the quote, and two backslashes give one.
  EXPECT_EQ(library.find("path")->text, "/srv/Steam \"games\"\\x");
  EXPECT_EQ(library.find("label")->text, "bare");
  const KeyValue* apps = library.find("apps");
  ASSERT_NE(apps, nullptr);
  EXPECT_TRUE(apps->is_block);
  EXPECT_EQ(apps->find("250820")->text, "123");
  // A key that is not there gives a null pointer, hence the checks before a result is dereferenced
  // above.
  EXPECT_EQ(apps->find("228980"), nullptr);
}

TEST(KeyValues, DamageIsAnErrorWithItsLine) {
  // Opens one block per line and closes none; the depth error has to come before the end of the
  // text is reached, or the message would be the one for an open block.
  const std::string deep = [] {
    std::string text;
    for (std::size_t i = 0; i < kKeyValuesDepthLimit + 1; ++i)
      text += "\"k\" {\n";
    return text;
  }();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"libraryfolders\"\n{\n\"0\"\n{\n", "line 5: unexpected end of text inside a block"},
      {"\"a\" \"b\"\n}\n", "line 2: a closing brace without its opening one"},
      {"\"a\"\n", "line 2: the key \"a\" has no value"},
      {"\"a\" { \"b\" }", "line 1: the key \"b\" has no value"},
      {"{ }", "line 1: a block without a key"},
      {"\"a\"\n\"b\nc", "line 2: a quoted text is not closed before the end of the text"},
      {"\"a\" \"b\\", "line 1: a quoted text is not closed before the end of the text"},
      {deep, "line 32: blocks nested deeper than 32"},
  };
  for (const auto& [text, message] : cases) {
    const auto document = parse_key_values(text);
    // Stops the test here, since the next line may read the error only when parsing failed.
    ASSERT_FALSE(document) << text;
    EXPECT_EQ(to_string(document.error()), message) << text;
  }
}

TEST(KeyValues, EmptyTextHasNoPairs) {
  const auto document = parse_key_values("  // nothing\n");
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->empty());
}

}  // namespace
}  // namespace vrto3d
