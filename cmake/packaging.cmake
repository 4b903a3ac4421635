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
    CACHE STRING "Maintainer field of the Debian packages")
# Each package's description begins with its own summary line, so CPack's
# one for all (CPACK_PACKAGE_DESCRIPTION_SUMMARY) is left at its default.
set(QUARNEL_SUMMARY "generator of random test grids of bars and pairs")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Two packages, one per install component: the program with its manual, and
# the library for building against it.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program dev)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quarnel)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
string(CONCAT CPACK_DEBIAN_PROGRAM_DESCRIPTION
       "${QUARNEL_SUMMARY}\n"
       "quarnel width height freq writes height lines of exactly width characters,\n"
       "made of the bar | and the pair ><, for use as test input. Each line is\n"
       "built from its right end, with a pair at each step with chance 1/freq.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquarnel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
       "${QUARNEL_SUMMARY} (C++20 static library)\n"
       "The grids of the quarnel program, made in-process from a generator state:\n"
       "the same state gives the same lines, byte for byte the program's for\n"
       "clocks that give that state. This package holds the static library, its\n"
       "header, a pkg-config file and a CMake package (quarnel::quarnel).")

# The program's Depends line comes from the libraries the binary really needs
# (the C library and GMP, as the C++ runtime is linked in). dpkg-shlibdeps
# finds them, with their versions; CPack needs file(1) to pick the binaries
# out. Both come with `make package` (dpkg-dev and file). A consumer of the
# static library links GMP and its C++ layer itself.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libgmp-dev")

# The compressed manual page, the changelog and the copyright file are put into
# each staged tree by cmake/debian/stage.cmake; the changelog's newest entry is
# this version.
set(CPACK_QUARNEL_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set(CPACK_QUARNEL_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
find_program(CPACK_QUARNEL_GZIP gzip REQUIRED)
file(STRINGS ${CPACK_QUARNEL_CHANGELOG} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^${CPACK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${CPACK_QUARNEL_CHANGELOG}: the newest entry is not version ${PROJECT_VERSION}")
endif()
set(CPACK_QUARNEL_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/stage.cmake)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)
