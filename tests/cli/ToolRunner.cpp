/*
 * Starts the tool as a child process with its stdout and stderr sent to two temporary files, then
 * turns the wait status and the files' contents into a ToolResult. RunTool does this in one
 * blocking call and unlinks the files itself; RunningTool leaves the child running and unlinks
 * them in its destructor. Because the output goes to files and not pipes, a child that prints a
 * lot cannot stall on a full pipe while nobody reads.
 */
#include "ToolRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace pelliwog_test {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The process id keeps test processes running at once apart, and the counter keeps captures within
// one process apart.
std::string CaptureName(const char* stream) {
  static int counter = 0;
  return std::string(P_tmpdir) + "/pelliwog_test_" + std::to_string(getpid()) + "_" +
         std::to_string(++counter) + "." + stream;
}

pid_t Spawn(const std::vector<std::string>& args, const Environment& extra,
            const std::string& out_path, const std::string& err_path,
            const std::vector<std::string>& wrapper = {}) {
  std::vector<std::string> words = wrapper;
  words.push_back(ToolPath());
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // Extra entries go first because getenv commonly returns the first match, so they win over
  // inherited ones. Pointers are taken only after the vector is full, since growing it could move
  // the strings.
  std::vector<std::string> environment(extra);
  for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + words[0]);
  return pid;
}

}  // namespace

std::string ToolPath() { return PELLIWOG_TOOL_PATH; }

std::string ModulePath() {
  const std::string tool = ToolPath();
  return tool.substr(0, tool.rfind('/')) + "/Pelliwog.so";
}

ToolResult RunTool(const std::vector<std::string>& args, const Environment& extra) {
  const std::string out_path = CaptureName("out");
  const std::string err_path = CaptureName("err");
  const pid_t pid = Spawn(args, extra, out_path, err_path);
  int status = 0;
  waitpid(pid, &status, 0);
  ToolResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = ReadAll(out_path);
  result.err = ReadAll(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return result;
}

RunningTool::RunningTool(const std::vector<std::string>& args,
                         const std::vector<std::string>& wrapper)
    : out_path_(CaptureName("out")), err_path_(CaptureName("err")) {
  pid_ = Spawn(args, {}, out_path_, err_path_, wrapper);
}

RunningTool::~RunningTool() {
  // A finished child has been reaped and its id may belong to another process, so it must not be
  // killed here.
  if (pid_ > 0 && !finished_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  unlink(out_path_.c_str());
  unlink(err_path_.c_str());
}

void RunningTool::Signal(int signal_number) { kill(pid_, signal_number); }

bool RunningTool::Finished() {
  // waitpid gives 0 while the child runs and its id once, when it has ended; the result is kept
  // because a reaped child cannot be waited for again.
  if (!finished_) finished_ = waitpid(pid_, &status_, WNOHANG) == pid_;
  return finished_;
}

ToolResult RunningTool::Wait() {
  if (!finished_) waitpid(pid_, &status_, 0);
  finished_ = true;
  const int status = status_;
  ToolResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = ReadAll(out_path_);
  result.err = ReadAll(err_path_);
  return result;
}

}  // namespace pelliwog_test
