# The front door: `make run` opens the editor, `make test` builds and runs
# every test. Both install missing Debian packages first.
BUILD ?= build
ASAN_BUILD ?= build-asan
DEB_BUILD ?= build-deb
FUZZ_BUILD ?= build-fuzz
WEB_BUILD ?= build-web
# Seconds each fuzz target runs: short in make test, longer in make fuzz.
TEST_FUZZ_SECONDS ?= 12
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# What building the programs needs, and what the tests need besides.
# The icon is drawn with Pillow, the manual pages written with scdoc, WOFF2
# fonts compressed by Google's woff2 library.
BUILD_PACKAGES := cmake make g++ pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev libfreetype-dev libwoff-dev python3 python3-pil scdoc
# What make deb needs: Debian's build flags, dpkg-shlibdeps, strip, lintian,
# and the SDL the package depends on.
DEB_PACKAGES := dpkg-dev binutils lintian libsdl2-2.0-0
# The tests are built with GoogleTest; the font exports are read back by
# fontTools, FreeType (freetype-py), OTS, woff2_decompress, pango-view and
# Chromium; python3-debian
# reads the package's machine-readable copyright; the imports read real
# fonts of Debian's font packages.
TEST_PACKAGES := libgtest-dev libgmock-dev binutils strace imagemagick netpbm python3 python3-pil clang libclang-rt-14-dev \
  xfonts-utils fontconfig kbd xvfb xdotool x11-xserver-utils x11-utils openbox \
  man-db desktop-file-utils appstream bash-completion shared-mime-info libglib2.0-bin xdg-utils $(DEB_PACKAGES) \
  python3-fonttools python3-brotli python3-freetype opentype-sanitizer woff2 pango1.0-tools chromium python3-debian \
  xfonts-base xfonts-75dpi xfonts-100dpi console-setup-linux fonts-terminus fonts-dejavu-core fonts-urw-base35
# What the benchmarks run: Google Benchmark, the window under Xvfb, the
# pointer moved by xdotool, timing by hyperfine and time, and the other
# tools compared (Netpbm, Pillow and numpy scripts, FontForge's Python
# module for the TrueType export, DOSBox running bench/dosbox/box.asm, built
# with nasm, for the window; xxd for the C header; strace counting the idle
# window's system calls).
BENCH_PACKAGES := libbenchmark-dev xvfb xdotool hyperfine time netpbm python3 python3-pil python3-numpy python3-fontforge \
  dosbox nasm xxd strace

# What the browser build needs: Debian's emscripten, apt-get source's
# unpacking (dpkg-source) for the libraries' sources, node to run mkfont at
# build time and the browser tests (npm fetches their puppeteer-core), and
# the Chromium they drive.
WEB_PACKAGES := emscripten dpkg-dev nodejs python3 chromium

# make test builds as developers and CI do: the tests (and the test build of
# the programs) on, warnings errors. make run and make build build the
# programs alone, as a packager would.
TEST_CMAKE_FLAGS := -DGLYPHSTER_TESTS=ON -DGLYPHSTER_WERROR=ON

# Root installs packages itself, anyone else through sudo when there is one;
# without either, make says what to install as root and stops.
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CAN_INSTALL := $(shell [ "$$(id -u)" = 0 ] && echo root || command -v sudo)

# The packages of a list that are not installed.
missing_packages = $(sort $(shell for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || echo $$p; done))

define install_missing
	$(eval missing := $(call missing_packages,$(1)))
	$(if $(missing),$(if $(CAN_INSTALL),,$(error glyphster needs these Debian packages: $(missing). \
	  Install them as root, then run make again: su -c 'apt-get install $(missing)')))
	@if [ -n "$(missing)" ]; then \
	  echo "Installing: $(missing)"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $(missing); \
	fi
endef

.PHONY: all build run test bench web web-test-deps demo screenshots fuzz fuzz-configure install deb deps test-deps builds clean

all: build

deps:
	$(call install_missing,$(BUILD_PACKAGES))

# One list, so that a user without root is told every package at once.
test-deps:
	$(call install_missing,$(BUILD_PACKAGES) $(TEST_PACKAGES))

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# The libFuzzer targets, with clang, ASan and UBSan.
fuzz-configure:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHSTER_FUZZ=ON \
	  -DGLYPHSTER_WINDOW=OFF -DGLYPHSTER_TESTS=OFF -DGLYPHSTER_BENCH=OFF -DGLYPHSTER_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The editor in the example's folder with the example picture loaded, so that
# the README's walk-through starts at once; ARGS= adds options.
run: build
	cd $(BUILD)/examples && ../glyphster $(ARGS) alphabet.pcx

# The browser build in $(WEB_BUILD): the page (index.html, the programs'
# .js and .wasm, and glyphster.html, all in one file) at its top, the CMake
# build in cmake/, the libraries' Debian sources in sources/. A second run
# rebuilds only what changed.
web:
	$(call install_missing,$(WEB_PACKAGES))
	web/fetch_sources.sh $(WEB_BUILD)/sources
	emcmake cmake -S . -B $(WEB_BUILD)/cmake -DCMAKE_BUILD_TYPE=MinSizeRel -DGLYPHSTER_WERROR=ON \
	  -DGLYPHSTER_WEB_OUT=$(CURDIR)/$(WEB_BUILD) -DGLYPHSTER_WEB_SOURCES=$(CURDIR)/$(WEB_BUILD)/sources >/dev/null
	cmake --build $(WEB_BUILD)/cmake -j $(JOBS)
	@echo "Wrote $(WEB_BUILD)/index.html; serve it with: cd $(WEB_BUILD) && python3 -m http.server"

# The browser tests' puppeteer-core, as tests/web/package-lock.json pins it,
# in $(WEB_BUILD)/node; again only when the lock file changed.
web-test-deps: web
	@command -v npm >/dev/null || $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
	@mkdir -p $(WEB_BUILD)/node
	@if ! cmp -s tests/web/package-lock.json $(WEB_BUILD)/node/package-lock.json; then \
	  cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/node/ && \
	  (cd $(WEB_BUILD)/node && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); fi

# The whole test suite (the browser build's page too), then again with
# AddressSanitizer and UBSan (no window), then the fuzzers for a short while.
test: test-deps web-test-deps fuzz-configure
	cmake -S . -B $(BUILD) $(TEST_CMAKE_FLAGS) -DGLYPHSTER_WEB_PAGE=$(CURDIR)/$(WEB_BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGLYPHSTER_SANITIZE=ON -DGLYPHSTER_WINDOW=OFF \
	  $(TEST_CMAKE_FLAGS) $(CMAKE_FLAGS) >/dev/null
	ctest --test-dir $(BUILD) -C package --output-on-failure -j $(JOBS) --output-log $(BUILD)/ctest.log
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --output-log $(ASAN_BUILD)/ctest.log
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(TEST_FUZZ_SECONDS) $(FUZZ_BUILD)
	@tests/summary.sh $(BUILD)/ctest.log $(ASAN_BUILD)/ctest.log

fuzz: test-deps fuzz-configure
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_BUILD)

# Cuts the whole example alphabet headless into build/examples/alphabet.fnt.
demo: build
	cd $(BUILD)/examples && ../glyphster --headless --script cut-alphabet.script
	@echo "Wrote $(BUILD)/examples/alphabet.fnt"

# The README's pictures: docs/screens.script run headless on the example
# alphabet, each shot scaled up twice with square pixels into docs/.
SCREENS := editor result viewer help
screenshots: build
	$(call install_missing,imagemagick)
	rm -rf $(BUILD)/screens && mkdir -p $(BUILD)/screens
	cp $(BUILD)/examples/alphabet.pcx $(BUILD)/screens/
	cd $(BUILD)/screens && ../glyphster --headless --script $(CURDIR)/docs/screens.script
	for s in $(SCREENS); do convert $(BUILD)/screens/$$s.png -filter point -resize 200% -strip docs/$$s.png; done

# The micro-benchmarks, then the whole-process figures; ends with the table
# of all of them (the README's Performance section).
bench: deps web-test-deps
	$(call install_missing,$(BENCH_PACKAGES))
	cmake -S . -B $(BUILD) -DGLYPHSTER_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bench/glyphster_bench --benchmark_out=$(BUILD)/bench/micro.json --benchmark_out_format=json
	WEB_PAGE=$(CURDIR)/$(WEB_BUILD) bench/whole_process.sh $(BUILD) $(BUILD)/bench/micro.json

# PREFIX=/some/where make install; the default is /usr/local. Installs both
# programs, their data, manual pages, icons, desktop and software-centre
# data, and the bash completion. The build is configured for PREFIX, so that
# the pages name the folders the files are in; DESTDIR stages the install.
PREFIX ?= /usr/local
install: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

# The Debian package of both programs, built in $(DEB_BUILD) and checked by
# lintian (as nobody when make runs as root, as lintian asks):
# apt-get install ./$(DEB_BUILD)/glyphster_*.deb installs it.
deb: deps
	$(call install_missing,$(DEB_PACKAGES))
	@deb=$$(JOBS=$(JOBS) packaging/make_deb.sh $(DEB_BUILD)) && packaging/lint_deb.sh "$$deb" && echo "Wrote $$deb"

# Every build type with GCC and with clang, warnings errors, the programs
# and the tests (not run): what packagers and developers may build.
BUILD_TYPES := Release RelWithDebInfo Debug MinSizeRel
builds: test-deps
	$(call install_missing,libbenchmark-dev)
	@for cc in gcc:g++ clang:clang++; do for t in $(BUILD_TYPES); do \
	  d=build-$${cc%%:*}-$$t; echo "== $$d"; \
	  CC=$${cc%%:*} CXX=$${cc##*:} cmake -S . -B $$d -DCMAKE_BUILD_TYPE=$$t $(TEST_CMAKE_FLAGS) -DGLYPHSTER_BENCH=ON \
	    $(CMAKE_FLAGS) >/dev/null && cmake --build $$d -j $(JOBS) >$$d.log 2>&1 || { tail -30 $$d.log; exit 1; }; \
	done; done
	@echo "every build type builds with GCC and clang"

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD) $(WEB_BUILD) build-gcc-* build-clang-*
