// Temporary names: who wrote a file, read back from its name, and whether that writer is gone,
// judged only where this process can prove it; and the sweep that removes what killed runs left.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/StaleTemporaries.h"
#include "files/TemporaryNames.h"

namespace pelliwog {
namespace {

namespace fs = std::filesystem;

// The name a writer of `tag` gives a temporary file of `final_name`, as documented.
std::string NameBy(const WriterTag& tag, const std::string& final_name) {
  // Spelled out here because TemporaryPathFor takes no tag: the sweep test needs files that seem
  // to come from other writers.
  return "." + final_name + ".pelliwog-" + tag.host + "-" + std::to_string(tag.pid) + "-" +
         tag.boot + "-" + std::to_string(tag.pid_namespace) + "-" + std::to_string(tag.start) +
         "-0123456789ab.tmp";
}

// A process id that named a process of this namespace a moment ago and names none now.
long long EndedProcess() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stdio flush, which in a forked copy of the test would run or
  // print a second time.
  if (child == 0) _exit(0);
  // Until it is reaped the child stays a zombie and its id still names a process, so the wait must
  // come before the id is handed out.
  waitpid(child, nullptr, 0);
  return child;
}

// These three tell a live process from a past one with the same id. With one of them unset StateOf
// cannot be expected to prove anything, so tests of it are skipped.
bool WriterKnown() {
  const WriterTag& self = ThisWriter();
  return self.boot != "0" && self.pid_namespace != 0 && self.start != 0;
}

TEST(TemporaryNames, ReadBackTheFinalNameAndTheWriter) {
  // The names cover dots, dashes like those between the tag's fields, a printf pattern that must
  // come through unexpanded, and a single letter.
  for (const std::string name : {"out.0001.exr", "sh010-v2.final.%04d-x.exr", "a"}) {
    const fs::path temp = TemporaryPathFor("/shows/abc/" + name);
    EXPECT_EQ(temp.parent_path(), "/shows/abc");
    const auto parsed = ParseTemporaryName(temp.filename().string());
    ASSERT_TRUE(parsed) << temp;
    EXPECT_EQ(parsed->final_name, name);
    EXPECT_EQ(parsed->writer.host, ThisWriter().host);
    EXPECT_EQ(parsed->writer.pid, getpid());
    EXPECT_EQ(parsed->writer.boot, ThisWriter().boot);
    EXPECT_EQ(parsed->writer.pid_namespace, ThisWriter().pid_namespace);
    EXPECT_EQ(parsed->writer.start, ThisWriter().start);
  }
}

// The last five dashes are the separators, giving 0123456789ab, 98765, 4026531836, 9f3a2b1c and 1;
// what stands before them is the host. Split from the front, the host would be sh010 and the
// process id undistort.
TEST(TemporaryNames, ReadAHostNameWithDashesFromTheEnd) {
  const auto parsed = ParseTemporaryName(
      ".out.0007.exr.pelliwog-sh010-undistort-3-x7k2p-1-9f3a2b1c-4026531836-98765-0123456789ab"
      ".tmp");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->final_name, "out.0007.exr");
  EXPECT_EQ(parsed->writer.host, "sh010-undistort-3-x7k2p");
  EXPECT_EQ(parsed->writer.pid, 1);
  EXPECT_EQ(parsed->writer.boot, "9f3a2b1c");
  EXPECT_EQ(parsed->writer.pid_namespace, 4026531836u);
  EXPECT_EQ(parsed->writer.start, 98765u);
}

TEST(TemporaryNames, FitALongFinalNameIntoOneFileName) {
  // With .exr this is 254 characters: it fits the usual limit of 255 by itself but not with the
  // dot and tag added, so the final name has to be shortened and the tag kept whole.
  const std::string name(250, 'n');
  const std::string temp = fs::path(TemporaryPathFor("/tmp/" + name + ".exr")).filename();
  EXPECT_LE(temp.size(), 255u);
  const auto parsed = ParseTemporaryName(temp);
  ASSERT_TRUE(parsed) << temp;
  EXPECT_EQ(name.rfind(parsed->final_name, 0), 0u) << "the start of the name, cut short";
}

TEST(TemporaryNames, RefuseNamesThisToolDoesNotGive) {
  // With no host, taking five fields from the end leaves nothing before them; xyz and boot are not
  // hexadecimal.
  for (const std::string name :
       {"out.0001.exr", ".out.0001.exr.pelliwog-4242.tmp" /* an earlier version's */,
        ".out.exr.pelliwog-host-1-9f3a2b1c-4026531836-98765-0123456789ab",
        ".out.exr.pelliwog-host-1-9f3a2b1c-4026531836-98765-xyz.tmp",
        ".out.exr.pelliwog-1-9f3a2b1c-4026531836-98765-0123456789ab.tmp" /* no host */,
        ".out.exr.pelliwog-host-1-boot-4026531836-98765-0123456789ab.tmp",
        "..pelliwog-host-1-9f3a2b1c-4026531836-98765-0123456789ab.tmp" /* no final name */}) {
    EXPECT_FALSE(ParseTemporaryName(name)) << name;
  }
}

struct StateCase {
  const char* name;
  // Edits a copy of this process's own tag, so each case differs from a running writer only in
  // what it changes.
  void (*change)(WriterTag&);
  WriterState state;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class WriterStates : public testing::TestWithParam<StateCase> {};

TEST_P(WriterStates, AreGoneOnlyWhereThisProcessCanProveIt) {
  if (!WriterKnown()) GTEST_SKIP() << "no /proc to tell processes by";
  WriterTag tag = ThisWriter();
  GetParam().change(tag);
  EXPECT_EQ(StateOf(tag), GetParam().state);
}

// Adding 1 to start leaves a live process id with the wrong start time, which is what a reused id
// looks like: that writer is gone. The cases expecting kUnknown use an ended id, so the answer has
// to come from the other field changed, not from a process found alive.
INSTANTIATE_TEST_SUITE_P(
    Writers, WriterStates,
    testing::Values(
        StateCase{"ThisProcess", [](WriterTag&) {}, WriterState::kRunning},
        StateCase{"EndedProcess", [](WriterTag& t) { t.pid = EndedProcess(); }, WriterState::kGone},
        StateCase{"IdNowOfAProcessStartedAtAnotherTime", [](WriterTag& t) { t.start += 1; },
                  WriterState::kGone},
        // Every container's first process is 1: an id from another namespace proves nothing.
        StateCase{"EndedProcessOfAnotherPidNamespace",
                  [](WriterTag& t) {
                    t.pid = EndedProcess();
                    t.pid_namespace += 1;
                  },
                  WriterState::kUnknown},
        StateCase{"EndedProcessAfterAnotherBoot",
                  [](WriterTag& t) {
                    t.pid = EndedProcess();
                    // Picks whichever value this boot does not have, so the tag always differs.
                    t.boot = t.boot == "00000001" ? "00000002" : "00000001";
                  },
                  WriterState::kUnknown},
        StateCase{"EndedProcessOnAnotherHost",
                  [](WriterTag& t) {
                    t.pid = EndedProcess();
                    t.host += "-elsewhere";
                  },
                  WriterState::kUnknown},
        StateCase{"StartUnknown",
                  [](WriterTag& t) {
                    t.pid = EndedProcess();
                    t.start = 0;
                  },
                  WriterState::kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StaleTemporaries, AreRemovedBesideTheRunsOutputsWhereTheirWritersAreGone) {
  if (!WriterKnown()) GTEST_SKIP() << "no /proc to tell processes by";
  const fs::path folder =
      fs::path(testing::TempDir()) / ("stale_temporaries_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  WriterTag ended = ThisWriter();
  ended.pid = EndedProcess();
  // Copied from ended, so its process id is dead here too; only the host tells it apart, and the
  // sweep must leave such a file.
  WriterTag elsewhere = ended;
  elsewhere.host += "-elsewhere";
  WriterTag other_container = ended;
  other_container.pid_namespace += 1;

  const std::string killed = NameBy(ended, "out.0001.exr");
  const std::string running = NameBy(ThisWriter(), "out.0002.exr");
  const std::string remote = NameBy(elsewhere, "out.0003.exr");
  const std::string contained = NameBy(other_container, "out.0003.exr");
  const std::string not_an_output = NameBy(ended, "other.0001.exr");
  for (const std::string& name :
       {killed, running, remote, contained, not_an_output, std::string("out.0001.exr"),
        std::string(".out.0002.exr.pelliwog-4242.tmp")}) {
    std::ofstream(folder / name) << "part of a frame";
  }
  // other.0001.exr is left out, so its temporary must survive though its writer is gone just like
  // that of the removed file.
  const std::vector<std::string> outputs = {(folder / "out.0001.exr").string(),
                                            (folder / "out.0002.exr").string(),
                                            (folder / "out.0003.exr").string()};

  const StaleSweep sweep = RemoveStaleTemporaries(outputs);
  EXPECT_EQ(sweep.removed, 1);
  EXPECT_FALSE(fs::exists(folder / killed));
  std::vector<std::string> undecided = sweep.undecided;
  std::sort(undecided.begin(), undecided.end());
  std::vector<std::string> expected = {(folder / remote).string(), (folder / contained).string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(undecided, expected);
  for (const std::string& name :
       {running, remote, contained, not_an_output, std::string("out.0001.exr"),
        std::string(".out.0002.exr.pelliwog-4242.tmp")}) {
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pelliwog
