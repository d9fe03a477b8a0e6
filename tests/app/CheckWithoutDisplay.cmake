# zentrix --help, --help-all and --version answer and end with status 0 where
# there is no display at all, as in a terminal without a desktop or a build
# script.
# ZENTRIX: the program; VERSION: the version it must print.
foreach(args "--help" "--version" "-h" "-v" "--help-all")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            ${ZENTRIX} ${args}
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
