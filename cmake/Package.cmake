# `cpack -G DEB` (or `cpack --preset deb`) makes a Debian package of what
# cmake/Install.cmake installs. The libraries it needs are found by
# dpkg-shlibdeps from the programs themselves.
set(ZENTRIX_PACKAGE_MAINTAINER "Zentrix maintainers <maintainers@zentrix.invalid>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME zentrix)
set(CPACK_PACKAGE_VENDOR "Zentrix")
set(CPACK_PACKAGE_CONTACT "${ZENTRIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop solver for integer puzzles")
set(CPACK_PACKAGE_DESCRIPTION
  "Zentrix lists every assignment of a list of integer values to named variables
that satisfies a set of equations: letter sums such as SEND+MORE=MONEY, coin
and matchstick puzzles and other Diophantine problems. It has an exhaustive
engine and an incremental one that prunes equation by equation, saves problems
as .prb files and exports solutions as CSV.
The package holds the desktop program (zentrix), the headless command
(zentrix-solve), the user's guide and sample problems.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for Arial; Liberation Sans has the same metrics.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)

include(CPack)
