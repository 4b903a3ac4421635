# Installation of the manual page, and the Debian package built by CPack.
# The rule that installs the program itself lives in src/CMakeLists.txt.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/man/quarnel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "quarnel maintainers <quarnel@localhost>"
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

# The Depends line comes from the libraries the binary really needs (GMP, and
# the C++ runtime unless that is linked in statically). dpkg-shlibdeps finds
# them, with their versions; CPack needs file(1) to pick the binaries out.
find_program(QUARNEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(QUARNEL_FILE file)
if(QUARNEL_DPKG_SHLIBDEPS AND QUARNEL_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(QUARNEL_STATIC_RUNTIME)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6"
      CACHE STRING "Depends of the Debian package when dpkg-shlibdeps is not available")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libgmp10, libstdc++6"
      CACHE STRING "Depends of the Debian package when dpkg-shlibdeps is not available")
endif()

# Debian ships manual pages compressed (gzip -9n, so the package is the same
# from one build to the next); they are compressed in the staged tree.
find_program(QUARNEL_GZIP gzip REQUIRED)
set(QUARNEL_COMPRESS_MAN ${CMAKE_BINARY_DIR}/compress_man_pages.cmake)
file(WRITE ${QUARNEL_COMPRESS_MAN} "
file(GLOB_RECURSE pages \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]\")
foreach(page IN LISTS pages)
  execute_process(COMMAND \"${QUARNEL_GZIP}\" -9nf \"\${page}\" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
")
set(CPACK_PRE_BUILD_SCRIPTS ${QUARNEL_COMPRESS_MAN})

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)
