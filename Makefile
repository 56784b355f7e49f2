# Thin wrapper over the CMake presets. `make run ARGS="--device phone"` passes options to the app.
ARGS ?=
# Extra ctest options, for example CTEST_FLAGS="-E stress_" for a quicker run.
CTEST_FLAGS ?=
JOBS ?= $(shell nproc)
# Extra cache settings for a first configure, for example CMAKE_FLAGS=-DPELMORA_WERROR=ON (CI's).
CMAKE_FLAGS ?=

.PHONY: setup release debug sanitize run test test-release test-sanitize smoke clean

setup:
	@bash tools/setup.sh

build/%/build.ninja: CMakeLists.txt CMakePresets.json | setup
	cmake --preset $* $(CMAKE_FLAGS) >/dev/null

release: setup build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

debug: setup build/debug/build.ninja
	cmake --build --preset debug -j $(JOBS)

sanitize: setup build/sanitize/build.ninja
	cmake --build --preset sanitize -j $(JOBS)

run: release
	./build/release/pelmora-hindi --assets build/release/assets $(ARGS)

# CTest runs each test in a process of its own; each binary also runs once whole and shuffled.
test-release: release
	ctest --preset release $(CTEST_FLAGS)
	bash tools/run-test-binaries.sh build/release

test-sanitize: sanitize
	ctest --preset sanitize $(CTEST_FLAGS)
	bash tools/run-test-binaries.sh build/sanitize

smoke: release
	bash tools/smoke-x11.sh build/release

test: test-release test-sanitize smoke

clean:
	rm -rf build
