// The headless host: plays the compositing host's part for one loaded effect module.
//
// Conventions shared by every call below:
// - Commands go through the module's EffectMain with records the host owns; the records of the
//   last command on the calling thread stay readable through last_in_data()/last_out_data().
// - Everything the effect can ask for (parameters, handles, worlds, suites, threads) lives here.
// - RenderFrame and RunFrame may be called from several threads at once; the other calls are for
//   one thread.
// - Services are named by the strings in Services.h, both for counting and for fault injection.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AE_Effect.h"
#include "headless/Module.h"
#include "headless/World.h"

namespace headless {

// Parameter values for one frame by parameter index. A frame starts from the values the effect
// declared at PARAMS_SETUP; these replace some of them. A value at an index where the effect
// declared no popup, checkbox or button is left out, as from a project saved with another
// version of the effect.
using FrameParams = std::map<PF_ParamIndex, A_long>;

struct FrameResult {
  PF_Err pre_render_err = PF_Err_NONE;
  PF_Err render_err = PF_Err_NONE;  // not sent when pre-render failed
  PF_LRect result_rect{};           // as pre-render left it
  std::unique_ptr<World> output;    // allocated over result_rect at the map's depth
  PF_Err err() const { return pre_render_err ? pre_render_err : render_err; }
};

// A smart-render frame with every host-side value a test may set; RunFrame fills a FrameTrace.
struct FrameSetup {
  FrameParams params;
  World* map = nullptr;          // parameter 0
  World* input = nullptr;        // every other layer parameter; null when no layer is chosen
  bool map_has_pixels = true;    // false: the map checks out as a world with null data
  bool input_has_pixels = true;  // false: the input checks out as a world with null data
  // The host's own request; an empty rect means the whole map.
  PF_RenderRequest output_request{};
  // What the pre-render output holds on entry.
  PF_LRect result_rect_on_entry{};
  PF_LRect max_result_rect_on_entry{};
  // What checkout_layer reports for the map; by default the map's bounds for both.
  bool override_map_result = false;
  PF_LRect map_result_rect{};
  PF_LRect map_max_result_rect{};
  // What PF_GetPixelFormat reports; 0 means the map's real format.
  PF_PixelFormat pixel_format_override = 0;
  bool run_render = true;      // false: stop after the pre-render pass (the data is still disposed)
  bool null_out_data = false;  // true: both commands receive a null out_data
};

struct LayerCheckout {
  PF_ParamIndex index = 0;
  A_long checkout_id = 0;
  PF_RenderRequest request{};
  A_long what_time = 0;
  A_long time_step = 0;
  A_u_long time_scale = 0;
};

struct ParamCheckout {
  PF_ParamIndex index = 0;
  A_long what_time = 0;
  A_long time_step = 0;
  A_u_long time_scale = 0;
};

struct FrameTrace {
  PF_Err pre_render_err = PF_Err_NONE;
  PF_Err render_err = PF_Err_NONE;
  PF_PreRenderOutput pre_render_output{};  // as the pre-render pass left it
  bool delete_func_registered = false;
  // Locks held on the pre-render data's handle as each pass returned; -1 when it is no live handle.
  int handle_locks_after_pre_render = -1;
  int handle_locks_after_render = -1;
  std::vector<unsigned char> snapshot;           // the handle's bytes after pre-render, if any
  std::vector<ParamCheckout> param_checkouts;    // checkout_param calls that succeeded, in order
  std::vector<PF_ParamIndex> params_checked_in;  // checkin_param calls that succeeded, in order
  std::vector<LayerCheckout> layer_checkouts;    // checkout_layer calls, in order
  std::vector<A_long> pixels_checked_out;        // checkout ids, in order
  std::vector<A_long> pixels_checked_in;         // checkout ids, in order
  int output_checkouts = 0;
  std::unique_ptr<World> output;  // allocated over the result rect at the map's depth
  PF_Err err() const { return pre_render_err ? pre_render_err : render_err; }
};

// One injected failure: the nth call (counting from 1 since the last ResetCounts) of `service`
// returns `code`, or a null result for services that return a pointer or fill one.
struct Fault {
  std::string service;
  int nth = 1;
  PF_Err code = PF_Err_INTERNAL_STRUCT_DAMAGED;
  bool null_result = false;
};

class Host {
 public:
  struct Options {
    int iterate_threads = 0;  // 0: one worker per core
    // What the registration callback answers the module; a host that refuses the registration
    // returns an error there.
    PF_Err registration_reply = PF_Err_NONE;
  };

  // Loads the module (registration included). Returns null and sets `error` on failure.
  static std::unique_ptr<Host> Load(const std::string& module_path, std::string* error,
                                    Options options);
  static std::unique_ptr<Host> Load(const std::string& module_path, std::string* error) {
    return Load(module_path, error, Options{});
  }
  ~Host();

  const Registration& registration() const;

  // --- Commands -------------------------------------------------------------------------------
  // Sends any command with fresh host records; `extra` is passed through unchanged.
  PF_Err Send(PF_Cmd cmd, void* extra = nullptr);
  // The same with a null out_data, as a host may send a command that reports nothing back.
  PF_Err SendWithoutOutData(PF_Cmd cmd, void* extra = nullptr);
  // Records of the last command sent from this thread (also presettable before Send: the next
  // command starts from them when `keep_records` is set).
  PF_InData& last_in_data();
  PF_OutData& last_out_data();
  void set_keep_records(bool keep);

  PF_Err About(std::string* text);  // the About text the module wrote into return_msg
  PF_Err GlobalSetup();
  PF_Err ParamsSetup();
  PF_Err UserChangedParam(PF_ParamIndex index, std::string* message);
  PF_Err UpdateParamsUI();

  // --- Parameters -----------------------------------------------------------------------------
  // Index 0 is the host's own layer parameter; 1.. are what PARAMS_SETUP added, in order.
  const std::vector<PF_ParamDef>& params() const;
  // Both throw std::out_of_range for an index the effect did not declare and
  // std::invalid_argument for a parameter that holds no value (a layer).
  void SetParamValue(PF_ParamIndex index, A_long value);
  A_long ParamValue(PF_ParamIndex index) const;
  // What the host shows of a parameter, as a UI update would leave it: its UI flags and its name
  // (cut to the host's 31 characters).
  void SetParamUI(PF_ParamIndex index, PF_ParamUIFlags ui_flags, const std::string& name);

  // --- Rendering ------------------------------------------------------------------------------
  // SMART_PRE_RENDER then SMART_RENDER over `map` (parameter 0) and `input` (every other layer
  // parameter; null when no layer is chosen), then disposes of the pre-render data as the host
  // does. A frame's values are its own: the parameter set keeps its values.
  FrameResult RenderFrame(const FrameParams& params, World& map, World* input);
  // The same frame with every host-side value under the caller's control.
  FrameTrace RunFrame(const FrameSetup& setup);
  // The plain RENDER command: `map` is parameter 0, `output` the output world.
  PF_Err RenderPlain(World& map, World& output);

  // Threads that share an iterate call's rows, the calling thread included; 0 means one per core.
  void SetIterateThreads(int threads);
  int iterate_threads() const;
  // Called from the iterate workers with rows done so far and the progress range's end.
  void SetProgressCallback(std::function<void(A_long done, A_long total)> callback);

  // --- Faults and counters --------------------------------------------------------------------
  void RefuseSuite(const std::string& name);
  void InjectFault(const Fault& fault);
  void ClearFaults();
  void ResetCounts();
  int CallCount(const std::string& service) const;
  std::vector<std::string> CallLog() const;  // services in call order since ResetCounts
  // Members of the host's tables that the module called though the host does not serve them
  // ("utils.begin_sampling", "SPBasicSuite.AllocateBlock"...), in call order since loading.
  std::vector<std::string> ForbiddenCalls() const;
  int SuitesAcquired() const;
  int SuitesReleased() const;
  int SuiteAcquisitions(const std::string& suite) const;  // by suite name, since ResetCounts
  int SuiteReleases(const std::string& suite) const;
  long LiveHandles() const;                 // allocated and not yet disposed
  long HandleAllocations() const;           // ever allocated
  long BadHandleDisposals() const;          // disposals of unknown or already disposed handles
  long BadHandleUses() const;               // any other handle call with such a handle
  int HandleLocks(PF_Handle handle) const;  // -1 for a handle that is not live
  long ParamCheckoutsOutstanding() const;   // checkout_param calls not yet checked in

 private:
  struct Impl;
  explicit Host(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace headless
