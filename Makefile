# The two commands a newcomer needs: `make play` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all build test play art-sheet bench clean bootstrap

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON

build: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

play: build
	@scripts/play $(BUILD)

art-sheet: build
	cmake --build $(BUILD) --target art-sheet

bench: build
	cmake --build $(BUILD) --target benchmarks && scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD)
