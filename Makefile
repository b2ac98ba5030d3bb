# Two entry points: `make play` builds and starts the game, `make test` builds and runs every test.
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

.PHONY: all setup play test build-play build-test bench clean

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
	  -DTALVO_SANITIZE=ON -DTALVO_WERROR=$(WERROR)
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

bench: setup
	cmake -S . -B $(BUILD_ROOT)/bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_ROOT)/bench -j $(JOBS)
	cd $(BUILD_ROOT)/bench && for b in bench/*_bench; do ./$$b; done

clean:
	rm -rf $(BUILD_ROOT)
