# The warnings of the project's own code. They are errors where
# CMAKE_COMPILE_WARNING_AS_ERROR is on, not in a user's plain build, which a
# newer compiler's new warnings must not break.
add_compile_options(
  -Wall -Wextra -Wpedantic
  -Wshadow -Wcast-align -Wnull-dereference -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough -Wmissing-declarations -Wundef
  # Designated initializers name only the fields that differ from their defaults.
  -Wno-missing-field-initializers
  "$<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor;-Woverloaded-virtual>")
