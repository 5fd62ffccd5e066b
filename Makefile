# Phrasemill: `make demo` and `make test` set up everything they need on a
# Debian 12 machine (as root), then build and run.

BUILD      ?= build
# The demo builds apart: only the run time, the tools and the demo.
DEMO_BUILD ?= build-demo
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# Benchmarks build apart, optimized with -O3 (CMake's Release).
BENCH_BUILD ?= build-bench
# The fuzz targets build apart with clang; `make fuzz` runs each for
# FUZZ_SECONDS, `make test` for 30 seconds.
FUZZ_BUILD ?= build-fuzz
# The Windows build: cross-compiled with MinGW-w64, its tests run under Wine.
WINDOWS_BUILD ?= build-windows
# The 32-bit Windows build (i686), whose one test program runs under 32-bit
# Wine.
WINDOWS32_BUILD ?= build-windows32
FUZZ_SECONDS ?= 600
GENERATOR  ?= Ninja
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)
# CI builds with warnings as errors; so can anyone: make test WERROR=ON
WERROR     ?= $(if $(CI),ON,OFF)

# The Debian packages the demo needs: a compiler, CMake and Ninja.
DEMO_PACKAGES := build-essential g++ cmake ninja-build
# What the Windows build and its tests need: MinGW-w64 (the POSIX threads
# flavour) with its resource compiler, Wine, and GoogleTest's sources.
WINDOWS_PACKAGES := cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest
# The 32-bit build's: MinGW-w64 for i686 and 32-bit Wine, a package of
# dpkg's i386 architecture.
WINDOWS32_PACKAGES := g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine32:i386
# Every Debian package the build, the tests and the benchmarks need.
PACKAGES := $(DEMO_PACKAGES) $(WINDOWS_PACKAGES) clang clang-format lld pkg-config \
            libgtest-dev libgmock-dev googletest libbenchmark-dev \
            libclang-rt-14-dev valgrind gettext libgettextpo-dev \
            qt6-base-dev qt6-l10n-tools qt6-tools-dev-tools libgl-dev \
            fpc locales fonts-liberation

CMAKE_FLAGS := -G $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPML_WERROR=$(WERROR)
# The Windows trees are built without debug information: nobody debugs in
# them under Wine, and it costs a third of their compile time.
WINDOWS_COMMON_FLAGS := -G $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPML_WERROR=$(WERROR) -DPML_BUILD_BENCH=OFF \
                        $(if $(filter RelWithDebInfo,$(BUILD_TYPE)),-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
                        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
WINDOWS_FLAGS := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MinGW-w64.cmake $(WINDOWS_COMMON_FLAGS)
WINDOWS32_FLAGS := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MinGW-w64-i686.cmake $(WINDOWS_COMMON_FLAGS)
# One Wine server and prefix for everything a Windows target runs; the
# 32-bit build has its own.
WINE_SESSION := cmake/wine-session $(WINDOWS_BUILD)/wineprefix
WINE32_SESSION := WINEARCH=win32 cmake/wine-session $(WINDOWS32_BUILD)/wineprefix

.PHONY: all deps demo-deps windows-deps windows32-deps configure build demo designer test check-format format test-asan \
        configure-tsan test-tsan test-noqt test-demo test-windows test-windows32 demo-windows fuzz bench bench-windows clean \
        package package-windows package-windows32

all: build

# Installs whichever of the packages named in $(1) are missing.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" != 0 ]; then echo "run as root to install:$$missing" >&2; exit 1; fi; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

demo-deps:
	$(call install_missing,$(DEMO_PACKAGES))

windows-deps:
	$(call install_missing,$(WINDOWS_PACKAGES))

# 32-bit Wine comes from dpkg's i386 architecture, added once; where the
# kernel runs no 32-bit program, cmake/i386-programs has qemu run them.
windows32-deps: windows-deps
	@if ! dpkg --print-foreign-architectures | grep -qx i386; then \
	  if [ "$$(id -u)" != 0 ]; then echo "run as root to add dpkg's i386 architecture (for wine32)" >&2; exit 1; fi; \
	  echo "Adding dpkg's i386 architecture (32-bit Wine is wine32:i386)"; dpkg --add-architecture i386; \
	fi
	$(call install_missing,$(WINDOWS32_PACKAGES))
	@cmake/i386-programs

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the demo needs: no tests, benchmarks or fuzz targets, and no
# phrasemill (which needs libgettextpo).
DEMO_FLAGS := -G $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPML_WERROR=$(WERROR) \
  -DPML_BUILD_TESTS=OFF -DPML_BUILD_BENCH=OFF -DPML_BUILD_FUZZ=OFF -DPML_INSTALL=OFF -DPML_BUILD_PHRASEMILL=OFF
demo: demo-deps
	cmake -S . -B $(DEMO_BUILD) $(DEMO_FLAGS)
	cmake --build $(DEMO_BUILD) -j $(JOBS) --target pmldemo
	$(DEMO_BUILD)/demo/pmldemo

# `make demo` as a new user runs it: the demo's configuration (without
# phrasemill, so -DPML_BUILD_PHRASEMILL=OFF keeps configuring) with the demo
# built and run. The rest of that tree is the main tree's, built there.
test-demo: demo-deps
	cmake -S . -B $(DEMO_BUILD) $(DEMO_FLAGS)
	cmake --build $(DEMO_BUILD) -j $(JOBS) --target pmldemo
	$(DEMO_BUILD)/demo/pmldemo > /dev/null

# The demo built for Windows and run under Wine.
demo-windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_FLAGS)
	$(WINE_SESSION) sh -c 'cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target pmldemo && \
	  cmake/wine-run "$$WINEPREFIX" $(WINDOWS_BUILD)/bin/pmldemo.exe'

# The Windows build and its tests under Wine: the run time, the translator
# unit, the interception, streaming, the files, the demo, the installed
# package with a consumer and the README's first application.
test-windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_FLAGS)
	$(WINE_SESSION) sh -c 'cmake --build $(WINDOWS_BUILD) -j $(JOBS) && \
	  cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)'

# The 32-bit Windows build: every target built for i686 (with a pmlrc for
# this machine, so building runs no Windows program), the package installed
# and the interception matrix built against it, its one program run under
# 32-bit Wine. Each start of a 32-bit program costs about a minute where
# qemu runs 32-bit Wine, so nothing else of the tree runs there; the prefix
# is made while the tree builds.
test-windows32: windows32-deps
	cmake -S . -B $(WINDOWS32_BUILD) $(WINDOWS32_FLAGS)
	$(WINE32_SESSION) sh -c 'cmake --build $(WINDOWS32_BUILD) -j $(JOBS) && \
	  cd $(WINDOWS32_BUILD) && ctest --output-on-failure -V -R "^interception_matrix$$"'

# The designer host with the Phrasemill package, on a copy of the demo's
# forms (made once, in DESIGNER_PROJECT), so saving there leaves demo/ as it
# is. DESIGNER_PROJECT=dir-or-file.pmlproj opens your own forms instead.
DESIGNER_PROJECT ?= $(BUILD)/designer-demo
designer: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target pmldesigner
	@if [ "$(DESIGNER_PROJECT)" = "$(BUILD)/designer-demo" ] && [ ! -d "$(DESIGNER_PROJECT)" ]; then \
	  mkdir -p "$(DESIGNER_PROJECT)" && cp demo/forms/* "$(DESIGNER_PROJECT)/"; \
	fi
	$(BUILD)/bin/pmldesigner "$(DESIGNER_PROJECT)"

# Every configuration the README names: the whole tree and its tests; the
# same under the sanitizers; phrasemill without Qt 6; the demo's
# configuration without phrasemill; then the fuzz targets, built with clang,
# 30 seconds each (their long runs are `make fuzz`); then the 64-bit Windows
# build with its tests under Wine. The 32-bit build with the interception
# matrix under 32-bit Wine joins with WINDOWS32=1 (make test WINDOWS32=1):
# where qemu runs 32-bit Wine its prefix and first start take about 25
# minutes, which would take make test past CI's 90-minute limit.
test: check-format build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE '^fuzz$$'
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory test-noqt
	$(MAKE) --no-print-directory test-demo
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30
	$(MAKE) --no-print-directory test-windows
	$(if $(WINDOWS32),$(MAKE) --no-print-directory test-windows32)

# The tree has one style (.clang-format); tests/data holds golden files,
# which keep their bytes. `make format` applies the style.
SOURCES = git ls-files '*.h' '*.cpp' ':!tests/data'
check-format: deps
	@$(SOURCES) | xargs clang-format --dry-run --Werror
	@echo "check-format: every source is formatted"
format:
	$(SOURCES) | xargs clang-format -i

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# Line tables (-g1) are all their reports need, at a fraction of -g's cost.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DPML_SANITIZE=ON -DPML_BUILD_BENCH=OFF \
	  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -LE nosan

# The tests of the translator unit and of loads from several threads under
# ThreadSanitizer: any data race fails them. None of them uses Qt, so this
# tree is configured without Qt 6 and serves test-noqt too.
TSAN_TARGETS := threads_tests pml_tests modules_tests rtl_tests run_tests
TSAN_RUN_OPTIONS := halt_on_error=1 second_deadlock_stack=1
configure-tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPML_SANITIZE_THREAD=ON \
	  -DPML_BUILD_BENCH=OFF -DPML_BUILD_DEMO=OFF -DPML_INSTALL=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
test-tsan: configure-tsan
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS="$(TSAN_RUN_OPTIONS)" \
	  ctest --output-on-failure -j $(JOBS) -R '^(LoadsFromAnyThread|ModulesComeAndGo|SortListTest|LookupIndexTest|TranslatorTest|LocaleGroupsTest|InterceptionTest|ModulesTest|StringList|RunTablesPluralForms|RunTablesCatalogs)\.'

# phrasemill built without Qt 6 (no editor dialog) and the CLI's tests on
# it, in ThreadSanitizer's tree, which already holds the run time and the
# translator unit.
test-noqt: configure-tsan
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target phrasemill cli_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS="$(TSAN_RUN_OPTIONS)" ctest --output-on-failure -j $(JOBS) -L '^cli$$'

# The fuzz targets (fuzz/, libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer), each run FUZZ_SECONDS from its seeds, two at
# a time; new inputs collect in $(FUZZ_BUILD)/fuzz/runs/, failing ones too.
fuzz: deps
	@if ! command -v clang++ > /dev/null; then echo "fuzz: clang++ not found, the fuzz targets are skipped"; exit 0; fi; \
	set -e; \
	cmake -S . -B $(FUZZ_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPML_WERROR=$(WERROR) \
	  -DCMAKE_CXX_COMPILER=clang++ -DPML_BUILD_FUZZ=ON -DPML_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  -DPML_BUILD_BENCH=OFF -DPML_BUILD_DEMO=OFF -DPML_INSTALL=OFF; \
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers; \
	cd $(FUZZ_BUILD)/fuzz && ctest --output-on-failure -j 2 -L '^fuzz$$'

# The lookup hit and miss of pmllookuptimes, built for Windows (Release) and
# run under Wine beside the same program on Linux.
WINDOWS_BENCH_BUILD ?= build-windows-bench
bench-windows: windows-deps
	cmake -S . -B $(BENCH_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPML_WERROR=$(WERROR) \
	  -DPML_BUILD_TESTS=OFF -DPML_BUILD_DEMO=OFF -DPML_INSTALL=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target pmllookuptimes
	cmake -S . -B $(WINDOWS_BENCH_BUILD) -G $(GENERATOR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MinGW-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DPML_WERROR=$(WERROR) -DPML_BUILD_TESTS=OFF -DPML_BUILD_DEMO=OFF \
	  -DPML_BUILD_PHRASEMILL=OFF -DPML_INSTALL=OFF
	cmake/wine-session $(WINDOWS_BENCH_BUILD)/wineprefix sh -c '\
	  cmake --build $(WINDOWS_BENCH_BUILD) -j $(JOBS) --target pmllookuptimes && \
	  echo "== Linux" && $(BENCH_BUILD)/bench/pmllookuptimes && \
	  echo "== Windows, under Wine" && cmake/wine-run "$$WINEPREFIX" $(WINDOWS_BENCH_BUILD)/bin/pmllookuptimes.exe'

# Timed lookups with the target ratios, callgrind's instruction counts and
# the heap per table entry; BENCH_ARGS passes flags to Google Benchmark.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPML_WERROR=$(WERROR) \
	  -DPML_BUILD_TESTS=OFF -DPML_BUILD_DEMO=OFF -DPML_INSTALL=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	FILEBENCH_ARGS="$(FILEBENCH_ARGS)" bench/run.sh $(BENCH_BUILD)/bench/pmlbench $(BENCH_ARGS)

# The package users install: a .deb of the run time, the preloaded
# libraries, the tools, the headers and the CMake package (CPack), built
# from a Release tree without tests; for Windows a ZIP per architecture
# (make package-windows, package-windows32).
PACKAGE_BUILD ?= build-package
package: deps
	cmake -S . -B $(PACKAGE_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DPML_WERROR=$(WERROR) \
	  -DPML_BUILD_TESTS=OFF -DPML_BUILD_DEMO=OFF -DPML_BUILD_BENCH=OFF -DPML_BUILD_FUZZ=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
package-windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && cpack -G ZIP
package-windows32: windows32-deps
	cmake -S . -B $(WINDOWS32_BUILD) $(WINDOWS32_FLAGS)
	cmake --build $(WINDOWS32_BUILD) -j $(JOBS)
	cd $(WINDOWS32_BUILD) && cpack -G ZIP

clean:
	rm -rf $(BUILD) $(DEMO_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) \
	  $(WINDOWS32_BUILD) $(WINDOWS_BENCH_BUILD)
