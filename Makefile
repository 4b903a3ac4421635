# The two entry points: `make` builds the optimised program at
# build/release/quarnel; `make check` builds it with its tests and runs them.
BUILD := build/release
SANITIZE_BUILD := build/sanitize
CMAKE_FLAGS ?=

.PHONY: all release check sanitize tsan clean install package

all: release

release: $(BUILD)/build.ninja
	cmake --build $(BUILD)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

check: release
	ctest --test-dir $(BUILD) --output-on-failure -j2

# The same tests once more, built with AddressSanitizer and UBSan.
sanitize: $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j2

$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_SANITIZE=ON -DQUARNEL_BENCH=OFF $(CMAKE_FLAGS)

# The tests of the drawing threads, the endings and the grids once more,
# built with ThreadSanitizer. It starts a thread of its own in every process,
# so the two tests that count threads are left out, and its allocator has
# limits of its own, so the out-of-memory tests are left out too.
TSAN_BUILD := build/tsan

tsan: $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD)
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j2 \
	  -R '^(RingLines|DrawingThreads|Interrupt|BlockedWriter|Grid|RefusedOutput)[.]' \
	  -E 'OnePerProcessor|NoneWhereTheyWouldNotPay'

$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_TSAN=ON -DQUARNEL_BENCH=OFF $(CMAKE_FLAGS)

# Installs the program and its manual page under PREFIX, inside DESTDIR
# when that is set (for staging and packaging).
PREFIX ?= /usr/local

install: release
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same, for /usr, in $(BUILD).
package: release
	cmake --build $(BUILD) --target package

clean:
	rm -rf build
