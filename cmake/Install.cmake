# What `cmake --install` puts in place: both programs and their man pages, the
# desktop program's entry, file type, description for software centres, icons
# and guide, and the sample problems.
install(TARGETS zentrix-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${ZENTRIX_INSTALL_EXAMPLESDIR})

if(ZENTRIX_BUILD_UI)
  install(TARGETS zentrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/app/zentrix.html DESTINATION ${ZENTRIX_INSTALL_DATADIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zentrix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zentrix.mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zentrix.xml)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.zentrix.Zentrix.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/app/zentrix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/app/zentrix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
endif()

# ---- Man pages, compressed as Debian keeps them.
set(man_dir ${PROJECT_BINARY_DIR}/man)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

# The window's page is short and written by hand.
if(ZENTRIX_BUILD_UI)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/zentrix.1.in ${man_dir}/zentrix.1 @ONLY)
  add_custom_command(OUTPUT ${man_dir}/zentrix.1.gz
    COMMAND ${GZIP_EXECUTABLE} -9nkf ${man_dir}/zentrix.1
    DEPENDS ${man_dir}/zentrix.1
    VERBATIM)
  add_custom_target(zentrix-man ALL DEPENDS ${man_dir}/zentrix.1.gz)
  install(FILES ${man_dir}/zentrix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# zentrix-solve's page is its --help text (help2man), with the exit statuses
# and examples from packaging/, so it follows the options as they change.
find_program(HELP2MAN_EXECUTABLE help2man)
if(HELP2MAN_EXECUTABLE)
  set(ZENTRIX_SOLVE_MAN_PAGE ON)
  add_custom_command(OUTPUT ${man_dir}/zentrix-solve.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND ${HELP2MAN_EXECUTABLE} --no-info
            "--name=solve an integer puzzle from the command line"
            --include=${PROJECT_SOURCE_DIR}/packaging/zentrix-solve.h2m
            --output=${man_dir}/zentrix-solve.1 $<TARGET_FILE:zentrix-solve>
    COMMAND ${GZIP_EXECUTABLE} -9nf ${man_dir}/zentrix-solve.1
    DEPENDS zentrix-solve ${PROJECT_SOURCE_DIR}/packaging/zentrix-solve.h2m
    COMMENT "Writing the man page of zentrix-solve"
    VERBATIM)
  add_custom_target(zentrix-solve-man ALL DEPENDS ${man_dir}/zentrix-solve.1.gz)
  install(FILES ${man_dir}/zentrix-solve.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  set(ZENTRIX_SOLVE_MAN_PAGE OFF)
  message(STATUS "help2man not found: zentrix-solve gets no man page (scripts/install-deps.sh installs help2man)")
endif()
