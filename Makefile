# Everyday commands; CMake with Ninja does the building.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizer build's compiler: clang, whose -Wthread-safety checks the
# lock annotations in the same build (Debian's clang 14 cannot compile
# libstdc++ 12's std::source_location). The fuzz targets are built by clang
# in that build too; `make fuzz` runs each FUZZ_TIME seconds, FUZZ_JOBS at a
# time.
CLANG_CXX ?= clang++-16
FUZZ_BUILD ?= build-asan
FUZZ_TIME ?= 60
FUZZ_JOBS ?= 2

.PHONY: fuzz all deps server-deps check-includes build run test quick unit e2e bench sanitize asan asan-build threadsafety tsan format clean install

all: build

# The server's packages and the test tools'.
deps:
	@scripts/install-deps

# Only what the server needs: `make run` and `make install`.
server-deps:
	@scripts/install-deps server

$(BUILD)/build.ninja: | server-deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Everything, tests included: configured again, since a build directory
# made by `make run` before the test tools were installed has no tests.
build: deps $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Only the server: the tests are built by `make test`.
run: server-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tarnway
	$(BUILD)/tarnway

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300

# Each package includes only what its tarnway_package(...) line declares.
check-includes:
	scripts/check-includes

# Every test but the soak tests.
quick: build
	ctest --test-dir $(BUILD) -LE soak -j $(JOBS) --output-on-failure --timeout 300

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b || exit 1; done

# The unit tests under AddressSanitizer with UndefinedBehaviorSanitizer,
# then under ThreadSanitizer.
sanitize: asan tsan

# The clang build in build-asan: AddressSanitizer and UndefinedBehaviorSanitizer,
# and the thread-safety check, whose warnings fail the build.
asan-build: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWAY_SANITIZE=address \
	  -DCMAKE_CXX_COMPILER=$(CLANG_CXX)
	cmake --build build-asan -j $(JOBS)

# Only the lock-annotation check (the clang build, without running tests).
threadsafety: asan-build

asan: asan-build
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan -L unit -j $(JOBS) --output-on-failure --timeout 600

tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWAY_SANITIZE=thread
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 setarch -R \
	  ctest --test-dir build-tsan -L unit -j $(JOBS) --output-on-failure --timeout 600

# Builds only the server (no tests) and installs it, the bundled world, the
# browser client and the systemd unit under PREFIX (staged under DESTDIR
# when set), as a Debian system keeps them: PREFIX=/usr for a package,
# /usr/local (the default) otherwise.
PREFIX ?= /usr/local
install: server-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tarnway
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWAY_SANITIZE=address \
	  -DCMAKE_CXX_COMPILER=$(CLANG_CXX) -DTARNWAY_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_TIME) $(FUZZ_JOBS)

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) build-asan build-tsan
