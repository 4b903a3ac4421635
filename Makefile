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

.PHONY: all release check sanitize tsan bench clean install package format lint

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
# sleep at every exit would count against the bounds of the interrupt
# tests, so it is turned off.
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

# Installs the program and its manual page under PREFIX, inside DESTDIR
# when that is set (for staging and packaging).
PREFIX ?= /usr/local

install: release
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian packages, built as Debian builds them (debian/, debhelper):
# quarnel (the program and its manual), libquarnel-dev (the library) and the
# program's debugging symbols (quarnel-dbgsym), with the source package, all
# in $(PACKAGE_BUILD). dpkg-buildpackage writes beside the tree it builds, so
# it builds a copy of this one made in $(PACKAGE_BUILD)/quarnel: the files git
# tracks or would track, as they are in the working tree. PACKAGE_JOBS is
# its -j; DEB_BUILD_OPTIONS=nocheck in the environment leaves the tests out.
PACKAGE_JOBS ?= auto
PACKAGE_COPY = $(PACKAGE_BUILD)/quarnel

package:
	@$(NEED) program tests package
	rm -rf $(PACKAGE_BUILD) && mkdir -p $(PACKAGE_COPY)
	tar -cf - --exclude=./build --exclude-vcs --exclude-vcs-ignores . | tar -xf - -C $(PACKAGE_COPY)
	cd $(PACKAGE_COPY) && dpkg-buildpackage -us -uc -j$(PACKAGE_JOBS)

# The C and C++ sources against .clang-format (clang-format 14, as Debian
# 12 has it): any file it would change fails. `make format FIX=1` rewrites
# them in place instead.
FORMATTED = $(shell find src tests bench fuzz -type f \( -name '*.[ch]' -o -name '*.[ch]pp' \) | sort)

format:
	@$(NEED) format
	clang-format $(if $(FIX),-i,--dry-run --Werror) $(FORMATTED)

# shellcheck over every shell script of the set-up, CI, tools, benchmarks,
# fuzzing, the tests of the set-up and the library, and the autopkgtest: any
# finding fails.
SCRIPTS = $(shell for f in $$(find .ci setup tools bench fuzz tests/setup tests/library debian/tests -type f); do \
  head -n 1 "$$f" | grep -q '^\#!.*sh' && echo "$$f"; done)

lint:
	@$(NEED) lint
	shellcheck $(SCRIPTS)

clean:
	rm -rf build
