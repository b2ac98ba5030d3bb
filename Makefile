# SPDX-License-Identifier: GPL-3.0-or-later
# Two entry points: `make play` builds and starts the game, `make test` builds and runs every test.
# `make deb` builds the Debian package into build/deb and checks it with lintian.
# Both first install what is missing (scripts/setup.sh).

BUILD_ROOT ?= build
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja

# CI builds treat warnings as errors.
ifeq ($(CI),true)
WERROR := ON
else
WERROR ?= OFF
endif

PLAY_DIR := $(BUILD_ROOT)/play
TEST_DIR := $(BUILD_ROOT)/test
FUZZ_DIR := $(BUILD_ROOT)/fuzz
FUZZ_COVERAGE_DIR := $(BUILD_ROOT)/fuzz-coverage
DEB_DIR := $(BUILD_ROOT)/deb
# Seconds per fuzz target: a short run in `make test`, a long one in `make fuzz`.
FUZZ_TIME ?= 30
FUZZ_LONG_TIME ?= 1800

.PHONY: all setup play test build-play build-test build-fuzz deb fuzz fuzz-coverage bench playtest clean

all: build-play

setup:
	@scripts/setup.sh

build-play: setup
	cmake -S . -B $(PLAY_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTALVO_WERROR=$(WERROR)
	cmake --build $(PLAY_DIR) -j $(JOBS) --target talvo talvo_level_file

play: build-play
	cd $(PLAY_DIR) && ./talvo

build-test: setup
	cmake -S . -B $(TEST_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DTALVO_SANITIZE=ON -DTALVO_WERROR=$(WERROR) -DTALVO_DEB_DIR=$(abspath $(DEB_DIR))
	cmake --build $(TEST_DIR) -j $(JOBS)

# The package's tests in the suite install what this builds.
test: build-test build-fuzz deb
	@[ "$$(id -u)" -eq 0 ] || echo "make test: not root, so e2e.package (apt-get install of the" \
	  "package, then purge) will be skipped"
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_TIME)

deb: setup
	scripts/build-deb.sh $(DEB_DIR) $(JOBS)

# The fuzz targets: clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
build-fuzz: setup
	cmake -S . -B $(FUZZ_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DTALVO_GUI=OFF -DTALVO_FUZZ=ON -DTALVO_WERROR=$(WERROR)
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# A long run that keeps what it finds in $(FUZZ_DIR)/work, then the coverage of model/ it reached.
fuzz: build-fuzz
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_LONG_TIME) $(FUZZ_DIR)/work
	$(MAKE) fuzz-coverage FUZZ_CORPUS=$(FUZZ_DIR)/work

fuzz-coverage: setup
	cmake -S . -B $(FUZZ_COVERAGE_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DTALVO_GUI=OFF -DTALVO_FUZZ=ON -DTALVO_FUZZ_COVERAGE=ON
	cmake --build $(FUZZ_COVERAGE_DIR) -j $(JOBS)
	tests/fuzz/coverage.sh $(FUZZ_COVERAGE_DIR) $(FUZZ_CORPUS)

bench: setup
	cmake -S . -B $(BUILD_ROOT)/bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_ROOT)/bench -j $(JOBS)
	cd $(BUILD_ROOT)/bench && for b in bench/*_bench; do ./$$b; done

# The simulated players over the level file: the README's table, its chart and the heat maps.
PLAYTEST_FLIGHTS ?= 1000
# The seed the README's table is verified on; the maps were tuned on seed 1.
PLAYTEST_SEED ?= 20261217
playtest: setup
	cmake -S . -B $(BUILD_ROOT)/playtest $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DTALVO_WERROR=$(WERROR)
	cmake --build $(BUILD_ROOT)/playtest -j $(JOBS) --target talvo-levels talvo_level_file
	scripts/playtest.sh $(BUILD_ROOT)/playtest $(PLAYTEST_FLIGHTS) $(PLAYTEST_SEED)

clean:
	rm -rf $(BUILD_ROOT)
