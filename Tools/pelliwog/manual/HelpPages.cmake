# Writes pelliwog's command-line reference from the built tool's own help texts, so that the
# reference and --help never disagree: `pelliwog --help`, then `pelliwog COMMAND --help` for each
# command that lists.
#   cmake -DTOOL=<pelliwog> -DFORMAT=man -DVERSION=<version> -DOUTPUT=pelliwog.1 -P HelpPages.cmake
#       the manual page;
#   cmake -DTOOL=<pelliwog> -DFORMAT=markdown -DPAGE=docs/reference/command-line.md -P ...
#       rewrites PAGE below its marker line;
#   cmake -DTOOL=<pelliwog> -DFORMAT=check -DPAGE=... -DOUTPUT=<file> -P ...
#       fails, showing the difference, when PAGE is not what FORMAT=markdown would write (which
#       goes to OUTPUT).
cmake_minimum_required(VERSION 3.21)

# PAGE's text above this line is written by hand; everything below it comes from the tool.
set(marker "<!-- Below: the tool's help texts. Change them in Tools/pelliwog/commands, then write this part again with: cmake --build build/release --target cli_reference -->")

function(fail message)
  message(FATAL_ERROR "HelpPages.cmake: ${message}")
endfunction()

function(read_help variable)
  execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(JOIN " " call ${TOOL} ${ARGN})
    fail("'${call}' exited with '${status}': ${errors}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The tool's help, its exit codes paragraph (which ends every command's help too) and commands.
read_help(tool_help --help)
string(FIND "${tool_help}" "\nExit codes:" start)
if(start EQUAL -1)
  fail("pelliwog --help has no 'Exit codes:' paragraph")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${tool_help}" ${start} -1 exit_codes)
string(REGEX MATCH "\nCommands:\n[^\n]+(\n  [^\n]+)*" command_lines "${tool_help}")
string(REGEX MATCHALL "\n  [^ ]+" commands "${command_lines}")
list(TRANSFORM commands STRIP)
if(NOT commands)
  fail("pelliwog --help lists no commands")
endif()

# Each command's help without the exit codes paragraph that ends it.
foreach(command IN LISTS commands)
  read_help(help ${command} --help)
  string(LENGTH "${help}" help_length)
  string(LENGTH "\n${exit_codes}" tail_length)
  math(EXPR body_length "${help_length} - ${tail_length}")
  if(body_length LESS 0)
    fail("pelliwog ${command} --help does not end with the exit codes")
  endif()
  string(SUBSTRING "${help}" ${body_length} -1 tail)
  if(NOT tail STREQUAL "\n${exit_codes}")
    fail("pelliwog ${command} --help does not end with the exit codes")
  endif()
  string(SUBSTRING "${help}" 0 ${body_length} "help_${command}")
endforeach()

function(markdown variable)
  set(text "## Commands and options\n\nAs `pelliwog --help` and `pelliwog COMMAND --help` print them.\n")
  string(APPEND text "\n### pelliwog\n\n```text\n${tool_help}```\n")
  foreach(command IN LISTS commands)
    string(APPEND text "\n### pelliwog ${command}\n\n```text\n${help_${command}}```\n")
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Text for groff: backslashes, hyphens (options are typed with ASCII hyphens) and lines that
# would read as requests escaped.
function(roff variable text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  string(REPLACE "\n." "\n\\&." text "${text}")
  string(REPLACE "\n'" "\n\\&'" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(manual variable)
  # NAME: the paragraph after the tool's usage line, on one line.
  string(REGEX MATCH "^[^\n]*\n\n([^\n]+(\n[^\n]+)*)" paragraph "${tool_help}")
  set(paragraph "${CMAKE_MATCH_1}")
  string(REPLACE "\n" " " summary "${paragraph}")
  string(REGEX REPLACE "\\.$" "" summary "${summary}")
  string(SUBSTRING "${summary}" 0 1 first)
  string(TOLOWER "${first}" first)
  string(SUBSTRING "${summary}" 1 -1 rest)
  roff(summary "${first}${rest}")
  roff(description "${paragraph}")
  # SYNOPSIS: each command's usage lines.
  set(synopsis "")
  foreach(command IN LISTS commands)
    string(REGEX MATCH "^usage: ([^\n]+(\n[^\n]+)*)" usage "${help_${command}}")
    string(REPLACE "\n       " "\n" usage "${CMAKE_MATCH_1}")
    string(APPEND synopsis "${usage}\n")
  endforeach()
  roff(synopsis "${synopsis}")
  roff(exit_status "${exit_codes}")

  set(text ".TH PELLIWOG 1 \"\" \"Pelliwog ${VERSION}\" \"User Commands\"\n")
  string(APPEND text ".SH NAME\npelliwog \\- ${summary}\n")
  string(APPEND text ".SH SYNOPSIS\n.nf\n${synopsis}.fi\n")
  string(APPEND text ".SH DESCRIPTION\n${description}\n.PP\n")
  string(APPEND text "Each command's options follow, as\n.B pelliwog\n.I COMMAND\n.B \\-\\-help\n")
  string(APPEND text "prints them.\n.SH COMMANDS\n")
  foreach(command IN LISTS commands)
    roff(help "${help_${command}}")
    string(APPEND text ".SS ${command}\n.nf\n${help}.fi\n")
  endforeach()
  string(APPEND text ".SH \"EXIT STATUS\"\n${exit_status}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# PAGE's hand-written part, up to and with the marker line.
function(page_head variable)
  file(READ "${PAGE}" page)
  string(FIND "${page}" "${marker}\n" at)
  if(at EQUAL -1)
    fail("${PAGE} has no line\n${marker}")
  endif()
  string(LENGTH "${marker}\n" marker_length)
  math(EXPR head_length "${at} + ${marker_length}")
  string(SUBSTRING "${page}" 0 ${head_length} head)
  set(${variable} "${head}" PARENT_SCOPE)
endfunction()

if(FORMAT STREQUAL "man")
  manual(text)
  file(WRITE "${OUTPUT}" "${text}")
elseif(FORMAT STREQUAL "markdown")
  page_head(head)
  markdown(text)
  file(WRITE "${PAGE}" "${head}\n${text}")
elseif(FORMAT STREQUAL "check")
  page_head(head)
  markdown(text)
  file(WRITE "${OUTPUT}" "${head}\n${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${PAGE}" "${OUTPUT}"
                  RESULT_VARIABLE differs)
  if(differs)
    execute_process(COMMAND diff -u "${PAGE}" "${OUTPUT}")
    fail("${PAGE} differs from the tool's help texts (the lines marked + above are the \
tool's); write it again with: cmake --build <build folder> --target cli_reference")
  endif()
else()
  fail("FORMAT is man, markdown or check, not '${FORMAT}'")
endif()
