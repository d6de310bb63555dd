/*
 * Loads a module, sends it commands and exposes what the host recorded about them. A command gets
 * a CommandContext of its own and goes through Dispatch, which pairs it with the calling thread's
 * input and output records and makes it current while the module runs. Those records outlive the
 * command, which is how About and UserChangedParam read the module's message afterwards.
 * Parameters, handles, the worker pool and the ledger live in the shared HostState, and many of
 * the methods here simply forward to it.
 */
#include "headless/Host.h"

#include <cstring>
#include <stdexcept>

#include "HostImpl.h"

namespace headless {
namespace {

// The time the records announce: frame 2 of a 29.97 fps comp, values that differ from one
// another so that a module passing them in the wrong order shows it.
constexpr A_long kCurrentTime = 2002;
// With the scale below, 30000 / 1001 gives about 29.97 frames per second, and 2002 / 1001 puts the
// current time at frame 2.
constexpr A_long kTimeStep = 1001;
constexpr A_u_long kTimeScale = 30000;
// 300300 / 1001 is 300 frames, or 10.01 seconds at the scale above.
constexpr A_long kTotalTime = 300300;
constexpr PF_SpecVersion kApiVersion = {13, 29};
constexpr A_long kQualityHigh = 1;

// A fixed-size text field read up to its terminator, or whole when the module left none.
template <std::size_t N>
std::string TextOf(const A_char (&field)[N]) {
  const void* end = std::memchr(field, '\0', N);
  return std::string(field, end ? static_cast<const A_char*>(end) - field : N);
}

}  // namespace

// The result points into the host's tables and names `command` in effect_ref, so it is good only
// while both exist. An extent of {0, 0, 640, 360} announces a 640 by 360 layer; an empty one
// announces zero size.
PF_InData Host::Impl::FreshInData(CommandContext& command, const PF_LRect& extent) {
  PF_InData in{};
  in.inter = state.tables.inter;
  in.utils = &state.tables.utils;
  in.effect_ref = command.ref();
  in.quality = kQualityHigh;
  in.version = kApiVersion;
  in.num_params = static_cast<A_long>(command.params.size());
  in.current_time = kCurrentTime;
  in.time_step = kTimeStep;
  in.total_time = kTotalTime;
  in.local_time_step = kTimeStep;
  in.time_scale = kTimeScale;
  in.width = extent.right - extent.left;
  in.height = extent.bottom - extent.top;
  in.extent_hint = extent;
  in.downsample_x = PF_RationalScale{1, 1};
  in.downsample_y = PF_RationalScale{1, 1};
  in.pixel_aspect_ratio = PF_RationalScale{1, 1};
  in.pica_basicP = &state.tables.basic;
  return in;
}

// The mutex guards the map alone. The reference is used after it is released, which works because
// each thread asks only for its own entry and adding others does not move it.
Host::Impl::Records& Host::Impl::RecordsOfThisThread() {
  std::lock_guard<std::mutex> lock(records_mutex);
  const auto [entry, added] = records.try_emplace(std::this_thread::get_id());
  if (added) {
    // This context ends with the block, so the effect_ref stored here is only a placeholder;
    // Dispatch sets a live one before the module sees the record.
    CommandContext template_command(state);
    entry->second.in = FreshInData(template_command, PF_LRect{});
  }
  return entry->second;
}

PF_Err Host::Impl::Dispatch(CommandContext& command, PF_Cmd cmd, PF_LayerDef* output, void* extra,
                            const PF_LRect& extent, OutRecord out_record) {
  Records& own = RecordsOfThisThread();
  // When records are kept, `extent` and the command's parameter count are not written either: the
  // module sees what the last command or the caller left there.
  if (!keep_records) {
    own.in = FreshInData(command, extent);
    own.out = PF_OutData{};
  }
  // Kept records still name this command: an earlier command's context is gone.
  own.in.effect_ref = command.ref();
  const CommandScope scope(&command);
  // Even when the module is given null, the thread's own output record was reset above unless
  // records are kept, so last_out_data shows no stale message.
  PF_OutData* out = out_record == OutRecord::kGiven ? &own.out : nullptr;
  return module->effect_main()(cmd, &own.in, out, command.param_list.data(), output, extra);
}

std::unique_ptr<Host> Host::Load(const std::string& module_path, std::string* error,
                                 Options options) {
  // The Impl comes before the module because loading hands the module a pointer to the basic suite
  // in the Impl's tables.
  auto impl = std::make_unique<Impl>(options);
  {
    // Registration may already use the basic suite; it runs as a command of its own.
    CommandContext registration(impl->state);
    const CommandScope scope(&registration);
    impl->module =
        Module::Load(module_path, error, &impl->state.tables.basic, options.registration_reply);
  }
  if (!impl->module) {
    return nullptr;
  }
  const Registration& registration = impl->module->registration();
  // A success code is not enough: a module that returns PF_Err_NONE without making a registration
  // call is refused too.
  if (impl->module->registration_result() != PF_Err_NONE || registration.calls == 0) {
    if (error) {
      *error = "'" + module_path + "' did not register: PluginDataEntryFunction2 returned " +
               std::to_string(impl->module->registration_result()) + " after " +
               std::to_string(registration.calls) + " registration calls";
    }
    return nullptr;
  }
  return std::unique_ptr<Host>(new Host(std::move(impl)));
}

Host::Host(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Host::~Host() {
  // Sent while impl_ is still whole, so the module can use the host's services during its setdown.
  // A host that never sent global setup sends nothing.
  if (impl_->global_setup_sent) {
    Send(PF_Cmd_GLOBAL_SETDOWN);
  }
}

const Registration& Host::registration() const { return impl_->module->registration(); }

PF_Err Host::Send(PF_Cmd cmd, void* extra) {
  CommandContext command(impl_->state);
  return impl_->Dispatch(command, cmd, nullptr, extra, PF_LRect{});
}

PF_Err Host::SendWithoutOutData(PF_Cmd cmd, void* extra) {
  CommandContext command(impl_->state);
  return impl_->Dispatch(command, cmd, nullptr, extra, PF_LRect{}, Impl::OutRecord::kNull);
}

// The records belong to the calling thread: read them on the thread that sent the command, or
// preset them there before sending with records kept.
PF_InData& Host::last_in_data() { return impl_->RecordsOfThisThread().in; }
PF_OutData& Host::last_out_data() { return impl_->RecordsOfThisThread().out; }
void Host::set_keep_records(bool keep) { impl_->keep_records = keep; }

PF_Err Host::About(std::string* text) {
  // The message is read whatever the result, so text that comes with an error is reported too.
  const PF_Err err = Send(PF_Cmd_ABOUT);
  if (text) {
    *text = TextOf(last_out_data().return_msg);
  }
  return err;
}

PF_Err Host::GlobalSetup() {
  // Set before sending, so the destructor sends setdown even when setup returns an error.
  impl_->global_setup_sent = true;
  return Send(PF_Cmd_GLOBAL_SETUP);
}

PF_Err Host::ParamsSetup() {
  // Cleared first, so a repeated setup does not add to the earlier definitions.
  impl_->state.params.Clear();
  return Send(PF_Cmd_PARAMS_SETUP);
}

PF_Err Host::UserChangedParam(PF_ParamIndex index, std::string* message) {
  PF_UserChangedParamExtra extra{index};
  const PF_Err err = Send(PF_Cmd_USER_CHANGED_PARAM, &extra);
  if (message) {
    *message = TextOf(last_out_data().return_msg);
  }
  return err;
}

PF_Err Host::UpdateParamsUI() { return Send(PF_Cmd_UPDATE_PARAMS_UI); }

const std::vector<PF_ParamDef>& Host::params() const { return impl_->state.params.defs(); }

void Host::SetParamValue(PF_ParamIndex index, A_long value) {
  impl_->state.params.SetValue(index, value);
}

void Host::SetParamUI(PF_ParamIndex index, PF_ParamUIFlags ui_flags, const std::string& name) {
  PF_ParamDef def{};
  def.ui_flags = ui_flags;
  // Copies at most PF_MAX_EFFECT_PARAM_NAME_LEN characters and writes no terminator; for a shorter
  // name the zeroed `def` supplies it.
  name.copy(def.name_do_not_use_directly, PF_MAX_EFFECT_PARAM_NAME_LEN);
  if (impl_->state.params.UpdateUI(index, def) != PF_Err_NONE) {
    throw std::out_of_range("no parameter " + std::to_string(index));
  }
}

A_long Host::ParamValue(PF_ParamIndex index) const { return impl_->state.params.Value(index); }

// Renders with a single command and no pre-render pass. Parameter 0 receives the map, so the
// parameter list must not be empty.
PF_Err Host::RenderPlain(World& map, World& output) {
  CommandContext command(impl_->state);
  command.params[0].u.ld = *map.get();
  command.AddWorld(*map.get(), map.depth());
  command.AddWorld(*output.get(), output.depth());
  // A copy of the description: changes the module makes to its fields do not reach `output`, while
  // pixels written through its data pointer do.
  PF_EffectWorld output_world = *output.get();
  return impl_->Dispatch(command, PF_Cmd_RENDER, &output_world, nullptr,
                         PF_LRect{0, 0, map.width(), map.height()});
}

// Destroys the previous pool, which a running iterate call uses by reference, so call it only when
// no frame is in flight.
void Host::SetIterateThreads(int threads) {
  impl_->state.pool = std::make_unique<WorkerPool>(threads);
}

int Host::iterate_threads() const { return impl_->state.pool->threads(); }

// An empty function turns reporting off. The iterate workers call it from their threads, one call
// at a time within an iterate call, and read it without a lock, so it must not be replaced during
// a frame.
void Host::SetProgressCallback(std::function<void(A_long done, A_long total)> callback) {
  impl_->state.progress = std::move(callback);
}

void Host::RefuseSuite(const std::string& name) { impl_->state.ledger.Refuse(name); }
void Host::InjectFault(const Fault& fault) { impl_->state.ledger.Inject(fault); }
void Host::ClearFaults() { impl_->state.ledger.ClearFaults(); }
void Host::ResetCounts() { impl_->state.ledger.Reset(); }
int Host::CallCount(const std::string& service) const { return impl_->state.ledger.Count(service); }
std::vector<std::string> Host::CallLog() const { return impl_->state.ledger.Log(); }
std::vector<std::string> Host::ForbiddenCalls() const { return impl_->state.ledger.Forbidden(); }
int Host::SuitesAcquired() const { return impl_->state.ledger.TotalAcquisitions(); }
int Host::SuitesReleased() const { return impl_->state.ledger.TotalReleases(); }
int Host::SuiteAcquisitions(const std::string& suite) const {
  return impl_->state.ledger.Acquisitions(suite);
}
int Host::SuiteReleases(const std::string& suite) const {
  return impl_->state.ledger.Releases(suite);
}
// Live handles are those granted and not yet disposed; the allocation count below never falls, so
// it shows activity even after every handle is gone.
long Host::LiveHandles() const { return impl_->state.handles.Live(); }
long Host::HandleAllocations() const { return impl_->state.handles.Allocations(); }
long Host::BadHandleDisposals() const { return impl_->state.handles.BadDisposals(); }
long Host::BadHandleUses() const { return impl_->state.handles.BadUses(); }
int Host::HandleLocks(PF_Handle handle) const { return impl_->state.handles.Locks(handle); }
// A snapshot of an atomic counter, which may already have changed if other threads are running
// commands.
long Host::ParamCheckoutsOutstanding() const {
  return impl_->state.param_checkouts_outstanding.load();
}

}  // namespace headless
