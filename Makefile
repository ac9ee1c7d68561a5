# The two commands of the README: `make run` and `make test`. Both install what is missing first:
# `run`, `build` and `install` the packages to build and play (and build the game alone),
# `package` those and what CPack needs, `test`, `asan` and `bench` those the tests need as well
# (and build the tests), `fuzz` clang besides (scripts/deps.sh).
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX     ?= /usr/local
WERROR     ?= OFF

.PHONY: deps deps-run deps-package deps-test deps-fuzz deps-fresh deps-format deps-web web web-test web-bench serve-web \
        web-package build run test bench asan fuzz soak tsan install uninstall package fresh-check format format-check clean

deps-run deps-package deps-test deps-fuzz deps-fresh deps-format deps-web:
	@bash scripts/deps.sh $(@:deps-%=%)

deps: deps-test

# configure-and-build FOLDER, CMAKE-ARGUMENTS
define configure-and-build
	cmake -S . -B $(1) -DWALKER_WERROR=$(WERROR) $(2)
	cmake --build $(1) -j $(JOBS)
endef

# The game alone needs only the run set; the tests and benchmarks are built where they run.
GAME_ONLY  = -DWALKER_TESTS=OFF -DWALKER_BENCH=OFF
WITH_TESTS = -DWALKER_TESTS=ON -DWALKER_BENCH=ON

build: deps-run
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(GAME_ONLY))

run: build
	./$(BUILD)/walker $(ARGS)

test: deps-test
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(WITH_TESTS))
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps-test
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(WITH_TESTS))
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.5 || exit 1; done

# Leak detection is on, with the library leaks of tests/lsan.supp suppressed. Under Xvfb, GL
# unloads its software driver when a window closes, and whatever only the driver's own data
# pointed to then looks leaked: loading the driver at start keeps it mapped until the leak check
# (ASan then need not come first among the loaded libraries).
GL_DRIVER_PRELOAD = $(wildcard /usr/lib/$(shell gcc -print-multiarch)/dri/swrast_dri.so)

asan: deps-test
	$(call configure-and-build,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DWALKER_SANITIZE=ON -DWALKER_TESTS=ON -DWALKER_BENCH=OFF)
	cd $(ASAN_BUILD) && LD_PRELOAD="$(GL_DRIVER_PRELOAD)" ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest --output-on-failure -j $(JOBS)

fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DWALKER_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWALKER_FUZZ=ON -DWALKER_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@for f in $(FUZZ_BUILD)/tests/fuzz/fuzz_*; do \
	  name=$$(basename $$f); corpus=tests/fuzz/corpus/$${name#fuzz_}; mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 $(FUZZ_BUILD)/corpus/$$name $$corpus || exit 1; \
	done

# Formats the C++ sources in place with .clang-format (the code's own style), and checks that
# they are (CI): both with Debian 12's clang-format, pinned, since another version lays some
# lines out differently.
CLANG_FORMAT ?= clang-format-14
format: deps-format
	$(CLANG_FORMAT) -i $$(git ls-files '*.cpp' '*.h')

format-check: deps-format
	@$(CLANG_FORMAT) --dry-run --Werror $$(git ls-files '*.cpp' '*.h') || \
	  { echo "format-check: the lines above are not laid out as .clang-format says; make format lays them out" >&2; exit 1; }

# Installs the game alone below PREFIX: below /usr/local (or /usr) as Debian lays out games,
# games/walker and share/games/walker/; below another prefix bin/walker and share/walker/; the
# menu entry, the icons, the man page and the documentation in share/. The prefix is checked
# before anything is built. `make uninstall` removes exactly the files of the last install from
# $(BUILD), and the folders it made that are left empty.
install: deps-run
	@folder="$(abspath $(PREFIX))"; while [ ! -e "$$folder" ]; do folder=$$(dirname "$$folder"); done; \
	  [ -w "$$folder" ] || { echo "make install: cannot write to $$folder: run it as root, or give PREFIX=\$$HOME/.local" >&2; exit 1; }
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(GAME_ONLY) -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX)))
	cmake --install $(BUILD)

uninstall:
	cmake -DMANIFEST=$(BUILD)/install_manifest.txt -DFOLDER_RECORD=$(BUILD)/install_folders.txt -P cmake/uninstall.cmake

# The .deb, in $(BUILD)/package/, laid out for /usr (the binary in /usr/games); its Depends must
# name runtime packages only. The build keeps CMake's own default prefix, /usr/local.
package: deps-package
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release $(GAME_ONLY) -DCMAKE_INSTALL_PREFIX=/usr/local)
	cd $(BUILD) && cpack -G DEB
	@deb=$(BUILD)/package/walker_$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD)/CMakeCache.txt)_$$(dpkg --print-architecture).deb; \
	  depends=$$(dpkg-deb -f $$deb Depends); echo "$$deb: Depends: $$depends"; \
	  if echo "$$depends" | tr ',' '\n' | grep -q -- '-dev\b'; then echo "package: $$deb depends on a -dev package" >&2; exit 1; fi

# A new user's first steps on a fresh Debian 12 (debootstrap, as root): `make build` as the
# README says, a headless run, `make package`, lintian, and the .deb installed into a second
# fresh root and run there. The minimal root is cached in $(FRESH_CACHE) between runs.
FRESH_CACHE ?= $(HOME)/.cache/walker-fresh-check
fresh-check: deps-fresh
	bash scripts/fresh_check.sh --cache "$(FRESH_CACHE)" --work "$(CURDIR)/build-fresh"

# The Release binary headless for 100,000 passes while bodies keep coming; fails when its
# resident memory grows after the warm-up (not part of `make test`: it runs for minutes).
soak: build
	python3 tools/soak.py --binary $(BUILD)/walker

# ThreadSanitizer (clang): the rasterizer and scene tests, then 1,000 headless passes on the
# threaded device.
tsan: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -DWALKER_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWALKER_TSAN=ON -DWALKER_TESTS=ON -DWALKER_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_raster test_scene walker
	cd $(TSAN_BUILD) && export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 SDL_VIDEODRIVER=dummy && \
	  ./tests/test_raster --gtest_brief=1 && ./tests/test_scene --gtest_brief=1 && \
	  ./walker --headless --device threaded --passes 1000 --seed 1 && \
	  { printf '1 down 40\n1 up 40\n'; for i in $$(seq 2100); do echo "2 down 85"; done; } > crowd.txt && \
	  ./walker --headless --device threaded --passes 150 --seed 4 --script crowd.txt --world-threads 4

# The browser build, in $(WEB_BUILD)/: walker.html and walker_page.js, the program without threads
# (walker.js, .wasm and .data, the data packed for the browser's file system) and with them
# (walker-mt.*, for a cross-origin isolated page). Debian's emscripten; emcc finds the acorn
# module through NODE_PATH. The overlay's glyphs are made first, natively, from the font the
# native game draws with; the header-only libraries are seen through a folder of their own.
WEB_BUILD  ?= build-web
NODE_PATH  ?= /usr/share/nodejs
WEB_PORT   ?= 8026
WEB_FILES   = walker.js walker.wasm walker.data walker-mt.js walker-mt.wasm walker-mt.data walker-mt.worker.js
$(WEB_BUILD)/tools/make_glyphs: tools/make_glyphs.cpp render/display/text_font.cpp render/display/text_font.h
	mkdir -p $(WEB_BUILD)/tools
	g++ -std=c++20 -O2 -Wall -Wextra -I. -o $@ tools/make_glyphs.cpp render/display/text_font.cpp \
	  $$(pkg-config --cflags --libs sdl2 SDL2_ttf fontconfig)
$(WEB_BUILD)/tools/make_key_names: tools/make_key_names.cpp render/platform/key_place.h
	mkdir -p $(WEB_BUILD)/tools
	g++ -std=c++20 -O2 -Wall -Wextra -I. -o $@ tools/make_key_names.cpp $$(pkg-config --cflags --libs sdl2)

# A table is replaced only when it changes, so that the programs are linked again only then.
web: deps-web $(WEB_BUILD)/tools/make_glyphs $(WEB_BUILD)/tools/make_key_names
	mkdir -p $(WEB_BUILD)/headers
	for table in glyphs:overlay_glyphs key_names:key_place_names; do \
	  new=$(WEB_BUILD)/tools/$${table##*:}.new.cpp; old=$(WEB_BUILD)/tools/$${table##*:}.cpp; \
	  $(WEB_BUILD)/tools/make_$${table%%:*} $$new || exit 1; cmp -s $$new $$old || mv $$new $$old; \
	done
	for library in glm nlohmann CLI; do ln -sfn /usr/include/$$library $(WEB_BUILD)/headers/$$library; done
	for kind in single:OFF threaded:ON; do \
	  NODE_PATH=$(NODE_PATH) emcmake cmake -S . -B $(WEB_BUILD)/$${kind%%:*} -DWALKER_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release \
	    $(GAME_ONLY) -DWALKER_WEB_THREADS=$${kind##*:} -DWALKER_GLYPHS=$(CURDIR)/$(WEB_BUILD)/tools/overlay_glyphs.cpp \
	    -DWALKER_KEY_NAMES=$(CURDIR)/$(WEB_BUILD)/tools/key_place_names.cpp \
	    -DWALKER_HEADERS=$(CURDIR)/$(WEB_BUILD)/headers >/dev/null && \
	  NODE_PATH=$(NODE_PATH) cmake --build $(WEB_BUILD)/$${kind%%:*} -j $(JOBS) || exit 1; \
	done
	cp $(WEB_BUILD)/single/walker.js $(WEB_BUILD)/single/walker.wasm $(WEB_BUILD)/single/walker.data $(WEB_BUILD)/
	cp $(WEB_BUILD)/threaded/walker-mt.js $(WEB_BUILD)/threaded/walker-mt.wasm $(WEB_BUILD)/threaded/walker-mt.data \
	  $(WEB_BUILD)/threaded/walker-mt.worker.js $(WEB_BUILD)/
	cp render/web/page/walker.html render/web/page/walker_page.js $(WEB_BUILD)/

# Debian's python3, which has the modules deps.sh installed (python3-websocket).
WEB_PYTHON ?= /usr/bin/python3

# The page in headless Chromium against the native game headless (built in $(WEB_BUILD)/native):
# the same seed, script and passes give the same dump and the same last frame, byte for byte.
web-test: web
	$(call configure-and-build,$(WEB_BUILD)/native,-DCMAKE_BUILD_TYPE=Release $(GAME_ONLY))
	$(WEB_PYTHON) tools/web/web_test.py --web $(WEB_BUILD) --native $(WEB_BUILD)/native/walker

# Passes per second in the browser against native (the landed view, 1,000 bodies; the reference
# device and the threaded one at 2 and 8 workers), the file sizes and the time to the first frame.
web-bench: web
	$(call configure-and-build,$(WEB_BUILD)/native,-DCMAKE_BUILD_TYPE=Release $(GAME_ONLY))
	$(WEB_PYTHON) tools/web/web_bench.py --web $(WEB_BUILD) --native $(WEB_BUILD)/native/walker

# Serves $(WEB_BUILD)/ on 127.0.0.1 (only) with the headers of cross-origin isolation (threads).
serve-web: web
	$(WEB_PYTHON) tools/web/serve_web.py $(WEB_BUILD) --port $(WEB_PORT)

# A zip of the page for any static host, in $(WEB_BUILD)/walker-web.zip. Served without the
# isolation headers the page runs without threads; _headers gives them on hosts that read it.
web-package: web
	printf '/*\n  Cross-Origin-Opener-Policy: same-origin\n  Cross-Origin-Embedder-Policy: require-corp\n' > $(WEB_BUILD)/_headers
	cd $(WEB_BUILD) && rm -f walker-web.zip && zip -q -X walker-web.zip walker.html walker_page.js _headers $(WEB_FILES)
	@echo "$(WEB_BUILD)/walker-web.zip: $$(du -k $(WEB_BUILD)/walker-web.zip | cut -f1) KiB"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(WEB_BUILD)
