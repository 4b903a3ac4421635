# Installation of the manual page, and the Debian package built by CPack.
# The rule that installs the program itself lives in src/CMakeLists.txt; this
# file comes before it, so that its directories get the same modes.
include(GNUInstallDirs)

# Directories made by an install have Debian's modes whatever the umask of the
# one who builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(FILES ${PROJECT_SOURCE_DIR}/man/quarnel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT program)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The quarnel developers <quarnel@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "generator of random test grids of bars and pairs")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "quarnel width height freq writes height lines of exactly width characters,\n"
       "made of the bar | and the pair ><, for use as test input. Each line is\n"
       "built from its right end, with a pair at each step with chance 1/freq.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The Depends line comes from the libraries the binary really needs (the C
# library and GMP, as the C++ runtime is linked in). dpkg-shlibdeps finds them,
# with their versions; CPack needs file(1) to pick the binaries out. Both come
# with `make package` (dpkg-dev and file).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The compressed manual page, the changelog and the copyright file are put into
# the staged tree by cmake/debian/stage.cmake; the changelog's newest entry is
# this version.
set(CPACK_QUARNEL_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set(CPACK_QUARNEL_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
find_program(CPACK_QUARNEL_GZIP gzip REQUIRED)
file(STRINGS ${CPACK_QUARNEL_CHANGELOG} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${CPACK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${CPACK_QUARNEL_CHANGELOG}: the newest entry is not version ${PROJECT_VERSION}")
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/stage.cmake)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)
