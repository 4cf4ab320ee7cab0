# Lumenfold: the two commands a user needs are `make run` and `make test`.

BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_FUZZ ?= build-fuzz
BUILD_THREAD ?= build-thread
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
TESTDATA   ?= $(abspath ../shared/testdata)

.PHONY: all setup configure build run test test-release test-sanitize test-fuzz test-thread fuzz fuzz-build bench clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DLUMENFOLD_TESTDATA=$(TESTDATA) $(CMAKE_ARGS) >/dev/null

# Quiet unless it fails: the compiler's output goes to $(BUILD)/build.log,
# whose end is shown when something goes wrong.
build: configure
	@echo "Building Lumenfold in $(BUILD) (log: $(BUILD)/build.log)"
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD)/build.log 2>&1 || { tail -n 60 $(BUILD)/build.log; echo "The build failed; the whole log is $(BUILD)/build.log"; exit 1; }

# Starts Lumenfold on the bundled demo ROM set.
run: build
	@bash scripts/run.sh $(BUILD)

# Every test, in the release build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer; then each fuzz target over its seed corpus.
# The sanitizer and fuzz builds are optimised lightly and keep line tables
# only, which halves their compile time on small machines.
test: test-release test-sanitize test-fuzz

test-release: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: setup
	@cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DLUMENFOLD_SANITIZE=ON \
	    -DLUMENFOLD_BENCH=OFF -DLUMENFOLD_TESTDATA=$(TESTDATA) $(CMAKE_ARGS) >/dev/null
	@echo "Building the sanitizer build in $(BUILD_SAN) (log: $(BUILD_SAN)/build.log)"
	@cmake --build $(BUILD_SAN) -j $(JOBS) > $(BUILD_SAN)/build.log 2>&1 || { tail -n 60 $(BUILD_SAN)/build.log; echo "The build failed; the whole log is $(BUILD_SAN)/build.log"; exit 1; }
	@cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(abspath cmake/lsan.supp) UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets of tests/fuzz, built by clang with the fuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer (no Qt, tests or benchmarks).
fuzz-build: setup
	@cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUMENFOLD_FUZZ=ON -DLUMENFOLD_TESTS=OFF \
	    -DLUMENFOLD_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@echo "Building the fuzz targets in $(BUILD_FUZZ) (log: $(BUILD_FUZZ)/build.log)"
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) > $(BUILD_FUZZ)/build.log 2>&1 || { tail -n 60 $(BUILD_FUZZ)/build.log; echo "The build failed; the whole log is $(BUILD_FUZZ)/build.log"; exit 1; }

# Each fuzz target once over its seed corpus: inputs that once went wrong.
test-fuzz: fuzz-build
	@cd $(BUILD_FUZZ) && ctest --output-on-failure -j $(JOBS)

# The threaded tests and the headless runner on every machine under
# ThreadSanitizer (scripts/test-thread.sh).
test-thread: setup
	@bash scripts/test-thread.sh $(BUILD_THREAD) $(JOBS) -DLUMENFOLD_TESTDATA=$(TESTDATA) $(CMAKE_ARGS)

# Fuzzes each target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600).
fuzz: fuzz-build
	@bash scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

bench: build
	@bash scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ) $(BUILD_THREAD)
