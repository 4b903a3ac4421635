# Makes libquarnel.a from the library's objects, run as
#   cmake -DLINKER= -DOBJCOPY= -DREADELF= -DAR= -DOUTPUT= -DOBJECTS=<file> -P archive.cmake
# where the file names the objects, one a line.
# The objects are linked into one (ld -r), and every symbol of the project's
# own that is not part of the interface (hidden visibility, which is the
# default of the library's code) is made local to it. Symbols of other code
# that the objects define, such as GMP's C++ templates, stay as they are, so
# that the linker still merges them with a consumer's copies.
cmake_minimum_required(VERSION 3.25)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
set(joined "${dir}/quarnel.o")
set(localize "${dir}/quarnel.localize")

file(STRINGS "${OBJECTS}" objects)
execute_process(COMMAND "${LINKER}" -r -o "${joined}" ${objects} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${READELF}" -sW "${joined}" OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
# Num: Value Size Type Bind Vis Ndx Name; defined (Ndx not UND), global or
# weak or unique, hidden, and named in namespace quarnel (mangled "7quarnel").
# A weak one that is a member of a class of the public header (its
# constructors, its destructor, its named members, not those of a class
# nested in it) stays as it is: a consumer that uses it makes its own copy,
# the linker keeps one of the two, and had ours been made local, our calls
# would be left pointing at a copy thrown away. Built without optimisation,
# the library calls such members out of line.
set(public "^_ZNK?7quarnel(4Grid|11GridOptions|5State|5Error|7Stopped)([CD][0-9]|[0-9]+[A-Za-z_]+E|[a-z][a-z]E)")
string(REPLACE "\n" ";" lines "${table}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *[0-9]+: [0-9a-f]+ +[0-9]+ [A-Z_]+ +(GLOBAL|WEAK|UNIQUE) +HIDDEN +[0-9]+ ([^ ]+)$")
    set(binding "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name MATCHES "7quarnel" AND NOT (binding STREQUAL "WEAK" AND name MATCHES "${public}"))
      string(APPEND names "${name}\n")
    endif()
  endif()
endforeach()
file(WRITE "${localize}" "${names}")
execute_process(COMMAND "${OBJCOPY}" "--localize-symbols=${localize}" "${joined}"
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${OUTPUT}")
# D: no times, owners or modes in the archive, so that it is the same from
# one build to the next.
execute_process(COMMAND "${AR}" qcD "${OUTPUT}" "${joined}" COMMAND_ERROR_IS_FATAL ANY)
