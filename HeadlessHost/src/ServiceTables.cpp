/*
 * Builds one host's full set of function tables. The initialisers take each table from the
 * function that provides it, and the body then completes `utils`, which is assembled from several
 * sources.
 */
#include "ServiceTables.h"

#include "ForbiddenServices.h"

namespace headless {

ServiceTables::ServiceTables()
    : basic(BasicSuite()),
      inter(InteractCallbacks()),
      utils{},
      handle_suite(HandleSuite()),
      world_suite(WorldSuite()),
      param_utils_suite(ParamUtilsSuite()),
      world_transform_suite(WorldTransformSuite()),
      iterate8_suite(Iterate8Suite()),
      iterate16_suite(Iterate16Suite()),
      iterate_float_suite(IterateFloatSuite()),
      pre_render(PreRenderCallbacks()),
      smart_render(SmartRenderCallbacks()) {
  // utils repeats the handle services and offers its own copy.
  utils.copy = UtilsCopy();
  // `handle_suite` is declared after `utils` and so is initialised later; copying from it has to
  // wait for the body.
  utils.host_new_handle = handle_suite.host_new_handle;
  utils.host_lock_handle = handle_suite.host_lock_handle;
  utils.host_unlock_handle = handle_suite.host_unlock_handle;
  utils.host_dispose_handle = handle_suite.host_dispose_handle;
  utils.host_get_handle_size = handle_suite.host_get_handle_size;
  utils.host_resize_handle = handle_suite.host_resize_handle;
  utils.ansi = AnsiCallbacks();
  // Runs last, when the served members are already in place.
  ForbidUnservedMembers(*this);
}

}  // namespace headless
