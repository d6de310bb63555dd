// Help texts, the exit code of a bare call, and the effect's own About and Help texts.
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "ToolRunner.h"

namespace pelliwog_test {
namespace {

using HelpTest = CliTest;

TEST_F(HelpTest, ToolHelpListsCommandsAndExitCodes) {
  const ToolResult run = RunTool({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* command :
       {"distort", "blank", "lensmap", "inspect", "convert", "invert", "pattern", "about"}) {
    // The leading line break and two spaces with the trailing space pin the name to the start of a
    // list entry, so a mention in running text does not pass.
    EXPECT_NE(run.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  }
  EXPECT_NE(run.out.find("Exit codes: 0 done; 1 "), std::string::npos) << run.out;
}

TEST_F(HelpTest, BareCallShowsUsageAndFails) {
  const ToolResult run = RunTool({});
  EXPECT_EQ(run.exit_code, 2);
  // rfind from position 0 is a prefix test: the usage must open stderr, not just occur in it.
  EXPECT_EQ(run.err.rfind("usage: pelliwog COMMAND", 0), 0u) << run.err;
}

class CommandHelp : public CliTest, public testing::WithParamInterface<const char*> {};

TEST_P(CommandHelp, GoesToStdoutWithTheExitCodes) {
  // The help flag comes last, behind an option whose file is never created, and must still win
  // with exit code 0.
  const ToolResult run = RunTool({GetParam(), "--map", "ignored", "-h"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind(std::string("usage: pelliwog ") + GetParam(), 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Exit codes:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandHelp,
                         testing::Values("distort", "blank", "lensmap", "inspect", "convert",
                                         "invert", "pattern", "about"));

// Drops the CR of a CR LF pair, since its LF is copied on the next pass, and turns a lone CR into
// LF: "a\r\nb\rc" becomes "a\nb\nc". The size test comes first so that a CR at the very end counts
// as lone.
std::string WithNewlines(std::string text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      lines += text[i];
    } else if (i + 1 == text.size() || text[i + 1] != '\n') {
      lines += '\n';
    }
  }
  return lines;
}

TEST_F(HelpTest, AboutPrintsTheEffectsAboutAndHelpTexts) {
  std::string about, help;
  ASSERT_EQ(host_->About(&about), PF_Err_NONE);
  ASSERT_EQ(host_->UserChangedParam(6, &help), PF_Err_NONE);
  // Unless the effect's text holds a CR, the later check that none is printed would prove nothing.
  ASSERT_NE(about.find('\r'), std::string::npos);

  const ToolResult run = RunTool({"about"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, WithNewlines(about) + "\n\n" + WithNewlines(help));
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
  EXPECT_NE(run.out.find("\nQuick Guide\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace pelliwog_test
