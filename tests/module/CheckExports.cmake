# Fails unless the module's dynamic symbol table defines exactly its two entry points.
# Usage: cmake -DNM=<nm> -DMODULE=<path> -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "EffectMain;PluginDataEntryFunction2")
  message(FATAL_ERROR "${MODULE} exports [${names}], not exactly EffectMain and "
                      "PluginDataEntryFunction2")
endif()
