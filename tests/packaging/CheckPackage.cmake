# cmake -DSETTINGS=<file> -DDPKG_DEB=<dpkg-deb> -DCPACK=<cpack> -P CheckPackage.cmake
# Makes the Debian package in a scratch folder and checks its control fields
# and that it carries what `cmake --install` puts in place.
include(${SETTINGS})

set(out "${STAGE_DIR}-deb")
file(REMOVE_RECURSE ${out})
execute_process(
  COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${out}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs ${out}/zentrix_*.deb)
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no single package (${status}):\n${output}")
endif()

function(dpkg_deb result)
  execute_process(COMMAND ${DPKG_DEB} ${ARGN} ${debs} RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb ${ARGN} failed:\n${text}")
  endif()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

dpkg_deb(control --field)
foreach(field "Package: zentrix" "Maintainer: [^\n]+<[^\n]+@[^\n]+>" "Description: [^\n]+\n [^\n]+"
              "Depends: [^\n]*libc6" "Section: math")
  if(NOT control MATCHES "${field}")
    message(FATAL_ERROR "the package's control fields lack ${field}:\n${control}")
  endif()
endforeach()
if(CHECK_GUIDE AND NOT control MATCHES "Depends: [^\n]*libqt6widgets6")
  message(FATAL_ERROR "the package does not depend on Qt Widgets:\n${control}")
endif()

dpkg_deb(contents --contents)
foreach(file IN LISTS EXPECTED)
  if(NOT contents MATCHES " \\./usr/${file}\n")
    message(FATAL_ERROR "the package lacks /usr/${file}:\n${contents}")
  endif()
endforeach()
message(STATUS "${debs}:\n${control}")
