// The command line's parsers: frame ranges, sizes, frame patterns, numbers and options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/ValueParsers.h"
#include "options/Arguments.h"
#include "sequences/Sequence.h"

namespace pelliwog {
namespace {

// Turns a case's text into a test name: letters and digits kept, anything else an underscore.
std::string NameOf(const std::string& text) {
  // gtest takes only letters, digits and underscores in a parameter's name and refuses an empty
  // one, hence the "empty" fallback. Names must also differ within a suite, so a new case must not
  // come out equal to an old one: "1..5" gives 1__5 and "1 - 5" gives 1___5.
  std::string name;
  // isalnum is undefined for negative values, which a plain char can hold, so the character is
  // widened as unsigned first.
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name.empty() ? "empty" : name;
}

// --- Frame ranges ------------------------------------------------------------------------------

struct RangeCase {
  std::string text;
  // The ends as written in the text, not as walked: "1-2x5" keeps last at 2 though only frame 1 is
  // visited.
  int first;
  int last;
  int step;
  // Frames visited, (last - first) / step + 1 in whole numbers: for "1001-1100x2" that is 99 / 2 +
  // 1 = 50.
  int count;
};

// Two tests share this fixture, so each row below is both parsed and walked.
class FrameRangeAccepts : public testing::TestWithParam<RangeCase> {};

TEST_P(FrameRangeAccepts, ParsesBothEndsAndTheStep) {
  const FrameRange range = ParseFrameRange("--frames", GetParam().text);
  EXPECT_EQ(range.first, GetParam().first);
  EXPECT_EQ(range.last, GetParam().last);
  EXPECT_EQ(range.step, GetParam().step);
  EXPECT_EQ(range.count(), GetParam().count);
}

// Leading zeros are padding, not octal: "0001-0010" ends at 10. A step may exceed the span, which
// leaves just the first frame, and the last row lands exactly on its end, so it counts 2.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FrameRangeAccepts,
    testing::Values(RangeCase{"1001-1100", 1001, 1100, 1, 100}, RangeCase{"7", 7, 7, 1, 1},
                    RangeCase{"0-0", 0, 0, 1, 1}, RangeCase{"0001-0010", 1, 10, 1, 10},
                    RangeCase{"999999999", 999999999, 999999999, 1, 1},
                    RangeCase{"1001-1100x2", 1001, 1100, 2, 50}, RangeCase{"1-10x3", 1, 10, 3, 4},
                    RangeCase{"1-2x5", 1, 2, 5, 1},
                    RangeCase{"0-999999999x999999999", 0, 999999999, 999999999, 2}),
    [](const auto& info) { return NameOf(info.param.text); });

// Every frame once, in order, a step apart, the last within the range: also where the step
// leaps past the last frame by nearly a billion.
TEST_P(FrameRangeAccepts, WalksEveryFrameOnce) {
  const FrameRange range = ParseFrameRange("--frames", GetParam().text);
  std::vector<int> walked;
  for (const int frame : range) walked.push_back(frame);
  // An assertion that stops the test, because front() and back() below are undefined on an empty
  // vector.
  ASSERT_EQ(static_cast<int>(walked.size()), GetParam().count);
  EXPECT_EQ(walked.front(), GetParam().first);
  for (std::size_t i = 1; i < walked.size(); ++i)
    EXPECT_EQ(walked[i] - walked[i - 1], GetParam().step);
  EXPECT_LE(walked.back(), GetParam().last);
  // With the check above, this pins where the walk ends: one more step must leave the range. For
  // "1-2x5" the walk ends at 1, and 1 + 5 = 6 is past 2. The sum is made in long long so that int
  // cannot limit it.
  EXPECT_GT(static_cast<long long>(walked.back()) + GetParam().step, GetParam().last);
}

class FrameRangeRejects : public testing::TestWithParam<std::string> {};

TEST_P(FrameRangeRejects, WithAMessageNamingOptionAndText) {
  // A try block rather than EXPECT_THROW, since the message is checked too. An exception of
  // another type passes the handler and gtest reports it as a failure.
  try {
    ParseFrameRange("--frames", GetParam());
    FAIL() << "accepted '" << GetParam() << "'";
  } catch (const UsageError& error) {
    EXPECT_NE(std::string(error.what()).find("--frames '" + GetParam() + "'"), std::string::npos)
        << error.what();
  }
}

// 1000000000 is one above the largest frame accepted earlier. A step needs a range before it, so
// "5x2" fails where "1-2x5" passes, and it must be a positive number after a lowercase x.
INSTANTIATE_TEST_SUITE_P(Malformed, FrameRangeRejects,
                         testing::Values("", "-", "10-1", "a-b", "1-", "-5", "1-2-3", "1..5",
                                         "1 - 5", "+1-5", "1-1e3", "1000000000", "5-5x", "5x2",
                                         "1-10x0", "1-10x-2", "1-10x2x2", "1-10X2", "1x-10"),
                         [](const auto& info) { return NameOf(info.param); });

// --- Sizes -------------------------------------------------------------------------------------

TEST(ParseSize, ReadsWidthThenHeight) {
  const ImageSize size = ParseSize("--size", "1920x1080");
  EXPECT_EQ(size.width, 1920);
  EXPECT_EQ(size.height, 1080);
  const ImageSize largest = ParseSize("--size", "30000x1");
  EXPECT_EQ(largest.width, 30000);
  EXPECT_EQ(largest.height, 1);
}

class SizeRejects : public testing::TestWithParam<std::string> {};

TEST_P(SizeRejects, AsUsageError) { EXPECT_THROW(ParseSize("--size", GetParam()), UsageError); }

// 30001 is one past the largest width accepted above, and 99999999999 does not fit a 32-bit int,
// so it must be refused, not wrapped round.
INSTANTIATE_TEST_SUITE_P(Malformed, SizeRejects,
                         testing::Values("", "1920", "0x10", "10x0", "x10", "10x", "1920x1080x3",
                                         "-1x5", "1920X1080", " 1920x1080", "30001x10", "1e3x10",
                                         "99999999999x1"),
                         [](const auto& info) { return NameOf(info.param); });

// --- Frame patterns ----------------------------------------------------------------------------

struct PatternCase {
  std::string pattern;
  int frame;
  std::string expected;
};

class FramePatternExpands : public testing::TestWithParam<PatternCase> {};

TEST_P(FramePatternExpands, ToTheFramesFileName) {
  const FramePattern pattern("--input", GetParam().pattern);
  EXPECT_EQ(pattern.PathFor(GetParam().frame), GetParam().expected);
  // A row whose expected text equals its pattern thereby claims to have no frame number, so never
  // add a placeholder that expands to itself.
  EXPECT_EQ(pattern.has_frame_number(), GetParam().expected != GetParam().pattern);
}

// The number of # signs is a least width, not a limit: a single # still writes 1234 in full. Only
// the file name is expanded, so #1 and %2 in folder names stay, as do a lone % and %4d, which has
// no zero padding.
INSTANTIATE_TEST_SUITE_P(Patterns, FramePatternExpands,
                         testing::Values(PatternCase{"plate.####.exr", 7, "plate.0007.exr"},
                                         PatternCase{"plate.%04d.exr", 7, "plate.0007.exr"},
                                         PatternCase{"plate.%d.exr", 7, "plate.7.exr"},
                                         PatternCase{"plate.#.exr", 1234, "plate.1234.exr"},
                                         PatternCase{"plate.##.exr", 0, "plate.00.exr"},
                                         PatternCase{"shots/#1/%2/plate.##.exr", 7,
                                                     "shots/#1/%2/plate.07.exr"},
                                         PatternCase{"still.exr", 7, "still.exr"},
                                         PatternCase{"100%.exr", 7, "100%.exr"},
                                         PatternCase{"blank%4d.exr", 7, "blank%4d.exr"}),
                         [](const auto& info) { return NameOf(info.param.pattern); });

TEST(FramePattern, NamesOneFileAFrameOrOneForAStill) {
  // Steps of 3 from 1 reach 1, 4, 7 and 10: four names with a placeholder, but a single one for a
  // still.
  const FrameRange frames{1, 10, 3};
  EXPECT_EQ(
      FramePattern("-o", "out.####.exr").PathsOver(frames),
      (std::vector<std::string>{"out.0001.exr", "out.0004.exr", "out.0007.exr", "out.0010.exr"}));
  EXPECT_EQ(FramePattern("--map", "lens.exr").PathsOver(frames),
            std::vector<std::string>{"lens.exr"});
}

TEST(FramePattern, RefusesTwoPatternsInOneName) {
  // The constructor itself throws, before a frame is asked for, and mixing the two placeholder
  // styles counts as two patterns as well.
  EXPECT_THROW(FramePattern("--map", "a.##.##.exr"), UsageError);
  EXPECT_THROW(FramePattern("--map", "a.%04d.#.exr"), UsageError);
}

// --- Numbers -----------------------------------------------------------------------------------

TEST(ParseNumber, ReadsDecimalNumbers) {
  // Compared exactly: the parser must give the same double as the compiler does for the literal.
  EXPECT_EQ(ParseNumber("--k1", "-0.05"), -0.05);
  EXPECT_EQ(ParseNumber("--k1", "1e-3"), 1e-3);
  EXPECT_EQ(ParseNumber("--k1", "0"), 0.0);
}

class NumberRejects : public testing::TestWithParam<std::string> {};

TEST_P(NumberRejects, AsUsageError) { EXPECT_THROW(ParseNumber("--k1", GetParam()), UsageError); }

// The C library's strtod would take "nan", "inf", "0x10" and the leading space, so these rows hold
// the parser to a stricter form. "1e999" is well formed but too large for a double.
INSTANTIATE_TEST_SUITE_P(Malformed, NumberRejects,
                         testing::Values("", "abc", "nan", "inf", "0x10", "1.0.0", " 1", "1e999",
                                         "--1"),
                         [](const auto& info) { return NameOf(info.param); });

TEST(ParseInteger, KeepsToItsBounds) {
  EXPECT_EQ(ParseInteger("--threads", "4", 1, 256), 4);
  // 0 and 257 each lie one outside the bounds passed in.
  EXPECT_THROW(ParseInteger("--threads", "0", 1, 256), UsageError);
  EXPECT_THROW(ParseInteger("--threads", "257", 1, 256), UsageError);
  EXPECT_THROW(ParseInteger("--threads", "4x", 1, 256), UsageError);
  EXPECT_THROW(ParseInteger("--threads", "", 1, 256), UsageError);
}

TEST(ParseChoice, GivesThePositionOrNamesTheChoices) {
  // Positions count from zero, so "16", the second choice, gives 1.
  EXPECT_EQ(ParseChoice("--depth", "16", {"8", "16", "32"}), 1);
  try {
    ParseChoice("--depth", "24", {"8", "16", "32"});
    FAIL();
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), "--depth '24': expected one of 8, 16, 32");
  }
}

// --- Options -----------------------------------------------------------------------------------

const std::vector<OptionSpec> kSpecs = {
    {"--map", "", true}, {"--output", "-o", true}, {"--overwrite", "-y", false}};

TEST(ParseOptions, TakesSeparateAndJoinedValuesAliasesAndFlags) {
  const ParsedOptions options =
      ParseOptions("distort", {"--map=m.exr", "-o", "out.exr", "-y"}, kSpecs);
  // Values are looked up by the long name even when the alias was typed: -o is found as --output
  // and -y as --overwrite.
  EXPECT_EQ(options.Required("--map"), "m.exr");
  EXPECT_EQ(options.Required("--output"), "out.exr");
  EXPECT_TRUE(options.Has("--overwrite"));
  // Find reports an absent option as an empty optional, where Required throws.
  EXPECT_EQ(options.Find("--input"), std::nullopt);
}

TEST(ParseOptions, ValuesMayStartWithADash) {
  // The argument after an option that needs a value is its value, dash or not, which lets negative
  // numbers through.
  const ParsedOptions options = ParseOptions("lensmap", {"--map", "-0.1"}, kSpecs);
  EXPECT_EQ(options.Required("--map"), "-0.1");
}

struct BadOptionsCase {
  // Used unchanged as the test's name, without NameOf, so keep to letters, digits and underscores.
  std::string name;
  std::vector<std::string> args;
  std::string message;
};

class ParseOptionsRejects : public testing::TestWithParam<BadOptionsCase> {};

TEST_P(ParseOptionsRejects, WithAMessageNamingTheOption) {
  try {
    ParseOptions("distort", GetParam().args, kSpecs);
    FAIL() << "accepted";
  } catch (const UsageError& error) {
    // The whole message is compared, so rewording an error means changing its row here.
    EXPECT_EQ(error.what(), GetParam().message);
  }
}

// "--map=" counts as no value at all, and an alias and its long name are one option, so -o
// followed by --output is a repeat, reported under the long name.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ParseOptionsRejects,
    testing::Values(
        BadOptionsCase{"Unknown",
                       {"--mapp", "m.exr"},
                       "distort: unknown option --mapp (see pelliwog distort --help)"},
        BadOptionsCase{"MissingValue", {"--map"}, "distort: --map needs a value"},
        BadOptionsCase{"EmptyValue", {"--map="}, "distort: --map needs a value"},
        BadOptionsCase{
            "GivenTwice", {"-o", "a.exr", "--output", "b.exr"}, "distort: --output given twice"},
        BadOptionsCase{"FlagWithValue", {"--overwrite=yes"}, "distort: --overwrite takes no value"},
        BadOptionsCase{"StrayArgument", {"m.exr"}, "distort: unexpected argument 'm.exr'"}),
    [](const auto& info) { return info.param.name; });

TEST(ParsedOptions, RequiredNamesTheMissingOption) {
  // Parsing an empty command line succeeds. A missing option comes to light only when Required
  // asks for it, and the message still names the command given to ParseOptions.
  const ParsedOptions options = ParseOptions("distort", {}, kSpecs);
  try {
    options.Required("--map");
    FAIL();
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), "distort: --map is required");
  }
}

}  // namespace
}  // namespace pelliwog
