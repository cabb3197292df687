# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over CMake: `make run` plays, `make test` runs the whole suite.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
endif
ifdef PROFILE
CMAKE_FLAGS += -DQUINDLE_PROFILE="$(PROFILE)"
endif

.PHONY: all setup configure build run test bench clean install deb web web-serve web-test web-bench fuzz

all: build

# What scripts/setup installs depends on the goal: playing needs only the
# build's packages; tests, the web build, the package and the fuzzers add theirs.
SETUP_GROUPS ?= game
test bench: SETUP_GROUPS = test
web web-test web-bench: SETUP_GROUPS = game web
deb: SETUP_GROUPS = deb
fuzz: SETUP_GROUPS = game fuzz

setup:
	@scripts/setup $(SETUP_GROUPS)

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds the targets $(1) with the compiler's lines kept in $(BUILD)/build.log,
# shown only when the build fails: `make run` says little before the window.
quiet_build = cmake --build $(BUILD) -j $(JOBS) --target $(1) > $(BUILD)/build.log 2>&1 || \
  { tail -n 40 $(BUILD)/build.log; echo "The build failed; all of it is in $(BUILD)/build.log"; exit 1; }

# What playing needs: the program and its media (tests and benchmarks are
# built by `make test` and `make bench`).
.PHONY: game
game: configure
	@echo "Building the game in $(BUILD)/ (compiler output: $(BUILD)/build.log)"
	@$(call quiet_build,quindle media)

run: game
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found: the game needs a desktop window."; \
	  echo "To run it headless, replay a script instead, for example:"; \
	  echo "  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(BUILD)/quindle --script FILE --trace /tmp/trace.txt"; \
	  exit 1; \
	fi
	@echo "Starting $(BUILD)/quindle"
	@cd $(BUILD) && ./quindle

# `make test SDL=compat` runs the same build's suite on the SDL 1.2
# compatibility library over SDL 2 (Debian's libsdl1.2-compat, which installs
# beside the classic library in a folder of its own), put first on the
# library path of the tests and of every game they start.
SDL_COMPAT_DIR ?= /usr/lib/$(shell gcc -print-multiarch 2>/dev/null)/sdl12-compat
ifeq ($(SDL),compat)
TEST_ENV = LD_LIBRARY_PATH=$(SDL_COMPAT_DIR)$(if $(LD_LIBRARY_PATH),:$(LD_LIBRARY_PATH))
else ifneq ($(SDL),)
$(error SDL=$(SDL): the libraries are the classic one (no SDL=) and SDL=compat)
endif

test: build
	@if [ "$(SDL)" = compat ] && [ ! -e "$(SDL_COMPAT_DIR)/libSDL-1.2.so.0" ]; then \
	  echo "No $(SDL_COMPAT_DIR)/libSDL-1.2.so.0: scripts/setup test installs libsdl1.2-compat"; \
	  exit 1; \
	fi
	@cd $(BUILD) && $(TEST_ENV) SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/quindle_bench

# The media folder of another device profile of content/profiles.txt, e.g.
# `make media-pocketpc` writes build/media_pocketpc/.
# An unknown NAME: the generator says which profiles there are.
media-%: configure
	@$(call quiet_build,mediagen)
	@$(BUILD)/tools/mediagen --config $* --content content --out $(BUILD)/media_$*
	@echo "Made $(BUILD)/media_$*/: play it with $(BUILD)/quindle --media $(BUILD)/media_$*"

# The browser build in build-web/ (web/build.sh); `make web-serve` serves it on
# 127.0.0.1 (PORT=0 picks a free port), `make web-test` runs its browser tests
# and `make web-bench` prints its figures.
web: setup
	@JOBS=$(JOBS) web/build.sh

web-serve:
	@python3 web/serve.py build-web $(or $(PORT),0)

web-test: web
	@tests/web/run

web-bench: web
	@tests/web/run --bench

# Installing: `make install` (PREFIX=/usr/local, DESTDIR honoured) and the
# Debian package `make deb`, checked by lintian, written to build-deb/.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: setup
	@JOBS=$(JOBS) scripts/deb

# The fuzzers (fuzz/run) in build-fuzz/: each harness FUZZ_TIME seconds (60),
# FUZZ_PARALLEL of them at once (1); the plain build's media give the seeds.
fuzz: build
	@FUZZ_TIME=$(or $(FUZZ_TIME),60) FUZZ_PARALLEL=$(or $(FUZZ_PARALLEL),1) JOBS=$(JOBS) \
	  MEDIA=$(BUILD)/media fuzz/run

clean:
	rm -rf build build-sanitize build-deb build-web build-fuzz
