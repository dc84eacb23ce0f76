# The two commands a newcomer needs: `make play` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all build test play art-sheet bench clean bootstrap soak soak-saves soak-monkey soak-data fuzz web serve-web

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

# The browser build (needs the desktop build's generated pictures) and a
# local server for it.
web: build
	@VELMORA_DESKTOP_BUILD=$(BUILD) JOBS=$(JOBS) scripts/web-build build-web

serve-web: web
	@scripts/web-serve build-web/site

# The loaders under libFuzzer, FUZZ_SECONDS each, in a clang build of its own.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/fuzz $(FUZZ_SECONDS)

# 300 SIGKILLs during photo and settings saves, over eight data folders.
SEED ?= 1
soak: soak-saves soak-monkey soak-data
soak-saves: build
	$(BUILD)/tests/kill_during_save/kill_during_save --velmora $(BUILD)/desktop/velmora \
	  --work $(BUILD)/soak-saves --kills 300 --chains 8 --seed $(SEED)

# A million seeded monkey events over every screen, with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of its own; prints the events run,
# the invariants broken and the screens reached.
SOAK_BUILD ?= build-soak
MONKEY_EVENTS ?= 1000000
soak-monkey: bootstrap
	cmake -S . -B $(SOAK_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON
	cmake --build $(SOAK_BUILD) -j $(JOBS) --target monkey_soak art
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  $(SOAK_BUILD)/tests/monkey/monkey_soak --events $(MONKEY_EVENTS) --runs 4 --seed $(SEED) \
	  --work $(SOAK_BUILD)/monkey-soak

# Every data file the dress-up tour opens, missing, empty, half and garbage in turn.
soak-data: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELMORA_DAMAGE_SWEEP=all \
	  tests/damaged_data/test_damaged_data

clean:
	rm -rf $(BUILD)

# Writes the reference screenshots anew after a deliberate change of the look.
.PHONY: update-screenshots
update-screenshots: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELMORA_UPDATE_SCREENSHOTS=1 tests/test_game_screens_gl
