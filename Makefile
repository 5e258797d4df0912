# The two commands of the README:
#   make run    install what is missing, build a release build in build/, start the program
#   make test   the same set-up plus the test packages, then every test (plain and sanitized)
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
CMAKE_ARGS := -G Ninja -DQUVEL_WERROR=$(WERROR)

.PHONY: run test build build-program build-asan setup setup-test clean

run: setup build-program
	./$(BUILD)/quvel-ostrel $(ARGS)

test: setup-test build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L unit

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
