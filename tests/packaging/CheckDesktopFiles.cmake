# cmake -DSETTINGS=<file> [-DDESKTOP_FILE_VALIDATE=..] [-DAPPSTREAMCLI=..]
#       [-DUPDATE_MIME_DATABASE=..] -P CheckDesktopFiles.cmake
# Installs into a fresh DESTDIR and runs each validator that is present on the
# installed desktop entry, MIME description and metainfo. Exits 77 (skipped)
# when none is.
include(${SETTINGS})

set(type "application/x-zentrix-problem")
set(stage "${STAGE_DIR}-desktop")
file(REMOVE_RECURSE ${stage})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()
set(share "${stage}${PREFIX}/${DATADIR}")
set(entry "${share}/applications/zentrix.desktop")

# Without a validator the entry must still open files and name the type.
file(READ ${entry} entry_text)
if(NOT entry_text MATCHES "\nExec=zentrix %f\n" OR NOT entry_text MATCHES "\nMimeType=([^\n]*;)?${type};")
  message(FATAL_ERROR "the desktop entry does not open ${type} files with zentrix %f:\n${entry_text}")
endif()

function(run_validator what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  message(STATUS "${what}: passed ${output}")
endfunction()

set(ran 0)
if(DESKTOP_FILE_VALIDATE)
  run_validator("desktop-file-validate" ${DESKTOP_FILE_VALIDATE} ${entry})
  math(EXPR ran "${ran} + 1")
endif()
if(APPSTREAMCLI)
  run_validator("appstreamcli validate" ${APPSTREAMCLI} validate --no-net
                ${share}/metainfo/org.zentrix.Zentrix.metainfo.xml)
  # The whole tree: the metainfo's desktop entry and icon must be there too.
  run_validator("appstreamcli validate-tree" ${APPSTREAMCLI} validate-tree --no-net ${stage}${PREFIX})
  math(EXPR ran "${ran} + 1")
endif()
if(UPDATE_MIME_DATABASE)
  # Builds a private database from the installed description alone and reads
  # back that *.prb maps to the type the entry declares.
  run_validator("update-mime-database"
                ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${share} ${UPDATE_MIME_DATABASE} ${share}/mime)
  file(READ ${share}/mime/globs2 globs)
  if(NOT globs MATCHES ":${type}:\\*\\.prb")
    message(FATAL_ERROR "the MIME database does not map *.prb to ${type}:\n${globs}")
  endif()
  math(EXPR ran "${ran} + 1")
endif()

if(ran EQUAL 0)
  message(STATUS "no validator found (desktop-file-validate, appstreamcli, update-mime-database): skipped")
  cmake_language(EXIT 77)
endif()
