# The two commands of the README: `make run` and `make test`. Both install what is missing first:
# `run` and `build` the packages to build and play, `test`, `asan` and `bench` those the tests
# need as well, `fuzz` clang besides (scripts/deps.sh).
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX     ?= /usr/local
WERROR     ?= OFF

.PHONY: deps deps-run deps-test deps-fuzz build run test bench asan fuzz install uninstall package format clean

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

asan: deps-test
	$(call configure-and-build,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DWALKER_SANITIZE=ON -DWALKER_BENCH=OFF)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
