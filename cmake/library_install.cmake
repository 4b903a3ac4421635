# Installation of the library for a consumer's build: libquarnel.a, the
# headers, quarnel.pc for pkg-config and the CMake package, all of the
# component "dev"; the paths inside the two last are relative to where they
# lie, so that the same files serve under any PREFIX and DESTDIR.
include(CMakePackageConfigHelpers)

set(QUARNEL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(QUARNEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quarnel)
file(RELATIVE_PATH QUARNEL_PC_TO_PREFIX /${QUARNEL_PC_DIR} /)
file(RELATIVE_PATH QUARNEL_CMAKE_TO_PREFIX /${QUARNEL_CMAKE_DIR} /)
string(REGEX REPLACE "/$" "" QUARNEL_PC_TO_PREFIX ${QUARNEL_PC_TO_PREFIX})
string(REGEX REPLACE "/$" "" QUARNEL_CMAKE_TO_PREFIX ${QUARNEL_CMAKE_TO_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/quarnel.pc.in ${PROJECT_BINARY_DIR}/quarnel.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/quarnelConfig.cmake.in
               ${PROJECT_BINARY_DIR}/quarnelConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quarnelConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)

install(FILES ${PROJECT_BINARY_DIR}/libquarnel.a DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/quarnel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/quarnel.pc DESTINATION ${QUARNEL_PC_DIR} COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/quarnelConfig.cmake ${PROJECT_BINARY_DIR}/quarnelConfigVersion.cmake
        DESTINATION ${QUARNEL_CMAKE_DIR} COMPONENT dev)
