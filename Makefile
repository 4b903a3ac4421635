# `make` builds the optimised program at build/release/quarnel; `make check`
# builds it with its tests and benchmarks in build/check, warnings as errors,
# and runs every test. On Debian each target first installs the packages it
# needs that are missing (setup/debian-packages lists them by purpose).
BUILD := build/release
CHECK_BUILD := build/check
SANITIZE_BUILD := build/sanitize
TSAN_BUILD := build/tsan
BENCH_BUILD := build/bench
PACKAGE_BUILD := build/package
CMAKE_FLAGS ?=

NEED := setup/install-missing
# The developers' builds: a new warning is an error there.
STRICT := -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# $(call configure,DIR,FLAGS): configures DIR with Ninja when it is not yet,
# and afresh (a new cache) when FLAGS and CMAKE_FLAGS, or the compilers named
# by CC and CXX in the environment, differ from the ones it was configured
# with, so that a flag or compiler given or taken away takes effect (CMake
# reads CC and CXX only when it makes a cache). The flags, one word a line as
# the shell splits them, and the compilers are kept in DIR/make-flags once the
# configuration has succeeded.
configure = set -f -- $(2) $(CMAKE_FLAGS); \
  flags=$$(printf '%s\n' "$$@" "CC=$${CC-}" "CXX=$${CXX-}"); \
  if ! test -f $(1)/build.ninja || test "$$flags" != "$$(cat $(1)/make-flags 2>/dev/null)"; then \
    cmake --fresh -S . -B $(1) -G Ninja "$$@" && printf '%s\n' "$$flags" >$(1)/make-flags; \
  fi

.PHONY: all release check sanitize tsan bench fuzz clean install package format lint

all: release

release:
	@$(NEED) program
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release)
	cmake --build $(BUILD)

check:
	@$(NEED) program tests bench
	@$(call configure,$(CHECK_BUILD),-DCMAKE_BUILD_TYPE=Release -DQUARNEL_TESTS=ON -DQUARNEL_BENCH=ON $(STRICT))
	cmake --build $(CHECK_BUILD)
	ctest --test-dir $(CHECK_BUILD) --output-on-failure --no-tests=error -j2

# The same tests once more, built with AddressSanitizer and UBSan.
sanitize:
	@$(NEED) program tests
	@$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_SANITIZE=ON -DQUARNEL_TESTS=ON $(STRICT))
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --no-tests=error -j2

# The tests of the drawing threads, the endings and the grids (the library's
# too) once more, built with ThreadSanitizer: those labelled tsan where they
# are declared (tests/*/CMakeLists.txt). It starts a thread of its own in every process,
# so the tests that count threads carry no label, and its allocator has
# limits of its own, so neither do the out-of-memory tests. Its second's
# sleep at every exit would add a second to every run of the program, so it
# is turned off.
tsan:
	@$(NEED) program tests
	@$(call configure,$(TSAN_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_TSAN=ON -DQUARNEL_TESTS=ON $(STRICT))
	cmake --build $(TSAN_BUILD)
	TSAN_OPTIONS=atexit_sleep_ms=0 ctest --test-dir $(TSAN_BUILD) --output-on-failure --no-tests=error -j2 -L '^tsan$$'

# The micro-benchmarks of the draw engines and of the library, then the
# whole-process figures of bench/end_to_end.sh (some minutes, and about 4 GB
# in /tmp and as much memory).
bench:
	@$(NEED) program bench
	@$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON)
	cmake --build $(BENCH_BUILD)
	$(BENCH_BUILD)/bench/engine_bench
	$(BENCH_BUILD)/bench/library_bench
	bench/end_to_end.sh $(BENCH_BUILD)

# The integer reader under libFuzzer, built with clang in build/fuzz, for
# FUZZ_SECONDS (fuzz/run); the corpus it grows stays in build/fuzz/corpus.
FUZZ_SECONDS ?= 60

fuzz:
	@$(NEED) program fuzz
	fuzz/run $(FUZZ_SECONDS)

# Installs the program and its manual page under PREFIX, inside DESTDIR
# when that is set (for staging and packaging).
PREFIX ?= /usr/local

install: release
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Debian packages of the same, for /usr, in $(PACKAGE_BUILD): quarnel (the
# program and its manual) and libquarnel-dev (the library). They have their
# own build, so that their install for packing leaves the record of `make
# install` ($(BUILD)/install_manifest.txt) alone, and they are built with
# Debian's flags, hardening included. Every time in them is the last
# commit's (or, outside a git checkout, the changelog's), and CPack takes the
# modes of the files it makes from the umask, so that is fixed: two builds of
# one commit give the same files, whoever builds them.
DEB_FLAG = $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1))
DEB_CMAKE_FLAGS = -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_C_FLAGS=$(call DEB_FLAG,CFLAGS) $(call DEB_FLAG,CPPFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$(call DEB_FLAG,CXXFLAGS) $(call DEB_FLAG,CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(call DEB_FLAG,LDFLAGS)"
SOURCE_DATE = $$(git log -1 --format=%ct 2>/dev/null || \
  dpkg-parsechangelog -l cmake/debian/changelog -STimestamp)

package:
	@$(NEED) program package
	@$(call configure,$(PACKAGE_BUILD),-DCMAKE_BUILD_TYPE=Release $(DEB_CMAKE_FLAGS))
	umask 022 && SOURCE_DATE_EPOCH=$(SOURCE_DATE) cmake --build $(PACKAGE_BUILD) --target package

# The C and C++ sources against .clang-format (clang-format 14, as Debian
# 12 has it): any file it would change fails. `make format FIX=1` rewrites
# them in place instead.
FORMATTED = $(shell find src tests bench fuzz -type f \( -name '*.[ch]' -o -name '*.[ch]pp' \) | sort)

format:
	@$(NEED) format
	clang-format $(if $(FIX),-i,--dry-run --Werror) $(FORMATTED)

# shellcheck over every shell script of the set-up, CI, tools, benchmarks,
# fuzzing and the tests of the set-up: any finding fails.
SCRIPTS = $(shell for f in $$(find .ci setup tools bench fuzz tests/setup -type f); do \
  head -n 1 "$$f" | grep -q '^\#!.*sh' && echo "$$f"; done)

lint:
	@$(NEED) lint
	shellcheck $(SCRIPTS)

clean:
	rm -rf build
