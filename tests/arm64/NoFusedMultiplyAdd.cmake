# Fails if any of the given arm64 object files, archives or modules holds a fused multiply-add
# instruction, scalar or vector (fmadd, fmsub, fnmadd, fnmsub, fmla, fmls and their widening and
# SVE forms): the pixel arithmetic rounds every product before its sum.
# Usage: cmake -DOBJDUMP=<objdump for aarch64> -DFILES=<file>|<file>... -P NoFusedMultiplyAdd.cmake
string(REPLACE "|" ";" files "${FILES}")
set(found "")
foreach(file IN LISTS files)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${file}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT listing MATCHES "aarch64")
    message(FATAL_ERROR "${OBJDUMP} could not disassemble ${file} as arm64: ${errors}")
  endif()
  string(REGEX MATCHALL "\n[^\n]*\tfn?m(add|sub|la|ls|ad|sb)[a-z0-9]*\t[^\n]*" fused "${listing}")
  foreach(line IN LISTS fused)
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${file}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "fused multiply-add instructions in the arm64 build:${found}")
endif()
