# What `cmake --install` puts in place: both programs, the desktop program's
# entry, icons and guide, and the sample problems.
install(TARGETS zentrix-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZENTRIX_INSTALL_EXAMPLESDIR})

if(ZENTRIX_BUILD_UI)
  install(TARGETS zentrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/ui/zentrix.html DESTINATION ${ZENTRIX_INSTALL_DATADIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zentrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/zentrix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/zentrix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
endif()

# zentrix-solve's man page is its --help text (help2man), with the exit
# statuses and examples from packaging/; compressed as Debian keeps man pages.
find_program(HELP2MAN_EXECUTABLE help2man)
find_program(GZIP_EXECUTABLE gzip)
if(HELP2MAN_EXECUTABLE AND GZIP_EXECUTABLE)
  set(ZENTRIX_SOLVE_MAN_PAGE ON)
  set(man_page ${PROJECT_BINARY_DIR}/man/zentrix-solve.1)
  add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${HELP2MAN_EXECUTABLE} --no-info
            "--name=solve an integer puzzle from the command line"
            --include=${PROJECT_SOURCE_DIR}/packaging/zentrix-solve.h2m
            --output=${man_page} $<TARGET_FILE:zentrix-solve>
    COMMAND ${GZIP_EXECUTABLE} -9nf ${man_page}
    DEPENDS zentrix-solve ${PROJECT_SOURCE_DIR}/packaging/zentrix-solve.h2m
    COMMENT "Writing the man page of zentrix-solve"
    VERBATIM)
  add_custom_target(zentrix-solve-man ALL DEPENDS ${man_page}.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  set(ZENTRIX_SOLVE_MAN_PAGE OFF)
  message(STATUS "help2man or gzip not found: zentrix-solve gets no man page (scripts/install-deps.sh installs help2man)")
endif()
