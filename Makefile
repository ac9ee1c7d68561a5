# The two commands of the README: `make run` and `make test`. Both install what is missing first:
# `run` and `build` the packages to build and play, `test`, `asan` and `bench` those the tests
# need as well, `fuzz` clang besides (scripts/deps.sh).
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX     ?= /usr/local
WERROR     ?= OFF

.PHONY: deps deps-run deps-test deps-fuzz build run test bench asan fuzz soak tsan install uninstall package format clean

deps-run deps-test deps-fuzz:
	@bash scripts/deps.sh $(@:deps-%=%)

deps: deps-test

# configure-and-build FOLDER, CMAKE-ARGUMENTS
define configure-and-build
	cmake -S . -B $(1) -DWALKER_WERROR=$(WERROR) $(2)
	cmake --build $(1) -j $(JOBS)
endef

build: deps-run
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release)

run: build
	./$(BUILD)/walker $(ARGS)

test: deps-test
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps-test
	$(call configure-and-build,$(BUILD),-DCMAKE_BUILD_TYPE=Release)
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.5 || exit 1; done

# Leak detection is on, with the library leaks of tests/lsan.supp suppressed. Under Xvfb, GL
# unloads its software driver when a window closes, and whatever only the driver's own data
# pointed to then looks leaked: loading the driver at start keeps it mapped until the leak check
# (ASan then need not come first among the loaded libraries).
GL_DRIVER_PRELOAD = $(wildcard /usr/lib/$(shell gcc -print-multiarch)/dri/swrast_dri.so)

asan: deps-test
	$(call configure-and-build,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DWALKER_SANITIZE=ON -DWALKER_BENCH=OFF)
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

# Formats the C++ sources in place with .clang-format (the code's own style).
format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Installs below PREFIX (bin/walker, share/walker/, the menu entry, the icons, the man page);
# `make uninstall` removes exactly the files of the last install from $(BUILD).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/uninstall.cmake

# The .deb, in $(BUILD)/package/; its Depends must name runtime packages only.
package: build
	cd $(BUILD) && cpack -G DEB
	@deb=$(BUILD)/package/walker_$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD)/CMakeCache.txt)_$$(dpkg --print-architecture).deb; \
	  depends=$$(dpkg-deb -f $$deb Depends); echo "$$deb: Depends: $$depends"; \
	  if echo "$$depends" | tr ',' '\n' | grep -q -- '-dev\b'; then echo "package: $$deb depends on a -dev package" >&2; exit 1; fi

# The Release binary headless for 100,000 passes while bodies keep coming; fails when its
# resident memory grows after the warm-up (not part of `make test`: it runs for minutes).
soak: build
	python3 tools/soak.py --binary $(BUILD)/walker

# ThreadSanitizer (clang): the rasterizer and scene tests, then 1,000 headless passes on the
# threaded device.
tsan: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -DWALKER_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWALKER_TSAN=ON -DWALKER_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_raster test_scene walker
	cd $(TSAN_BUILD) && export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 SDL_VIDEODRIVER=dummy && \
	  ./tests/test_raster --gtest_brief=1 && ./tests/test_scene --gtest_brief=1 && \
	  ./walker --headless --device threaded --passes 1000 --seed 1

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
