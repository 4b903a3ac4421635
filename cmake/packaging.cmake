# Installation of the manual page, and the one check of the version against
# the Debian changelog, whose newest entry must be this version. The rule
# that installs the program itself lives in src/CMakeLists.txt; this file
# comes before it, so that its directories get the same modes. The Debian
# packages are built from debian/ by debhelper (`make package`).
include(GNUInstallDirs)

# Directories made by an install have the modes of any system's /usr
# whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(QUARNEL_INSTALL AND QUARNEL_PROGRAM)
  install(FILES ${PROJECT_SOURCE_DIR}/man/quarnel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT program)
endif()

set(QUARNEL_SUMMARY "generator of random test grids of bars and pairs")

set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${changelog} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^quarnel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${changelog}: the newest entry is not version ${PROJECT_VERSION}")
endif()
