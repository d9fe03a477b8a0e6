# zentrix --help, --help-all and --version answer and end with status 0 where
# there is no display at all, as in a terminal without a desktop or a build
# script; any other command line ends with status 1 there, never with an
# abort: a wrong one says what is wrong, a right one that no display was
# found. A display that cannot be reached is told apart.
# ZENTRIX: the program; VERSION: the version it must print; PROBLEM: a problem file.
cmake_policy(SET CMP0007 NEW)
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
    --unset=XDG_SESSION_TYPE)

foreach(args "--help" "--version" "-h" "-v" "--help-all")
  execute_process(COMMAND ${no_display} ${ZENTRIX} ${args}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zentrix ${args} ended with ${status}: ${err}")
  endif()
  if(args MATCHES "help|-h")
    set(expected "Usage: .*\\[file\\]")
  else()
    set(expected "^Zentrix ${VERSION}\n$")
  endif()
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "zentrix ${args} printed:\n${out}")
  endif()
endforeach()

# Each case: the environment's DISPLAY ("" for none), the arguments
# (separated by |), and what standard error must say.
set(cases
  "|--bogus|Unknown option 'bogus'"
  "|${PROBLEM}|no display was found"
  "|no display was found"
  "|${PROBLEM}|${PROBLEM}|one problem file at most"
  ":987|${PROBLEM}|the display :987 could not be opened"
  ":987|--bogus|Unknown option 'bogus'")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(POP_FRONT parts display)
  list(POP_BACK parts expected)
  set(with_display)
  if(display)
    set(with_display DISPLAY=${display})
  endif()
  execute_process(COMMAND ${no_display} ${with_display} ${ZENTRIX} ${parts}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 1 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "zentrix ${parts} (DISPLAY=${display}) ended with ${status}:\n${err}")
  endif()
endforeach()
