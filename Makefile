# The two commands a newcomer needs: `make play` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all build test play art-sheet bench clean bootstrap soak soak-saves fuzz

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

# The loaders under libFuzzer, FUZZ_SECONDS each, in a clang build of its own.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/fuzz $(FUZZ_SECONDS)

# 300 SIGKILLs during photo and settings saves, over four data folders.
SEED ?= 1
soak: soak-saves
soak-saves: build
	$(BUILD)/tests/kill_during_save/kill_during_save --velmora $(BUILD)/desktop/velmora \
	  --work $(BUILD)/soak-saves --kills 300 --chains 4 --seed $(SEED)

clean:
	rm -rf $(BUILD)

# Writes the reference screenshots anew after a deliberate change of the look.
.PHONY: update-screenshots
update-screenshots: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELMORA_UPDATE_SCREENSHOTS=1 tests/test_game_screens_gl
