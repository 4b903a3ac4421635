# Run by CPack on the staged trees of the Debian packages just before they are
# packed: what Debian's rules ask of a package beyond what `make install` puts
# in place. Each install component is a package, staged in a folder of its
# own. The CPACK_QUARNEL_* paths come from cmake/packaging.cmake.
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# gzip -9n keeps no name and no time in the file, so the package is the same
# from one build to the next.
function(compress file)
  execute_process(COMMAND "${CPACK_QUARNEL_GZIP}" -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The licence in Debian's machine-readable copyright format: the holder from
# the copyright line of LICENSE, and the terms after it, each line indented by
# one space and an empty line written as " .".
file(READ "${CPACK_QUARNEL_LICENSE}" licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "${CPACK_QUARNEL_LICENSE}: no copyright line followed by the terms")
endif()
set(holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(doc "${root}/share/doc/${package}")

  # Manual pages and the changelog are shipped compressed.
  file(GLOB pages "${root}/share/man/man[1-9]/*.[1-9]")
  foreach(page IN LISTS pages)
    compress("${page}")
  endforeach()

  # Static libraries go without their debugging information, as Debian
  # ships them, and with no times in the archive.
  file(GLOB_RECURSE archives "${root}/lib/*.a")
  foreach(archive IN LISTS archives)
    execute_process(COMMAND "${CPACK_QUARNEL_STRIP}" --strip-debug --enable-deterministic-archives
                            "${archive}" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()

  # Made here, the folders would take the umask of the one who builds.
  file(MAKE_DIRECTORY "${doc}")
  file(CHMOD "${root}/share" "${root}/share/doc" "${doc}"
       PERMISSIONS ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  file(COPY_FILE "${CPACK_QUARNEL_CHANGELOG}" "${doc}/changelog")
  file(CHMOD "${doc}/changelog" PERMISSIONS ${readable})
  compress("${doc}/changelog")

  file(WRITE "${doc}/copyright"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
       "\n"
       "Files: *\n"
       "Copyright: ${holder}\n"
       "License: Expat\n"
       " ${terms}\n")
  file(CHMOD "${doc}/copyright" PERMISSIONS ${readable})
endforeach()
