# The two commands a newcomer needs:
#   make demo   installs what is missing, builds, and runs examples/demo.py in the host
#   make test   installs what is missing, builds, and runs every test
BUILD ?= build
VENV := .venv
PYTHON := $(VENV)/bin/python
HOST := $(BUILD)/tollvane-host
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build test test-cpp test-python demo clean

all: build

bootstrap:
	@scripts/bootstrap.sh

$(BUILD)/build.ninja: CMakeLists.txt | bootstrap
	cmake -S . -B $(BUILD) -G Ninja -DPython_EXECUTABLE=$(abspath $(PYTHON)) $(CMAKE_FLAGS)

configure: bootstrap $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

test: build
	$(MAKE) --no-print-directory test-cpp test-python

test-cpp:
	ctest --test-dir $(BUILD) --output-on-failure -j $$(nproc)

test-python:
	$(HOST) -m pytest

demo: build
	@scripts/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD)
