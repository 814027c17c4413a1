# The two commands a newcomer needs:
#   make demo   installs what is missing, builds, and runs examples/demo.py in the host
#   make test   installs what is missing, builds, and runs every test (and a short fuzzing run)
BUILD ?= build
VENV := .venv
PYTHON := $(VENV)/bin/python
HOST := $(BUILD)/tollvane-host
CMAKE_FLAGS ?=
# As many tests at once as CMAKE_BUILD_PARALLEL_LEVEL asks the build for, else one per processor.
TEST_JOBS := $(or $(CMAKE_BUILD_PARALLEL_LEVEL),$(shell nproc))
# The C++ sources are formatted by the clang-format that requirements.txt pins, whatever the
# Debian release has.
CLANG_FORMAT := $(VENV)/bin/clang-format

.PHONY: all bootstrap configure build test lint format test-cpp test-python test-asan demo bench fuzz clean
.PHONY: translations screenshots test-release FORCE
FORCE:

all: build

bootstrap:
	@scripts/bootstrap.sh

# The flags a build folder was configured with are kept beside it: configuring again with other
# CMAKE_FLAGS (`make build CMAKE_FLAGS=-DTOLLVANE_SANITIZE=ON`) changes the file, which
# reconfigures; the same flags leave the folder as it is.
CONFIGURE_FLAGS := -G Ninja -DPython_EXECUTABLE=$(abspath $(PYTHON)) -DTOLLVANE_WARNINGS_AS_ERRORS=ON \
	-DTOLLVANE_BUILD_BENCHMARKS=ON $(CMAKE_FLAGS)
$(BUILD)/configure-flags: FORCE
	@mkdir -p $(BUILD)
	@echo '$(CONFIGURE_FLAGS)' | cmp -s - $@ || echo '$(CONFIGURE_FLAGS)' > $@

$(BUILD)/build.ninja: CMakeLists.txt $(BUILD)/configure-flags | bootstrap
	cmake -S . -B $(BUILD) $(CONFIGURE_FLAGS)

configure: bootstrap $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

# The lint, the C++ and the Python tests and 10 s of each fuzzer, each step's output in
# $(BUILD)/logs/; it ends with one line of what passed and what was skipped.
test: build
	@scripts/test.sh $(BUILD)

# C++ formatting checked against .clang-format (Debian's clang-format: 14 on Debian 12, 19 on
# Debian 13; the tree is written so that both accept it) and the Python linted by ruff (pinned in
# requirements.txt, settings in ruff.toml). `make format` rewrites the C++ sources.
CXX_SOURCES = $(shell find bench dialogs fuzz host module tests -name '*.cpp' -o -name '*.h')
lint: bootstrap
	$(CLANG_FORMAT) --dry-run --Werror $(CXX_SOURCES)
	$(VENV)/bin/ruff check

format: bootstrap
	$(CLANG_FORMAT) -i $(CXX_SOURCES)

test-cpp:
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

test-python:
	$(HOST) -m pytest

# `make test` (or RELEASE_TARGETS) on the committed HEAD in a Debian root of another release,
# made with debootstrap and kept between runs: RELEASE=bookworm (Debian 12), trixie (Debian 13) or sid
# (the next release).
RELEASE_TARGETS ?= test
test-release:
	@test -n "$(RELEASE)" || { echo "make test-release: set RELEASE=bookworm, RELEASE=trixie or RELEASE=sid" >&2; exit 2; }
	scripts/test-release.sh $(RELEASE) $(RELEASE_TARGETS)

# The whole C++ and Python test suite built with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer, in a build directory of its own.
ASAN_BUILD := build-asan
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(abspath tests/sanitizer/lsan.supp):print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-asan: bootstrap
	$(MAKE) --no-print-directory build BUILD=$(ASAN_BUILD) CMAKE_FLAGS="-DTOLLVANE_SANITIZE=ON -DTOLLVANE_BUILD_BENCHMARKS=OFF"
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(TEST_JOBS)
	$(SANITIZER_ENV) $(ASAN_BUILD)/tollvane-host -m pytest

# Each libFuzzer target for FUZZ_SECONDS in FUZZ_JOBS processes, from the seeds in fuzz/seeds/
# and the corpus that earlier runs left in build-fuzz/corpus/.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS := fuzz_display_document fuzz_selection_items fuzz_display_session fuzz_selection_session \
	fuzz_progress_session
fuzz: bootstrap
	@scripts/bootstrap.sh scripts/debian-packages-fuzz.txt
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DPython_EXECUTABLE=$(abspath $(PYTHON)) \
		-DTOLLVANE_FUZZ=ON -DTOLLVANE_WARNINGS_AS_ERRORS=ON -DTOLLVANE_BUILD_TESTS=OFF -DTOLLVANE_BUILD_HOST=OFF
	cmake --build $(FUZZ_BUILD) --target $(FUZZ_TARGETS)
	FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

demo: build
	@scripts/demo.sh $(BUILD)

# The translation template and the German translation, brought up to date with the dialogs'
# texts by lupdate; the German texts themselves are written in translations/TollvaneWidgets_de.ts.
# The build compiles the .qm.
translations: configure
	cmake --build $(BUILD) --target tollvane_translations_lupdate

# A PNG of each dialog filled with the demo's data, rendered on a virtual X server.
screenshots: build
	TOLLVANE_HOST=$(abspath $(HOST)) $(PYTHON) scripts/screenshots.py docs/images

# Benchmarks: each action of ours, its floor and its bare twin timed in turn, one repetition each,
# five rounds at every size, into $(BUILD)/bench/results.json; then a table of ratios of ours
# against its twins, fastest repetition against fastest. An action over a goal is measured again,
# up to twice, its repetitions added to the file's.
BENCH_FLAGS ?= --rounds=5 --large_rounds=5 --min_seconds=0.05
bench: build
	$(BUILD)/bench/tollvane-bench $(BENCH_FLAGS) --alternate_out=$(BUILD)/bench/results.json
	$(PYTHON) scripts/bench_ratios.py $(BUILD)/bench/results.json --again $(BUILD)/bench/tollvane-bench $(BENCH_FLAGS)

clean:
	rm -rf $(BUILD)
