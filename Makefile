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
# $(call configure,DIR,FLAGS): configures DIR with Ninja, once.
configure = test -f $(1)/build.ninja || cmake -S . -B $(1) -G Ninja $(2) $(CMAKE_FLAGS)

.PHONY: all release check sanitize tsan bench clean install package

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

# The tests of the drawing threads, the endings and the grids once more,
# built with ThreadSanitizer. It starts a thread of its own in every process,
# so the tests that count threads are left out, and its allocator has
# limits of its own, so the out-of-memory tests are left out too. Its
# second's sleep at every exit would count against the bounds of the
# interrupt tests, so it is turned off.
tsan:
	@$(NEED) program tests
	@$(call configure,$(TSAN_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_TSAN=ON -DQUARNEL_TESTS=ON $(STRICT))
	cmake --build $(TSAN_BUILD)
	TSAN_OPTIONS=atexit_sleep_ms=0 ctest --test-dir $(TSAN_BUILD) --output-on-failure --no-tests=error -j2 \
	  -R '^(RingLines|DrawingThreads|Interrupt|BlockedWriter|Grid|RefusedOutput)[.]' \
	  -E 'OnePerProcessor|NoneWhereTheyWouldNotPay|NoMoreThanTheCpuQuota'

# The draw engines' micro-benchmarks, then the whole-process figures of
# bench/end_to_end.sh (some minutes, and about 4.2 GB in /tmp).
bench:
	@$(NEED) program bench
	@$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON)
	cmake --build $(BENCH_BUILD)
	$(BENCH_BUILD)/bench/engine_bench
	bench/end_to_end.sh $(BENCH_BUILD)

# Installs the program and its manual page under PREFIX, inside DESTDIR
# when that is set (for staging and packaging).
PREFIX ?= /usr/local

install: release
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same, for /usr, in $(PACKAGE_BUILD). It has its own
# build, so that its install for packing leaves the record of `make install`
# ($(BUILD)/install_manifest.txt) alone.
package:
	@$(NEED) program package
	@$(call configure,$(PACKAGE_BUILD),-DCMAKE_BUILD_TYPE=Release)
	cmake --build $(PACKAGE_BUILD) --target package

clean:
	rm -rf build
