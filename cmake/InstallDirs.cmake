# Where an installed Zentrix keeps its files (GNU layout, relative to the
# install prefix). The window finds its guide from its own folder, so the path
# from the program folder to the guide is compiled in.
include(GNUInstallDirs)

# The guide and the sample problems are read through the program, so they live
# with its data rather than under doc/, which minimal systems leave out.
set(ZENTRIX_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/zentrix")
set(ZENTRIX_INSTALL_EXAMPLESDIR "${ZENTRIX_INSTALL_DATADIR}/examples")
file(RELATIVE_PATH ZENTRIX_GUIDE_FROM_PROGRAM
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/zentrix/zentrix.html")
