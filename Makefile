# SPDX-License-Identifier: GPL-3.0-or-later
# Two entry points: `make play` builds and starts the game, `make test` builds and runs every test.
# `make deb` builds the Debian package into build/deb and checks it with lintian. Each first
# installs what it is missing (scripts/setup.sh); the builds are the presets of CMakePresets.json,
# each in build/<preset>.

JOBS ?= $(shell nproc)

# The one place that decides warnings-as-errors: on in CI builds, off by default elsewhere.
ifeq ($(CI),true)
WERROR := ON
else
WERROR ?= OFF
endif
configure = cmake --preset $(1) -DTALVO_WERROR=$(WERROR) $(2)
build = cmake --build --preset $(1) -j $(JOBS)

DEB_DIR := build/deb
FUZZ_DIR := build/fuzz
# Seconds per fuzz target: a short run in `make test`, a long one in `make fuzz`.
FUZZ_TIME ?= 30
FUZZ_LONG_TIME ?= 1800

.PHONY: all play test unit mutate build-play build-test build-fuzz deb fuzz fuzz-coverage bench \
	playtest clean

all: build-play

build-play:
	@scripts/setup.sh play
	$(call configure,play)
	$(call build,play)

play: build-play
	cd build/play && ./talvo

build-test:
	@scripts/setup.sh test
	$(call configure,test,-DTALVO_DEB_DIR=$(abspath $(DEB_DIR)))
	$(call build,test)

# The package's tests in the suite install what this builds.
test: build-test build-fuzz deb
	@[ "$$(id -u)" -eq 0 ] || echo "make test: not root, so e2e.package (apt-get install of the" \
	  "package, then purge) will be skipped"
	ctest --preset test -j $(JOBS)
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_TIME)

# The quick lane: the unit tests of the test build.
unit: build-test
	ctest --preset unit -j $(JOBS)

# Each fault of tests/mutation/*.faults planted in turn in a copy built without Qt in
# build/mutate: fails on a fault that no unit test notices (the test `mutation`, label slow,
# runs the same within make test).
mutate:
	@scripts/setup.sh test
	scripts/mutate.py --jobs $(JOBS) build/mutate

deb:
	@scripts/setup.sh test
	scripts/build-deb.sh $(DEB_DIR) $(JOBS)

# The fuzz targets: clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
build-fuzz:
	@scripts/setup.sh test
	$(call configure,fuzz)
	$(call build,fuzz)

# A long run that keeps what it finds in $(FUZZ_DIR)/work, then the coverage it reached.
fuzz: build-fuzz
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_LONG_TIME) $(FUZZ_DIR)/work
	$(MAKE) fuzz-coverage FUZZ_CORPUS=$(FUZZ_DIR)/work

fuzz-coverage:
	@scripts/setup.sh test
	$(call configure,fuzz-coverage)
	$(call build,fuzz-coverage)
	tests/fuzz/coverage.sh build/fuzz-coverage $(FUZZ_CORPUS)

# Every benchmark runs; the target fails if any of them does.
bench:
	@scripts/setup.sh test
	$(call configure,bench)
	$(call build,bench)
	cd build/bench && status=0; for b in bench/*_bench; do ./$$b || status=1; done; exit $$status

# The simulated players over the level file: the README's table, its chart and the heat maps.
PLAYTEST_FLIGHTS ?= 1000
# The seed the README's table is verified on (one the maps were never tuned on; they were
# tuned on seed 1).
PLAYTEST_SEED ?= 20261219
playtest:
	@scripts/setup.sh play
	$(call configure,playtest)
	$(call build,playtest)
	scripts/playtest.sh build/playtest $(PLAYTEST_FLIGHTS) $(PLAYTEST_SEED)

clean:
	rm -rf build
