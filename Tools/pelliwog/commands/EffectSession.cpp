/*
 * Loads an effect module into the headless host, takes it through its set-up commands, then
 * renders frames and fetches texts through that same host. The constructor throws unless global
 * setup and then parameter setup succeed, so rendering and text requests start from a module that
 * is ready. Their error codes go through one check, which turns a non-zero code into a RunError
 * made of the module path, the step's name and the message held in the host's last output data.
 */
#include "commands/EffectSession.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/Errors.h"

namespace pelliwog {

namespace {

// The Help button's parameter index.
constexpr PF_ParamIndex kHelpParam = 6;

// The leading space is part of the result, so Check can append it straight after the number. A
// code not listed gives an empty string and the message shows the number alone.
std::string ErrorName(PF_Err err) {
  switch (err) {
    case PF_Err_OUT_OF_MEMORY:
      return " (PF_Err_OUT_OF_MEMORY)";
    case A_Err_MISSING_SUITE:
      return " (A_Err_MISSING_SUITE)";
    case PF_Err_INTERNAL_STRUCT_DAMAGED:
      return " (PF_Err_INTERNAL_STRUCT_DAMAGED)";
    case PF_Err_INVALID_INDEX:
      return " (PF_Err_INVALID_INDEX)";
    case PF_Err_UNRECOGNIZED_PARAM_TYPE:
      return " (PF_Err_UNRECOGNIZED_PARAM_TYPE)";
    case PF_Err_INVALID_CALLBACK:
      return " (PF_Err_INVALID_CALLBACK)";
    case PF_Err_BAD_CALLBACK_PARAM:
      return " (PF_Err_BAD_CALLBACK_PARAM)";
    case PF_Interrupt_CANCEL:
      return " (PF_Interrupt_CANCEL)";
    default:
      return "";
  }
}

// The effect's texts end lines with a carriage return, alone or before a line feed.
std::string WithNewlines(const std::string& text) {
  // A carriage return before a line feed is dropped, since the line feed itself is copied next;
  // any other becomes a line feed. "a\r\nb\rc" gives "a\nb\nc".
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      lines += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      lines += '\n';
    }
  }
  return lines;
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating null, so the string below is built from the returned length.
  // When the link cannot be read, the current folder stands in.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string executable(path, static_cast<std::size_t>(length));
  return executable.substr(0, executable.rfind('/'));
}

}  // namespace

std::string ModulePath(const std::optional<std::string>& option) {
  if (option) return *option;
  const char* environment = std::getenv("PELLIWOG_MODULE");
  // A variable that is set but empty counts as unset and falls through to the executable's folder.
  if (environment != nullptr && *environment != '\0') return environment;
  return ExecutableFolder() + "/Pelliwog.so";
}

EffectSession::EffectSession(const std::string& module_path, int threads)
    : module_path_(module_path) {
  std::string error;
  headless::Host::Options options;
  options.iterate_threads = threads;
  host_ = headless::Host::Load(module_path, &error, options);
  // Check cannot report this failure, because it reads the message from host_, which is null here.
  if (!host_) throw RunError(module_path + ": cannot load the effect module: " + OneLine(error));
  Check(host_->GlobalSetup(), "global setup");
  Check(host_->ParamsSetup(), "parameter setup");
}

void EffectSession::Check(PF_Err err, const std::string& what) {
  if (err == PF_Err_NONE) return;
  const std::string message = OneLine(host_->last_out_data().return_msg);
  throw RunError(module_path_ + ": " + what + " failed with error " + std::to_string(err) +
                 ErrorName(err) + (message.empty() ? "" : ": " + message));
}

std::unique_ptr<headless::World> EffectSession::Render(const headless::FrameParams& params,
                                                       headless::World& map, headless::World* input,
                                                       const std::string& what) {
  headless::FrameResult result = host_->RenderFrame(params, map, input);
  // The host logs every service call for inspection; a long sequence must not keep them all.
  host_->ResetCounts();
  // The counts are reset before this can throw, so a failed frame does not leave its calls in the
  // log.
  Check(result.err(), what);
  // Success from the effect is not enough: a null output or one of another size is refused, so
  // callers get a world with the map's width and height.
  if (!result.output || result.output->width() != map.width() ||
      result.output->height() != map.height()) {
    throw RunError(module_path_ + ": " + what + ": the effect's output does not cover the map");
  }
  // The output is a member of a local, which a return does not move by itself, and a unique_ptr
  // cannot be copied.
  return std::move(result.output);
}

std::string EffectSession::AboutText() {
  std::string text;
  Check(host_->About(&text), "the About command");
  return WithNewlines(text);
}

std::string EffectSession::HelpText() {
  std::string text;
  // The button is pressed by index, so kHelpParam has to follow the order of the module's
  // parameters.
  Check(host_->UserChangedParam(kHelpParam, &text), "the Help button");
  return WithNewlines(text);
}

}  // namespace pelliwog
