# The two commands of the README:
#   make run    install what is missing, build a release build in build/, start the program
#   make test   the same set-up plus the test packages, then every test (plain and sanitized)
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
CMAKE_ARGS := -G Ninja -DQUVEL_WERROR=$(WERROR)

.PHONY: run test build build-program build-asan build-fuzz build-tsan fuzz setup setup-test clean

run: setup build-program
	./$(BUILD)/quvel-ostrel $(ARGS)

test: setup-test build build-asan build-fuzz build-tsan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L unit
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L fuzz
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L tsan

# Every fuzz target for FUZZ_SECONDS, side by side (fuzz/run_all.sh prints the executions).
fuzz: setup-test build-fuzz
	fuzz/run_all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

setup:
	tools/setup-deps.sh build

setup-test:
	tools/setup-deps.sh test

build:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=Release -DQUVEL_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, without the tests and benchmarks (what `make run` needs).
build-program:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=Release -DQUVEL_BUILD_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=Debug -DQUVEL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The libFuzzer targets of fuzz/, with the whole tree under clang, ASan and UBSan.
build-fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUVEL_BUILD_TESTS=OFF -DQUVEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target quvel_fuzzers

# The tests that run threads, under ThreadSanitizer (CTest label "tsan").
build-tsan:
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUVEL_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target quvel_tsan_tests

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
