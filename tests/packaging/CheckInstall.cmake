# cmake -DSETTINGS=<file> -P CheckInstall.cmake
# Runs `cmake --install` into a fresh DESTDIR and checks what landed.
include(${SETTINGS})

file(REMOVE_RECURSE ${STAGE_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE_DIR} ${CMAKE_COMMAND} --install ${BUILD_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(root "${STAGE_DIR}${PREFIX}")
set(missing "")
foreach(file IN LISTS EXPECTED)
  if(NOT EXISTS "${root}/${file}")
    list(APPEND missing ${file})
  endif()
endforeach()

# Every sample problem and its picture, not only the one named above.
file(GLOB examples RELATIVE ${EXAMPLES_SOURCE} ${EXAMPLES_SOURCE}/*)
foreach(example IN LISTS examples)
  if(NOT EXISTS "${root}/${EXAMPLES_INSTALLED}/${example}")
    list(APPEND missing ${EXAMPLES_INSTALLED}/${example})
  endif()
endforeach()

# The window looks for its guide by this path from its own folder.
if(CHECK_GUIDE AND NOT EXISTS "${root}/${BINDIR}/${GUIDE_FROM_PROGRAM}")
  list(APPEND missing "${BINDIR}/${GUIDE_FROM_PROGRAM} (the guide as the window looks for it)")
endif()

if(missing)
  list(JOIN missing "\n  " shown)
  message(FATAL_ERROR "not installed under ${root}:\n  ${shown}")
endif()

# The installed command runs on its own, from an installed sample problem.
execute_process(
  COMMAND "${root}/${BINDIR}/zentrix-solve" --quiet "${root}/${EXAMPLES_INSTALLED}/SendMoreMoney.prb"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output MATCHES "\n#25," OR NOT errors MATCHES "25 solutions found")
  message(FATAL_ERROR "installed zentrix-solve failed (${status}):\n${output}${errors}")
endif()
message(STATUS "installed under ${root}: ${EXPECTED}")
