# Fails if the given Windows x64 module holds an aligned move of a 256-bit register (vmovaps,
# vmovapd, vmovdqa with a ymm operand): GCC takes the stack as 32-byte aligned where Windows
# promises 16, so such a move to or from a spill slot faults. The build has the assembler write
# every aligned vector move as its unaligned twin (cmake/PelliwogOptions.cmake); this holds it to
# that, whatever the compiler spills.
# Usage: cmake -DOBJDUMP=<objdump for x86-64> -DFILES=<file>|<file>... -P NoAlignedWideMoves.cmake
string(REPLACE "|" ";" files "${FILES}")
set(found "")
foreach(file IN LISTS files)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${file}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT listing MATCHES "x86-64")
    message(FATAL_ERROR "${OBJDUMP} could not disassemble ${file} as x86-64: ${errors}")
  endif()
  string(REGEX MATCHALL "\n[^\n]*\tvmov(aps|apd|dqa)[ \t][^\n]*%ymm[^\n]*" aligned "${listing}")
  foreach(line IN LISTS aligned)
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${file}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "aligned 256-bit moves in the Windows build:${found}")
endif()
