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
