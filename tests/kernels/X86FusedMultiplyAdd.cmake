# Fails if the given x86-64 object files, archives or modules hold a fused multiply-add of
# single-precision values (vfmadd…ps or …ss and their kin) anywhere: the pixel arithmetic rounds
# every product before its sum, in every function, those built for AVX2 included. In FILES, whose
# functions carry their names, fused doubles are allowed only in functions named …Fma…: the
# Lanczos sine computes glibc's sinf with glibc's own fused steps where the processor has them.
# STRIPPED_FILES (a stripped module, whose functions have no names) are checked for singles only.
# Usage: cmake -DOBJDUMP=<objdump for x86-64> -DFILES=<file>|<file>...
#              [-DSTRIPPED_FILES=<file>|...] -P X86FusedMultiplyAdd.cmake
string(REPLACE "|" ";" named "${FILES}")
string(REPLACE "|" ";" stripped "${STRIPPED_FILES}")
set(found "")
foreach(file IN LISTS named stripped)
  execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${file}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT listing MATCHES "x86-64")
    message(FATAL_ERROR "${OBJDUMP} could not disassemble ${file} as x86-64: ${errors}")
  endif()
  list(FIND named "${file}" is_named)
  # One function per chunk: its header line, then its instructions.
  string(REPLACE ";" "," listing "${listing}")
  string(REGEX REPLACE "\n([0-9a-f]+ <)" ";\\1" functions "${listing}")
  foreach(function IN LISTS functions)
    if(NOT function MATCHES "\tvfn?m(add|sub)[a-z0-9]*")
      continue()
    endif()
    string(REGEX MATCH "^[0-9a-f]+ <[^\n]*>:" name "${function}")
    string(REGEX MATCHALL "\n[^\n]*\tvfn?m(add|sub)[a-z0-9]*(ps|ss)[ \t][^\n]*" fused "${function}")
    if(is_named GREATER -1 AND NOT name MATCHES "Fma")
      string(REGEX MATCHALL "\n[^\n]*\tvfn?m(add|sub)[a-z0-9]*(pd|sd)[ \t][^\n]*" doubles
             "${function}")
      list(APPEND fused ${doubles})
    endif()
    foreach(line IN LISTS fused)
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${file}: ${name} ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "fused multiply-add instructions outside the fused sine:${found}")
endif()
